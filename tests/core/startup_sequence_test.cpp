/*
 * Runs StartupSequence against a temporary program directory and lock directory. RecordingUi and
 * RecordingStarter record what would have been shown or launched, so each test can read it back. A
 * test writes the configuration file with writeIni, may place a dblink or update program, builds
 * options, and calls run, which keeps any database the sequence hands over. The cases cover
 * missing and damaged configuration, first-start creation of an embedded database with its
 * administrator password, cancelling, the password rule, set-up failure, a second running copy, a
 * version that is not a number, and a PostgreSQL server database.
 */
#include "common/program_clock.h"
#include "main/core/security/password_hash.h"
#include "main/core/startup/startup_sequence.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct RecordingUi : cl::StartupUi {
    void showSystemMessage(const QString& headline, const QString& detail) override
    {
        messages << headline;
        details << detail;
    }
    void showNotice(const QString& text) override { notices << text; }
    // Each call counts as one question. The default answer is a valid password, and tests reset it
    // to give up.
    std::optional<QString> askAdministratorPassword() override
    {
        ++passwordQuestions;
        return answer;
    }

    QStringList messages;
    QStringList details;
    QStringList notices;
    int passwordQuestions = 0;
    std::optional<QString> answer = u"admin1"_s;
};

struct RecordingStarter : cl::ProgramStarter {
    // Records only the file name and always reports a successful launch.
    bool startDetached(const QString& program, const QStringList&) override
    {
        started << QFileInfo(program).fileName();
        return true;
    }
    QStringList started;
};

class StartupSequenceTest : public ::testing::Test {
protected:
    // Creates the clini subdirectory before any test writes the configuration file.
    void SetUp() override { QDir(programDir.path()).mkpath(u"clini"_s); }

