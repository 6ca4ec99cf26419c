/*
 * Tests the backup engine against both database backends. The fixture creates a scratch database
 * of this system with a probe table and records its fingerprint. It also offers helpers to change
 * data, name fresh target databases, count staging leftovers and drop extra PostgreSQL databases.
 * The tests back up into a temporary folder and restore either in place or into a new database.
 * Comparing fingerprints shows that a restore reproduces the data and that a refused one changes
 * nothing. Two plain tests cover backup rotation and database name checks.
 */
#include "backup/backup_engine.h"
#include "backup/backup_error.h"
#include "backup/pg_tools.h"
#include "common/database_name.h"
#include "common/server_catalog.h"
#include "main/core/schema/new_database.h"
#include "tests/backup/database_fingerprint.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace cl::test {

namespace {

// The message expected when a file is not a backup of this system; some cases below must produce
// exactly it.
const QString kForeign = u"所选文件不是本系统的数据库备份文件"_s;
// A fixed backup time, so the timestamp in the backup file name is predictable.
const QDateTime kMonday(QDate(2026, 12, 7), QTime(21, 30, 0));

// A missing or unreadable file gives an empty array, which compares unequal to any non-empty
// content.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // ASSERT_TRUE in a void helper returns only from this helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A database of this system with rows of every kind of value.
class BackupEngineTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        // When skipWithoutServer reports true the test is skipped before anything is made.
        if (skipWithoutServer(GetParam())) GTEST_SKIP() << "no PostgreSQL test server";
        scratch_ = std::make_unique<ScratchDatabase>(GetParam());
        auto db = scratch_->connect(u"setup"_s);
        // Gives the scratch database the schema of this system before the probe table is added.
        createNewDatabase(*db, u"admin-secret-1"_s);
        // Binary columns are BLOB on SQLite and BYTEA on PostgreSQL.
        const QString blob = GetParam() == Backend::Sqlite ? u"BLOB"_s : u"BYTEA"_s;
        db->execute(
            u"CREATE TABLE probe (id INTEGER PRIMARY KEY, name VARCHAR(40), amount NUMERIC(15,2), photo %1)"_s
                .arg(blob));
        // Fifty rows exercise quoting, decimals and binary data. For example, row 3 gets its name
        // with a quoted suffix, amount "21.25" (3 × 7, then .25) and sixteen bytes of value 3.
        for (int i = 1; i <= 50; ++i)
            db->execute(u"INSERT INTO probe (id, name, amount, photo) VALUES (?, ?, ?, ?)"_s,
                        {i, u"客户%1 'quoted'"_s.arg(i), u"%1.25"_s.arg(i * 7), QByteArray(16, char(i))});
        // The fingerprint of the untouched database is what every successful restore must
        // reproduce.
        original_ = DatabaseFingerprint::of(*db);
    }
    void TearDown() override
    {
        // newDatabase records only PostgreSQL names, so only those are dropped here.
        for (const QString& name : extraPgDatabases_)
            dropPg(name);
    }

    ConnectionSettings settings() const { return scratch_->settings(); }
    QString programDir() const { return scratch_->programDir(); }
    QString folder() const { return backups_.path(); }

    DatabaseFingerprint fingerprint(const ConnectionSettings& s)
    {
        // A connection of its own is opened for each fingerprint and goes out of scope when the
        // function returns.
        Database db(s, programDir(), u"fingerprint"_s);
        return DatabaseFingerprint::of(db);
    }
    DatabaseFingerprint fingerprint() { return fingerprint(settings()); }

    void changeData()
    {
        auto db = scratch_->connect(u"change"_s);
        // Deletes rows 41 to 50 and renames row 1, so the fingerprint differs from the original
        // and a restore must undo both.
        db->execute(u"DELETE FROM probe WHERE id > 40"_s);
        db->execute(u"UPDATE probe SET name = ? WHERE id = 1"_s, {u"改过"_s});
    }

    // Settings of a database that does not exist yet, on the same server or in the same folder.
    ConnectionSettings newDatabase()
    {
        ConnectionSettings s = settings();
        // A random suffix keeps names apart across runs and across tests restoring at the same
        // time; PostgreSQL names are kept so TearDown can drop them.
        s.databaseName = u"restored_%1"_s.arg(QRandomGenerator::global()->generate());
        if (GetParam() == Backend::Postgres) extraPgDatabases_ << s.databaseName;
        return s;
    }

    // A sound backup-like file of a database that is not this system's.
    static QString backupFileOfForeign(const ScratchDatabase& other, const QString& folder)
    {
        const QString file = QDir(folder).filePath(u"foreign"_s);
        // A SQLite database is copied as its file; a PostgreSQL one is dumped with pg_tools,
        // giving a sound file of a database without this system's schema.
        if (other.settings().backend == Backend::Sqlite)
            QFile::copy(other.settings().sqliteFile(other.programDir()), file);
        else
            pg_tools::dump(other.settings(), file);
        return file;
    }

    int stagingDatabasesLeft()
    {
        // On SQLite, hidden files named ".restore-*" beside the database file count as staging
        // leftovers.
        if (GetParam() == Backend::Sqlite)
            return int(QDir(QFileInfo(settings().sqliteFile(programDir())).absolutePath())
                           .entryList({u".restore-*"_s}, QDir::Files | QDir::Hidden)
                           .size());
        // On PostgreSQL the count is taken from the maintenance database, whose catalog lists
        // every database on the server.
        ConnectionSettings maintenance = settings();
        maintenance.databaseName = u"postgres"_s;
        Database server(maintenance, {}, u"staging-count"_s);
        // Only the staging names of this test's databases: other tests restore at the same time.
        int left = 0;
        for (const QString& name : QStringList{settings().databaseName} + extraPgDatabases_) {
            // Counts databases named with the first 30 characters of a database name in lower
            // case, then "_restore_" or "_old_". The escaped underscores match only a literal "_"
            // in LIKE, so for "shop" only names beginning "shop_restore_" or "shop_old_" count.
            const QString prefix = name.left(30).toLower();
            left += server
                        .scalar(u"SELECT COUNT(*) FROM pg_database WHERE datname LIKE ? OR datname LIKE ?"_s,
                                {prefix + u"\\_restore\\_%"_s, prefix + u"\\_old\\_%"_s})
                        .toInt();
        }
        return left;
    }

    void dropPg(const QString& name)
    {
        ConnectionSettings maintenance = settings();
        maintenance.databaseName = u"postgres"_s;
        try {
            Database server(maintenance, {}, u"drop-extra"_s);
            // WITH (FORCE) drops the database even while connections are open; a DbError is
            // swallowed so teardown goes on to every name.
            server.execute(u"DROP DATABASE IF EXISTS "_s + SqlDialect::quoted(name) + u" WITH (FORCE)"_s);
        } catch (const DbError&) {
        }
    }

    std::unique_ptr<ScratchDatabase> scratch_;
    DatabaseFingerprint original_;
    QTemporaryDir backups_;
    // PostgreSQL databases created through newDatabase, dropped in TearDown.
    QStringList extraPgDatabases_;
};

