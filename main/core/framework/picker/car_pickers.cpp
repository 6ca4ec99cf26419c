/*
 * Declares the brand and type pickers and opens them in a modal dialog to hand back one name. Each
 * choose function builds its declaration afresh and passes the column whose value it wants to
 * chooseName, which reads that value from the chosen row.
 */
#include "main/core/framework/picker/car_pickers.h"

#include "main/core/framework/picker/picker_dialog.h"

using namespace Qt::StringLiterals;

namespace cl {

namespace {

const QString kBrand = u"汽车品牌"_s;
const QString kType = u"汽车类型"_s;

// Returns the text of `column` in the chosen row, or none when the dialog closes any other way
// than accepted; a row without that column gives an empty string, since a missing QVariantMap key
// yields an invalid QVariant.
std::optional<QString> chooseName(const FormContext& context, const PickerDeclaration& declared,
                                  const QString& column, QWidget* parent)
{
    // The dialog lives on the stack, so it and its picker are gone once the name is read.
    PickerDialog dialog(context, declared, parent);
    if (context.runModal(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.chosenRow().value(column).toString();
}

} // namespace

PickerDeclaration carBrandPicker()
{
    PickerDeclaration declared = PickerDeclaration{}
                                     .view(u"carbrand_st"_s, u"id"_s)
                                     .caption(u"汽车品牌查询"_s)
                                     .searchBy({kBrand}, {kBrand})
                                     .searchLabel(u"汽车品牌："_s);
    // The one visible column gets a fixed width; the picker's other columns keep the width of
    // their titles and values, as PickerDeclaration's constructor sets.
    declared.list.width(kBrand, 200);
    return declared;
}

PickerDeclaration carTypePicker()
{
    PickerDeclaration declared = PickerDeclaration{}
                                     .view(u"cartype_st"_s, u"cartypeid"_s)
                                     .caption(u"汽车类型查询"_s)
                                     .searchBy({kType}, {kType})
                                     .searchLabel(u"汽车类型："_s);
    declared.list.width(kType, 200);
    return declared;
}

std::optional<QString> chooseCarBrand(const FormContext& context, QWidget* parent)
{
    return chooseName(context, carBrandPicker(), kBrand, parent);
}

std::optional<QString> chooseCarType(const FormContext& context, QWidget* parent)
{
    return chooseName(context, carTypePicker(), kType, parent);
}

} // namespace cl
