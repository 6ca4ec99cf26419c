/*
 * Editor window for one supplier. It builds a labelled grid of line edits, an editable area combo
 * with a button for editing the area list, and a remark box. The fields are filled from the loaded
 * supplier, or left blank when the id is empty. showEvent makes the fields read-only in view mode.
 * save collects the fields with supplier(), hands them to SupplierService inside runSave, and on
 * success keeps the saved copy, including the new id after an add, and accepts.
 */
#include "main/core/suppliers/tfrm_provideedit.h"

#include "main/core/framework/editor/editor_fields.h"
#include "main/core/framework/picker/fresh_combo_boxes.h"
#include "main/core/services/failure_text.h"
#include "main/core/services/rights_check.h"
#include "main/core/settings/lookup_editing.h"
#include "main/core/suppliers/supplier_service.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cl {

Tfrm_provideedit::Tfrm_provideedit(FormContext context, const QString& supplierId, QWidget* parent)
    : EditWindow(std::move(context), parent)
    , name_(namedLineEdit(u"edt_name"_s))
    , area_(new FreshLookupComboBox(*this->context().db, LookupKind::Area))
    , tel_(namedLineEdit(u"edt_tel"_s))
    , mobile_(namedLineEdit(u"edt_mobiletelephone"_s))
    , fax_(namedLineEdit(u"edt_fax"_s))
    , postcode_(namedLineEdit(u"edt_mailnumber"_s))
    , email_(namedLineEdit(u"edt_email"_s))
    , address_(namedLineEdit(u"edt_address"_s))
    , bank_(namedLineEdit(u"edt_openbank"_s))
    , bankAccount_(namedLineEdit(u"edt_bankaccounts"_s))
    , remark_(new QPlainTextEdit)
{
    setWindowTitle(u"供应商资料编辑"_s);
    area_->setObjectName(u"cbb_area"_s);
    area_->setEditable(true);
    remark_->setObjectName(u"mem_remark"_s);
    remark_->setTabChangesFocus(true);
    // The cast is valid because area_ is built as a FreshLookupComboBox in the initializer list.
    // The hook reports area read failures as a message on this window.
    static_cast<FreshLookupComboBox*>(area_)->onReadFailure = [this] {
        const FailureText failure = describeCurrentFailure();
        this->context().tell(failure.headline, failure.detail, this);
    };
    name_->setMaxLength(50);

    auto* areaRow = new QWidget;
    auto* areaLayout = new QHBoxLayout(areaRow);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->setSpacing(2);
    auto* areaButton = new QPushButton(u"..."_s);
    areaButton->setObjectName(u"areaEditorButton"_s);
    areaButton->setAccessibleName(u"编辑地区"_s);
    areaButton->setFixedWidth(28);
    areaLayout->addWidget(area_, 1);
    areaLayout->addWidget(areaButton);
    connect(areaButton, &QPushButton::clicked, this,
            [this] { editLookupValues(this->context(), LookupKind::Area, area_, this); });

    auto* grid = new QGridLayout(fieldPanel());
    int row = 0;
    // Each call puts a label and its field on the next grid row, since row is captured by
    // reference. The buddy defaults to the field, and required labels are red.
    const auto add = [&](const QString& text, QWidget* field, QWidget* buddy = nullptr,
                         bool required = false) {
        auto* label = new QLabel(text);
        label->setBuddy(buddy ? buddy : field);
        if (required) label->setStyleSheet(u"color: red"_s);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row++, 1);
    };
    add(u"供应商名称："_s, name_, nullptr, true);
    // The buddy is the combo itself, not the row widget that holds it and its button.
    add(u"地                区："_s, areaRow, area_);
    add(u"电               话："_s, tel_);
    add(u"手                机："_s, mobile_);
    add(u"传               真："_s, fax_);
    add(u"邮                编："_s, postcode_);
    add(u"              Email  ："_s, email_);
    add(u"地               址："_s, address_);
    add(u"开     户      行："_s, bank_);
    add(u"账                号："_s, bankAccount_);
    add(u"备                注："_s, remark_);
    grid->setColumnStretch(1, 1);

    // The area values are loaded before the supplier's own area is set on the combo.
    area_->reload();
    if (!supplierId.isEmpty()) {
        const std::optional<Supplier> found =
            SupplierService(*this->context().db, *this->context().catalog).load(supplierId);
        // A missing supplier throws out of the constructor, so no window is built and the caller
        // must catch the exception.
        if (!found) throw std::runtime_error("该供应商已不存在或已被删除");
        loaded_ = *found;
    }
    // With an empty id, loaded_ keeps its default, so every field starts blank and the id stays
    // empty.
    name_->setText(loaded_.name);
    area_->setValue(loaded_.area);
    tel_->setText(loaded_.tel);
    mobile_->setText(loaded_.mobile);
    fax_->setText(loaded_.fax);
    postcode_->setText(loaded_.postcode);
    email_->setText(loaded_.email);
    address_->setText(loaded_.address);
    bank_->setText(loaded_.bank);
    bankAccount_->setText(loaded_.bankAccount);
    remark_->setPlainText(loaded_.remark);
    resize(460, 420);
}

void Tfrm_provideedit::showEvent(QShowEvent* event)
{
    const bool viewing = mode() == Mode::View;
    // findChildren reaches every QLineEdit under the window. This runs on each show, so a mode set
    // before showing takes effect.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->setReadOnly(viewing);
    remark_->setReadOnly(viewing);
    area_->setEnabled(!viewing);
    EditWindow::showEvent(event);
}

Supplier Tfrm_provideedit::supplier() const
{
    Supplier s;
    // The id comes from loaded_ and is empty for a new supplier. The other fields are taken as
    // typed, untrimmed, and trimming is left to the service.
    s.id = loaded_.id;
    s.name = name_->text();
    s.area = area_->value();
    s.tel = tel_->text();
    s.mobile = mobile_->text();
    s.fax = fax_->text();
    s.postcode = postcode_->text();
    s.email = email_->text();
    s.address = address_->text();
    s.bank = bank_->text();
    s.bankAccount = bankAccount_->text();
    s.remark = remark_->toPlainText();
    return s;
}

bool Tfrm_provideedit::save()
{
    // s is captured by reference, so the id that add fills in is still there when s is copied into
    // loaded_.
    Supplier s = supplier();
    const bool saved = runSave([&] {
        SupplierService service(*context().db, *context().catalog);
        mode() == Mode::Add ? service.add(s) : service.change(s);
    });
    // On failure the window stays open with the fields as typed.
    if (!saved) return false;
    loaded_ = s;
    accept();
    return true;
}

} // namespace cl
