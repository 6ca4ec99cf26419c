#include "main/core/text/chinese_capitals.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ChineseCapitals, WritesAmounts)
{
    const struct {
        QString amount;
        QString capitals;
    } cases[] = {
        {u"10500"_s, u"壹万零伍佰"_s},
        {u"1,234.5"_s, u"壹仟貳佰叁拾肆.伍"_s},
        {u"0"_s, QString()},
        {u"100000000"_s, u"壹亿"_s},
        {u"1000.05"_s, u"壹仟.零伍"_s},
        {u"1001"_s, u"壹仟零壹"_s},
        {u"100100"_s, u"壹拾万零壹佰"_s},
        {u"100010"_s, u"壹拾万零壹拾"_s},
        {u"1,000,000"_s, u"壹佰万"_s},
        {u"100000001"_s, u"壹亿零壹"_s},
        // Tens are always written with their digit: 12 is 壹拾貳, not 拾貳.
        {u"+12"_s, u"壹拾貳"_s},
        // The integer part 0 writes "零", which is then dropped as a trailing zero, leaving the
        // decimal text alone.
        {u"0.5"_s, u".伍"_s},
        {u"000.0500"_s, u".零伍"_s},
        // Shortest form first: trailing fraction zeros and leading integer zeros go.
        {u"1234.50"_s, u"壹仟貳佰叁拾肆.伍"_s},
        {u"007"_s, u"柒"_s},
        {u"1.0"_s, u"壹"_s},
        {u" 5. "_s, u"伍"_s},
        // 13 to 16 digits: the leading group takes "兆".
        {u"1234567890123"_s, u"壹兆貳仟叁佰肆拾伍亿陆仟柒佰捌拾玖万零壹佰貳拾叁"_s},
        {u"1000000000000"_s, u"壹兆"_s},
        // 17 digits and more: all but the last 12 digits one by one, then "兆".
        {u"20000000000000001"_s, u"貳零零零零兆零壹"_s},
        {u"12345678901234567"_s, u"壹貳叁肆伍兆陆仟柒佰捌拾玖亿零壹佰貳拾叁万肆仟伍佰陆拾柒"_s},
        // Negative amounts take "负"; minus zero is zero.
        {u"-1001.5"_s, u"负壹仟零壹.伍"_s},
        {u"-0.00"_s, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cl::amountInChineseCapitals(c.amount), c.capitals) << c.amount.toStdString();
}

TEST(ChineseCapitals, RejectsTextsThatAreNotNumbers)
{
    EXPECT_EQ(cl::kInvalidAmountText, u"无效的数值字符串");
    for (const QString& amount : {u"abc"_s, QString(), u","_s, u"."_s, u"-"_s, u"1.2.3"_s, u"1e5"_s, u"--1"_s,
                                  u"+-1"_s, u"1 2"_s, u"１２"_s, u"12元"_s, u"0x10"_s})
        EXPECT_EQ(cl::amountInChineseCapitals(amount), std::nullopt) << amount.toStdString();
}

TEST(ChineseCapitals, VeryLongIntegerIsWrittenDigitByDigitUpToTheLastTwelve)
{
    const QString nines(1000, u'9');
    const QString expected = QString(988, u'玖') + u"兆玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖"_s;
    EXPECT_EQ(cl::amountInChineseCapitals(nines), expected);
    EXPECT_EQ(cl::amountInChineseCapitals(u"0."_s + nines), u"."_s + QString(1000, u'玖'));
}

} // namespace
