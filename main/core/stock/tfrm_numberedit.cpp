/*
 * Builds the dialog that edits one purchase or sale line: price, quantity, the derived amount and
 * the storage location. The constructor takes the price from the row's last purchase price or its
 * sale price, depending on the use. It wires price and quantity edits to recompute and locks the
 * location for sale lines. refusal() names the first missing input. fill() then writes purchase or
 * sale keys into the document line. fill() dereferences both typed numbers, so it expects
 * refusal() to have passed first.
 */
#include "main/core/stock/tfrm_numberedit.h"

#include "main/core/framework/editor/number_field.h"
#include "main/core/framework/picker/lookup_combo_box.h"
#include "main/core/services/failure_text.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// This is a plain line edit with an object name; digit limits and sign rules are added afterwards
// by makeNumberField.
QLineEdit* numberBox(const QString& objectName, const QString& text)
{
    auto* box = new QLineEdit(text);
    box->setObjectName(objectName);
    return box;
}

} // namespace

Tfrm_numberedit::Tfrm_numberedit(FormContext context, const QVariantMap& row, NumberEditSetup setup,
                                 QWidget* parent)
    : StockLineDialog(std::move(context), row, u"编辑框"_s, parent)
    , setup_(std::move(setup))
    , price_(numberBox(u"edt_price"_s, {}))
    , quantity_(numberBox(u"edt_number"_s, setup_.isReturn ? u"-1"_s : u"1"_s))
    , amount_(readOnlyBox(u"edt_goodssum"_s))
    , storage_(new LookupComboBox(*this->context().db, LookupKind::Storage))
    , remember_(new QCheckBox(u"默认"_s))
    , returnHint_(new QLabel)
{
    const bool purchase = setup_.use == NumberEditUse::Purchase;
    const QString price =
        purchase ? batch().value(u"上次进价"_s).toString() : batch().value(u"售价"_s).toString();
    // A stored price that is empty or does not parse falls back to a default-constructed Money,
    // formatted to two decimals, rather than showing the raw text.
    price_->setText(Money::parse(price).value_or(Money()).toString(2));
    price_->setReadOnly(!setup_.priceEditable);
    // The price allows two decimals and no negatives. The quantity is signed with three decimals,
    // so return lines can go below zero.
    makeNumberField(price_, 2, NumberSign::NotNegative, this->context());
    makeNumberField(quantity_, 3, NumberSign::Signed, this->context());
    storage_->setObjectName(u"cbb_storage"_s);
    remember_->setObjectName(u"chk_default"_s);
    form()->addRow(purchase ? u"进价："_s : u"售价："_s, price_);
    form()->addRow(u"数量："_s, quantity_);
    form()->addRow(u"金额："_s, amount_);
    auto* storageRow = new QWidget;
    auto* storageLayout = new QHBoxLayout(storageRow);
    storageLayout->setContentsMargins(0, 0, 0, 0);
    storageLayout->addWidget(storage_, 1);
    storageLayout->addWidget(remember_);
    auto* storageLabel = new QLabel(u"货位："_s);
    storageLabel->setBuddy(storage_);
    form()->addRow(storageLabel, storageRow);
    returnHint_->setObjectName(u"lbl_returnhint"_s);
    returnHint_->setStyleSheet(u"color: red"_s);
    form()->addRow(returnHint_);
    form()->addRow(new QLabel(u"提示：小数位数（价格2位，数量3位，金额2位）"_s));

    // The choices are loaded first so that the setValue calls below have entries to select from.
    storage_->reload();
    if (purchase) {
        // A purchase line starts with no location chosen and takes the goods' default only when
        // that default has non-blank text.
        storage_->setCurrentIndex(-1);
        if (!setup_.defaultStorage.trimmed().isEmpty()) storage_->setValue(setup_.defaultStorage.trimmed());
        // The 默认 box is shown only when a callback was supplied, because an empty std::function
        // converts to false.
        remember_->setVisible(bool(setup_.rememberStorage));
    } else {
        // A sale line leaves from its batch's location only.
        storage_->setValue(batch().value(u"货位"_s).toString());
        storage_->setEnabled(false);
        remember_->setEnabled(false);
    }
    if (setup_.isReturn) {
        returnHint_->setText(purchase ? u"采购退货时数量请输入负数"_s : u"销售退货时数量请输入负数"_s);
        // The timer toggles the hint's visibility every 500 ms. It is parented to the dialog, so
        // it goes away with the dialog.
        auto* blink = new QTimer(this);
        connect(blink, &QTimer::timeout, returnHint_,
                [this] { returnHint_->setVisible(!returnHint_->isVisible()); });
        blink->start(500);
    }
    connect(price_, &QLineEdit::textChanged, this, &Tfrm_numberedit::recompute);
    connect(quantity_, &QLineEdit::textChanged, this, &Tfrm_numberedit::recompute);
    // Only ticking stores a default; unticking does nothing. This is also why rememberStorage can
    // untick the box after a failure without running again.
    connect(remember_, &QCheckBox::toggled, this, [this](bool ticked) {
        if (ticked) rememberStorage();
    });
    // This fills the amount for the preset price and quantity before anything is typed.
    recompute();
}

void Tfrm_numberedit::recompute()
{
    // The amount stays empty until both boxes parse. Each factor is rounded before multiplying:
    // price 3.50 × quantity 2.125 gives 7.4375, shown as 7.44.
    const auto price = typedNumber(price_);
    const auto quantity = typedNumber(quantity_);
    amount_->setText(price && quantity ? price->rounded(2).multipliedBy(quantity->rounded(3), 2).toString(2)
                                       : QString());
}

void Tfrm_numberedit::rememberStorage()
{
    // On a blank location, or on any exception from the callback, the user is told and the box is
    // unticked. A box that stays ticked therefore means the default was stored.
    const QString storage = storage_->value().trimmed();
    if (storage.isEmpty()) {
        context().tell(u"请选择存放货位！"_s, {}, this);
        remember_->setChecked(false);
        return;
    }
    try {
        setup_.rememberStorage(storage);
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        context().tell(failure.headline, failure.detail, this);
        remember_->setChecked(false);
    }
}

QString Tfrm_numberedit::refusal() const
{
    // The checks run in on-screen order and the first failing one's message is returned; an empty
    // string lets the line be filled.
    if (!typedNumber(price_)) return u"请输入价格!"_s;
    if (!typedNumber(quantity_)) return u"请输入数量!"_s;
    if (storage_->value().trimmed().isEmpty()) return u"请选择货位!"_s;
    return {};
}

void Tfrm_numberedit::fill(DocumentLine& line) const
{
    // This uses the same rounding as recompute, so the stored amount equals what the amount box
    // showed.
    const Money price = typedNumber(price_)->rounded(2);
    const Money quantity = typedNumber(quantity_)->rounded(3);
    line.values.insert(u"storage"_s, storage_->value().trimmed());
    line.setNumber(u"goodssum"_s, price.multipliedBy(quantity, 2));
    if (setup_.use == NumberEditUse::Purchase) {
        line.setNumber(u"buyprice"_s, price);
        line.setNumber(u"number"_s, quantity);
        return;
    }
    // A sale line also carries the batch's stockid and its current cost, taken from the batch's 成本
    // column.
    line.setNumber(u"saleprice"_s, price);
    line.setNumber(u"salenumber"_s, quantity);
    line.values.insert(u"stockid"_s, batch().value(u"stockid"_s).toString());
    line.setNumber(u"curcost"_s, batchNumber(u"成本"_s));
}

} // namespace cl
