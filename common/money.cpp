/*
 * Implements Money as a signed 64-bit count of ten-thousandths. Each operation widens to 128 bits,
 * rounds half-to-even wherever precision is dropped, and narrows back through checked(), which
 * throws std::overflow_error when the result leaves the 64-bit range. parseDecimal is the only
 * text reader: parse() turns its failures into nullopt, while the SQL readers throw. formatUnits
 * is the only writer.
 */
#include "common/money.h"

#include <QByteArray>
#include <QDebug>
#include <QMetaType>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>

namespace cl {

namespace {

// Holds intermediates such as the product of two 64-bit unit counts, which cannot overflow before
// it is divided back down.
__extension__ typedef __int128 Int128; // __extension__ keeps -Wpedantic quiet

constexpr Int128 kMax = std::numeric_limits<qint64>::max();
constexpr Int128 kMin = std::numeric_limits<qint64>::min();

// Indexed by kDecimals minus the wanted decimals, giving the unit step to round to: 2 decimals
// uses 100.
constexpr qint64 kPow10[] = {1, 10, 100, 1000, 10000};

[[noreturn]] void throwOverflow(const char* operation)
{
    throw std::overflow_error(std::string("金额超出范围（") + operation + "）");
}

qint64 checked(Int128 v, const char* operation)
{
    if (v > kMax || v < kMin) throwOverflow(operation);
    return static_cast<qint64>(v);
}

void checkDecimals(int decimals)
{
    if (decimals < 0 || decimals > Money::kDecimals)
        throw std::invalid_argument("金额小数位数必须在 0 到 4 之间：" + std::to_string(decimals));
}

// n / d rounded half-to-even (banker's rounding); d != 0.
Int128 divideHalfEven(Int128 n, Int128 d)
{
    // Making the divisor positive lets the remainder's sign, which is that of n, alone decide the
    // rounding direction.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    Int128 q = n / d;
    const Int128 r = n % d; // same sign as n
    const Int128 twiceRest = 2 * (r < 0 ? -r : r);
    // Traces: 25/10 gives q 2, rest 5, twice 10 equals d and q is even, so 2; 35/10 gives odd 3,
    // so 4; -35/10 gives -4.
    if (twiceRest > d || (twiceRest == d && q % 2 != 0)) q += n < 0 ? -1 : 1;
    return q;
}

// units rounded half-to-even to a multiple of 10^(4 - decimals).
Int128 roundUnits(qint64 units, int decimals)
{
    // Example: 12345 units (1.2345) to 2 decimals: 123.45 becomes 123, so 12300 (1.23); 12350 has
    // the odd quotient 123 at a tie, so 12400. The result stays 128-bit because rounding up can
    // leave the 64-bit range.
    const qint64 step = kPow10[Money::kDecimals - decimals];
    return divideHalfEven(units, step) * step;
}

enum class ParseStatus { Ok, Invalid, OutOfRange };

struct ParseResult {
    ParseStatus status = ParseStatus::Invalid;
    Money value;
};

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// The one parser. `allowExponent` is only for the text of doubles ("1e-05"), never for user input.
ParseResult parseDecimal(QStringView text, bool allowExponent)
{
    ParseResult result;
    text = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = text.size();

    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    // All significant digits in one string; the decimal point sits after `pointPos` of them.
    std::string digits;
    digits.reserve(static_cast<size_t>(n));

    // Integer part, with thousands separators: first group 1..3 digits, later groups exactly 3.
    qsizetype groupLen = 0;
    bool sawComma = false;
    while (i < n && (isAsciiDigit(text[i]) || text[i] == u',')) {
        if (text[i] == u',') {
            // Rejects an empty group (",123"), a first group longer than 3 ("1234,567") and a
            // later group that is not 3 long; "1,234,567" passes.
            if (groupLen == 0 || (sawComma ? groupLen != 3 : groupLen > 3)) return result;
            sawComma = true;
            groupLen = 0;
        } else {
            digits.push_back(static_cast<char>(text[i].unicode() - u'0'));
            ++groupLen;
        }
        ++i;
    }
    // The group after the last comma must also have 3 digits, so "12,34" fails here.
    if (sawComma && groupLen != 3) return result;
    qint64 pointPos = static_cast<qint64>(digits.size());
    const bool hadIntegerDigits = !digits.empty();

    bool hadFractionDigits = false;
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isAsciiDigit(text[i])) {
            digits.push_back(static_cast<char>(text[i].unicode() - u'0'));
            hadFractionDigits = true;
            ++i;
        }
    }
    // Accepts ".5" and "5." but rejects a bare sign or point.
    if (!hadIntegerDigits && !hadFractionDigits) return result;

