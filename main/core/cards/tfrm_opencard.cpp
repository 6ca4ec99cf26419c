/*
 * Builds the card-opening window and drives its steps. Reading a blank card fills serial_ and the
 * card number, and picking a vehicle fills vehicleId_, the plate and the client name. save()
 * gathers every field through issue() and hands them to CardAccountService, which checks them
 * before the reader is opened and then writes through a WindowChipWriter. A successful save keeps
 * the IssuedCard in issued_, which turns off the save button and turns on printing. print() builds
 * the receipt from issued_ and from the fields as they stand at that moment. Until a card is read
 * and a vehicle chosen, serial_ stays 0 and vehicleId_ stays empty.
 */
#include "main/core/cards/tfrm_opencard.h"

#include "main/core/cards/card_account_service.h"
#include "main/core/cards/card_grade_service.h"
#include "main/core/cards/card_station.h"
#include "main/core/cards/tfrm_readcard_mf1.h"
#include "main/core/customers/tfrm_cararchiveview.h"
#include "main/core/framework/editor/editor_fields.h"
#include "main/core/framework/editor/number_field.h"
#include "main/core/printing/report_data.h"
#include "main/core/services/company_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Text that is empty or cannot be parsed counts as zero rather than failing, so both "" and "abc"
// give a zero Money; a parsed value is rounded to cents by Money.
Money typedMoney(const QLineEdit* box)
{
    return Money::parse(box->text().trimmed()).value_or(Money()).roundedToCents();
}

} // namespace

