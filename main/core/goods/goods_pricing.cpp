/*
 * Derives a sale price from cost and margin in exact 128-bit integer arithmetic on Money's units.
 * It also reads single pricing columns of a goods row, each with a fallback value.
 */
#include "main/core/goods/goods_pricing.h"

#include <QVariant>
#include <algorithm>
#include <limits>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Wider than qint64, so cost units × 100 × 10^decimals cannot overflow before the division.
__extension__ typedef __int128 Wide; // __extension__ keeps -Wpedantic quiet

} // namespace

std::optional<Money> derivedSalePrice(Money cost, Money marginPercent, int decimals)
{
    if (decimals < 0 || decimals > kMaxSaleDecimals) return std::nullopt;
    // In units of 1/10000: price = cost * 100 / (100 - m) = costUnits * 100 / (1000000 - mUnits).
    const Wide denominator = Wide(100) * Money::kScale - marginPercent.units();
    if (denominator <= 0) return std::nullopt;
    Wide scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // The price in units of 10^-decimals, rounded half to even.
    const Wide numerator = Wide(cost.units()) * 100 * scale;
    // For example, cost 7.00 (70000 units) at margin 30 with 2 decimals: 700000000 / 700000 gives
    // 1000, that is 10.00.
    Wide quotient = numerator / denominator;
    Wide remainder = numerator % denominator;
    if (remainder < 0) remainder = -remainder;
    const Wide twice = remainder * 2;
    // C++ division truncates toward zero. A remainder above half moves the quotient one step away
    // from zero, and an exact half moves it only when the quotient is odd.
    if (twice > denominator || (twice == denominator && quotient % 2 != 0))
        quotient += numerator < 0 ? -1 : 1;
    Wide units = quotient;
    // Scales back from `decimals` places to Money's own places; 1000 at 2 decimals becomes 100000
    // units.
    for (int i = decimals; i < Money::kDecimals; ++i)
        units *= 10;
    // A very large cost with a small denominator can pass the qint64 range here.
    if (units > std::numeric_limits<qint64>::max() || units < std::numeric_limits<qint64>::min())
        throw std::overflow_error("sale price out of range");
    return Money::fromUnits(qint64(units));
}

Money profitMarginOf(Database& db, const QString& goodsId)
{
    const QVariant margin = db.scalar(u"SELECT profitmargin FROM goods WHERE goodsid = ?"_s, {goodsId});
    return margin.isValid() ? Money::fromSqlValue(margin) : Money::fromInt(20);
}

int saleDecimalsOf(Database& db, const QString& goodsId)
{
    const QVariant digits = db.scalar(u"SELECT digit FROM goods WHERE goodsid = ?"_s, {goodsId});
    if (!digits.isValid()) return 2;
    // A NULL digit becomes 2, and stored values outside 0..4 are pulled into range so
    // derivedSalePrice never gets nullopt from them.
    return std::clamp(digits.isNull() ? 2 : digits.toInt(), 0, kMaxSaleDecimals);
}

Money referenceSalePriceOf(Database& db, const QString& goodsId)
{
    return Money::fromSqlValue(db.scalar(u"SELECT saleprice FROM goods WHERE goodsid = ?"_s, {goodsId}));
}

} // namespace cl