TEST_P(BackupEngineTest, ARestoreReproducesTheDatabaseInPlaceAndAsANewOne)
{
    const BackupOutcome made = backupDatabase(settings(), programDir(), folder(), kMonday);
    // The backup is named after the database, followed by the given time in yyyyMMddHHmmss form.
    EXPECT_EQ(QFileInfo(made.file).fileName(), settings().databaseName + u"20261207213000"_s);
    EXPECT_GT(made.bytes, 0);
    // Only the finished backup is in the folder: no temporary file stays behind.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(made.file).fileName()});

    changeData();
    // Without a real change, the restore below would prove nothing.
    ASSERT_NE(fingerprint(), original_);
    // The copy a killed restore left beside a SQLite database goes with the next restore.
    const QString dataFolder = QFileInfo(settings().sqliteFile(programDir())).absolutePath();
    // The name imitates a partial copy: a dot, the database file name and a ".partial-" suffix
    // with two numbers.
    const QString leftOver =
        QDir(dataFolder)
            .filePath(u"."_s + QFileInfo(settings().sqliteFile(programDir())).fileName() +
                      u".partial-999999999-1"_s);
    if (GetParam() == Backend::Sqlite) writeFile(leftOver, "half a database");
    restoreDatabase(settings(), programDir(), made.file, RestoreTarget::ReplaceExisting);
    // On PostgreSQL this file was never written, so the check holds there without a restore's
    // help.
    EXPECT_FALSE(QFileInfo::exists(leftOver));
    const DatabaseFingerprint restored = fingerprint();
    // Relations, indexes and table contents are compared one by one, and the probe table is
    // required to be among the tables.
    EXPECT_EQ(restored.relations, original_.relations);
    EXPECT_EQ(restored.indexes, original_.indexes);
    EXPECT_EQ(restored.tables, original_.tables);
    EXPECT_TRUE(original_.tables.contains(u"probe"_s));
    EXPECT_TRUE(original_.tables.value(u"probe"_s).startsWith(u"50:"_s));

    const ConnectionSettings fresh = newDatabase();
    // The same backup file also restores into a database that did not exist before.
    restoreDatabase(fresh, programDir(), made.file, RestoreTarget::CreateNew);
    EXPECT_EQ(fingerprint(fresh), original_);
    // A name that exists is no new database, and a missing one cannot be replaced.
    EXPECT_THROW(restoreDatabase(fresh, programDir(), made.file, RestoreTarget::CreateNew), BackupError);
    ConnectionSettings missing = settings();
    missing.databaseName = u"never_made_db"_s;
    EXPECT_THROW(restoreDatabase(missing, programDir(), made.file, RestoreTarget::ReplaceExisting),
                 BackupError);
    // The refused replacement must not have created the missing database as a side effect.
    EXPECT_FALSE(ServerCatalog::databaseExists(missing, programDir()));
    // Neither the successful restores nor the refusals may leave staging databases or files
    // behind.
    EXPECT_EQ(stagingDatabasesLeft(), 0);
}

