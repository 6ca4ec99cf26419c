/*
 * Converts a decimal text to Chinese capital digits without going through floating point.
 * parseDecimal() strips commas, blanks, the sign and redundant zeros. integerText() splits the
 * integer digits from the right into four-digit groups under 兆, 亿 and 万 and has groupText() write
 * each group. The fraction follows a point, one capital per digit.
 */
#include "main/core/text/chinese_capitals.h"

#include <array>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

constexpr std::array<char16_t, 10> kCapitalDigits = {u'零', u'壹', u'貳', u'叁', u'肆',
                                                     u'伍', u'陆', u'柒', u'捌', u'玖'};
constexpr char16_t kZero = u'零';

// Integer parts this long write their leading digits one by one before "兆".
constexpr qsizetype kDigitByDigitFrom = 17;

struct Decimal {
    bool negative = false;
    QString integerDigits;  // no leading zeros; "0" for zero
    QString fractionDigits; // no trailing zeros; may be empty
};

bool isAsciiDigit(QChar ch)
{
    return ch >= u'0' && ch <= u'9';
}

bool allAsciiDigits(QStringView text)
{
    for (const QChar ch : text)
        if (!isAsciiDigit(ch)) return false;
    return true;
}

QChar capital(QChar asciiDigit)
{
    // Only reached with characters that parseDecimal has already checked as ASCII digits, so the
    // index stays within 0–9.
    return QChar(kCapitalDigits[static_cast<std::size_t>(asciiDigit.unicode() - u'0')]);
}

QChar capital(int digit)
{
    return QChar(kCapitalDigits[static_cast<std::size_t>(digit)]);
}

// Reads [blanks][+|-]digits[.digits][blanks] (either side of the point may be empty, not
// both) and brings it to its shortest form.
std::optional<Decimal> parseDecimal(QStringView text)
{
    QString cleaned = text.toString();
    cleaned.remove(u',');
    QStringView rest = QStringView(cleaned).trimmed();

    Decimal number;
    if (rest.startsWith(u'+') || rest.startsWith(u'-')) {
        number.negative = rest.front() == u'-';
        rest = rest.sliced(1);
    }
    const qsizetype point = rest.indexOf(u'.');
    QStringView integerPart = point < 0 ? rest : rest.first(point);
    QStringView fractionPart = point < 0 ? QStringView() : rest.sliced(point + 1);
    // A lone point, or a sign with nothing after it, has no digit and is refused; "5." and ".5"
    // both pass.
    if (integerPart.isEmpty() && fractionPart.isEmpty()) return std::nullopt;
    if (!allAsciiDigits(integerPart) || !allAsciiDigits(fractionPart)) return std::nullopt;

    while (integerPart.startsWith(u'0'))
        integerPart = integerPart.sliced(1);
    while (fractionPart.endsWith(u'0'))
        fractionPart.chop(1);
    number.integerDigits = integerPart.isEmpty() ? u"0"_s : integerPart.toString();
    number.fractionDigits = fractionPart.toString();
    // This is why "-0" and "-0.00" give no "负".
    if (number.integerDigits == u"0"_s && number.fractionDigits.isEmpty()) number.negative = false;
    return number;
}

int groupValue(QStringView digits)
{
    int value = 0;
    for (const QChar ch : digits)
        value = value * 10 + (ch.unicode() - u'0');
    return value;
}

// One group of up to four digits. The digit text matters, not only its value: a group with
// leading zeros ("0500") starts with "零" where a shorter one does not.
QString groupText(QStringView digits)
{
    const int value = groupValue(digits);
    QString out;
    // A zero stands in for a missing place only after some text has been written, only when the
    // group really has that place, and never twice in a row.
    const auto zeroFits = [&](qsizetype longerThan) {
        return !out.isEmpty() && digits.size() > longerThan && !out.endsWith(kZero);
    };

    if (const int thousands = value / 1000; thousands > 0)
        out += capital(thousands) + u"仟"_s;
    else if (digits.size() > 3)
        out += kZero;
    if (const int hundreds = value / 100 % 10; hundreds > 0)
        out += capital(hundreds) + u"佰"_s;
    else if (zeroFits(2))
        out += kZero;
    if (const int tens = value / 10 % 10; tens > 0)
        out += capital(tens) + u"拾"_s;
    else if (zeroFits(1))
        out += kZero;
    out += capital(value % 10);

    // Trailing zeros are dropped. "0500" builds 零伍佰零零 and returns 零伍佰, "0001" returns 零壹, and
    // "0000" returns empty.
    while (out.endsWith(kZero))
        out.chop(1);
    return out;
}

QString integerText(QStringView digits)
{
    QString out;
    if (digits.size() >= kDigitByDigitFrom) {
        for (const QChar ch : digits.first(digits.size() - 12))
            out += capital(ch);
        out += u"兆"_s;
        digits = digits.last(12);
    }

    struct Unit {
        qsizetype digitsAfter;
        QStringView name;
    };
    for (const Unit& unit : {Unit{12, u"兆"}, Unit{8, u"亿"}, Unit{4, u"万"}}) {
        if (digits.size() <= unit.digitsAfter) continue;
        const QStringView group = digits.first(digits.size() - unit.digitsAfter);
        out += groupText(group);
        // An all-zero group writes neither text nor unit. For 100000001 this gives 壹亿, then an
        // empty 万 group, then 零壹 from "0001".
        if (groupValue(group) > 0) out += unit.name;
        digits = digits.last(unit.digitsAfter);
    }
    return out + groupText(digits);
}

} // namespace

std::optional<QString> amountInChineseCapitals(QStringView amount)
{
    const std::optional<Decimal> number = parseDecimal(amount);
    if (!number) return std::nullopt;

    QString out = number->negative ? u"负"_s : QString();
    out += integerText(number->integerDigits);
    if (!number->fractionDigits.isEmpty()) {
        out += u'.';
        for (const QChar ch : number->fractionDigits)
            out += capital(ch);
    }
    return out;
}

} // namespace cl
