#include "common/gbk.h"
#include "main/core/text/pinyin_initials.h"
#include "main/core/text/pinyin_table.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

using namespace Qt::StringLiterals;

static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
static void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << "hex " << bytes.toHex(' ').toStdString();
}

namespace {

QByteArray gbkPair(int lead, int trail)
{
    QByteArray bytes;
    bytes.append(static_cast<char>(lead));
    bytes.append(static_cast<char>(trail));
    return bytes;
}

struct TextCase {
    QString text;
    QString initials;
};

TEST(PinyinInitials, TextGivesFirstLettersOfChineseAndKeepsLettersAndDigits)
{
    const std::vector<TextCase> cases = {
        {u""_s, u""_s},
        {u"汽修"_s, u"QX"_s},
        {u"Ab-1"_s, u"AB1"_s},
        {u"刹车片/ABS-2"_s, u"SCPABS2"_s},             // 刹 shā, not chà
        {u"机油滤清器 5W-30"_s, u"JYLQQ5W30"_s},       // 滤 lǜ is written lv
        {u"(a)[b]\\^_{}~!@#"_s, u"(A)[B]"_s},          // brackets stay, other ASCII punctuation drops
        {u"ＡｂＣ（１２）［］－＼"_s, u"ABC(12)[]"_s}, // full-width as half-width
        {u"①⑿⒛㈢Ⅻⅸ"_s, u"112319"_s},                   // first digit of the number shown
        {u"αθΩφχη"_s, u"ATOPKE"_s},                    // alpha theta omega phi chi eta
        {u"兙ぁ轮"_s, u"L"_s},                         // no reading: a unit sign, a kana
        {u"\U0001F600银行"_s, u"YX"_s},                // not in GBK
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(cl::pinyinInitials(c.text), c.initials) << c.text.toStdString();
}

// Names as they are typed in the shop: each character takes the reading it has most often, which
// for some characters is not the one a dictionary lists first.
TEST(PinyinInitials, EverydayNamesTakeEachCharactersMostCommonReading)
{
    const std::vector<TextCase> cases = {
        {u"长安"_s, u"CA"_s},       // 长 cháng, not zhǎng
        {u"长城汽车"_s, u"CCQC"_s}, // the same 长
        {u"长沙"_s, u"CS"_s},       // the same 长
        {u"厦门"_s, u"XM"_s},       // 厦 xià, not shà
        {u"减震弹簧"_s, u"JZTH"_s}, // 弹 tán, not dàn
        {u"空调滤芯"_s, u"KTLX"_s}, // 调 tiáo, not diào
        {u"手刹"_s, u"SS"_s},       // 刹 stays shā
        {u"重量"_s, u"ZL"_s},       // 重 stays zhòng
        {u"自行车"_s, u"ZXC"_s},    // 行 stays xíng
        {u"大众"_s, u"DZ"_s},       // 大 stays dà
        {u"变速箱油"_s, u"BSXY"_s}, // no character with a second reading
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(cl::pinyinInitials(c.text), c.initials) << c.text.toStdString();
}

struct GbkCase {
    const char* what;
    const char* gbkHex;
    QByteArray initials;
};

// b3 b5 is 车 (che).
TEST(PinyinInitials, MalformedGbkIsWalkedBytewise)
{
    const std::vector<GbkCase> cases = {
        {"lone lead byte at the end", "b3 b5 d6", "C"},
        {"trail below 0x40: lead drops, the next byte stands alone", "c6 31 b3 b5", "1C"},
        {"0x80 is a one-byte character", "80 61", "A"},
        {"lead 0xFF swallows its trail", "ff 41 31", "1"},
        {"trail 0x7F or 0xFF has no reading", "b3 7f b3 ff 62", "B"},
    };
    for (const GbkCase& c : cases)
        EXPECT_EQ(cl::pinyinInitialsOfGbk(QByteArray::fromHex(c.gbkHex)), c.initials) << c.what;
}

// Every half-width character and its full-width twin (0xA3 row) give the same.
TEST(PinyinInitials, FullWidthAsciiMatchesHalfWidth)
{
    for (int ascii = 0x21; ascii <= 0x7E; ++ascii) {
        const QByteArray half(1, static_cast<char>(ascii));
        EXPECT_EQ(cl::pinyinInitialsOfGbk(gbkPair(0xA3, ascii + 0x80)), cl::pinyinInitialsOfGbk(half))
            << "ASCII " << ascii;
    }
}

// Checks the row layout against the GBK converter as well: each run must decode to consecutive
// code points, so a shifted run shows up here.
TEST(PinyinInitials, NumberSymbolsGiveTheFirstDigitOfTheirNumber)
{
    struct Run {
        int firstTrail;
        char32_t firstCodePoint;
        int count;
    };
    const Run runs[] = {{0xA1, U'ⅰ', 10}, {0xB1, U'⒈', 20},  {0xC5, U'⑴', 20},
                        {0xD9, U'①', 10}, {0xE5, U'㈠', 10}, {0xF1, U'Ⅰ', 12}};
    int numbered = 0;
    for (const Run& run : runs) {
        for (int number = 1; number <= run.count; ++number) {
            const QByteArray symbol = gbkPair(0xA2, run.firstTrail + number - 1);
            const char32_t codePoint = run.firstCodePoint + static_cast<char32_t>(number - 1);
            EXPECT_EQ(cl::gbk::decode(symbol), QString::fromUcs4(&codePoint, 1));
            EXPECT_EQ(cl::pinyinInitialsOfGbk(symbol), QByteArray::number(number).left(1))
                << symbol.toHex().toStdString();
            ++numbered;
        }
    }
    int giving = 0;
    for (int trail = 0xA1; trail <= 0xFE; ++trail)
        giving += !cl::pinyinInitialsOfGbk(gbkPair(0xA2, trail)).isEmpty();
    EXPECT_EQ(giving, numbered) << "symbols without a number must give nothing";
}

TEST(PinyinInitials, GreekCapitalAndSmallLettersAgree)
{
    for (int offset = 0; offset < 24; ++offset) {
        const QByteArray capital = cl::pinyinInitialsOfGbk(gbkPair(0xA6, 0xA1 + offset));
        ASSERT_EQ(capital.size(), 1) << offset;
        EXPECT_EQ(cl::pinyinInitialsOfGbk(gbkPair(0xA6, 0xC1 + offset)), capital) << offset;
    }
    EXPECT_EQ(cl::pinyinInitialsOfGbk(gbkPair(0xA6, 0xB9)), QByteArray()) << "between the two alphabets";
}

// Outside the symbol rows every code gives the first letter of its reading, or nothing.
TEST(PinyinInitials, EveryReadingGivesItsFirstLetter)
{
    for (int lead = cl::pinyin::kFirstLead; lead <= cl::pinyin::kLastLead; ++lead) {
        if (lead == 0xA2 || lead == 0xA3 || lead == 0xA6) continue;
        for (int trail = cl::pinyin::kFirstTrail; trail <= cl::pinyin::kLastTrail; ++trail) {
            const std::string_view syllable = cl::pinyin::syllable(cl::pinyin::syllableNumber(
                static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)));
            const QByteArray expected = QByteArray(syllable.data(), syllable.empty() ? 0 : 1).toUpper();
            ASSERT_EQ(cl::pinyinInitialsOfGbk(gbkPair(lead, trail)), expected)
                << gbkPair(lead, trail).toHex().toStdString();
        }
    }
}

TEST(PinyinTable, CoversGbkWithOnePlainSyllablePerCharacter)
{
    int withReading = 0;
    for (int lead = cl::pinyin::kFirstLead; lead <= cl::pinyin::kLastLead; ++lead) {
        for (int trail = cl::pinyin::kFirstTrail; trail <= cl::pinyin::kLastTrail; ++trail) {
            const int number = cl::pinyin::syllableNumber(static_cast<unsigned char>(lead),
                                                          static_cast<unsigned char>(trail));
            ASSERT_FALSE(number != 0 && cl::pinyin::syllable(number).empty()) << lead << ' ' << trail;
            withReading += number != 0;
        }
    }
    EXPECT_GE(withReading, 20000);
    EXPECT_LE(withReading, 21000);

    const auto syllables = cl::pinyin::syllables();
    const QRegularExpression plain(u"^[a-z]+$"_s);
    for (std::size_t i = 0; i < syllables.size(); ++i) {
        const QString text =
            QString::fromLatin1(syllables[i].data(), static_cast<qsizetype>(syllables[i].size()));
        EXPECT_TRUE(plain.match(text).hasMatch()) << syllables[i];
        if (i > 0) {
            EXPECT_LT(syllables[i - 1], syllables[i]);
        }
    }

    EXPECT_EQ(cl::pinyin::syllableNumber(0x80, 0x40), 0);
    EXPECT_EQ(cl::pinyin::syllableNumber(0xB3, 0x3F), 0);
    EXPECT_EQ(cl::pinyin::syllableNumber(0xB3, 0xFF), 0);
    EXPECT_EQ(cl::pinyin::syllable(0), std::string_view());
    EXPECT_EQ(cl::pinyin::syllable(static_cast<int>(syllables.size()) + 1), std::string_view());
}

TEST(PinyinTable, CommonCharactersHaveTheirEverydayReading)
{
    const std::vector<std::pair<QString, std::string_view>> readings = {
        {u"车"_s, "che"},   {u"修"_s, "xiu"}, {u"汽"_s, "qi"},   {u"油"_s, "you"}, {u"胎"_s, "tai"},
        {u"轮"_s, "lun"},   {u"银"_s, "yin"}, {u"行"_s, "xing"}, {u"刹"_s, "sha"}, {u"绿"_s, "lv"},
        {u"长"_s, "chang"}, {u"厦"_s, "xia"}, {u"调"_s, "tiao"}, {u"弹"_s, "tan"}, {u"重"_s, "zhong"},
    };
    for (const auto& [character, reading] : readings) {
        const QByteArray code = cl::gbk::encode(character);
        ASSERT_EQ(code.size(), 2) << character.toStdString();
        const int number = cl::pinyin::syllableNumber(static_cast<unsigned char>(code[0]),
                                                      static_cast<unsigned char>(code[1]));
        EXPECT_EQ(cl::pinyin::syllable(number), reading) << character.toStdString();
    }
}

} // namespace
