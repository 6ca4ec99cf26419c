/*
 * Implements the line dialogs for transfers, quantity corrections and cost corrections over
 * StockLineDialog. Each constructor adds its rows under the goods attributes. It then connects a
 * recompute step to its input box so that a derived box follows the typing, and runs that step
 * once for the initial text. refusal checks the entries against the batch's 库存数量 and 成本. fill runs
 * only after refusal returned empty, so it can dereference typedNumber without another check.
 */
#include "main/core/stock/stock_line_dialogs.h"

#include "main/core/framework/picker/lookup_combo_box.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

QLineEdit* inputBox(const QString& objectName, const QString& text = {})
{
    auto* box = new QLineEdit(text);
    box->setObjectName(objectName);
    return box;
}

QString colouredStyle(const char* colour)
{
    // Turns a plain colour name into a style sheet, for example "color: red".
    return u"color: "_s + QLatin1StringView(colour);
}

} // namespace

Tfrm_flittingadd::Tfrm_flittingadd(FormContext context, const QVariantMap& batch, QWidget* parent)
    : StockLineDialog(std::move(context), batch, u"调拨窗口"_s, parent)
    , quantity_(inputBox(u"edt_number"_s, u"1"_s))
    , amount_(readOnlyBox(u"edt_goodssum"_s))
    , target_(new LookupComboBox(*this->context().db, LookupKind::Storage))
    , remark_(inputBox(u"edt_remark"_s))
{
    // These boxes are only displayed and are not kept as members; refusal and fill read the same
    // values from the batch again.
    QLineEdit* held = readOnlyBox(u"edt_stocknumber"_s);
    held->setText(batchNumber(u"库存数量"_s).toString(2));
    QLineEdit* cost = readOnlyBox(u"edt_cost"_s);
    cost->setText(batchNumber(u"成本"_s).toString(2));
    QLineEdit* source = readOnlyBox(u"edt_outstorage"_s);
    source->setText(batch.value(u"货位"_s).toString());
    target_->setObjectName(u"cbb_instorage"_s);
    // The location list is loaded and left with no selection, so a target must be chosen; refusal
    // rejects an empty one.
    target_->reload();
    target_->setCurrentIndex(-1);
    form()->addRow(u"库存数量:"_s, held);
    form()->addRow(u"成本:"_s, cost);
    form()->addRow(u"调出数量:"_s, quantity_);
    form()->addRow(u"金额:"_s, amount_);
    form()->addRow(u"调出货位:"_s, source);
    form()->addRow(u"调入货位:"_s, target_);
    form()->addRow(u"备注:"_s, remark_);
    const auto recompute = [this] {
        const auto quantity = typedNumber(quantity_);
        // The amount is cost times quantity, rounded to 2 places: for example, cost 12.50 and
        // quantity 3 give 37.50. A quantity that is not a number clears the box.
        amount_->setText(quantity ? batchNumber(u"成本"_s).multipliedBy(*quantity, 2).toString(2)
                                  : QString());
    };
    connect(quantity_, &QLineEdit::textChanged, this, recompute);
    recompute();
}

QString Tfrm_flittingadd::refusal() const
{
    const Money held = batchNumber(u"库存数量"_s);
    // A batch whose 库存数量 is zero or less, or missing and so read as zero, is refused before the
    // quantity is checked.
    if (held <= Money()) return u"对不起,库存数小于等于零,不能进行库存调拨!"_s;
    const auto quantity = typedNumber(quantity_);
    if (!quantity || *quantity <= Money()) return u"请输入调出数量!"_s;
    if (*quantity > held) return u"对不起,调出数量大于库存数量,不能进行库存调拨!"_s;
    const QString target = target_->value().trimmed();
    if (target.isEmpty()) return u"调入货位不能为空!"_s;
    // The trimmed target is compared with the batch's 货位 text as it stands.
    if (target == batch().value(u"货位"_s).toString()) return u"调入货位和调出货位相同,不能编辑!"_s;
    return {};
}