    if (allowExponent && i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            negativeExponent = text[i] == u'-';
            ++i;
        }
        if (i >= n || !isAsciiDigit(text[i])) return result;
        qint64 exponent = 0;
        while (i < n && isAsciiDigit(text[i])) {
            // The clamp keeps the exponent from overflowing; any larger exponent already overflows
            // or rounds to zero.
            exponent = std::min<qint64>(exponent * 10 + (text[i].unicode() - u'0'), 1'000'000'000);
            ++i;
        }
        pointPos += negativeExponent ? -exponent : exponent;
    }
    if (i != n) return result;

    // Digits at index < keep land in whole units (1/10000); the rest decide the rounding.
    const Int128 limit = negative ? -kMin : kMax;
    // Example: "12.34567" has digits 1234567 with pointPos 2, so keep is 6: the magnitude is
    // 123456, and the next digit 7 rounds it to 123457, which is 12.3457.
    const qint64 keep = pointPos + Money::kDecimals;
    const qint64 size = static_cast<qint64>(digits.size());
    Int128 magnitude = 0;
    const qint64 kept = std::clamp<qint64>(keep, 0, size);
    for (qint64 k = 0; k < kept; ++k) {
        magnitude = magnitude * 10 + digits[static_cast<size_t>(k)];
        if (magnitude > limit) {
            result.status = ParseStatus::OutOfRange;
            return result;
        }
    }
    // With a zero magnitude this loop is skipped, so a huge exponent on zero does not iterate up
    // to a billion times; a non-zero magnitude overflows within about 19 steps.
    if (magnitude != 0) {
        for (qint64 k = kept; k < keep; ++k) { // trailing zeros implied by an exponent
            magnitude *= 10;
            if (magnitude > limit) {
                result.status = ParseStatus::OutOfRange;
                return result;
            }
        }
    }
    // keep < 0 means every digit is below 0.1 unit: rounds to zero.
    if (keep >= 0 && keep < size) {
        // Ties are decided by the remaining digits and then by parity: "0.00005" stays 0, while
        // "0.00015" becomes 2 units.
        const char next = digits[static_cast<size_t>(keep)];
        bool restNonZero = false;
        for (qint64 k = keep + 1; k < size && !restNonZero; ++k)
            restNonZero = digits[static_cast<size_t>(k)] != 0;
        // Half-to-even, on the magnitude; symmetric, so the sign can be applied afterwards.
        if (next > 5 || (next == 5 && (restNonZero || magnitude % 2 != 0))) ++magnitude;
        // Rounding up can push the magnitude past the limit.
        if (magnitude > limit) {
            result.status = ParseStatus::OutOfRange;
            return result;
        }
    }
    result.status = ParseStatus::Ok;
    result.value = Money::fromUnits(static_cast<qint64>(negative ? -magnitude : magnitude));
    return result;
}

Money fromSqlText(const QString& text, bool allowExponent)
{
    // Turns the parse status into exceptions that quote the rejected text.
    const ParseResult r = parseDecimal(text, allowExponent);
    switch (r.status) {
    case ParseStatus::Ok:
        return r.value;
    case ParseStatus::OutOfRange:
        throw std::overflow_error("金额超出范围：\"" + text.toStdString() + "\"");
    case ParseStatus::Invalid:
        break;
    }
    throw std::invalid_argument("金额格式无效：\"" + text.toStdString() + "\"");
}

// Takes 128 bits because roundUnits can return a value beyond the 64-bit range. Example: -12300
// units with 2 decimals prints whole 1 and fraction 23, giving "-1.23". A value that rounded to 0
// prints with no minus sign.
QString formatUnits(Int128 units, int decimals)
{
    const bool negative = units < 0;
    const Int128 magnitude = negative ? -units : units;
    const auto whole = static_cast<quint64>(magnitude / Money::kScale);
    const auto fraction =
        static_cast<qint64>(magnitude % Money::kScale) / kPow10[Money::kDecimals - decimals];
    QString out;
    if (negative) out += u'-';
    out += QString::number(whole);
    if (decimals > 0) {
        out += u'.';
        out += QString::number(fraction).rightJustified(decimals, u'0');
    }
    return out;
}

} // namespace

Money Money::fromInt(qint64 whole)
{
    // Wholes beyond about 922 trillion exceed the unit range and throw.
    return fromUnits(checked(static_cast<Int128>(whole) * kScale, "整数换算"));
}

std::optional<Money> Money::parse(QStringView text)
{
    const ParseResult r = parseDecimal(text, false);
    // Invalid and out-of-range text both give nullopt, and exponents are refused.
    if (r.status != ParseStatus::Ok) return std::nullopt;
    return r.value;
}

