/*
 * Tests cl::Money, a fixed-point amount held as a 64-bit count of units, where 10000 units make
 * one whole, as the cases show (text "12" gives 120000). The tests check parsing, rounding, text
 * output, conversion from SQL values, and arithmetic. Rounding is half-to-even throughout. Results
 * outside the qint64 range throw std::overflow_error, and bad arguments throw
 * std::invalid_argument. The helpers units() and money() build values from raw units or from text.
 */
#include "common/money.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;
using cl::Money;

namespace {

// These bounds correspond to 922337203685477.5807 and -922337203685477.5808.
constexpr qint64 kMaxUnits = std::numeric_limits<qint64>::max();
constexpr qint64 kMinUnits = std::numeric_limits<qint64>::min();

Money units(qint64 u)
{
    return Money::fromUnits(u);
}

// Throws rather than returning a default, so a mistyped literal fails the test instead of quietly
// becoming zero.
Money money(QStringView text)
{
    const std::optional<Money> m = Money::parse(text);
    if (!m) throw std::invalid_argument("bad test literal: " + text.toString().toStdString());
    return *m;
}

// ---------------------------------------------------------------- parse

struct ParseCase {
    const char16_t* text;
    // The unit count expected from parsing text; nullopt means parse must reject the text.
    std::optional<qint64> units; // nullopt: must be rejected
};

void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << '"' << QString::fromUtf16(c.text).toStdString() << '"';
}

class MoneyParse : public testing::TestWithParam<ParseCase> {};

TEST_P(MoneyParse, Parses)
{
    const ParseCase& c = GetParam();
    const std::optional<Money> m = Money::parse(QStringView(c.text));
    // Presence is compared with ASSERT first, so *c.units is dereferenced only when both sides
    // hold a value.
    ASSERT_EQ(m.has_value(), c.units.has_value());
    if (m) {
        EXPECT_EQ(m->units(), *c.units);
    }
}

// Whitespace is trimmed at both ends, including tab, newline and U+3000, and separators in groups
// of three are accepted. Rounding example: "1234.567850" has 5678 on four places and then exactly
// half; 8 is even, so it stays 12345678. "0.00015" ends in an odd 1 before the half, so it goes up
// to 2. "0.99995" rounds up through 0.9999 to 10000.
INSTANTIATE_TEST_SUITE_P(
    Good, MoneyParse,
    testing::Values(ParseCase{u"0", 0}, ParseCase{u"12", 120000}, ParseCase{u" 12.5 ", 125000},
                    ParseCase{u"\t7\n", 70000}, ParseCase{u"\u30008\u3000", 80000}, ParseCase{u"+1", 10000},
                    ParseCase{u"-1.5", -15000}, ParseCase{u"-0", 0}, ParseCase{u"00012.3000", 123000},
                    ParseCase{u"1,234.50", 12345000}, ParseCase{u"-1,234,567", -12345670000},
                    ParseCase{u"999,999.9999", 9999999999}, ParseCase{u".5", 5000}, ParseCase{u"5.", 50000},
                    ParseCase{u"-.5", -5000}, ParseCase{u"0.0001", 1}, ParseCase{u"1234.5678", 12345678},
                    // More than four fraction digits: half-to-even on the fourth place.
                    ParseCase{u"1234.567850", 12345678}, ParseCase{u"1234.56775", 12345678},
                    ParseCase{u"1234.567749", 12345677}, ParseCase{u"1234.5677500001", 12345678},
                    ParseCase{u"0.00005", 0}, ParseCase{u"0.00015", 2}, ParseCase{u"0.000051", 1},
                    ParseCase{u"-0.00005", 0}, ParseCase{u"-0.00015", -2}, ParseCase{u"-0.000049999", 0},
                    ParseCase{u"0.99995", 10000}, ParseCase{u"0.000000000000000000009", 0},
                    // The edges of the 64-bit range.
                    ParseCase{u"922337203685477.5807", kMaxUnits},
                    ParseCase{u"922,337,203,685,477.58074", kMaxUnits},
                    ParseCase{u"-922337203685477.5808", kMinUnits},
                    ParseCase{u"-922337203685477.58084999", kMinUnits}));

