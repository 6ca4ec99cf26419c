#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <compare>
#include <iosfwd>
#include <optional>

class QDebug;
class QVariant;

namespace cl {

// An exact decimal amount of money: a signed 64-bit count of 1/10000 (four decimal places).
// No floating point is used in its arithmetic; every operation that would leave the 64-bit
// range throws std::overflow_error instead of wrapping. All rounding is half-to-even
// ("banker's rounding").
class Money {
public:
    static constexpr int kDecimals = 4;
    static constexpr qint64 kScale = 10000; // units per whole

    constexpr Money() noexcept = default;
    static constexpr Money fromUnits(qint64 units) noexcept
    {
        Money m;
        m.units_ = units;
        return m;
    }
    // Throws std::overflow_error if whole * 10000 does not fit.
    static Money fromInt(qint64 whole);

    // Accepts surrounding white space, an optional sign, digits with optional thousands separators
    // (groups of exactly three: "1,234,567.5"), an optional decimal point and any number of
    // fraction digits (".5" and "5." included). More than four fraction digits are rounded
    // half-to-even. Returns nullopt for malformed text (also misplaced commas, exponents,
    // non-ASCII digits) and for values outside the 64-bit range.
    static std::optional<Money> parse(QStringView text);

    // Converts a value read from the database:
    //  - null/invalid -> 0;
    //  - QString/QByteArray -> parse(); malformed text throws std::invalid_argument (text in the
    //    message), text outside the range throws std::overflow_error;
    //  - integer types -> the exact whole amount (std::overflow_error when out of range);
    //  - double/float (SQLite returns REAL for NUMERIC columns) -> through the shortest text with
    //    15 significant digits (QString::number(d, 'g', 15)), so 12.35 read back as
    //    12.3499999999999996 gives exactly 12.35; NaN/inf throw std::invalid_argument;
    //  - any other type throws std::invalid_argument.
    static Money fromSqlValue(const QVariant& v);

    // Plain text with four decimals and no grouping, for binding to NUMERIC columns: "-1234.5000".
    QString toSqlText() const;
    // Rounded half-to-even to `decimals` (0..4) and printed with exactly that many decimals,
    // no grouping, never "-0.00". Throws std::invalid_argument for decimals outside 0..4.
    QString toString(int decimals = 2) const;

    constexpr qint64 units() const noexcept { return units_; }
    constexpr bool isZero() const noexcept { return units_ == 0; }

    // Rounds to `decimals` (0..4) places, halves to even (banker's rounding):
    // 0.015 -> 0.02, 0.025 -> 0.02, -0.005 -> 0.00. Throws std::invalid_argument for decimals
    // outside 0..4 and std::overflow_error if the rounded value leaves the range.
    Money rounded(int decimals) const;
    Money roundedToCents() const { return rounded(2); }

    // Exact quotient rounded half-to-even to four places; nullopt when divisor is zero.
    std::optional<Money> dividedBy(Money divisor) const;

    Money operator-() const;
    Money& operator+=(Money other);
    Money& operator-=(Money other);

    friend Money operator+(Money a, Money b) { return a += b; }
    friend Money operator-(Money a, Money b) { return a -= b; }
    // Both operands are decimals (price x quantity); the exact product is rounded half-to-even
    // to four places. For an amount of fewer places use multipliedBy(), which rounds once:
    // rounding the four-place product again can move a half (2.4901 x 0.5 = 1.24505 -> 1.25,
    // but 1.2450 -> 1.24).
    friend Money operator*(Money a, Money b);
    // The exact product rounded half-to-even, once, to `decimals` (0..4) places.
    // Throws std::invalid_argument for decimals outside 0..4 and std::overflow_error.
    Money multipliedBy(Money factor, int decimals) const;
    friend Money operator*(Money a, qint64 factor);
    friend Money operator*(qint64 factor, Money a) { return a * factor; }

    constexpr auto operator<=>(const Money&) const noexcept = default;
    constexpr bool operator==(const Money&) const noexcept = default;

private:
    qint64 units_ = 0;
};

// Lets GoogleTest print values as their SQL text.
void PrintTo(const Money& m, std::ostream* os);
QDebug operator<<(QDebug dbg, const Money& m);

} // namespace cl