// The line edits come from namedLineEdit with the given object names; the combo boxes, date
// editors and tick box get their names in the body.
Tfrm_opencard::Tfrm_opencard(FormContext context, CardStation& station, QWidget* parent)
    : EditWindow(std::move(context), parent)
    , station_(station)
    , cardNumber_(namedLineEdit(u"edt_cardno"_s))
    , grade_(new QComboBox)
    , type_(new QComboBox)
    , plate_(namedLineEdit(u"edt_carcode"_s))
    , clientName_(namedLineEdit(u"edt_clientname"_s))
    , openDate_(new QDateEdit(QDate::currentDate()))
    , hasEndDate_(new QCheckBox(u"有效期到："_s))
    , endDate_(new QDateEdit(QDate::currentDate()))
    , password_(namedLineEdit(u"edt_pwd"_s))
    , passwordAgain_(namedLineEdit(u"edt_pwd2"_s))
    , openingAmount_(namedLineEdit(u"edt_savemoney"_s))
    , gift_(namedLineEdit(u"edt_givemoney"_s))
    , deposit_(namedLineEdit(u"edt_foregift"_s))
    , way_(new QComboBox)
    , order_(namedLineEdit(u"edt_opencardorder"_s))
    , remark_(namedLineEdit(u"edt_remark"_s))
    , printButton_(new QPushButton(u"打印"_s))
{
    setWindowTitle(u"会员开卡"_s);
    saveButton()->setText(u"开卡"_s);
    grade_->setObjectName(u"cbb_grade"_s);
    type_->setObjectName(u"cbb_cardtype"_s);
    type_->addItems({u"储值"_s, u"打折"_s, u"积分"_s, u"洗车"_s});
    way_->setObjectName(u"cbb_way"_s);
    way_->addItems({u"现金"_s, u"银行卡"_s});
    openDate_->setObjectName(u"dtp_opendate"_s);
    endDate_->setObjectName(u"dtp_enddate"_s);
    endDate_->setAccessibleName(u"有效期到"_s);
    hasEndDate_->setObjectName(u"chk_enddate"_s);
    // A QCheckBox starts unticked, so the date starts disabled; the toggled connection then keeps
    // it editable exactly while the tick is set.
    endDate_->setEnabled(false);
    connect(hasEndDate_, &QCheckBox::toggled, endDate_, &QWidget::setEnabled);
    // Card number, plate, client name and order number are filled only by reading a card, choosing
    // a vehicle or saving, so the user cannot type them.
    for (QLineEdit* shown : {cardNumber_, plate_, clientName_, order_})
        shown->setReadOnly(true);
    // Both password boxes hide what is typed and take at most six characters.
    for (QLineEdit* secret : {password_, passwordAgain_}) {
        secret->setEchoMode(QLineEdit::Password);
        secret->setMaxLength(6);
    }
    // Opening amount and gift take two decimals and may be negative; the deposit takes whole
    // numbers not below zero, which suits the toInt read in issue().
    makeNumberField(openingAmount_, 2, NumberSign::Signed, this->context());
    makeNumberField(gift_, 2, NumberSign::Signed, this->context());
    makeNumberField(deposit_, 0, NumberSign::NotNegative, this->context());
    // This placeholder stays until save() puts in the number the service assigned.
    order_->setText(u"自动生成"_s);
    // Each live grade is listed by name with its id as item data, and issue() passes that id on as
    // gradeId; with no live grades the box stays empty and gradeId becomes an empty string.
    for (const CardGrade& g : CardGradeService(*this->context().db, *this->context().catalog).liveGrades())
        grade_->addItem(g.name, g.id);

    auto* readButton = fieldButton(u"读卡"_s, u"btn_readcard"_s, u"读卡"_s);
    auto* chooseButton = fieldButton(u"选择"_s, u"btn_choosecar"_s, u"选择车辆"_s);
    connect(readButton, &QPushButton::clicked, this, &Tfrm_opencard::readNewCard);
    connect(chooseButton, &QPushButton::clicked, this, &Tfrm_opencard::chooseVehicle);
    FieldGrid fields(new QGridLayout(fieldPanel()));
    fields.add(u"卡号："_s, cardNumber_, withButtons(cardNumber_, {readButton}), true);
    fields.add(u"开户单号："_s, order_);
    fields.add(u"会员等级："_s, grade_, nullptr, true);
    fields.add(u"卡类型："_s, type_, nullptr, true);
    fields.add(u"车牌号："_s, plate_, withButtons(plate_, {chooseButton}), true);
    fields.add(u"客户名称："_s, clientName_);
    fields.add(u"开户日期："_s, openDate_);
    // The end date counts only while its tick is set.
    auto* validity = new QWidget;
    auto* validityRow = new QHBoxLayout(validity);
    validityRow->setContentsMargins(0, 0, 0, 0);
    validityRow->addWidget(hasEndDate_);
    validityRow->addWidget(endDate_, 1);
    // The end date is registered under its own caption but is shown inside the row widget that
    // also holds the tick box.
    fields.add(u"有效期："_s, endDate_, validity);
    fields.add(u"密码："_s, password_);
    fields.add(u"确认密码："_s, passwordAgain_);
    fields.add(u"开户金额："_s, openingAmount_);
    fields.add(u"赠送金额："_s, gift_);
    fields.add(u"押金："_s, deposit_);
    fields.add(u"结算方式："_s, way_);
    fields.addWide(u"备注："_s, remark_);
    printButton_->setObjectName(u"btn_print"_s);
    printButton_->setEnabled(false);
    // The print button sits just before the close button and stays disabled until a save succeeds,
    // because print() needs issued_.
    buttonRow()->insertWidget(buttonRow()->indexOf(closeButton()), printButton_);
    connect(printButton_, &QPushButton::clicked, this, &Tfrm_opencard::print);
    statusBar()->showMessage(u"提示：红色标注为必填项；先读新卡，再选择车辆"_s);
    resize(720, 360);
}

// Takes a fresh snapshot of the form on each call. serial_ and vehicleId_ come from the last read
// and the last vehicle choice, not from the text boxes. Deposit text that is not a whole number
// becomes 0 through toInt, so "50" gives 50 and "" gives 0.
CardIssue Tfrm_opencard::issue() const
{
    CardIssue i;
    i.serial = serial_;
    i.cardNumber = cardNumber_->text();
    i.vehicleId = vehicleId_;
    i.holderName = clientName_->text();
    i.registration = plate_->text();
    i.gradeId = grade_->currentData().toString();
    i.typeText = type_->currentText();
    i.openDate = openDate_->date();
    i.endDate = endDate_->date();
    i.hasEndDate = hasEndDate_->isChecked();
    i.password = password_->text();
    i.passwordAgain = passwordAgain_->text();
    i.openingAmount = typedMoney(openingAmount_);
    i.gift = typedMoney(gift_);
    i.deposit = deposit_->text().trimmed().toInt();
    // Only the second entry, the bank card, maps to BankCard; any other index, including -1 for an
    // empty box, means cash.
    i.way = way_->currentIndex() == 1 ? SettlementWay::BankCard : SettlementWay::Cash;
    i.remark = remark_->text();
    return i;
}

