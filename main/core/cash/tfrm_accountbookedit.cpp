/*
 * Edits one account-book entry in a dialog built on EditWindow. The constructor lays out the
 * fields and then fills loaded_, either from AccountBookService or as a new entry dated today;
 * loaded_ also keeps the values the widgets do not show. entry() lays the widget values over
 * loaded_. save() checks the amount, hands that entry to the service's add or change inside
 * runSave, and only on success stores it back in loaded_ and closes the dialog. showEvent makes
 * the fields read-only when the window is shown in view mode.
 */
#include "main/core/cash/tfrm_accountbookedit.h"

#include "common/program_clock.h"
#include "main/core/cash/account_book_service.h"
#include "main/core/framework/editor/editor_fields.h"
#include "main/core/services/current_operator.h"
#include "main/core/services/failure_text.h"
#include "main/core/services/refusal.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cl {

Tfrm_AccountBookEdit::Tfrm_AccountBookEdit(FormContext context, const QString& entryId, QWidget* parent)
    : EditWindow(std::move(context), parent)
    , order_(namedLineEdit(u"edt_order"_s))
    , type_(new QComboBox)
    , amount_(namedLineEdit(u"edt_money"_s))
    , date_(new QDateEdit)
    , way_(new QComboBox)
    , remark_(namedLineEdit(u"edt_remark"_s))
    , operator_(namedLineEdit(u"edt_operate"_s))
{
    setWindowTitle(u"日常账目记录"_s);
    type_->setObjectName(u"cbb_type"_s);
    type_->addItems({kIncomeText, kExpenseText});
    way_->setObjectName(u"cbb_settlementway"_s);
    way_->addItem(u"现金"_s, int(SettlementWay::Cash));
    way_->addItem(u"银行卡"_s, int(SettlementWay::BankCard));
    date_->setObjectName(u"dtp_happendate"_s);
    date_->setDisplayFormat(u"yyyy-MM-dd"_s);
    date_->setCalendarPopup(true);
    order_->setReadOnly(true);
    operator_->setReadOnly(true);
    remark_->setMaxLength(500); // the account book holds 1,000 bytes, two per Chinese character
    // The sign comes from the type; the amount is typed as a plain figure.
    auto* figures = new QDoubleValidator(0, 9999999999.99, 2, amount_);
    figures->setNotation(QDoubleValidator::StandardNotation);
    amount_->setValidator(figures);

    auto* grid = new QGridLayout(fieldPanel());
    int row = 0;
    // Required fields get red labels. setBuddy ties each label to its field, and row advances
    // after each call, so the fields stack in the order of the calls below.
    const auto add = [&](const QString& text, QWidget* field, bool required = false) {
        auto* label = new QLabel(text);
        label->setBuddy(field);
        if (required) label->setStyleSheet(u"color: red"_s);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row++, 1);
    };
    add(u"单号："_s, order_);
    add(u"类型："_s, type_, true);
    add(u"金额："_s, amount_, true);
    add(u"日期："_s, date_, true);
    add(u"结算方式："_s, way_);
    add(u"事由："_s, remark_);
    add(u"操作员："_s, operator_);
    grid->setColumnStretch(1, 1);

    if (!entryId.isEmpty()) {
        const std::optional<AccountBookEntry> found =
            AccountBookService(*this->context().db, *this->context().catalog).load(entryId);
        // An id with no entry behind it throws here, before the window can be shown.
        if (!found) throw std::runtime_error("该记录已不存在或已被删除");
        loaded_ = *found;
    } else {
        // A new entry starts on today's date by the program clock, parsed from its yyyy-MM-dd
        // text; the other fields keep AccountBookEntry's defaults.
        loaded_.happenDate = QDate::fromString(ProgramClock::todayText(), u"yyyy-MM-dd"_s);
    }
    order_->setText(loaded_.order.isEmpty() ? u"单号自动生成"_s : loaded_.order);
    // findText and findData return -1 when the stored value is not among the items, and qMax turns
    // that into the first item instead of an empty selection.
    type_->setCurrentIndex(qMax(0, type_->findText(loaded_.type)));
    // Shown as typed: the type carries the sign.
    const Money magnitude = loaded_.amount < Money() ? -loaded_.amount : loaded_.amount;
    // A new entry (no id) shows an empty amount instead of 0.00. Example: a stored -120.50 appears
    // as 120.50, and the type tells whether it is income or expense.
    amount_->setText(loaded_.id.isEmpty() ? QString() : magnitude.toString(2));
    date_->setDate(loaded_.happenDate);
    way_->setCurrentIndex(qMax(0, way_->findData(int(loaded_.way))));
    remark_->setText(loaded_.remark);
    operator_->setText(CurrentOperator::name());
    resize(380, 260);
}

// The read-only state follows mode() as it is at each show, not as it was at construction.
void Tfrm_AccountBookEdit::showEvent(QShowEvent* event)
{
    const bool viewing = mode() == Mode::View;
    amount_->setReadOnly(viewing);
    remark_->setReadOnly(viewing);
    for (QWidget* field : std::initializer_list<QWidget*>{type_, date_, way_})
        field->setEnabled(!viewing);
    EditWindow::showEvent(event);
}

AccountBookEntry Tfrm_AccountBookEdit::entry() const
{
    AccountBookEntry e = loaded_;
    e.type = type_->currentText();
    // Text that does not parse becomes a zero amount here. save() tests the text itself, so that
    // case is refused rather than stored.
    e.amount = Money::parse(amount_->text().trimmed()).value_or(Money());
    e.happenDate = date_->date();
    // Any data other than the bank-card value maps to cash.
    e.way = way_->currentData().toInt() == int(SettlementWay::BankCard) ? SettlementWay::BankCard
                                                                        : SettlementWay::Cash;
    e.remark = remark_->text();
    return e;
}

bool Tfrm_AccountBookEdit::save()
{
    AccountBookEntry e = entry();
    if (!Money::parse(amount_->text().trimmed())) {
        context().tell(u"请输入金额!"_s, {}, this);
        return false;
    }
    // When runSave returns false, the method returns at once and every field keeps what was typed.
    const bool saved = runSave([&] {
        AccountBookService service(*context().db, *context().catalog);
        // Add mode creates the entry; any other mode saves it as a change to the loaded one.
        mode() == Mode::Add ? service.add(e) : service.change(e);
    });
    if (!saved) return false;
    loaded_ = e;
    // The order field now shows e.order as it is after the service call, which replaces the
    // placeholder text of a new entry.
    order_->setText(e.order);
    context().tell(u"保存成功！"_s, {}, this);
    accept();
    return true;
}

} // namespace cl