    void writeIni(const QByteArray& bytes)
    {
        QFile file(cl::ClIni::pathIn(programDir.path()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Writes a small shell script and makes it executable by its owner, so the sequence can find
    // and launch it.
    void placeProgram(const QString& name)
    {
        QFile file(QDir(programDir.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.setPermissions(file.permissions() | QFile::ExeOwner);
    }
    cl::StartupOptions options(const QString& adminPassword = {}) const
    {
        cl::StartupOptions o;
        o.programDir = programDir.path();
        o.lockDir = lockDir.path();
        o.adminPassword = adminPassword;
        o.connectionName = u"startup-test"_s;
        return o;
    }
    // The database is taken after the run, so db stays null when the sequence produced none.
    cl::StartupResult run(cl::StartupSequence& sequence)
    {
        const cl::StartupResult result = sequence.run();
        db = sequence.takeDatabase();
        return result;
    }
    // Resets the program clock offset so that no test leaks a shifted clock into the next.
    void TearDown() override { cl::ProgramClock::setOffsetMs(0); }

    QTemporaryDir programDir;
    QTemporaryDir lockDir;
    RecordingUi ui;
    RecordingStarter starter;
    std::unique_ptr<cl::Database> db;
};

const QString kHeadline = u"数据库连接错误！"_s;

TEST_F(StartupSequenceTest, ConfigurationWithoutOdbcSectionLeadsToDblink)
{
    writeIni("[defaultset]\ncommport=COM3\n");
    placeProgram(u"dblink"_s);
    cl::StartupSequence sequence(options(), ui, starter);
    EXPECT_EQ(run(sequence), cl::StartupResult::ConnectionFailed);
    EXPECT_EQ(ui.messages, QStringList{kHeadline});
    EXPECT_TRUE(ui.details.value(0).startsWith(u"您没有正确连接数据库"_s));
    // A configuration without an odbc section starts dblink after the failure message.
    EXPECT_EQ(starter.started, QStringList{u"dblink"_s});
    EXPECT_FALSE(db);
}

TEST_F(StartupSequenceTest, ConnectionFailureWithoutDblinkJustEnds)
{
    cl::StartupSequence sequence(options(), ui, starter);
    EXPECT_EQ(run(sequence), cl::StartupResult::ConnectionFailed);
    EXPECT_EQ(ui.messages, QStringList{kHeadline});
    EXPECT_TRUE(starter.started.isEmpty());
}

// Whatever the file holds, start-up never crashes: it reaches a connection or the failure path.
TEST_F(StartupSequenceTest, DamagedConfigurationFilesNeverCrash)
{
    // The array holds embedded NUL bytes. sizeof minus one drops only the terminator, and
    // fromRawData keeps the NULs.
    static const char kBinary[] = "\x00\x01\xff\xfe[odbc\x00]\nservername";
    // The files are empty, binary, an unclosed header, repeated keys and sections, and 100000
    // opening brackets.
    const QByteArray files[] = {
        QByteArray(),
        QByteArray::fromRawData(kBinary, sizeof(kBinary) - 1),
        "[odbc\nbackend=sqlite\n",
        "[odbc]\nservername=1\nservername=2\n[odbc]\nusername=x\n",
        QByteArray(100000, '['),
    };
    for (const QByteArray& bytes : files) {
        writeIni(bytes);
        RecordingUi localUi;
        cl::StartupSequence sequence(options(), localUi, starter);
        EXPECT_EQ(sequence.run(), cl::StartupResult::ConnectionFailed);
        EXPECT_EQ(localUi.messages, QStringList{kHeadline});
    }
}

TEST_F(StartupSequenceTest, EmbeddedDefaultCreatesTheDatabaseOnFirstStart)
{
    // Uses CRLF line ends and an empty version entry.
    writeIni("[odbc]\r\nbackend=sqlite\r\ndatabasename=shop\r\n[updata_sql]\r\nversion=\r\n");
    placeProgram(u"update"_s);
    {
        cl::StartupSequence sequence(options(), ui, starter);
        ASSERT_EQ(run(sequence), cl::StartupResult::Ready);
    }
    EXPECT_EQ(ui.passwordQuestions, 1);
    EXPECT_TRUE(ui.messages.isEmpty());
    // The update program is launched once the new database is ready.
    EXPECT_EQ(starter.started, QStringList{u"update"_s});
    EXPECT_TRUE(QFile::exists(QDir(programDir.path()).filePath(u"data/shop.db"_s)));
    EXPECT_TRUE(cl::verifyPasswordHash(
        db->scalar(u"SELECT pwd FROM worker WHERE workerid = 'WK888'"_s).toString(), u"admin1"_s));
    // The workstation's file mirrors the version of the database it joined.
    EXPECT_EQ(cl::ClIni::load(programDir.path()).schemaVersionText(), u"61"_s);

    // The second start finds the database and asks nothing.
    db.reset();
    // The first sequence is destroyed and db reset before the second start, because a live first
    // copy makes a later one report AlreadyRunning.
    RecordingUi second;
    cl::StartupSequence again(options(), second, starter);
    ASSERT_EQ(run(again), cl::StartupResult::Ready);
    EXPECT_EQ(second.passwordQuestions, 0);
}

TEST_F(StartupSequenceTest, PasswordFromTheCommandLineAsksNothing)
{
    writeIni("[odbc]\nbackend=sqlite\n");
    cl::StartupSequence sequence(options(u"cmdline-pw"_s), ui, starter);
    ASSERT_EQ(run(sequence), cl::StartupResult::Ready);
    EXPECT_EQ(ui.passwordQuestions, 0);
    EXPECT_TRUE(cl::verifyPasswordHash(
        db->scalar(u"SELECT pwd FROM worker WHERE workerid = 'WK888'"_s).toString(), u"cmdline-pw"_s));
}

// Giving up on the new database removes what this start made, and only that.
TEST_F(StartupSequenceTest, CancellingRemovesOnlyTheFileThisStartMade)
{
    writeIni("[odbc]\nbackend=sqlite\ndatabasename=shop\n");
    const QString file = QDir(programDir.path()).filePath(u"data/shop.db"_s);
    // Without an answer, the password question counts as giving up.
    ui.answer.reset();
    {
        cl::StartupSequence sequence(options(), ui, starter);
        EXPECT_EQ(run(sequence), cl::StartupResult::Cancelled);
    }
    // No database file and no -wal or -shm companion may remain.
    for (const QString& suffix : {QString(), u"-wal"_s, u"-shm"_s})
        EXPECT_FALSE(QFile::exists(file + suffix)) << suffix.toStdString();

    // A file that was there before the start holds someone's data, even without our tables.
    {
        cl::ConnectionSettings s = cl::ClIni::load(programDir.path()).connection();
        cl::Database other(s, programDir.path(), u"other"_s, cl::Database::Open::CreateIfMissing);
        other.execute(u"CREATE TABLE notes (line TEXT)"_s);
        other.execute(u"INSERT INTO notes VALUES ('keep me')"_s);
    }
    {
        cl::StartupSequence sequence(options(), ui, starter);
        EXPECT_EQ(run(sequence), cl::StartupResult::Cancelled);
    }
    ASSERT_TRUE(QFile::exists(file));
    cl::ConnectionSettings s = cl::ClIni::load(programDir.path()).connection();
    cl::Database reopened(s, programDir.path(), u"reopened"_s);
    EXPECT_EQ(reopened.scalar(u"SELECT line FROM notes"_s).toString(), u"keep me"_s);
}

TEST_F(StartupSequenceTest, AdministratorPasswordOutsideTheRuleMakesNoDatabase)
{
    writeIni("[odbc]\nbackend=sqlite\ndatabasename=shop\n");
    // Five characters and sixty-five both fall outside the six-to-sixty-four rule. No database
    // file is made for either.
    for (const QString& password : {u"short"_s, QString(65, u'x')}) {
        RecordingUi localUi;
        cl::StartupSequence sequence(options(password), localUi, starter);
        EXPECT_EQ(run(sequence), cl::StartupResult::Cancelled);
        EXPECT_EQ(localUi.messages, QStringList{u"管理员密码不符合要求！"_s});
        EXPECT_TRUE(localUi.details.value(0).startsWith(u"密码须为6到64个字符"_s));
        EXPECT_FALSE(QFile::exists(QDir(programDir.path()).filePath(u"data/shop.db"_s)));
    }
}

TEST_F(StartupSequenceTest, DatabaseThatCannotBeSetUpSaysWhy)
{
    writeIni("[odbc]\nbackend=sqlite\ndatabasename=shop\n");
    // An unrelated table named like one of ours makes the set-up fail half-way.
    {
        QDir(programDir.path()).mkpath(u"data"_s);
        cl::ConnectionSettings s = cl::ClIni::load(programDir.path()).connection();
        cl::Database foreign(s, programDir.path(), u"foreign"_s, cl::Database::Open::CreateIfMissing);
        // Creates a journal table of a different shape beforehand.
        foreign.execute(u"CREATE TABLE journal (x INTEGER)"_s);
    }
    cl::StartupSequence sequence(options(u"pw-admin"_s), ui, starter);
    EXPECT_EQ(run(sequence), cl::StartupResult::ConnectionFailed);
    EXPECT_EQ(ui.messages, QStringList{u"数据库建立失败！"_s});
    // A failed set-up launches no update program.
    EXPECT_TRUE(starter.started.isEmpty());
}

TEST_F(StartupSequenceTest, SecondCopyIsRefused)
{
    writeIni("[odbc]\nbackend=sqlite\n");
    cl::StartupSequence first(options(u"pw-admin"_s), ui, starter);
    ASSERT_EQ(run(first), cl::StartupResult::Ready);

    RecordingUi secondUi;
    cl::StartupSequence second(options(u"pw-admin"_s), secondUi, starter);
    // A live first copy makes the second one stop with a notice instead of a message.
    EXPECT_EQ(second.run(), cl::StartupResult::AlreadyRunning);
    EXPECT_EQ(secondUi.notices, QStringList{u"程序已经运行!"_s});
    EXPECT_TRUE(secondUi.messages.isEmpty());
}

TEST_F(StartupSequenceTest, VersionThatIsNotANumberIsReportedAndStartGoesOn)
{
    writeIni("[odbc]\nbackend=sqlite\n[updata_sql]\nversion=4x\n");
    cl::StartupSequence sequence(options(u"pw-admin"_s), ui, starter);
    EXPECT_EQ(run(sequence), cl::StartupResult::Ready);
    // A non-numeric version gives one message naming the bad text, and start-up still reaches
    // Ready.
    EXPECT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.details.value(0).contains(u"4x"_s));
}

TEST_F(StartupSequenceTest, ServerDatabaseMustExistAndIsUsedWhenItDoes)
{
    // Skips when no PostgreSQL test server is reachable.
    if (cl::test::skipWithoutServer(cl::Backend::Postgres)) GTEST_SKIP() << "no PostgreSQL test server";
    cl::test::ScratchDatabase scratch(cl::Backend::Postgres);
    const cl::ConnectionSettings s = scratch.settings();
    const QByteArray odbc =
        u"[odbc]\nbackend=postgresql\nservername=%1\nusername=%2\npwd=\ndatabasename=%3\n"_s
            .arg(s.serverName, s.userName, s.databaseName)
            .toUtf8();
    writeIni(odbc);
    {
        cl::StartupSequence sequence(options(u"pgadmin"_s), ui, starter);
        ASSERT_EQ(run(sequence), cl::StartupResult::Ready);
        EXPECT_EQ(db->backend(), cl::Backend::Postgres);
        EXPECT_EQ(db->scalar(u"SELECT workername FROM worker WHERE workerid = 'WK888'"_s).toString(),
                  u"管理员"_s);
        db.reset();
    }
    // Pointing at a database name that does not exist makes start-up fail instead of creating that
    // database.
    writeIni(QByteArray(odbc).replace(s.databaseName.toUtf8(), "no_such_database"));
    RecordingUi failing;
    cl::StartupSequence sequence(options(), failing, starter);
    EXPECT_EQ(run(sequence), cl::StartupResult::ConnectionFailed);
    EXPECT_EQ(failing.messages, QStringList{kHeadline});
}

} // namespace
