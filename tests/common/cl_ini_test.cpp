/*
 * Checks cl::ClIni and cl::SectorSettings, which read settings files kept in a clini folder under
 * a program directory. The fixture gives each test a fresh temporary directory. Its write and read
 * helpers handle the raw bytes at the path that ClIni::pathIn returns, so a test can plant a file
 * before load and inspect the bytes after save. The tests cover the defaults for a missing file,
 * reading the odbc section, and a save that keeps other sections and the GBK encoding. They also
 * cover owner-only permissions, remembered values, relay defaults and the sector file.
 */
#include "common/cl_ini.h"
#include "common/gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ClIniTest : public ::testing::Test {
protected:
    // Creates the clini subfolder first, because opening a QFile for writing does not create
    // missing folders; a failing ASSERT only returns from this helper, so the test itself goes on.
    void write(const QByteArray& bytes)
    {
        QDir(dir.path()).mkpath(u"clini"_s);
        QFile file(cl::ClIni::pathIn(dir.path()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Returns an empty array when the file cannot be opened, so to callers a missing file looks
    // the same as an empty one.
    QByteArray read() const
    {
        QFile file(cl::ClIni::pathIn(dir.path()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Deleted together with its contents when the fixture is destroyed, so every test starts
    // without a settings file.
    QTemporaryDir dir;
};

// With no file on disk, each text field of the connection falls back to "1" and the backend to
// Postgres, while dataPath stays empty.
TEST_F(ClIniTest, MissingFileGivesTheDefaultsOfOne)
{
    const cl::ConnectionSettings s = cl::ClIni::load(dir.path()).connection();
    EXPECT_EQ(s.backend, cl::Backend::Postgres);
    EXPECT_EQ(s.serverName, u"1"_s);
    EXPECT_EQ(s.userName, u"1"_s);
    EXPECT_EQ(s.password, u"1"_s);
    EXPECT_EQ(s.databaseName, u"1"_s);
    EXPECT_TRUE(s.dataPath.isEmpty());
}

TEST_F(ClIniTest, ReadsTheConnectionOfTheOdbcSection)
{
    // The loader keeps the ',5433' suffix of the server name and the ';' and quote of pwd exactly
    // as written; 'SQLite' in mixed case still maps to Backend::Sqlite.
    write("[odbc]\r\nbackend=SQLite\r\nservername=shop-server,5433\r\nusername=clerk\r\npwd=a;b'c\r\n"
          "databasename=shop\r\ndatapath=/srv/data\r\n");
    const cl::ConnectionSettings s = cl::ClIni::load(dir.path()).connection();
    EXPECT_EQ(s.backend, cl::Backend::Sqlite);
    EXPECT_EQ(s.serverName, u"shop-server,5433"_s);
    EXPECT_EQ(s.password, u"a;b'c"_s);
    EXPECT_EQ(s.databaseName, u"shop"_s);
    EXPECT_EQ(s.dataPath, u"/srv/data"_s);
}

TEST_F(ClIniTest, ConnectionRoundTripKeepsOtherSectionsAndGbkEncoding)
{
    // The file starts as GBK bytes holding a comment and a defaultset section with a key that
    // ClIni does not use; after the save the decoded text must still begin with exactly these
    // lines, so the connection is written after them.
    const QByteArray original = "; 汽修\r\n[defaultset]\r\nstorage=一号库\r\nunknown=keep\r\n";
    write(cl::gbk::encode(QString::fromUtf8(original)));
    cl::ClIni ini = cl::ClIni::load(dir.path());
    cl::ConnectionSettings s;
    s.backend = cl::Backend::Postgres;
    s.serverName = u"server"_s;
    s.userName = u"用户"_s;
    s.password = u"p;w"_s;
    s.databaseName = u"shop"_s;
    ini.setConnection(s);
    ASSERT_TRUE(ini.save());

    const QString text = cl::gbk::decode(read());
    EXPECT_TRUE(text.startsWith(QString::fromUtf8(original)));
    // The non-ASCII user name is found only because the decoded text was read as GBK, which shows
    // the new value was written in the file's own encoding.
    EXPECT_TRUE(text.contains(u"username=用户"_s));
    EXPECT_EQ(cl::ClIni::load(dir.path()).connection().password, u"p;w"_s);
    // Storage reads from the defaultset section, so the value planted before the save still comes
    // back after it.
    EXPECT_EQ(cl::ClIni::load(dir.path()).remembered(cl::ClIni::Remembered::Storage), u"一号库"_s);
}

TEST_F(ClIniTest, FileHoldingAPasswordIsReadableByItsOwnerOnly)
{
    cl::ClIni ini = cl::ClIni::load(dir.path());
    cl::ConnectionSettings s;
    s.password = u"secret"_s;
    ini.setConnection(s);
    ASSERT_TRUE(ini.save());
    const QFileInfo info(cl::ClIni::pathIn(dir.path()));
    // Only the read and write bits of group and other are checked; the owner bits are left open.
    EXPECT_EQ(info.permissions() &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}

TEST_F(ClIniTest, RememberedValuesAreWrittenOnlyWhenTickedAndNotEmpty)
{
    using R = cl::ClIni::Remembered;
    cl::ClIni ini = cl::ClIni::load(dir.path());
    EXPECT_FALSE(ini.remembered(R::Requisitioner));
    // remember stores nothing and returns false when the tick is off or the value holds only
    // blanks.
    EXPECT_FALSE(ini.remember(R::Requisitioner, u"张三"_s, false));
    EXPECT_FALSE(ini.remember(R::Requisitioner, u"  "_s, true));
    EXPECT_FALSE(ini.remembered(R::Requisitioner));
    EXPECT_TRUE(ini.remember(R::Requisitioner, u"张三"_s, true));
    EXPECT_EQ(ini.remembered(R::Requisitioner), u"张三"_s);
    // file() exposes the underlying IniFile, which confirms that Requisitioner is stored under
    // workername_llr in defaultset.
    EXPECT_EQ(ini.file().value(u"defaultset"_s, u"workername_llr"_s), u"张三"_s);
    // SalesPerson stays empty, so each kind of remembered value keeps its own key.
    EXPECT_FALSE(ini.remembered(R::SalesPerson));
}

TEST_F(ClIniTest, RelaySettingsDefaults)
{
    cl::ClIni ini = cl::ClIni::load(dir.path());
    // relayCheck is returned as the text "False", not as a bool; relayIdleSeconds stays 3 until it
    // is set.
    EXPECT_EQ(ini.relayCheck(), u"False"_s);
    EXPECT_EQ(ini.relayIdleSeconds(), 3);
    ini.setRelayIdleSeconds(60);
    EXPECT_EQ(ini.relayIdleSeconds(), 60);
}

// SectorSettings reads integers from a [section] group; a missing file, a missing key or a
// non-numeric value gives 1, and blanks around a number are accepted, so ' 7 ' reads as 7.
TEST_F(ClIniTest, SectorFileDefaultsToOneAndReadsIntegers)
{
    // Checked before the clini folder even exists, so a missing file gives 1.
    EXPECT_EQ(cl::SectorSettings::load(dir.path()).section2Backup, 1);
    QDir(dir.path()).mkpath(u"clini"_s);
    QFile file(cl::SectorSettings::pathIn(dir.path()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[section]\nsection1=5\nsection2=x\nsection1_backup= 7 \n");
    file.close();
    const cl::SectorSettings s = cl::SectorSettings::load(dir.path());
    EXPECT_EQ(s.section1, 5);
    EXPECT_EQ(s.section2, 1);
    EXPECT_EQ(s.section1Backup, 7);
    EXPECT_EQ(s.section2Backup, 1);
}

} // namespace
