#include "common/gbk.h"

#include <gtest/gtest.h>
#include <ostream>
#include <thread>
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

struct EncodeCase {
    QString text;
    QByteArray gbkHex;
};

// Expected bytes are written out by hand, so the tests do not trust the converter they check.
const std::vector<EncodeCase> kEncodeCases = {
    {u""_s, ""},
    {u"odbc=1"_s, "6f 64 62 63 3d 31"},
    {u"管理员"_s, "b9 dc c0 ed d4 b1"},
    {u"a管b"_s, "61 b9 dc 62"},
    {u"\u20AC"_s, "80"}, // the euro sign of code page 936
    {u"\u3000\u00B7"_s, "a1 a1 a1 a4"},
};

TEST(GbkTest, EncodesToKnownBytesAndDecodesBack)
{
    for (const EncodeCase& c : kEncodeCases) {
        const QByteArray expected = QByteArray::fromHex(c.gbkHex);
        EXPECT_EQ(cl::gbk::encode(c.text), expected) << c.text.toStdString();
        EXPECT_EQ(cl::gbk::decode(expected), c.text) << c.text.toStdString();
        EXPECT_EQ(cl::gbk::byteLength(c.text), expected.size()) << c.text.toStdString();
    }
}

TEST(GbkTest, CharactersOutsideGbkBecomeQuestionMarks)
{
    // An emoji (a surrogate pair), a Thai letter, a lone high surrogate at the very end.
    const QString text = u"员😀\u0E01x"_s + QChar(0xD83D);
    EXPECT_EQ(cl::gbk::encode(text), QByteArray::fromHex("d4 b1 3f 3f 78 3f"));
    EXPECT_EQ(cl::gbk::byteLength(text), 6);
}

TEST(GbkTest, InvalidBytesBecomeReplacementCharacters)
{
    struct Case {
        QByteArray bytes;
        QString text;
    };
    const std::vector<Case> cases = {
        {QByteArray::fromHex("81 20"), u"\uFFFD "_s},     // lead byte followed by no valid trail byte
        {QByteArray::fromHex("61 62 b9"), u"ab\uFFFD"_s}, // truncated at the end
        {QByteArray::fromHex("b9 dc b9"), u"管\uFFFD"_s},
        {QByteArray("a\0b", 3), u"a\0b"_s}, // NUL passes through
    };
    for (const Case& c : cases)
        EXPECT_EQ(cl::gbk::decode(c.bytes), c.text) << c.bytes.toHex(' ').toStdString();
}

TEST(GbkTest, ConvertsConcurrentlyWithoutSharedState)
{
    // Each thread ends its input with an unfinished sequence, which a shared converter would
    // carry into another thread's next call.
    const QString text = u"仓库 配件 \u20AC"_s;
    const QByteArray bytes = cl::gbk::encode(text) + QByteArray::fromHex("b9");
    const QString expected = text + QChar(0xFFFD);
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int& failed : failures) {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                if (cl::gbk::decode(bytes) != expected || cl::gbk::encode(expected) != bytes.chopped(1) + '?')
                    ++failed;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST(GbkTest, ValidatesUtf8Strictly)
{
    struct Case {
        const char* hex;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"", true},
        {"61 3d 31", true},
        {"e7 ae a1 e7 90 86 e5 91 98", true}, // 管理员
        {"c2 80", true},                      // U+0080, smallest two-byte form
        {"ed 9f bf", true},                   // U+D7FF, just below the surrogates
        {"ef bf bf", true},                   // U+FFFF
        {"f0 9f 98 80", true},                // U+1F600
        {"f4 8f bf bf", true},                // U+10FFFF
        {"c0 80", false},                     // overlong NUL
        {"c1 bf", false},                     // overlong
        {"e0 9f bf", false},                  // overlong three-byte
        {"f0 8f bf bf", false},               // overlong four-byte
        {"ed a0 80", false},                  // surrogate U+D800
        {"ed bf bf", false},                  // surrogate U+DFFF
        {"f4 90 80 80", false},               // above U+10FFFF
        {"f5 80 80 80", false},
        {"ff", false},
        {"80", false},       // continuation byte without a lead
        {"e7 ae", false},    // truncated at the end
        {"e7 ae 61", false}, // truncated in the middle
        {"f0 9f 98", false},
        {"b9 dc c0 ed d4 b1", false}, // 管理员 in GBK
    };
    for (const Case& c : cases)
        EXPECT_EQ(cl::gbk::isValidUtf8(QByteArray::fromHex(c.hex)), c.valid) << c.hex;
}

} // namespace