// "922337203685477.58075" shows the rounding case: four places give .5807 plus exactly half, 7 is
// odd, so it rounds up to .5808, which is one unit above the maximum.
INSTANTIATE_TEST_SUITE_P(
    Bad, MoneyParse,
    testing::Values(
        ParseCase{u"", {}}, ParseCase{u"   ", {}}, ParseCase{u"abc", {}}, ParseCase{u"1.2.3", {}},
        ParseCase{u"--1", {}}, ParseCase{u"+-1", {}}, ParseCase{u"+", {}}, ParseCase{u"-", {}},
        ParseCase{u".", {}}, ParseCase{u"-.", {}}, ParseCase{u"1e5", {}}, ParseCase{u"1.5E-2", {}},
        ParseCase{u"0x10", {}}, ParseCase{u"1 000", {}}, ParseCase{u"- 1", {}}, ParseCase{u"1.5abc", {}},
        ParseCase{u"1.-5", {}}, ParseCase{u"nan", {}}, ParseCase{u"inf", {}},
        ParseCase{u"\uFF11\uFF12", {}}, // full-width digits
        ParseCase{u"\u0661\u0662", {}}, // Arabic-Indic digits
        // Misplaced thousands separators.
        ParseCase{u"1,23", {}}, ParseCase{u"12,34", {}}, ParseCase{u",123", {}}, ParseCase{u"123,", {}},
        ParseCase{u"1,,234", {}}, ParseCase{u"1234,567", {}}, ParseCase{u"1,234.5,6", {}},
        ParseCase{u"1.234,5", {}}, ParseCase{u",", {}}, ParseCase{u"-,1", {}},
        // Out of range, also when only the rounding pushes it over.
        ParseCase{u"922337203685477.5808", {}}, ParseCase{u"-922337203685477.5809", {}},
        ParseCase{u"922337203685477.58075", {}}, ParseCase{u"99999999999999999999999999999999", {}}));

// 100000 nines are out of range and give nullopt. A long run of leading zeros, or a fraction that
// rounds to zero, still parses.
TEST(Money, ParseHugeInputNeverCrashes)
{
    EXPECT_FALSE(Money::parse(QString(100000, u'9')));
    EXPECT_EQ(Money::parse(u"0."_s + QString(100000, u'0') + u"1"_s), Money());
    EXPECT_EQ(Money::parse(QString(100000, u'0') + u"1.25"_s), units(12500));
    EXPECT_FALSE(Money::parse(QString(100000, u',')));
}

// ---------------------------------------------------------------- rounding

struct RoundCase {
    qint64 units;
    int decimals;
    qint64 expected;
};

void PrintTo(const RoundCase& c, std::ostream* os)
{
    *os << c.units << " to " << c.decimals << " decimals";
}

class MoneyRound : public testing::TestWithParam<RoundCase> {};

// roundedToCents must agree with rounded(2) wherever the case uses two places.
TEST_P(MoneyRound, HalfToEven)
{
    const RoundCase& c = GetParam();
    EXPECT_EQ(units(c.units).rounded(c.decimals).units(), c.expected);
    if (c.decimals == 2) {
        EXPECT_EQ(units(c.units).roundedToCents().units(), c.expected);
    }
}

// To two places the remainder is the last two unit digits. 26750 leaves 50, exactly half, over an
// odd 7, so it becomes 26800. 10050 leaves 50 over an even 0 and stays 10000. kMaxUnits ends in
// 07, below half, so it goes down to ...800.
INSTANTIATE_TEST_SUITE_P(Cases, MoneyRound,
                         testing::Values(
                             // The required cent cases.
                             RoundCase{50, 2, 0},          // 0.005 -> 0.00
                             RoundCase{150, 2, 200},       // 0.015 -> 0.02
                             RoundCase{250, 2, 200},       // 0.025 -> 0.02
                             RoundCase{-50, 2, 0},         // -0.005 -> 0.00
                             RoundCase{-150, 2, -200},     // -0.015 -> -0.02
                             RoundCase{-250, 2, -200},     // -0.025 -> -0.02
                             RoundCase{10050, 2, 10000},   // 1.0050 -> 1.00
                             RoundCase{10051, 2, 10100},   // 1.0051 -> 1.01
                             RoundCase{26750, 2, 26800},   // 2.675 -> 2.68
                             RoundCase{-26750, 2, -26800}, // -2.675 -> -2.68
                             RoundCase{-10049, 2, -10000}, // -1.0049 -> -1.00
                             RoundCase{-10051, 2, -10100}, // -1.0051 -> -1.01
                             RoundCase{12345, 2, 12300}, RoundCase{12355, 2, 12400},
                             // Other places.
                             RoundCase{5000, 0, 0}, RoundCase{15000, 0, 20000}, RoundCase{25000, 0, 20000},
                             RoundCase{-25000, 0, -20000}, RoundCase{-35000, 0, -40000},
                             RoundCase{25001, 0, 30000}, RoundCase{10005, 3, 10000},
                             RoundCase{10015, 3, 10020}, RoundCase{-10015, 3, -10020}, RoundCase{15, 1, 0},
                             RoundCase{1500, 1, 2000}, RoundCase{-1234, 4, -1234},
                             RoundCase{kMinUnits, 4, kMinUnits},
                             RoundCase{kMaxUnits, 2, 9223372036854775800}));