void Tfrm_flittingadd::fill(DocumentLine& line) const
{
    line.setNumber(u"flittingcost"_s, batchNumber(u"成本"_s));
    // Only the quantity is rounded to 2 places. outstockid ties the line to the source batch's
    // stockid.
    line.setNumber(u"flittingnumber"_s, typedNumber(quantity_)->rounded(2));
    line.values.insert(u"flittingoutstorage"_s, batch().value(u"货位"_s).toString());
    line.values.insert(u"flittinginstorage"_s, target_->value().trimmed());
    line.values.insert(u"outstockid"_s, batch().value(u"stockid"_s).toString());
    line.values.insert(u"remark"_s, remark_->text());
}

Tfrm_numberlossoveradd::Tfrm_numberlossoveradd(FormContext context, const QVariantMap& batch, QWidget* parent)
    : StockLineDialog(std::move(context), batch, u"损溢窗口"_s, parent)
    , loss_(new QRadioButton(u"损"_s))
    , gain_(new QRadioButton(u"溢"_s))
    , amount_(inputBox(u"edt_amount"_s, u"1"_s))
    , after_(readOnlyBox(u"edt_after"_s))
    , remark_(inputBox(u"edt_remark"_s))
{
    QLineEdit* storage = readOnlyBox(u"edt_storage"_s);
    storage->setText(batch.value(u"货位"_s).toString());
    QLineEdit* before = readOnlyBox(u"edt_before"_s);
    before->setText(batchNumber(u"库存数量"_s).toString(2));
    loss_->setObjectName(u"rb_loss"_s);
    gain_->setObjectName(u"rb_gain"_s);
    auto* group = new QButtonGroup(this);
    group->addButton(loss_);
    group->addButton(gain_);
    // Loss is the default, and the button group makes the two choices exclusive.
    loss_->setChecked(true);
    auto* choice = new QWidget;
    auto* choiceRow = new QHBoxLayout(choice);
    choiceRow->setContentsMargins(0, 0, 0, 0);
    choiceRow->addWidget(loss_);
    choiceRow->addWidget(gain_);
    choice->setAccessibleName(u"损溢"_s);
    form()->addRow(u"货位:"_s, storage);
    form()->addRow(u"调整前:"_s, before);
    form()->addRow(u"损溢:"_s, choice);
    form()->addRow(u"数量:"_s, amount_);
    form()->addRow(u"调整后:"_s, after_);
    form()->addRow(u"备注:"_s, remark_);
    connect(amount_, &QLineEdit::textChanged, this, &Tfrm_numberlossoveradd::recompute);
    // Only the loss button is connected; in the exclusive group, choosing 溢 unchecks 损, which
    // fires toggled and recomputes.
    connect(loss_, &QRadioButton::toggled, this, &Tfrm_numberlossoveradd::recompute);
    recompute();
}

void Tfrm_numberlossoveradd::recompute()
{
    // The colour follows the choice even when the amount cannot be read.
    amount_->setStyleSheet(colouredStyle(loss_->isChecked() ? "red" : "green"));
    const auto amount = typedNumber(amount_);
    if (!amount) return after_->clear();
    const Money before = batchNumber(u"库存数量"_s);
    // For example, 库存数量 10 with a loss of 3 shows 7.00, and a gain of 3 shows 13.00.
    after_->setText((loss_->isChecked() ? before - *amount : before + *amount).toString(2));
}

QString Tfrm_numberlossoveradd::refusal() const
{
    const auto amount = typedNumber(amount_);
    if (!amount) return u"对不起,损溢数量不能为空!"_s;
    // Zero passes, which gives a line with equal before and after quantities.
    if (*amount < Money()) return u"损溢数量不能为负数!"_s;
    return {};
}

void Tfrm_numberlossoveradd::fill(DocumentLine& line) const
{
    // The amount is rounded before it is used, so the stored after quantity equals before plus or
    // minus the stored loss or gain.
    const Money amount = typedNumber(amount_)->rounded(2);
    const Money before = batchNumber(u"库存数量"_s);
    const bool loss = loss_->isChecked();
    line.setNumber(u"beforenumber"_s, before);
    line.setNumber(u"lossnumber"_s, loss ? amount : Money());
    line.setNumber(u"overnumber"_s, loss ? Money() : amount);
    line.setNumber(u"afternumber"_s, loss ? before - amount : before + amount);
    line.values.insert(u"storage"_s, batch().value(u"货位"_s).toString());
    line.values.insert(u"stockid"_s, batch().value(u"stockid"_s).toString());
    line.values.insert(u"remark"_s, remark_->text());
}