Money Money::fromSqlValue(const QVariant& v)
{
    // An invalid or SQL NULL value reads as a default Money.
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::QString:
        return fromSqlText(v.toString(), false);
    case QMetaType::QByteArray:
        // Byte arrays are read as UTF-8 decimal text.
        return fromSqlText(QString::fromUtf8(v.toByteArray()), false);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return fromInt(v.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        const qulonglong u = v.toULongLong();
        // Values above the 64-bit signed maximum are rejected before the cast; fromInt still
        // throws for those past the whole-unit range.
        if (u > static_cast<qulonglong>(std::numeric_limits<qint64>::max())) throwOverflow("数据库整数");
        return fromInt(static_cast<qint64>(u));
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // NaN and infinities have no decimal text to parse.
        if (!std::isfinite(d))
            throw std::invalid_argument("金额不是有限数值：" + QString::number(d).toStdString());
        // 15 significant digits always round-trip a decimal literal of up to 15 digits, so the
        // binary noise of REAL columns (12.35 stored as 12.3499999999999996447) disappears.
        return fromSqlText(QString::number(d, 'g', 15), true);
    }
    default:
        break;
    }
    // Any other type, such as a date or bool, is refused.
    throw std::invalid_argument(std::string("金额的数据库类型不受支持：") + v.typeName());
}

QString Money::toSqlText() const
{
    // Always prints four decimals without separators: 12.3 gives "12.3000".
    return formatUnits(units_, kDecimals);
}

QString Money::toString(int decimals) const
{
    checkDecimals(decimals);
    // Rounded in 128 bits, so even the extreme values print without overflow.
    return formatUnits(roundUnits(units_, decimals), decimals);
}

Money Money::rounded(int decimals) const
{
    checkDecimals(decimals);
    // Checked because rounding up near the maximum can overflow.
    return fromUnits(checked(roundUnits(units_, decimals), "舍入"));
}

std::optional<Money> Money::dividedBy(Money divisor) const
{
    // A zero divisor gives nullopt instead of throwing.
    if (divisor.units_ == 0) return std::nullopt;
    // Scaling the dividend first keeps four decimals: 1.0000 / 3.0000 is 10000·10000 / 30000 =
    // 3333.33, which rounds to 3333, so 0.3333.
    const Int128 q = divideHalfEven(static_cast<Int128>(units_) * kScale, divisor.units_);
    return fromUnits(checked(q, "除法"));
}

Money Money::operator-() const
{
    // Negating the 64-bit minimum has no positive counterpart and throws.
    return fromUnits(checked(-static_cast<Int128>(units_), "取负"));
}

Money& Money::operator+=(Money other)
{
    units_ = checked(static_cast<Int128>(units_) + other.units_, "加法");
    return *this;
}

Money& Money::operator-=(Money other)
{
    units_ = checked(static_cast<Int128>(units_) - other.units_, "减法");
    return *this;
}

Money operator*(Money a, Money b)
{
    const Int128 exact = static_cast<Int128>(a.units_) * b.units_; // 8 decimals, fits in 127 bits
    // Example: 1.5 × 0.0001 is 15000 × 1 = 15000 at 8 decimals; 1.5 units is a tie with odd
    // quotient 1, so the result is 2 units, 0.0002.
    return Money::fromUnits(checked(divideHalfEven(exact, Money::kScale), "乘法"));
}

Money Money::multipliedBy(Money factor, int decimals) const
{
    checkDecimals(decimals);
    const Int128 exact = static_cast<Int128>(units_) * factor.units_; // 8 decimals
    const qint64 step = kPow10[kDecimals - decimals];
    // Rounds the exact 8-decimal product once, straight to the requested step: 0.125 × 1 at 2
    // decimals is 12.5 hundredths, which ties to 12, giving 0.12.
    const Int128 rounded = divideHalfEven(exact, static_cast<Int128>(kScale) * step) * step;
    return fromUnits(checked(rounded, "乘法"));
}

Money operator*(Money a, qint64 factor)
{
    // An integer factor needs no rounding, only the range check.
    return Money::fromUnits(checked(static_cast<Int128>(a.units_) * factor, "乘法"));
}

void PrintTo(const Money& m, std::ostream* os)
{
    *os << m.toSqlText().toStdString();
}

QDebug operator<<(QDebug dbg, const Money& m)
{
    // The saver restores the stream's spacing after nospace().
    QDebugStateSaver saver(dbg);
    dbg.nospace() << "Money(" << m.toSqlText() << ')';
    return dbg;
}

} // namespace cl
