/*
 * Builds the labour pricing dialog and keeps its numbers consistent: the user edits quantity and
 * base price, while discount, execution price and amount are read-only and derived. Editing the
 * base price recomputes the execution price, and only when that changes the shown text is the
 * amount recomputed; a finished quantity edit recomputes the amount directly. fromCatalogue turns
 * a catalogue price row into the presets, and quote reads the confirmed values back after save has
 * accepted.
 */
#include "main/core/repairitems/tfrm_itemappraised.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

QLineEdit* numberBox(const QString& name)
{
    auto* box = new QLineEdit;
    box->setObjectName(name);
    box->setAlignment(Qt::AlignRight);
    return box;
}

// nullopt when the text does not parse; callers treat that as a missing value, not as zero.
std::optional<Money> valueOf(const QLineEdit* box)
{
    return Money::parse(box->text());
}

// Setting a box to the text it already shows is no change, so nothing follows from it.
bool setNumber(QLineEdit* box, Money value)
{
    // Compared as two-decimal text, so 36 and 36.00 count as the same value and trigger nothing.
    const QString text = value.toString(2);
    if (box->text() == text) return false;
    box->setText(text);
    return true;
}

} // namespace

LabourPricingInput LabourPricingInput::fromCatalogue(const QString& code, const QString& name,
                                                     const QString& itemTypeName, Money hourRate, Money hours,
                                                     Money fixedAmount, Money discount)
{
    LabourPricingInput input;
    input.code = code;
    input.name = name;
    // The mode follows the item type's name alone; basePrice takes the hour rate in both modes.
    input.mode = pricingModeForItemType(itemTypeName);
    input.basePrice = hourRate;
    input.discount = discount;
    if (input.mode == PricingMode::StandardHours) {
        input.quantity = hours;
        // For example 2 hours at 40.00 give a preset amount of 80.00; in the amount mode the
        // quantity is 1 and the row's fixed amount is used as it stands.
        input.presetAmount = lineAmount(hours, hourRate);
    } else {
        input.quantity = Money::fromInt(1);
        input.presetAmount = fixedAmount;
    }
    return input;
}

