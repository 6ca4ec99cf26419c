/*
 * Tests cl::IniFile, which keeps an INI file as its lines so that an unchanged file serializes
 * back to the same bytes. It detects GBK, UTF-8 or UTF-8 with a byte order mark, and it matches
 * section and key names without regard to case. Parse-only tests feed byte arrays to
 * IniFile::parse and compare serialize() with exact expected bytes. Disk tests use the temporary
 * folder of IniFileDiskTest with load and save, and they inspect the result through readFile and
 * fileMode. The cases cover odd input, where new keys and sections go, refused names, removal,
 * re-encoding, permissions and failed saves.
 */
#include "common/gbk.h"
#include "common/ini_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>
#include <vector>

using namespace Qt::StringLiterals;
using cl::IniFile;

// These PrintTo overloads let gtest show readable values when a comparison fails.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
// Prints the bytes unchanged; bytes that are not UTF-8 appear as they are.
static void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << '"' << bytes.toStdString() << '"';
}
static void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '{' << list.join(u", "_s).toStdString() << '}';
}

namespace {

// The three-byte UTF-8 byte order mark.
const QByteArray kBom("\xEF\xBB\xBF");

// A workstation file as older installations wrote it: comments, unknown keys, Windows line endings.
const QString kSample = u"; 本机配置，请勿随意修改\r\n"
                        u"[ODBC]\r\n"
                        u"DSN=shop\r\n"
                        u"User = 管理员\r\n"
                        u"Legacy=保留项\r\n"
                        u"# 旧版注释\r\n"
                        u"\r\n"
                        u"[界面]\r\n"
                        u"Title=汽车维修管理\r\n"_s;

// The GBK bytes of kSample, which is the form the sample takes on disk in most tests.
QByteArray gbkSample()
{
    return cl::gbk::encode(kSample);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // Returns an empty array when the file cannot be opened.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

unsigned fileMode(const QString& path)
{
    struct stat info {};
    // A failed stat returns ~0u, which never equals a mode masked to 0777, so any mode comparison
    // then fails.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return ~0u;
    // Keeps only the nine permission bits and drops the file type and the special bits.
    return info.st_mode & 0777u;
}

QByteArray binaryGarbage()
{
    QByteArray bytes;
    // Each round maps value to value*37+round mod 256; because 37 is odd, every round covers all
    // 256 byte values in a scrambled order, e.g. value 7 in round 1 gives 260 & 0xFF = 4.
    for (int round = 0; round < 4; ++round) {
        for (int value = 0; value < 256; ++value)
            bytes.append(static_cast<char>((value * 37 + round) & 0xFF));
    }
    // The explicit length 7 keeps the embedded NUL and the bytes after it in the tail.
    return bytes + QByteArray("[\0=\xFF\n=\x81", 7);
}

TEST(IniFileTest, UnmodifiedFilesSerializeToTheSameBytes)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        IniFile::Encoding encoding;
    };
    // Valid UTF-8 without a mark, including an empty file, detects as Utf8; a leading mark gives
    // Utf8Bom; bytes that are not valid UTF-8, such as the GBK sample or the garbage, give Gbk.
    const std::vector<Case> cases = {
        {"gbk", gbkSample(), IniFile::Encoding::Gbk},
        {"gbk with invalid bytes", gbkSample() + "; \x81\x20\xFF\r\nbad=\xB9", IniFile::Encoding::Gbk},
        {"utf8 without final newline", kSample.toUtf8().replace("\r\n", "\n").chopped(1),
         IniFile::Encoding::Utf8},
        {"utf8 with mark", kBom + kSample.toUtf8(), IniFile::Encoding::Utf8Bom},
        {"mark only", kBom, IniFile::Encoding::Utf8Bom},
        {"empty", "", IniFile::Encoding::Utf8},
        {"blank lines only", "\n\r\n\n", IniFile::Encoding::Utf8},
        {"mixed endings and lone CR", "a=1\r\nb=2\n[x]\rjunk\n\r", IniFile::Encoding::Utf8},
        {"binary garbage", binaryGarbage(), IniFile::Encoding::Gbk},
        {"unterminated section", "[odbc\nDSN=x\n", IniFile::Encoding::Utf8},
        {"keys before any section", "orphan=1\n[a]\nk=v\n", IniFile::Encoding::Utf8},
        {"duplicates", "[a]\nk=1\nk=2\n[A]\nk=3\n", IniFile::Encoding::Utf8},
        {"huge line", QByteArray(3'000'000, 'x') + "=y\n[s]\nk=v", IniFile::Encoding::Utf8},
    };
    for (const Case& c : cases) {
        const IniFile ini = IniFile::parse(c.bytes);
        EXPECT_EQ(ini.serialize(), c.bytes) << c.name;
        EXPECT_EQ(ini.encoding(), c.encoding) << c.name;
        // Every key listed by keys() must also be found by contains(), even for duplicates and
        // garbage.
        for (const QString& section : ini.sections()) {
            for (const QString& key : ini.keys(section))
                EXPECT_TRUE(ini.contains(section, key)) << c.name;
        }
    }
}

