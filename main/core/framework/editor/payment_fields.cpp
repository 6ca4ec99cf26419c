/*
 * Keeps the payment boxes in step. due() calls the supplied function each time, paid() parses the
 * box, and rest() is their difference rounded to cents. update() rewrites the due, rest and both
 * choice captions, and runs on paid edits, owe toggles, and, after follow(), line edits and model
 * resets. show() loads a stored header and putInto() writes the split.
 */
#include "main/core/framework/editor/payment_fields.h"

#include "main/core/framework/editor/document_lines_model.h"
#include "main/core/framework/editor/editor_fields.h"
#include "main/core/framework/editor/number_field.h"
#include "main/core/framework/window_keys.h"

#include <QLineEdit>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace cl {

PaymentFields::PaymentFields(PaymentCaptions captions, std::function<Money()> due, const FormContext& context,
                             QWidget* window)
    : QObject(window)
    , captions_(std::move(captions))
    , dueOf_(std::move(due))
    , due_(namedLineEdit(u"edt_deal"_s))
    , paid_(namedLineEdit(u"edt_fact"_s))
    , rest_(namedLineEdit(u"edt_arrearage"_s))
    , owe_(new QRadioButton(captions_.owe))
    , waive_(new QRadioButton(captions_.waive))
{
    due_->setReadOnly(true);
    rest_->setReadOnly(true);
    owe_->setObjectName(u"rb_arrearage"_s);
    waive_->setObjectName(u"rb_favourable"_s);
    // Owing the rest is the choice a new document starts with.
    owe_->setChecked(true);
    makeNumberField(paid_, 2, NumberSign::Signed, context);
    connect(paid_, &QLineEdit::textChanged, this, &PaymentFields::update);
    // Only owe_ is connected; with the two choices exclusive, a switch either way toggles owe_.
    connect(owe_, &QRadioButton::toggled, this, &PaymentFields::update);
    bindWindowKey(window, Qt::Key_F5, [this] { focusPaid(); });
}

Money PaymentFields::paid() const
{
    // An empty or unparsable text counts as zero, so with 100.00 due and an empty box the rest is
    // 100.00.
    return Money::parse(paid_->text().trimmed()).value_or(Money()).roundedToCents();
}

Remainder PaymentFields::remainder() const
{
    return waive_->isChecked() ? Remainder::Waived : Remainder::Owed;
}

void PaymentFields::follow(const DocumentLinesModel* lines)
{
    connect(lines, &DocumentLinesModel::linesEdited, this, &PaymentFields::update);
    connect(lines, &QAbstractItemModel::modelReset, this, &PaymentFields::update);
}

void PaymentFields::show(const QVariantMap& header)
{
    paid_->setText(headerMoney(header, u"fact"_s).toString(2));
    (storedRemainder(header) == Remainder::Waived ? waive_ : owe_)->setChecked(true);
    // setText and setChecked trigger update only when something changes, so this call also covers
    // a header equal to what is shown.
    update();
}

void PaymentFields::putInto(QVariantMap& header) const
{
    putPayment(header, splitPayment(due(), paid(), remainder()));
}

QString PaymentFields::restText(const QString& owed, const QString& waived) const
{
    const Money left = rest();
    // With 100 due, 80 paid and owing chosen, the result is `owed` + "20.00元". A zero rest yields
    // an empty text.
    if (left.isZero()) return {};
    return (remainder() == Remainder::Waived ? waived : owed) + left.toString(2) + u"元"_s;
}

void PaymentFields::focusPaid()
{
    paid_->setFocus();
    paid_->selectAll();
}

void PaymentFields::update()
{
    const Money left = rest();
    due_->setText(due().toString(2));
    rest_->setText(left.toString(2));
    owe_->setText(captions_.oweWithRest + left.toString(2) + u"元"_s);
    waive_->setText(captions_.waiveWithRest + left.toString(2) + u"元"_s);
}

} // namespace cl