// Allowed places are 0 to 4. kMaxUnits to 0 places has remainder 5807, above half, so it would
// round up past the maximum. kMinUnits to 1 place has remainder 8 and would round away from zero
// past the minimum.
TEST(Money, RoundingRangeErrors)
{
    EXPECT_THROW(units(1).rounded(-1), std::invalid_argument);
    EXPECT_THROW(units(1).rounded(5), std::invalid_argument);
    EXPECT_THROW(units(1).toString(5), std::invalid_argument);
    EXPECT_THROW(units(kMaxUnits).rounded(0), std::overflow_error);
    EXPECT_THROW(units(kMinUnits).rounded(1), std::overflow_error);
}

// ---------------------------------------------------------------- text

TEST(Money, Text)
{
    // toSqlText always writes four places, and toString writes two by default. A value that rounds
    // to zero never shows a minus sign, as the -50 and -4999 cases show.
    EXPECT_EQ(money(u"-1234.5").toSqlText(), u"-1234.5000"_s);
    EXPECT_EQ(money(u"1,234.5").toString(), u"1234.50"_s);
    EXPECT_EQ(Money().toSqlText(), u"0.0000"_s);
    EXPECT_EQ(units(-1).toSqlText(), u"-0.0001"_s);
    EXPECT_EQ(units(-50).toString(), u"0.00"_s); // -0.005: no "-0.00"
    EXPECT_EQ(units(-100).toString(), u"-0.01"_s);
    EXPECT_EQ(units(-150).toString(), u"-0.02"_s);
    EXPECT_EQ(units(26750).toString(), u"2.68"_s);
    EXPECT_EQ(units(26750).toString(0), u"3"_s);
    EXPECT_EQ(units(-4999).toString(0), u"0"_s);
    EXPECT_EQ(units(123456).toString(1), u"12.3"_s);
    EXPECT_EQ(units(123456).toString(3), u"12.346"_s);
    EXPECT_EQ(units(123456).toString(4), u"12.3456"_s);
    EXPECT_EQ(units(kMaxUnits).toSqlText(), u"922337203685477.5807"_s);
    EXPECT_EQ(units(kMinUnits).toSqlText(), u"-922337203685477.5808"_s);
    // Printing rounds in wide arithmetic: no overflow even where rounded() would throw.
    EXPECT_EQ(units(kMaxUnits).toString(0), u"922337203685478"_s);
    // To two places kMinUnits leaves 08, below half, so it is cut to .58 and no overflow occurs.
    EXPECT_EQ(units(kMinUnits).toString(), u"-922337203685477.58"_s);
    // The SQL text parses back exactly.
    for (qint64 u : {kMinUnits, kMaxUnits, qint64{-1}, qint64{0}, qint64{123456789}})
        EXPECT_EQ(Money::parse(units(u).toSqlText()), units(u));
}

// ---------------------------------------------------------------- fromSqlValue