TEST(IniFileTest, LooksUpLikeWindowsProfiles)
{
    // The input holds a key before any section, two spellings of one key, an empty value, a value
    // with '=', ';' and '#', an unterminated header, a header with trailing text, and a second
    // section that differs only in case.
    const IniFile ini = IniFile::parse(u"orphan=global\n"
                                       u"[Main]\n"
                                       u"Name = 管理员\n"
                                       u"name = second\n"
                                       u"Empty =\n"
                                       u"Password = a=b;c#d  \n"
                                       u"[broken\n"
                                       u"AfterBroken=still main\n"
                                       u"[ Odbc ] trailing text\n"
                                       u"DSN=shop\n"
                                       u"[main]\n"
                                       u"Name=duplicate section\n"
                                       u"Extra=hidden\n"_s.toUtf8());
    struct Case {
        QString section;
        QString key;
        bool found;
        QString value;
    };
    const std::vector<Case> cases = {
        {u"main"_s, u"NAME"_s, true, u"管理员"_s},     // case-insensitive, first duplicate key wins
        {u" MAIN "_s, u" name "_s, true, u"管理员"_s}, // names are trimmed
        {u"Main"_s, u"Empty"_s, true, u""_s},
        {u"Main"_s, u"Password"_s, true, u"a=b;c#d"_s}, // no inline comments, value trimmed
        {u"Main"_s, u"AfterBroken"_s, true, u"still main"_s},
        {u"broken"_s, u"AfterBroken"_s, false, {}},
        {u"odbc"_s, u"dsn"_s, true, u"shop"_s},
        {u"Main"_s, u"Extra"_s, false, {}}, // only the first of duplicate sections counts
        {u""_s, u"orphan"_s, false, {}},    // keys before any section are never found
        {u"Missing"_s, u"Name"_s, false, {}},
    };
    // value() returns the given default exactly when contains() is false, so an empty value that
    // is found stays distinct from a missing key.
    for (const Case& c : cases) {
        const std::string label = (c.section + u'/' + c.key).toStdString();
        EXPECT_EQ(ini.contains(c.section, c.key), c.found) << label;
        EXPECT_EQ(ini.value(c.section, c.key, u"默认"_s), c.found ? c.value : u"默认"_s) << label;
    }
    // Each section is listed once under its first spelling, and '[broken' is left out; names in
    // headers are trimmed, so '[ Odbc ] trailing text' becomes Odbc.
    EXPECT_EQ(ini.sections(), QStringList({u"Main"_s, u"Odbc"_s}));
    // The first spelling of a duplicate key is listed once; AfterBroken belongs to Main because
    // the unterminated line is not a header.
    EXPECT_EQ(ini.keys(u"MAIN"), QStringList({u"Name"_s, u"Empty"_s, u"Password"_s, u"AfterBroken"_s}));
    EXPECT_TRUE(ini.keys(u"Missing").isEmpty());
}

