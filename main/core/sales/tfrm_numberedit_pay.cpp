/*
 * A modal payment dialog: it shows the amount due read-only, takes the cash tendered as a
 * two-decimal number that is not negative, and refreshes the change box on every keystroke through
 * tender(). Pressing Enter in the tendered box and clicking the confirm button both run confirm(),
 * which accepts only when the tendered text is empty or parses as money; the caller then reads
 * tender() for the gathering and change to store.
 */
#include "main/core/sales/tfrm_numberedit_pay.h"

#include "main/core/framework/editor/editor_fields.h"
#include "main/core/framework/editor/number_field.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

Tfrm_numberedit_pay::Tfrm_numberedit_pay(FormContext context, Money toReceive, QWidget* parent)
    : BaseDialog(parent)
    , context_(std::move(context))
    , toReceive_(toReceive)
    , due_(namedLineEdit(u"edt_deal"_s))
    , tendered_(namedLineEdit(u"edt_gathering"_s))
    , change_(namedLineEdit(u"edt_change"_s))
    , confirm_(new QPushButton(u"确定"_s))
{
    setWindowTitle(u"收款窗口"_s);
    confirm_->setObjectName(u"btn_ok"_s);
    due_->setReadOnly(true);
    change_->setReadOnly(true);
    makeNumberField(tendered_, 2, NumberSign::NotNegative, context_);
    due_->setText(toReceive.toString(2));
    change_->setText(Money().toString(2));
    auto* form = new QFormLayout;
    form->addRow(u"应收"_s, due_);
    form->addRow(u"收款"_s, tendered_);
    form->addRow(u"找零"_s, change_);
    QHBoxLayout* buttons = confirmCloseRow(this, confirm_);
    auto* page = new QVBoxLayout(this);
    page->addLayout(form);
    page->addLayout(buttons);
    // The change is recomputed from the text on each edit, so it is shown before anything is
    // confirmed.
    connect(tendered_, &QLineEdit::textChanged, this,
            [this] { change_->setText(tender().change.toString(2)); });
    connect(tendered_, &QLineEdit::returnPressed, this, [this] { confirm(); });
    connect(confirm_, &QPushButton::clicked, this, [this] { confirm(); });
}

Tender Tfrm_numberedit_pay::tender() const
{
    const QString text = tendered_->text().trimmed();
    // Empty or unparsable text counts as zero tendered, which tenderFor turns into no change; the
    // amount is rounded to cents before the change is worked out.
    return tenderFor(toReceive_, Money::parse(text).value_or(Money()).roundedToCents());
}

bool Tfrm_numberedit_pay::confirm()
{
    const QString text = tendered_->text().trimmed();
    // Empty text passes and means nothing was tendered; only text that fails to parse is refused,
    // and the dialog stays open.
    if (!text.isEmpty() && !Money::parse(text)) {
        context_.tell(u"请输入正确的收款金额!"_s, {}, this);
        return false;
    }
    accept();
    return true;
}

} // namespace cl