TEST(Money, FromSqlValue)
{
    // A null QVariant of any type gives zero, whereas an empty but non-null QString throws (see
    // FromSqlValueRejects).
    EXPECT_EQ(Money::fromSqlValue(QVariant()), Money());
    EXPECT_EQ(Money::fromSqlValue(QVariant(QMetaType::fromType<QString>())), Money()); // SQL NULL
    EXPECT_EQ(Money::fromSqlValue(QVariant(QMetaType::fromType<double>())), Money());
    EXPECT_EQ(Money::fromSqlValue(u"1234.567850"_s), units(12345678)); // PostgreSQL numeric
    EXPECT_EQ(Money::fromSqlValue(u" -0.00005 "_s), Money());
    EXPECT_EQ(Money::fromSqlValue(QByteArray("12.35")), units(123500));
    EXPECT_EQ(Money::fromSqlValue(12), units(120000));
    EXPECT_EQ(Money::fromSqlValue(qlonglong{-3}), units(-30000));
    // An unsigned value above the int range is accepted; 922337203685477 is the largest whole
    // amount that fits.
    EXPECT_EQ(Money::fromSqlValue(4000000000u), Money::fromInt(4000000000));
    EXPECT_EQ(Money::fromSqlValue(qlonglong{922337203685477}), units(9223372036854770000));
}

TEST(Money, FromSqlValueDouble)
{
    // Doubles are rounded through text with 15 significant digits, so the binary error below 12.35
    // and 2.675 disappears before the half-to-even step.
    EXPECT_EQ(Money::fromSqlValue(12.35), units(123500)); // stored as 12.3499999999999996447
    EXPECT_EQ(Money::fromSqlValue(0.1 + 0.2), units(3000));
    EXPECT_EQ(Money::fromSqlValue(2.675), units(26750)); // 2.67499999999999982236
    EXPECT_EQ(Money::fromSqlValue(-1234.5), units(-12345000));
    EXPECT_EQ(Money::fromSqlValue(-0.0), Money());
    EXPECT_EQ(Money::fromSqlValue(1.0), units(10000));
    EXPECT_EQ(Money::fromSqlValue(123456789.1234), units(1234567891234));
    // At 15 digits this reads 1234.56785: 5678 plus exactly half, with an even 8, stays 12345678.
    EXPECT_EQ(Money::fromSqlValue(1234.56785), units(12345678)); // rounded to 4 places
    // Small values come out of QString::number(d, 'g', 15) with an exponent.
    EXPECT_EQ(Money::fromSqlValue(1e-5), Money());
    // 5e-5 is 0.00005, exactly half above an even 0, so it becomes zero; 1.5e-4 is half above an
    // odd 1, so it becomes 2.
    EXPECT_EQ(Money::fromSqlValue(5e-5), Money()); // tie to even
    EXPECT_EQ(Money::fromSqlValue(1.5e-4), units(2));
    EXPECT_EQ(Money::fromSqlValue(-9e-5), units(-1));
    EXPECT_EQ(Money::fromSqlValue(1e-300), Money());
    EXPECT_EQ(Money::fromSqlValue(QVariant(1.25f)), units(12500));
}

TEST(Money, FromSqlValueRejects)
{
    try {
        Money::fromSqlValue(u"abc"_s);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        // The exception message must contain the rejected text.
        EXPECT_NE(std::string(e.what()).find("abc"), std::string::npos) << e.what();
    }
    EXPECT_THROW(Money::fromSqlValue(QString()), std::invalid_argument); // a value, but empty
    EXPECT_THROW(Money::fromSqlValue(u"1.2.3"_s), std::invalid_argument);
    // Text goes through the strict parser, which has no exponent form, even though doubles pass
    // through exponent text.
    EXPECT_THROW(Money::fromSqlValue(u"1e5"_s), std::invalid_argument); // exponents only for doubles
    EXPECT_THROW(Money::fromSqlValue(QByteArray("x")), std::invalid_argument);
    EXPECT_THROW(Money::fromSqlValue(std::nan("")), std::invalid_argument);
    EXPECT_THROW(Money::fromSqlValue(std::numeric_limits<double>::infinity()), std::invalid_argument);
    EXPECT_THROW(Money::fromSqlValue(-std::numeric_limits<double>::infinity()), std::invalid_argument);
    EXPECT_THROW(Money::fromSqlValue(QDate(2024, 1, 1)), std::invalid_argument);
    EXPECT_THROW(Money::fromSqlValue(true), std::invalid_argument);
    // Out of range.
    EXPECT_THROW(Money::fromSqlValue(u"922337203685477.5808"_s), std::overflow_error);
    EXPECT_THROW(Money::fromSqlValue(1e300), std::overflow_error);
    // -1e15 lies below the smallest whole amount, -922337203685477.
    EXPECT_THROW(Money::fromSqlValue(-1e15), std::overflow_error);
    EXPECT_THROW(Money::fromSqlValue(qlonglong{922337203685478}), std::overflow_error);
    EXPECT_THROW(Money::fromSqlValue(std::numeric_limits<qulonglong>::max()), std::overflow_error);
}

