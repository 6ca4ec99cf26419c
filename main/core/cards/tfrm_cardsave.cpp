/*
 * Tops up a card account. The window shows the balance before, the typed top-up and gift, and the
 * balance after, which is recomputed when either amount box finishes editing and again on save.
 * save() asks the user to confirm the total, then inside runSave opens the card reader and has the
 * account service record the top-up through a chip writer that uses this window. The top-up counts
 * as done only when the service returns a result, and only then is a receipt offered.
 * topUpWindowForCardOnReader reads the card and has the service check it before any window is
 * built.
 */
#include "main/core/cards/tfrm_cardsave.h"

#include "main/core/cards/card_account_service.h"
#include "main/core/cards/card_station.h"
#include "main/core/cards/tfrm_readcard_mf1.h"
#include "main/core/framework/editor/editor_fields.h"
#include "main/core/framework/editor/number_field.h"
#include "main/core/printing/report_data.h"
#include "main/core/services/company_settings.h"
#include "main/core/services/failure_text.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace cl {

Tfrm_cardsave::Tfrm_cardsave(FormContext context, CardStation& station, CardAccount account, QWidget* parent)
    : EditWindow(std::move(context), parent)
    , station_(station)
    , account_(std::move(account))
    , cardNumber_(namedLineEdit(u"edt_cardno"_s))
    , before_(namedLineEdit(u"edt_originalmoney"_s))
    , paid_(namedLineEdit(u"edt_savemoney"_s))
    , given_(namedLineEdit(u"edt_givemoney"_s))
    , after_(namedLineEdit(u"edt_balance"_s))
    , way_(new QComboBox)
{
    setWindowTitle(u"会员卡充值"_s);
    saveButton()->setText(u"充值"_s);
    way_->setObjectName(u"cbb_way"_s);
    way_->addItems({u"现金"_s, u"银行卡"_s});
    // The after box is only ever set by showNewBalance; the card number and the balance before
    // come from the account.
    for (QLineEdit* shown : {cardNumber_, before_, after_})
        shown->setReadOnly(true);
    // Signed fields accept negative amounts, and a negative amount lowers the new balance.
    makeNumberField(paid_, 2, NumberSign::Signed, this->context());
    makeNumberField(given_, 2, NumberSign::Signed, this->context());
    FieldGrid fields(new QGridLayout(fieldPanel()));
    fields.add(u"卡号："_s, cardNumber_);
    fields.add(u"原余额："_s, before_);
    fields.add(u"充值额："_s, paid_, nullptr, true);
    fields.add(u"赠送额："_s, given_);
    fields.add(u"现余额："_s, after_);
    fields.add(u"结算方式："_s, way_);
    cardNumber_->setText(account_.cardNumber);
    before_->setText(account_.balance.toString(2));
    showNewBalance();
    connect(paid_, &QLineEdit::editingFinished, this, &Tfrm_cardsave::showNewBalance);
    connect(given_, &QLineEdit::editingFinished, this, &Tfrm_cardsave::showNewBalance);
    resize(520, 180);
}

// Empty or unreadable text counts as 0, and the value is rounded to cents, so the amounts shown,
// confirmed and saved are all the same two-decimal figures.
Money Tfrm_cardsave::typed(const QLineEdit* box) const
{
    return Money::parse(box->text().trimmed()).value_or(Money()).roundedToCents();
}

void Tfrm_cardsave::showNewBalance()
{
    // For example, a balance of 50.00 with a top-up of 100 and a gift of 20 shows 170.00.
    after_->setText((account_.balance + typed(paid_) + typed(given_)).toString(2));
}

bool Tfrm_cardsave::save()
{
    // Recomputed here so the after box matches the amounts about to be confirmed and saved, even
    // if editingFinished has not fired for the last edit.
    showNewBalance();
    const Money paid = typed(paid_), given = typed(given_);
    // The question names the top-up and the gift added together; answering no returns false, and
    // nothing is written.
    if (!context().ask(u"确认要对卡号："_s + account_.cardNumber + u"充值 "_s + (paid + given).toString(2) +
                           u" 元吗？"_s,
                       this))
        return false;
    // Index 1 is 银行卡; any other index counts as cash.
    const SettlementWay way = way_->currentIndex() == 1 ? SettlementWay::BankCard : SettlementWay::Cash;
    std::optional<CardTopUp> result;
    const bool saved = runSave([&] {
        // When the reader cannot be opened, the lambda returns without a result, so the check
        // after runSave still treats the save as failed.
        if (!openCardReader(context(), station_, this)) return;
        CardAccountService service(*context().db, *context().catalog, station_.layout(),
                                   station_.cipherKey());
        WindowChipWriter chip(context(), station_, this);
        result = service.topUp(account_.account, paid, given, way, chip);
    });
    // Both are needed: runSave can succeed while the reader step left result empty.
    if (!saved || !result) return false;
    done_ = result;
    // The top-up is already recorded at this point; printing is only an offer.
    if (context().ask(u"充值成功，是否要打印？"_s, this)) {
        ReportData receipt;
        receipt.setVariable(u"companyname"_s,
                            CompanySettings(*context().db, *context().catalog).companyName());
        receipt.setVariable(u"CardNo"_s, account_.cardNumber);
        // The before and after figures on the receipt come from the service's result, not from the
        // window's own sum.
        receipt.setVariable(u"OriginalBalance"_s, result->before.toString(2));
        receipt.setVariable(u"savemoney"_s, paid.toString(2));
        receipt.setVariable(u"givemoney"_s, given.toString(2));
        receipt.setVariable(u"Balance"_s, result->after.toString(2));
        receipt.setVariable(u"saveorder"_s, result->order);
        receipt.setVariable(u"tlementWay"_s, way_->currentText());
        context().printPreview(u"Pos_cardsave.frf"_s, receipt, this);
    }
    accept();
    return true;
}

// Returns null when the card was not read or the service refused it; a refusal is turned into a
// headline and detail and told to the user here.
std::unique_ptr<Tfrm_cardsave> topUpWindowForCardOnReader(const FormContext& context, CardStation& station,
                                                          QWidget* parent)
{
    const std::optional<CardImage> card = readCard(context, station, parent);
    if (!card) return nullptr;
    std::optional<CardAccount> account;
    try {
        account = CardAccountService(*context.db, *context.catalog, station.layout(), station.cipherKey())
                      .accountForTopUp(*card);
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        context.tell(failure.headline, failure.detail, parent);
        return nullptr;
    }
    auto window = std::make_unique<Tfrm_cardsave>(context, station, *account, parent);
    window->setMode(EditWindow::Mode::Add);
    return window;
}

} // namespace cl