TEST_P(BackupEngineTest, TruncatedAndForeignFilesAreRefusedAndChangeNothing)
{
    const BackupOutcome made = backupDatabase(settings(), programDir(), folder(), kMonday);
    const QByteArray good = readAll(made.file);

    // A sound backup of a database that is not this system's.
    QTemporaryDir otherDir;
    // A second scratch database; only a notes table is created in it.
    ScratchDatabase other(GetParam());
    {
        other.connect(u"other"_s)->execute(u"CREATE TABLE notes (id INTEGER, text VARCHAR(20))"_s);
    }
    const QString foreignBackup = backupFileOfForeign(other, otherDir.path());

    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"truncated to half", good.left(good.size() / 2)},
        {"truncated to its header", good.left(100)},
        {"text file", QByteArray("backup of 2026-12-07\n")},
        {"empty file", QByteArray()},
        {"backup of another program's database", readAll(foreignBackup)},
    };
    // The data is changed first, so a restore that slipped through would show in the fingerprint.
    changeData();
    const DatabaseFingerprint before = fingerprint();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = QDir(otherDir.path()).filePath(u"chosen"_s);
        // Each case starts from no file before its bytes are written.
        QFile::remove(file);
        writeFile(file, c.bytes);
        try {
            restoreDatabase(settings(), programDir(), file, RestoreTarget::ReplaceExisting);
            ADD_FAILURE() << "restored from a bad file";
        } catch (const BackupError& error) {
            // The refusal may carry any of these four messages; the check only requires a
            // BackupError with one of them.
            EXPECT_TRUE(
                QStringList({kForeign, u"备份文件已损坏"_s, u"备份文件无法读取"_s, u"数据库还原失败"_s})
                    .contains(error.message()))
                << error.message().toStdString();
        }
        EXPECT_EQ(fingerprint(), before);
        const ConnectionSettings fresh = newDatabase();
        // Restoring into a new database must fail as well, leaving neither that database nor a
        // staging copy behind.
        EXPECT_THROW(restoreDatabase(fresh, programDir(), file, RestoreTarget::CreateNew), BackupError);
        EXPECT_FALSE(ServerCatalog::databaseExists(fresh, programDir()));
        EXPECT_EQ(stagingDatabasesLeft(), 0);
    }
    // The foreign backup and the text file name their reason.
    writeFile(QDir(otherDir.path()).filePath(u"text"_s), "not a backup");
    try {
        // checkBackupFile is called directly to get the exact reason, which for the text file and
        // the foreign backup must be kForeign.
        checkBackupFile(GetParam(), QDir(otherDir.path()).filePath(u"text"_s));
        ADD_FAILURE();
    } catch (const BackupError& error) {
        EXPECT_EQ(error.message(), kForeign);
    }
    try {
        checkBackupFile(GetParam(), foreignBackup);
        ADD_FAILURE();
    } catch (const BackupError& error) {
        EXPECT_EQ(error.message(), kForeign);
    }
}