// ---------------------------------------------------------------- arithmetic

TEST(Money, Construction)
{
    EXPECT_TRUE(Money().isZero());
    EXPECT_EQ(Money::fromInt(-7).units(), -70000);
    // fromUnits, units, isZero and operator< are usable in constant expressions, as the
    // static_asserts prove at compile time.
    constexpr Money c = Money::fromUnits(5);
    static_assert(c.units() == 5 && !c.isZero());
    static_assert(Money::fromUnits(1) < Money::fromUnits(2));
    // fromInt scales by 10000 and throws once the product leaves the range: 922337203685478 is one
    // past the largest whole amount that fits.
    EXPECT_THROW(Money::fromInt(922337203685478), std::overflow_error);
    EXPECT_THROW(Money::fromInt(-922337203685478), std::overflow_error);
}

TEST(Money, AddSubtractCompare)
{
    // 0.1 + 0.2 is exactly 0.3 here because both are whole unit counts (1000 + 2000).
    Money m = money(u"0.1");
    m += money(u"0.2");
    EXPECT_EQ(m, money(u"0.3"));
    m -= money(u"1");
    EXPECT_EQ(m, money(u"-0.7"));
    EXPECT_EQ(-m, money(u"0.7"));
    EXPECT_EQ(money(u"1") - money(u"3"), money(u"-2"));
    EXPECT_LT(money(u"-1"), money(u"0.0001"));
    EXPECT_GT(money(u"2"), money(u"1.9999"));
    EXPECT_TRUE((money(u"1") <=> money(u"1.0000")) == 0);
    std::vector<Money> v{money(u"3"), money(u"-1"), money(u"2.5")};
    std::sort(v.begin(), v.end());
    EXPECT_EQ(v, (std::vector<Money>{money(u"-1"), money(u"2.5"), money(u"3")}));
}

TEST(Money, Multiply)
{
    // A product is rounded half-to-even to four places. 0.3333 × 0.5 is 0.16665, and the even 6
    // stays; 0.3335 × 0.5 is 0.16675, and the odd 7 goes up to 8.
    EXPECT_EQ(money(u"12.35") * money(u"3"), money(u"37.05"));
    EXPECT_EQ(money(u"19.99") * money(u"0.5"), money(u"9.995"));
    EXPECT_EQ(money(u"0.3333") * money(u"0.5"), money(u"0.1666")); // 0.16665 -> even
    EXPECT_EQ(money(u"0.3335") * money(u"0.5"), money(u"0.1668")); // 0.16675 -> even
    EXPECT_EQ(money(u"-0.3333") * money(u"0.5"), money(u"-0.1666"));
    EXPECT_EQ(money(u"0.3335") * money(u"-0.5"), money(u"-0.1668"));
    EXPECT_EQ(money(u"1.0001") * money(u"1.0001"), money(u"1.0002")); // 1.00020001
    EXPECT_EQ(money(u"0.0001") * money(u"0.0001"), Money());
    EXPECT_EQ(money(u"-2") * money(u"-1.5"), money(u"3"));
    EXPECT_EQ(money(u"19.99") * 3, money(u"59.97"));
    EXPECT_EQ(-4 * money(u"2.5"), money(u"-10"));
    // Multiplying by one keeps both range ends, so the wide intermediate product does not
    // overflow.
    EXPECT_EQ(units(kMaxUnits) * money(u"1"), units(kMaxUnits));
    EXPECT_EQ(units(kMinUnits) * money(u"1"), units(kMinUnits));
}

