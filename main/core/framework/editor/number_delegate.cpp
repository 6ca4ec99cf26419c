/*
 * Edits a numeric cell of the lines grid. createEditor gives a right-aligned QLineEdit, named
 * after the column header for screen readers and held to decimals_ places by numberValidator.
 * setModelData passes its text on only when the validator accepts it.
 */
#include "main/core/framework/editor/number_delegate.h"

#include "main/core/framework/editor/number_field.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace cl {

NumberDelegate::NumberDelegate(int decimals, QObject* parent)
    : QStyledItemDelegate(parent)
    , decimals_(decimals)
{}

QWidget* NumberDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                      const QModelIndex& index) const
{
    auto* editor = new QLineEdit(parent);
    editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    editor->setAccessibleName(index.model()->headerData(index.column(), Qt::Horizontal).toString());
    // The model refuses a product that would leave the range of Money.
    editor->setValidator(numberValidator(decimals_, NumberSign::Signed, editor));
    return editor;
}

void NumberDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    // An incomplete text such as "-" or "." leaves the cell as it was. An empty text is acceptable
    // to the pattern and reaches the model as "".
    if (line && line->hasAcceptableInput()) model->setData(index, line->text(), Qt::EditRole);
}

} // namespace cl