TEST_P(BackupEngineTest, AFailedBackupLeavesTheEarlierBackupOfTheDayIntact)
{
    const BackupOutcome first = backupDatabase(settings(), programDir(), folder(), kMonday);
    const QByteArray firstBytes = readAll(first.file);
    ConnectionSettings gone = settings();
    gone.databaseName = u"no_such_database"_s;
    // Backing up a database that does not exist fails with DbError.
    EXPECT_THROW(backupDatabase(gone, programDir(), folder(), kMonday.addSecs(3600)), DbError);
    // The earlier file keeps its bytes, and no partial file of the failed attempt stays in the
    // folder.
    EXPECT_EQ(readAll(first.file), firstBytes);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(first.file).fileName()});
    // A second good backup of the same day is a file of its own.
    const BackupOutcome second = backupDatabase(settings(), programDir(), folder(), kMonday.addSecs(3600));
    // A later time gives a different timestamp and therefore a different file name.
    EXPECT_NE(second.file, first.file);
    EXPECT_EQ(readAll(first.file), firstBytes);
}

TEST_P(BackupEngineTest, NamesThatAreNotPlainNeverReachAStatement)
{
    // Names with a quote and a statement, an upward path, a leading dash and a space; each must be
    // refused with BackupError by both backup and restore.
    for (const QString& name :
         {u"shop\"; DROP DATABASE postgres; --"_s, u"../shop"_s, u"-shop"_s, u"shop name"_s}) {
        SCOPED_TRACE(name.toStdString());
        ConnectionSettings s = settings();
        s.databaseName = name;
        EXPECT_THROW(backupDatabase(s, programDir(), folder(), kMonday), BackupError);
        EXPECT_THROW(
            restoreDatabase(s, programDir(), QDir(folder()).filePath(u"x"_s), RestoreTarget::CreateNew),
            BackupError);
        if (GetParam() == Backend::Postgres) {
            try {
                // On PostgreSQL, creating such a database directly is refused with a name error as
                // well.
                Database::createServerDatabase(s);
                ADD_FAILURE() << "created";
            } catch (const DbError& error) {
                EXPECT_TRUE(error.message().startsWith(u"数据库名称“"_s)) << error.message().toStdString();
            }
        }
    }
    // No backup file was written for any of the refused names.
    EXPECT_TRUE(QDir(folder()).isEmpty(QDir::Files | QDir::Hidden));
}

TEST_P(BackupEngineTest, CreatingAnExistingDatabaseSaysSoAndAFailureIsNotTakenForIt)
{
    if (GetParam() == Backend::Sqlite) GTEST_SKIP() << "SQLite databases are files";
    try {
        Database::createServerDatabase(settings());
        ADD_FAILURE() << "created twice";
    } catch (const DbError& error) {
        // The exact message names the existing database.
        EXPECT_EQ(error.message(), u"数据库“%1”已经存在"_s.arg(settings().databaseName));
    }
    ConnectionSettings unreachable = settings();
    // Server settings that cannot be reached make creation fail for a reason other than an
    // existing name.
    unreachable.serverName = u"/nonexistent-socket-folder,5"_s;
    unreachable.databaseName = u"brand_new"_s;
    try {
        Database::createServerDatabase(unreachable);
        ADD_FAILURE() << "created without a server";
    } catch (const DbError& error) {
        // A connection failure must not be reported as an existing database.
        EXPECT_FALSE(error.message().contains(u"已经存在"_s)) << error.message().toStdString();
    }
    EXPECT_TRUE(ServerCatalog::databaseExists(settings(), programDir()));
    ConnectionSettings brandNew = settings();
    brandNew.databaseName = u"brand_new"_s;
    // The failed attempt created no database named brand_new.
    EXPECT_FALSE(ServerCatalog::databaseExists(brandNew, programDir()));
}