TEST(IniFileTest, EditingGbkFileChangesOnlyThatValue)
{
    // An undecodable comment proves untouched lines keep their exact bytes.
    const QByteArray original = gbkSample() + "; \x81\x20\r\n";
    IniFile ini = IniFile::parse(original);
    ASSERT_EQ(ini.encoding(), IniFile::Encoding::Gbk);
    EXPECT_EQ(ini.value(u"odbc", u"user"), u"管理员"_s);
    EXPECT_EQ(ini.value(u"界面", u"title"), u"汽车维修管理"_s);

    // The match ignores case, but the line keeps its own spelling 'User' and its spacing ' = ', so
    // only the value bytes change.
    EXPECT_TRUE(ini.setValue(u"odbc", u"USER", u"张三"_s));

    QByteArray expected = original;
    // Replacing the encoded line in the original gives the exact expected file, with the trailing
    // comment that cannot be decoded still in place.
    expected.replace(cl::gbk::encode(u"User = 管理员"), cl::gbk::encode(u"User = 张三"));
    EXPECT_EQ(ini.serialize(), expected);
    EXPECT_EQ(ini.encoding(), IniFile::Encoding::Gbk);
    EXPECT_EQ(IniFile::parse(ini.serialize()).value(u"ODBC", u"User"), u"张三"_s);
}

TEST(IniFileTest, SetValuePlacesLines)
{
    struct Case {
        const char* name;
        QByteArray before;
        QString section;
        QString key;
        QString value;
        QByteArray after;
    };
    // New keys go right after the last key of the first matching section, before any comments or
    // blank lines. A new section is appended after a blank line with the file's line ending. An
    // empty file gets plain LF lines. CR and LF inside values or names become spaces, so
    // 'x\r\n[evil]' gives 'x  [evil]' with two spaces.
    const std::vector<Case> cases = {
        {"existing key keeps spelling and spacing", "[a]\r\n  Key =  old  \r\n", u"A"_s, u"KEY"_s, u"new"_s,
         "[a]\r\n  Key =  new  \r\n"},
        {"first duplicate key changes", "[a]\nk=1\nk=2\n", u"a"_s, u"k"_s, u"9"_s, "[a]\nk=9\nk=2\n"},
        {"new key after the section's last key", "[a]\nx=1\n; note\n\n[b]\ny=2\n", u"a"_s, u"z"_s, u"3"_s,
         "[a]\nx=1\nz=3\n; note\n\n[b]\ny=2\n"},
        {"new key in a section without keys", "[a]\n; only a comment\n[b]\n", u"a"_s, u"k"_s, u"v"_s,
         "[a]\nk=v\n; only a comment\n[b]\n"},
        {"new key goes to the first duplicate section", "[a]\nx=1\n[b]\n[A]\ny=2\n", u"a"_s, u"y"_s, u"3"_s,
         "[a]\nx=1\ny=3\n[b]\n[A]\ny=2\n"},
        {"new section keeps CRLF", "[a]\r\nx=1\r\n", u"b"_s, u"k"_s, u"v"_s,
         "[a]\r\nx=1\r\n\r\n[b]\r\nk=v\r\n"},
        {"new key keeps the missing final newline", "[a]\nx=1", u"a"_s, u"y"_s, u"2"_s, "[a]\nx=1\ny=2"},
        {"new section keeps the missing final newline", "[a]\nx=1", u"b"_s, u"k"_s, u"v"_s,
         "[a]\nx=1\n\n[b]\nk=v"},
        {"empty file", "", u"a"_s, u"k"_s, u"v"_s, "[a]\nk=v\n"},
        {"keys before any section are not a section", "orphan=1\n", u"a"_s, u"orphan"_s, u"2"_s,
         "orphan=1\n\n[a]\norphan=2\n"},
        {"unterminated header is not a section", "[odbc\nk=1\n", u"odbc"_s, u"k"_s, u"2"_s,
         "[odbc\nk=1\n\n[odbc]\nk=2\n"},
        {"chinese names", "[用户]\n名称=管理员\n", u"用户"_s, u"名称"_s, u"店长"_s, "[用户]\n名称=店长\n"},
        {"line breaks cannot add lines", "[a]\nk=1\n", u"a"_s, u"k"_s, u"x\r\n[evil]\nadmin=1"_s,
         "[a]\nk=x  [evil] admin=1\n"},
        {"line breaks in names become spaces", "[a]\n", u"a"_s, u"k\n[evil]"_s, u"1"_s, "[a]\nk [evil]=1\n"},
    };
    for (const Case& c : cases) {
        IniFile ini = IniFile::parse(c.before);
        EXPECT_TRUE(ini.setValue(c.section, c.key, c.value)) << c.name;
        EXPECT_EQ(ini.serialize(), c.after) << c.name;
        const IniFile reread = IniFile::parse(ini.serialize());
        EXPECT_FALSE(reread.sections().contains(u"evil"_s)) << c.name;
        // Rereading shows that no evil section appeared and that the value comes back with its
        // line breaks turned into spaces and trimmed.
        EXPECT_EQ(reread.value(c.section, QString(c.key).replace(u'\n', u' ')),
                  QString(c.value).replace(u'\r', u' ').replace(u'\n', u' ').trimmed())
            << c.name;
    }
}

