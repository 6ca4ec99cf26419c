/*
 * Puts a PickerWidget in a dialog with a choose and a close button. The dialog stores the row the
 * widget emits through `chosen` and accepts, so chosenRow is filled only on acceptance. The choose
 * button, Enter in the search box and a double click all go through PickerWidget::chooseCurrent,
 * which emits only when a row is current.
 */
#include "main/core/framework/picker/picker_dialog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace cl {

PickerDialog::PickerDialog(FormContext context, PickerDeclaration declared, QWidget* parent)
    : BaseDialog(parent)
{
    // Without a caption the dialog keeps the title it already has.
    if (!declared.captionText.isEmpty()) setWindowTitle(declared.captionText);
    // The widget gets no parent here; adding it to the page layout below makes the dialog its
    // parent.
    picker_ = new PickerWidget(std::move(context), std::move(declared));
    auto* choose = new QPushButton(u"选定"_s);
    choose->setObjectName(u"chooseButton"_s);
    auto* close = new QPushButton(u"关闭"_s);
    close->setObjectName(u"closeButton"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(choose);
    buttons->addWidget(close);
    auto* page = new QVBoxLayout(this);
    page->addWidget(picker_, 1);
    page->addLayout(buttons);
    resize(820, 520);
    // Focusing the dialog puts the caret in the search box, so typing starts a search at once.
    setFocusProxy(picker_->searchBox());
    picker_->ownSearchKey(this);

    // The row is stored before accept(), so chosenRow is ready once exec returns.
    connect(picker_, &PickerWidget::chosen, this, [this](const QVariantMap& row) {
        chosen_ = row;
        accept();
    });
    // With no current row chooseCurrent emits nothing and the dialog stays open.
    connect(choose, &QPushButton::clicked, picker_, &PickerWidget::chooseCurrent);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<QVariantMap> PickerDialog::chooseOne(const FormContext& context,
                                                   const PickerDeclaration& declared, QWidget* parent)
{
    PickerDialog dialog(context, declared, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.chosenRow();
}

} // namespace cl