// Nothing changes if the read window is cancelled or the reader fails to open. fresh is false when
// runSave does not complete checkNewCard, and then the earlier serial and card number stay.
void Tfrm_opencard::readNewCard()
{
    const std::optional<CardImage> card = cl::readCard(context(), station_, this);
    if (!card) return;
    const bool fresh = runSave([&] {
        CardAccountService(*context().db, *context().catalog, station_.layout(), station_.cipherKey())
            .checkNewCard(*card);
    });
    if (!fresh) return;
    // serial_ is set only here, so a card has to be read before saving.
    serial_ = card->serial;
    cardNumber_->setText(card->cardNumber);
}

void Tfrm_opencard::chooseVehicle()
{
    // The vehicle list as a picker: not the opening command's list, caption or edit key.
    FormContext picking = context();
    picking.opening = {};
    Tfrm_cararchiveview vehicles(picking, Tfrm_cararchiveview::Purpose::Select, this);
    vehicles.openList();
    // Cancelling the picker leaves the previously chosen vehicle as it was.
    if (context().runModal(vehicles) != QDialog::Accepted) return;
    vehicleId_ = vehicles.chosen().id;
    plate_->setText(vehicles.chosen().plate);
    clientName_->setText(vehicles.chosen().clientName);
}

// Once a card has been issued this returns false at once, so a second click cannot issue twice. If
// the reader does not open, the lambda returns with result still empty and save() returns false
// with the passwords kept. Only a failed runSave clears both password boxes.
bool Tfrm_opencard::save()
{
    if (issued_) return false;
    const CardIssue typed = issue();
    std::optional<IssuedCard> result;
    const bool saved = runSave([&] {
        CardAccountService service(*context().db, *context().catalog, station_.layout(),
                                   station_.cipherKey());
        // What the service refuses is said before the reader is needed.
        service.checkIssue(typed);
        if (!openCardReader(context(), station_, this)) return;
        WindowChipWriter chip(context(), station_, this);
        // The service writes the chip through the chip writer, which shows the card window
        // modally.
        result = service.issue(typed, chip);
    });
    if (!saved || !result) {
        if (!saved) {
            password_->clear();
            passwordAgain_->clear();
        }
        return false;
    }
    // issued_ is set before the UI is updated; from here on save() refuses and print() works.
    issued_ = result;
    order_->setText(result->order);
    tell(u"办卡成功！"_s);
    saveButton()->setEnabled(false);
    printButton_->setEnabled(true);
    return true;
}

void Tfrm_opencard::print()
{
    // Prints only after a successful issue. Account, balance and order come from issued_; every
    // other value is read from the fields at print time through issue().
    if (!issued_) return;
    const CardIssue i = issue();
    ReportData receipt;
    receipt.setVariable(u"companyname"_s, CompanySettings(*context().db, *context().catalog).companyName());
    receipt.setVariable(u"Account"_s, issued_->account);
    receipt.setVariable(u"savemoney"_s, i.openingAmount.toString(2));
    receipt.setVariable(u"givemoney"_s, i.gift.toString(2));
    receipt.setVariable(u"Foregift"_s, QString::number(i.deposit));
    receipt.setVariable(u"Balance"_s, issued_->balance.toString(2));
    receipt.setVariable(u"CardNo"_s, i.cardNumber);
    receipt.setVariable(u"openorder"_s, issued_->order);
    receipt.setVariable(u"opendate"_s, i.openDate.toString(u"yyyy-MM-dd"_s));
    // Without the tick, the end date prints as "无" whatever the date editor shows.
    receipt.setVariable(u"enddate"_s, i.hasEndDate ? i.endDate.toString(u"yyyy-MM-dd"_s) : u"无"_s);
    receipt.setVariable(u"carcode"_s, i.registration);
    receipt.setVariable(u"clientname"_s, i.holderName);
    receipt.setVariable(u"cardgrade"_s, grade_->currentText());
    receipt.setVariable(u"CardType"_s, i.typeText);
    receipt.setVariable(u"tlementWay"_s, way_->currentText());
    context().printPreview(u"Pos_openCard.frf"_s, receipt, this);
}

} // namespace cl