Tfrm_moneylossoveradd::Tfrm_moneylossoveradd(FormContext context, const QVariantMap& batch, QWidget* parent)
    : StockLineDialog(std::move(context), batch, u"损溢窗口"_s, parent)
    , after_(inputBox(u"edt_after"_s))
    , valueLabel_(new QLabel(u"损溢金额:"_s))
    , value_(readOnlyBox(u"edt_value"_s))
    , remark_(inputBox(u"edt_remark"_s))
{
    QLineEdit* storage = readOnlyBox(u"edt_storage"_s);
    storage->setText(batch.value(u"货位"_s).toString());
    QLineEdit* held = readOnlyBox(u"edt_stocknumber"_s);
    held->setText(batchNumber(u"库存数量"_s).toString(2));
    QLineEdit* before = readOnlyBox(u"edt_before"_s);
    before->setText(batchNumber(u"成本"_s).toString(2));
    // The after cost starts at the current cost, so the value opens at 0.00 under the 损溢金额 label.
    after_->setText(batchNumber(u"成本"_s).toString(2));
    valueLabel_->setBuddy(value_);
    form()->addRow(u"货位:"_s, storage);
    form()->addRow(u"库存:"_s, held);
    form()->addRow(u"调整前:"_s, before);
    form()->addRow(u"调整后:"_s, after_);
    form()->addRow(valueLabel_, value_);
    form()->addRow(u"备注:"_s, remark_);
    connect(after_, &QLineEdit::textChanged, this, &Tfrm_moneylossoveradd::recompute);
    recompute();
}

void Tfrm_moneylossoveradd::recompute()
{
    const auto after = typedNumber(after_);
    if (!after) return value_->clear();
    const Money before = batchNumber(u"成本"_s);
    // The difference is the absolute change in unit cost, and the value is that difference times
    // the stock quantity, rounded to 2 places. For example, a cost going from 5.00 to 4.20 with 10
    // in stock gives 8.00 as a loss.
    const Money difference = *after >= before ? *after - before : before - *after;
    value_->setText(difference.multipliedBy(batchNumber(u"库存数量"_s), 2).toString(2));
    if (*after < before) {
        valueLabel_->setText(u"损金额:"_s);
        valueLabel_->setStyleSheet(colouredStyle("red"));
    } else if (*after > before) {
        valueLabel_->setText(u"溢金额:"_s);
        valueLabel_->setStyleSheet(colouredStyle("green"));
    } else {
        valueLabel_->setText(u"损溢金额:"_s);
        valueLabel_->setStyleSheet(colouredStyle("black"));
    }
}

QString Tfrm_moneylossoveradd::refusal() const
{
    // recompute clears value_ exactly when the after cost does not parse, so both checks refuse
    // the same input; an unchanged cost passes with 0.00.
    if (!typedNumber(after_) || value_->text().isEmpty()) return u"对不起,损溢金额不能为空!"_s;
    return {};
}

void Tfrm_moneylossoveradd::fill(DocumentLine& line) const
{
    const Money before = batchNumber(u"成本"_s);
    const Money after = *typedNumber(after_);
    const Money quantity = batchNumber(u"库存数量"_s);
    // An unchanged cost counts as a gain, so overmoney gets the zero value and lossmoney is zero.
    const bool gain = after >= before;
    const Money value = (gain ? after - before : before - after).multipliedBy(quantity, 2);
    line.setNumber(u"beforemoney"_s, before);
    // The stored quantity is the same batch quantity that the value was multiplied by.
    line.setNumber(u"lossovernumber"_s, quantity);
    line.setNumber(u"aftermoney"_s, after);
    line.setNumber(u"lossmoney"_s, gain ? Money() : value);
    line.setNumber(u"overmoney"_s, gain ? value : Money());
    line.values.insert(u"storage"_s, batch().value(u"货位"_s).toString());
    line.values.insert(u"stockid"_s, batch().value(u"stockid"_s).toString());
    line.values.insert(u"remark"_s, remark_->text());
}

} // namespace cl
