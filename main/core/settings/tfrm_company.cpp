/*
 * Shows the company details from CompanySettings in one form and writes them back on 确定. The
 * fields are read once, on first show. The company name is displayed read-only, and save builds a
 * CompanyDetails from every other box, so the name is never part of what is written.
 */
#include "main/core/settings/tfrm_company.h"

#include "main/core/services/company_settings.h"
#include "main/core/services/failure_text.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Every single-line field gets the same minimum width, and maxLength caps what can be typed into
// each box.
QLineEdit* lineBox(const QString& objectName, int maxLength)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(objectName);
    edit->setMaxLength(maxLength);
    edit->setMinimumWidth(320);
    return edit;
}

} // namespace

Tfrm_company::Tfrm_company(FormContext context, QWidget* parent)
    : EditWindow(std::move(context), parent)
    , name_(lineBox(u"companyname"_s, 50))
    , address_(lineBox(u"address"_s, 200))
    , tel_(lineBox(u"tel"_s, 50))
    , netaddress_(lineBox(u"netaddress"_s, 100))
    , email_(lineBox(u"email"_s, 100))
    , fax_(lineBox(u"fax"_s, 50))
    , openbank_(lineBox(u"openbank"_s, 50))
    , accountnumber_(lineBox(u"accountnumber"_s, 50))
    , remark_(new QPlainTextEdit)
{
    setWindowTitle(u"公司信息"_s);
    // The window always edits the one existing record, so it starts in Change mode.
    setMode(Mode::Change);
    saveButton()->setText(u"确      定"_s);
    closeButton()->setText(u"取     消 "_s);
    name_->setReadOnly(true);
    remark_->setObjectName(u"remark"_s);
    remark_->setFixedHeight(80);
    // Plain text edits keep Enter for new lines (the base leaves multi-line boxes alone).
    auto* form = new QFormLayout(fieldPanel());
    form->addRow(u"公司名称："_s, name_);
    form->addRow(u"地        址："_s, address_);
    form->addRow(u"电        话："_s, tel_);
    form->addRow(u"网        址："_s, netaddress_);
    form->addRow(u"电子邮件："_s, email_);
    form->addRow(u"传        真："_s, fax_);
    form->addRow(u"开户银行："_s, openbank_);
    form->addRow(u"银行账号："_s, accountnumber_);
    form->addRow(u"备        注："_s, remark_);
}

// Looks a box up by its object name, which the constructor sets to the column name. A name with no
// matching box gives null.
QLineEdit* Tfrm_company::box(const QString& column) const
{
    return findChild<QLineEdit*>(column);
}

void Tfrm_company::showEvent(QShowEvent* event)
{
    // load sets loaded_ even when the read fails, so a failed read is not retried on a later show.
    if (!loaded_) load();
    EditWindow::showEvent(event);
}

void Tfrm_company::load()
{
    loaded_ = true;
    try {
        CompanySettings settings(*context().db, *context().catalog);
        const CompanyDetails d = settings.read();
        // The name comes from settings.companyName(), not from the details that were read.
        name_->setText(settings.companyName());
        address_->setText(d.address);
        tel_->setText(d.tel);
        netaddress_->setText(d.netaddress);
        email_->setText(d.email);
        remark_->setPlainText(d.remark);
        fax_->setText(d.fax);
        openbank_->setText(d.openbank);
        accountnumber_->setText(d.accountnumber);
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        context().tell(failure.headline, failure.detail, this);
    }
}

bool Tfrm_company::save()
{
    CompanyDetails d;
    d.address = address_->text().trimmed();
    d.tel = tel_->text().trimmed();
    d.netaddress = netaddress_->text().trimmed();
    d.email = email_->text().trimmed();
    // The remark is not trimmed, but it is cut to its first 500 characters: 520 typed characters
    // store only the first 500.
    d.remark = remark_->toPlainText().left(500);
    d.fax = fax_->text().trimmed();
    d.openbank = openbank_->text().trimmed();
    d.accountnumber = accountnumber_->text().trimmed();
    // A failed save returns here. On success the confirmation is shown, and this method does not
    // call accept().
    if (!runSave([&] { CompanySettings(*context().db, *context().catalog).save(d); })) return false;
    context().tell(u"保存成功!"_s, QString(), this);
    return true;
}

} // namespace cl
