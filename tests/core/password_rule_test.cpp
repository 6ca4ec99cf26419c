/*
 * Tests the password length rule and the administrator password options. passwordRuleViolation
 * counts characters after trimming and returns a message with the count when it lies outside 6 to
 * 64. AdminPasswordOptions adds its options to a command-line parser, and resolve takes the first
 * line of the inline value, standard input or a file. It reports an error when the chosen source
 * is unusable or two sources are given.
 */
#include "main/core/security/password_rule.h"
#include "main/core/security/password_source.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;

// Gives googletest a readable form of QString values in assertion messages.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

TEST(PasswordRule, SixToSixtyFourCharactersAfterTrimming)
{
    struct Case {
        QString password;
        QString violation; // empty: accepted
    };
    const QString astral = QString::fromUcs4(U"\U00020000"); // one character, two UTF-16 units
    // Length counts code points: five astral characters are ten UTF-16 units but count as five and
    // fail, while 64 of them, 128 units, still pass.
    const Case cases[] = {
        {QString(), u"密码须为6到64个字符，现在是0个字符。"_s},
        {u"abcde"_s, u"密码须为6到64个字符，现在是5个字符。"_s},
        {u"  abcde  "_s, u"密码须为6到64个字符，现在是5个字符。"_s},
        {u"abcdef"_s, QString()},
        {u"汽修汽配管理"_s, QString()},
        {astral.repeated(5), u"密码须为6到64个字符，现在是5个字符。"_s},
        {QString(64, u'x'), QString()},
        {astral.repeated(64), QString()},
        {QString(65, u'x'), u"密码须为6到64个字符，现在是65个字符。"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cl::passwordRuleViolation(c.password).value_or(QString()), c.violation)
            << c.password.size();
}

class AdminPasswordOptionsTest : public ::testing::Test {
protected:
    // Parses the arguments behind a dummy program name and feeds the input through an in-memory
    // device standing in for standard input. Whatever resolve did not read is kept in unread.
    cl::AdminPasswordOptions::Choice resolve(const QStringList& arguments, const QByteArray& input = {})
    {
        QCommandLineParser parser;
        options.addTo(parser);
        EXPECT_TRUE(parser.parse(QStringList{u"program"_s} + arguments)) << parser.errorText().toStdString();
        QBuffer standardInput;
        standardInput.setData(input);
        standardInput.open(QIODevice::ReadOnly);
        const cl::AdminPasswordOptions::Choice choice = options.resolve(parser, standardInput);
        unread = standardInput.readAll();
        return choice;
    }
    QString writeFile(const QByteArray& bytes)
    {
        const QString path = dir.filePath(u"password"_s);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    cl::AdminPasswordOptions options;
    QTemporaryDir dir;
    QByteArray unread;
};

TEST_F(AdminPasswordOptionsTest, EachSourceGivesTheFirstLine)
{
    EXPECT_FALSE(resolve({}).password);
    EXPECT_TRUE(resolve({}).error.isEmpty());
    EXPECT_EQ(resolve({u"--admin-password"_s, u"plain-pw"_s}).password, u"plain-pw"_s);

    // The first line loses its CRLF ending, and reading must stop right after it.
    const auto fromStdin = resolve({u"--admin-password-stdin"_s}, "密码-stdin\r\nsecond line\n");
    EXPECT_EQ(fromStdin.password, u"密码-stdin"_s);
    EXPECT_EQ(unread, "second line\n"); // the next reader gets the rest

    const QString path = writeFile("file-pw\nignored\n");
    EXPECT_EQ(resolve({u"--admin-password-file"_s, path}).password, u"file-pw"_s);
}

TEST_F(AdminPasswordOptionsTest, UnusableOptionsAreErrors)
{
    // Empty standard input, a missing file, an empty file and two sources at once each give no
    // password and a non-empty error.
    const struct {
        QStringList arguments;
        QByteArray input;
    } cases[] = {
        {{u"--admin-password-stdin"_s}, QByteArray()},
        {{u"--admin-password-file"_s, u"/nonexistent/password"_s}, QByteArray()},
        {{u"--admin-password-file"_s, writeFile(QByteArray())}, QByteArray()},
        {{u"--admin-password"_s, u"a-password"_s, u"--admin-password-stdin"_s}, "b-password\n"},
    };
    for (const auto& c : cases) {
        const auto choice = resolve(c.arguments, c.input);
        EXPECT_FALSE(choice.password) << c.arguments.join(u' ').toStdString();
        EXPECT_FALSE(choice.error.isEmpty()) << c.arguments.join(u' ').toStdString();
    }
}

} // namespace