TEST(IniFileTest, RejectsNamesAnIniFileCannotHold)
{
    // Refused names are an empty key, a key containing '=' or starting with ';', '#' or '[', an
    // empty or blank section, and a section holding ']' or a line break; each call must return
    // false and leave the bytes untouched.
    const std::vector<std::pair<QString, QString>> names = {
        {u"a"_s, u""_s},   {u"a"_s, u"x=y"_s}, {u"a"_s, u";k"_s}, {u"a"_s, u"#k"_s},
        {u"a"_s, u"[k"_s}, {u""_s, u"k"_s},    {u" "_s, u"k"_s},  {u"a]\n[b"_s, u"k"_s},
    };
    for (const auto& [section, key] : names) {
        IniFile ini = IniFile::parse("[a]\nk=1\n");
        EXPECT_FALSE(ini.setValue(section, key, u"v"_s)) << (section + u'/' + key).toStdString();
        EXPECT_EQ(ini.serialize(), QByteArray("[a]\nk=1\n"));
    }
}

TEST(IniFileTest, RemoveDropsEveryOccurrenceInTheSection)
{
    IniFile ini = IniFile::parse("[a]\nk=1\nK=2\nx=3\n[b]\nk=4");
    // Removes every line of the key in the matching section, whatever its case, and returns
    // whether any line went; k in section b is untouched until it is removed there.
    EXPECT_TRUE(ini.remove(u"A", u"k"));
    EXPECT_EQ(ini.serialize(), QByteArray("[a]\nx=3\n[b]\nk=4"));
    EXPECT_TRUE(ini.remove(u"b", u"k"));
    // Removing the last line of a file that has no final newline also drops the newline before it,
    // so the file now ends with '[b]'.
    EXPECT_EQ(ini.serialize(), QByteArray("[a]\nx=3\n[b]"));
    EXPECT_FALSE(ini.remove(u"b", u"k"));
    EXPECT_FALSE(ini.remove(u"missing", u"x"));
}

TEST(IniFileTest, ChangingEncodingRewritesEveryLine)
{
    // Every line is re-encoded, comments included; going from GBK to UTF-8 with a mark, to plain
    // UTF-8 and back reproduces the sample's exact bytes at each step.
    IniFile ini = IniFile::parse(gbkSample());
    ini.setEncoding(IniFile::Encoding::Utf8Bom);
    EXPECT_EQ(ini.serialize(), kBom + kSample.toUtf8());
    ini.setEncoding(IniFile::Encoding::Utf8);
    EXPECT_EQ(ini.serialize(), kSample.toUtf8());
    ini.setEncoding(IniFile::Encoding::Gbk);
    EXPECT_EQ(ini.serialize(), gbkSample());
}

class IniFileDiskTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }

    // A fresh folder for each test, deleted afterwards.
    QTemporaryDir dir_;
};

TEST_F(IniFileDiskTest, UnreadablePathsGiveAnEmptyFile)
{
    // A missing file and a folder both load as an empty Utf8 file instead of failing.
    for (const QString& missing : {path(u"missing.ini"_s), dir_.path()}) {
        const IniFile ini = IniFile::load(missing);
        EXPECT_TRUE(ini.serialize().isEmpty());
        EXPECT_TRUE(ini.sections().isEmpty());
        EXPECT_EQ(ini.encoding(), IniFile::Encoding::Utf8);
    }
}

TEST_F(IniFileDiskTest, SavesIntoNewFoldersAndLoadsBack)
{
    // save must create both missing parent folders.
    const QString file = path(u"nested/deeper/shop.ini"_s);
    IniFile ini = IniFile::parse(gbkSample());
    ASSERT_TRUE(ini.setValue(u"ODBC", u"Password", u"秘密"_s));
    QString error;
    // false means no owner-only permissions; if the save fails, its error text is printed.
    ASSERT_TRUE(ini.save(file, false, &error)) << error.toStdString();
    EXPECT_EQ(readFile(file), ini.serialize());

    const IniFile loaded = IniFile::load(file);
    EXPECT_EQ(loaded.encoding(), IniFile::Encoding::Gbk);
    EXPECT_EQ(loaded.value(u"odbc", u"password"), u"秘密"_s);
    EXPECT_EQ(loaded.serialize(), ini.serialize());
}

TEST_F(IniFileDiskTest, SaveSetsOrKeepsPermissions)
{
    // The umask can only be read by setting it, so it is set to 0 and restored at once; its value
    // gives the expected default mode of a new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct Case {
        const char* name;
        int existingMode; // negative: no file yet
        bool ownerOnly;
        unsigned expectedMode;
    };
    // With ownerOnly the file ends up 0600 whether it is new or existing; without it, an existing
    // file keeps its mode and a new one gets 0666 minus the umask, e.g. 0644 under umask 022.
    const std::vector<Case> cases = {
        {"new secret file", -1, true, 0600},
        {"readable file becomes a secret", 0644, true, 0600},
        {"existing file keeps its mode", 0640, false, 0640},
        {"new plain file gets the default", -1, false, 0666u & ~static_cast<unsigned>(mask)},
    };
    for (const Case& c : cases) {
        const QString file = path(QString::fromLatin1(c.name) + u".ini"_s);
        if (c.existingMode >= 0) {
            // The first save creates the file, and chmod then sets the starting mode that the
            // second save must set or keep.
            ASSERT_TRUE(IniFile::parse("[a]\nk=old\n").save(file, false)) << c.name;
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), static_cast<mode_t>(c.existingMode)), 0);
        }
        ASSERT_TRUE(IniFile::parse("[a]\nk=new\n").save(file, c.ownerOnly)) << c.name;
        EXPECT_EQ(fileMode(file), c.expectedMode) << c.name;
        // In every case the second save has replaced the old content.
        EXPECT_EQ(readFile(file), QByteArray("[a]\nk=new\n")) << c.name;
    }
}

TEST_F(IniFileDiskTest, SaveReportsFailure)
{
    // A plain file stands where a parent folder is needed, so the target's folder cannot be
    // created and save must fail and fill in error.
    const QString blocker = path(u"blocker"_s);
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QString error;
    EXPECT_FALSE(IniFile::parse("[a]\n").save(blocker + u"/shop.ini"_s, true, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(IniFile::parse("[a]\n").save(dir_.path(), false, &error)); // a folder, not a file
}

} // namespace