TEST(Money, MultipliedByRoundsOnceToTheTargetPlaces)
{
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int decimals;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"2.4901", u"0.5", 2, u"1.25"},   // exact 1.24505: rounding 1.2450 again would give 1.24
        {u"2.49", u"0.5", 2, u"1.24"},     // exact 1.245 -> even
        {u"2.51", u"0.5", 2, u"1.26"},     // exact 1.255 -> even
        {u"-2.4901", u"0.5", 2, u"-1.25"}, // sign kept, same magnitude
        {u"0.3333", u"0.5", 4, u"0.1666"}, // same as the four-place product
        {u"12.5", u"3", 0, u"38"},         // 37.5 -> even
        {u"13.5", u"1", 0, u"14"},         // 13.5 -> even
        {u"0.0001", u"0.0001", 4, u"0"},
    };
    // Rounding happens once, from the exact product to the target places. Two-step rounding would
    // differ in the first case: 1.24505 → 1.2450 → 1.24.
    for (const Case& c : cases)
        EXPECT_EQ(money(c.a).multipliedBy(money(c.b), c.decimals), money(c.expected))
            << QString::fromUtf16(c.a).toStdString() << " x " << QString::fromUtf16(c.b).toStdString();
    // More than four places is rejected, as with rounded; a result out of range throws
    // overflow_error.
    EXPECT_THROW(money(u"1").multipliedBy(money(u"1"), 5), std::invalid_argument);
    EXPECT_THROW(units(kMaxUnits).multipliedBy(money(u"2"), 2), std::overflow_error);
}

TEST(Money, Divide)
{
    // A quotient is rounded half-to-even to four places. -0.0005 / -2 is 0.00025, and the even 2
    // stays.
    EXPECT_EQ(money(u"10").dividedBy(money(u"3")), money(u"3.3333"));
    EXPECT_EQ(money(u"20").dividedBy(money(u"3")), money(u"6.6667"));
    EXPECT_EQ(money(u"-20").dividedBy(money(u"3")), money(u"-6.6667"));
    EXPECT_EQ(money(u"1").dividedBy(money(u"8")), money(u"0.125"));
    EXPECT_EQ(money(u"0.0001").dividedBy(money(u"2")), Money());          // 0.00005 -> even
    EXPECT_EQ(money(u"0.0003").dividedBy(money(u"2")), money(u"0.0002")); // 0.00015 -> even
    EXPECT_EQ(money(u"0.0003").dividedBy(money(u"-2")), money(u"-0.0002"));
    EXPECT_EQ(money(u"-0.0005").dividedBy(money(u"-2")), money(u"0.0002")); // 0.00025 -> even
    EXPECT_EQ(money(u"1").dividedBy(money(u"0.0001")), money(u"10000"));
    EXPECT_EQ(money(u"100").dividedBy(money(u"1.5")), money(u"66.6667"));
    // A zero divisor gives nullopt rather than throwing, even for zero divided by zero.
    EXPECT_EQ(money(u"1").dividedBy(Money()), std::nullopt);
    EXPECT_EQ(Money().dividedBy(Money()), std::nullopt);
}

TEST(Money, OverflowThrows)
{
    const Money max = units(kMaxUnits);
    const Money min = units(kMinUnits);
    const Money tick = units(1);
    EXPECT_THROW(max + tick, std::overflow_error);
    EXPECT_THROW(min - tick, std::overflow_error);
    EXPECT_THROW(min + (-tick), std::overflow_error);
    EXPECT_THROW(-min, std::overflow_error);
    // -max fits because |kMinUnits| is kMaxUnits + 1, whereas -min does not.
    EXPECT_EQ(-max, units(kMinUnits + 1));
    Money m = max;
    EXPECT_THROW(m += tick, std::overflow_error);
    // A failed compound assignment leaves its left-hand side as it was.
    EXPECT_EQ(m, max); // unchanged after the failed operation
    EXPECT_THROW(m -= min, std::overflow_error);
    EXPECT_EQ(m, max);
    EXPECT_THROW(max * 2, std::overflow_error);
    EXPECT_THROW(min * -1, std::overflow_error);
    EXPECT_THROW(max * max, std::overflow_error);
    EXPECT_THROW(min * min, std::overflow_error);
    EXPECT_THROW(max * money(u"1.0001"), std::overflow_error);
    // Dividing by 0.5 doubles the maximum, and min / -1 is one past the maximum; both throw
    // instead of returning nullopt.
    EXPECT_THROW(max.dividedBy(money(u"0.5")), std::overflow_error);
    EXPECT_THROW(min.dividedBy(money(u"-1")), std::overflow_error);
}

} // namespace
