#pragma once

#include "common/money.h"

#include <QVariantMap>

namespace cl {

// What becomes of the part of a document's amount that was not paid: the debtor owes it
// ("我方欠款", "客户欠款") or the creditor waives it ("对方优惠", "我方优惠").
enum class Remainder { Owed, Waived };

// The paid amount and the remainder as the header stores them.
struct PaymentSplit {
    Money paid;
    Money arrearage;  // still owed
    Money favourable; // waived
    bool cleared() const { return arrearage.isZero(); }
};

PaymentSplit splitPayment(Money due, Money paid, Remainder remainder);

// A number column of a header as the editor (Money) or the database (any case, text or
// number) holds it; 0 when absent.
Money headerMoney(const QVariantMap& header, const QString& column);

// Writes fact, arrearage and favourable into a header.
void putPayment(QVariantMap& header, const PaymentSplit& split);

// The choice a stored header was saved with: waived when it carries a waived amount.
Remainder storedRemainder(const QVariantMap& header);

} // namespace cl