Tfrm_itemappraised::Tfrm_itemappraised(FormContext context, const LabourPricingInput& input, QWidget* parent)
    : BaseDialog(parent)
    , context_(std::move(context))
    , code_(new QLineEdit(input.code))
    , name_(new QLineEdit(input.name))
    , mode_(new QComboBox)
    , quantityLabel_(new QLabel)
    , quantity_(numberBox(u"quantity"_s))
    , basePriceLabel_(new QLabel)
    , basePrice_(numberBox(u"basePrice"_s))
    , discount_(numberBox(u"discount"_s))
    , priceLabel_(new QLabel)
    , price_(numberBox(u"price"_s))
    , amount_(numberBox(u"amount"_s))
    , clearing_(new QComboBox)
    , remark_(new QPlainTextEdit)
    , saveButton_(new QPushButton(u"保存"_s))
{
    setWindowTitle(u"项目估价"_s);
    code_->setObjectName(u"itemCode"_s);
    name_->setObjectName(u"itemName"_s);
    // Code and name can be typed only when the input says so; catalogue rows open with both
    // read-only.
    code_->setReadOnly(!input.nameEditable);
    name_->setReadOnly(!input.nameEditable);
    mode_->setObjectName(u"pricingMode"_s);
    mode_->addItems({pricingModeText(PricingMode::StandardHours), pricingModeText(PricingMode::ByAmount)});
    // Index 0 is hours, 1 is by amount; relabel and quote read the mode back by this index.
    mode_->setCurrentIndex(input.mode == PricingMode::ByAmount ? 1 : 0);
    clearing_->setObjectName(u"clearingProperty"_s);
    clearing_->addItems(clearingProperties());
    // An empty or unknown property leaves the combo on its first entry.
    if (!input.clearingProperty.isEmpty()) clearing_->setCurrentText(input.clearingProperty);
    remark_->setObjectName(u"remark"_s);
    remark_->setTabChangesFocus(true);
    keepOwnEnter(remark_); // Enter makes a new line in the remark
    // These three are only ever set by the code.
    for (QLineEdit* box : {discount_, price_, amount_})
        box->setReadOnly(true);
    saveButton_->setObjectName(u"btn_save"_s);
    auto* close = new QPushButton(u"关闭"_s);
    close->setObjectName(u"btncancel"_s);

    auto* grid = new QGridLayout;
    int row = 0;
    const auto add = [&](QLabel* label, QWidget* field, bool required = false) {
        label->setBuddy(field);
        if (required) label->setStyleSheet(u"color: red"_s);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row++, 1);
    };
    add(new QLabel(u"项目代码："_s), code_);
    add(new QLabel(u"项目名称："_s), name_, true);
    add(new QLabel(u"计价方式："_s), mode_);
    add(quantityLabel_, quantity_, true);
    add(basePriceLabel_, basePrice_);
    add(new QLabel(u"折扣："_s), discount_);
    add(priceLabel_, price_, true);
    add(new QLabel(u"金额"_s), amount_);
    add(new QLabel(u"结算性质："_s), clearing_);
    add(new QLabel(u"备注："_s), remark_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(saveButton_);
    buttons->addWidget(close);
    auto* page = new QVBoxLayout(this);
    page->addLayout(grid);
    page->addLayout(buttons);
    // Called once here because the mode signal is connected only further down.
    relabel();

    // The presets in the order quantity, base price, amount; then the discount and the
    // execution price, which recomputes the amount only when it differs from the base price.
    setNumber(quantity_, input.quantity);
    setNumber(basePrice_, input.basePrice);
    setNumber(amount_, input.presetAmount);
    discount_->setText(input.discount.toString(2));
    // The price box starts at the base price without setNumber, so basePriceChanged compares
    // against it: with discount 1 the text stays equal and the preset amount survives; with base
    // 40.00 and discount 0.90 it becomes 36.00 and the amount is recomputed as quantity × 36.00.
    price_->setText(input.basePrice.toString(2));
    basePriceChanged();

    connect(mode_, &QComboBox::currentIndexChanged, this, [this] { relabel(); });
    // textEdited fires only for typing, so the execution price follows each keystroke;
    // editingFinished also catches the final value.
    connect(basePrice_, &QLineEdit::textEdited, this, [this] { basePriceChanged(); });
    connect(basePrice_, &QLineEdit::editingFinished, this, [this] { basePriceChanged(); });
    // A finished quantity edit always recomputes the amount, replacing any preset amount.
    connect(quantity_, &QLineEdit::editingFinished, this, [this] { recomputeAmount(); });
    connect(saveButton_, &QPushButton::clicked, this, [this] { save(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrm_itemappraised::relabel()
{
    // Only the labels follow the mode; changing it recomputes no number.
    const bool hours = mode_->currentIndex() == 0;
    quantityLabel_->setText(hours ? u"工时数："_s : u"数量："_s);
    basePriceLabel_->setText(hours ? u"工时单价："_s : u"价格："_s);
    priceLabel_->setText(hours ? u"执行单价："_s : u"执行价格："_s);
}

void Tfrm_itemappraised::basePriceChanged()
{
    const std::optional<Money> base = valueOf(basePrice_);
    const std::optional<Money> discount = valueOf(discount_);
    // While either box fails to parse, the execution price and amount stay as they were.
    if (!base || !discount) return;
    if (setNumber(price_, executionPrice(*base, *discount))) recomputeAmount();
}

void Tfrm_itemappraised::recomputeAmount()
{
    const std::optional<Money> quantity = valueOf(quantity_);
    const std::optional<Money> price = valueOf(price_);
    // Does nothing while either box fails to parse.
    if (quantity && price) setNumber(amount_, lineAmount(*quantity, *price));
}

LabourQuote Tfrm_itemappraised::quote() const
{
    LabourQuote q;
    q.mode = mode_->currentIndex() == 1 ? PricingMode::ByAmount : PricingMode::StandardHours;
    // Unparsable boxes fall back to zero and the discount to 1; save accepts only when quantity
    // and price parse, so the defaults matter for the other boxes.
    q.quantity = valueOf(quantity_).value_or(Money());
    q.basePrice = valueOf(basePrice_).value_or(Money());
    q.discount = valueOf(discount_).value_or(Money::fromInt(1));
    q.price = valueOf(price_).value_or(Money());
    q.amount = valueOf(amount_).value_or(Money());
    q.clearingProperty = clearing_->currentText();
    q.remark = remark_->toPlainText();
    return q;
}

QString Tfrm_itemappraised::itemName() const
{
    return name_->text().trimmed();
}

QString Tfrm_itemappraised::itemCode() const
{
    return code_->text().trimmed();
}

void Tfrm_itemappraised::save()
{
    // The name is checked trimmed; the code may stay empty.
    if (!valueOf(quantity_) || !valueOf(price_) || itemName().isEmpty()) {
        context_.tell(u"红色标注为必填项！"_s, {}, this);
        return;
    }
    accept();
}

} // namespace cl