TEST_P(BackupEngineTest, APostgresRestoreWaitsForOtherConnectionsToClose)
{
    if (GetParam() == Backend::Sqlite) GTEST_SKIP() << "SQLite replaces the file under its own lock";
    const BackupOutcome made = backupDatabase(settings(), programDir(), folder(), kMonday);
    changeData();
    const DatabaseFingerprint before = fingerprint();
    {
        // An open connection from another program stands for a running workstation.
        auto workstation = scratch_->connect(u"workstation"_s);
        try {
            restoreDatabase(settings(), programDir(), made.file, RestoreTarget::ReplaceExisting);
            ADD_FAILURE() << "restored under an open connection";
        } catch (const BackupError& error) {
            EXPECT_EQ(error.message(), u"数据库正在使用中，无法还原：请先关闭所有连接到该数据库的程序"_s);
        }
        // The refused restore leaves the other connection open and usable.
        EXPECT_TRUE(workstation->ping());
    }
    EXPECT_EQ(fingerprint(), before);
    EXPECT_EQ(stagingDatabasesLeft(), 0);
    // Once the connection is closed at the end of the block above, the same restore succeeds.
    restoreDatabase(settings(), programDir(), made.file, RestoreTarget::ReplaceExisting);
    EXPECT_EQ(fingerprint(), original_);
}

CL_INSTANTIATE_FOR_BACKENDS(BackupEngineTest);

TEST(BackupRotation, KeepsTheNewestOfTheLastDaysAndMonths)
{
    // Each entry's path is its stamp, and its time is parsed from that stamp.
    const auto at = [](const char* stamp) {
        return BackupFile{QString::fromLatin1(stamp),
                          QDateTime::fromString(QString::fromLatin1(stamp), u"yyyyMMddHHmmss"_s)};
    };
    const QList<BackupFile> backups = {
        at("20261207210000"), at("20261207090000"), // two on the newest day
        at("20261206210000"), at("20261205210000"), at("20261130210000"),
        at("20261031210000"), at("20261001080000"), at("20260915210000"),
    };
    // Each policy keeps the newest backup of each of the newest days and of each of the newest
    // months, and removes the rest; zero for both removes nothing. Take one day and three months:
    // the newest file stays for its day and month, with the newest file of each of the two months
    // before it. The second file of the newest day, the other two days of that month, the older
    // file of the third month and the file of the fourth month go.
    const struct {
        RotationPolicy policy;
        QStringList removed;
    } cases[] = {
        {{0, 0}, {}},
        {{2, 0},
         {u"20261207090000"_s, u"20261205210000"_s, u"20261130210000"_s, u"20261031210000"_s,
          u"20261001080000"_s, u"20260915210000"_s}},
        {{1, 3},
         {u"20261207090000"_s, u"20261206210000"_s, u"20261205210000"_s, u"20261001080000"_s,
          u"20260915210000"_s}},
        {{3, 12}, {u"20261207090000"_s, u"20261001080000"_s}},
    };
    for (const auto& c : cases) {
        QStringList removed;
        for (const BackupFile& file : backup_files::toRemove(backups, c.policy))
            removed << file.path;
        // Both lists are sorted, so the order in which toRemove returns files does not matter.
        removed.sort();
        QStringList expected = c.removed;
        expected.sort();
        EXPECT_EQ(removed, expected) << c.policy.days << " days, " << c.policy.months << " months";
    }
}

TEST(DatabaseNames, OnlyPlainNamesAreAccepted)
{
    // For PostgreSQL, plain names of ASCII letters, digits and underscores, not starting with a
    // digit, pass. Quotes, spaces, dots, a leading dash, Chinese characters, an empty name and 64
    // letters are all refused.
    for (const QString& good : {u"shop"_s, u"cl_shop_2026"_s, u"_x"_s})
        EXPECT_FALSE(databaseNameProblem(good, Backend::Postgres)) << good.toStdString();
    // SQLite accepts a dot, as in a file name, but not a path leading upward.
    EXPECT_FALSE(databaseNameProblem(u"shop.db"_s, Backend::Sqlite));
    for (const QString& bad : {u""_s, u"2shop"_s, u"shop.db"_s, u"a\"b"_s, u"a'b"_s, u"a b"_s, u"汽修"_s,
                               u"-d"_s, QString(64, u'a')})
        EXPECT_TRUE(databaseNameProblem(bad, Backend::Postgres)) << bad.toStdString();
    EXPECT_TRUE(databaseNameProblem(u"../shop.db"_s, Backend::Sqlite));
}

} // namespace

} // namespace cl::test
