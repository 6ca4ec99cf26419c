/*
 * Turns a due and a paid amount into the three header values for payment, and maps them in and out
 * of a header map under the keys fact, arrearage and favourable.
 */
#include "main/core/services/document_payment.h"

using namespace Qt::StringLiterals;

namespace cl {

PaymentSplit splitPayment(Money due, Money paid, Remainder remainder)
{
    // E.g. due 100.00 and paid 80.00 give a rest of 20.00. It goes to arrearage when owed and to
    // favourable when waived, and the other stays zero.
    const Money rest = (due - paid).roundedToCents();
    if (remainder == Remainder::Waived) return {paid, Money(), rest};
    return {paid, rest, Money()};
}

Money headerMoney(const QVariantMap& header, const QString& column)
{
    for (auto it = header.cbegin(); it != header.cend(); ++it) {
        // The first key that matches case-insensitively decides. A Money value is returned as is;
        // anything else goes through fromSqlValue.
        if (it.key().compare(column, Qt::CaseInsensitive) != 0) continue;
        if (it.value().metaType() == QMetaType::fromType<Money>()) return it.value().value<Money>();
        return Money::fromSqlValue(it.value());
    }
    return {};
}

void putPayment(QVariantMap& header, const PaymentSplit& split)
{
    header.insert(u"fact"_s, QVariant::fromValue(split.paid));
    header.insert(u"arrearage"_s, QVariant::fromValue(split.arrearage));
    header.insert(u"favourable"_s, QVariant::fromValue(split.favourable));
}

Remainder storedRemainder(const QVariantMap& header)
{
    // The saved choice is recovered from a nonzero favourable amount, so a waived rest of zero
    // reads back as Owed.
    return headerMoney(header, u"favourable"_s).isZero() ? Remainder::Owed : Remainder::Waived;
}

} // namespace cl
