#include "backup/backup_engine.h"
#include "backup/backup_error.h"
#include "backup/scheduled_backup.h"
#include "main/core/schema/new_database.h"
#include "tests/support/test_database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <iostream>
#include <limits>

using namespace Qt::StringLiterals;

namespace cl::test {

namespace {

QByteArray hashOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

// A database of this system with a few megabytes of rows, and the backup program's folder
// (clbackup beside it) with settings that name it.
class BackupProgramTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        if (skipWithoutServer(GetParam())) GTEST_SKIP() << "no PostgreSQL test server";
        scratch_ = std::make_unique<ScratchDatabase>(GetParam());
        {
            auto db = scratch_->connect(u"setup"_s);
            createNewDatabase(*db, u"admin-secret-1"_s);
            db->execute(u"CREATE TABLE bulk (id INTEGER, payload VARCHAR(200))"_s);
            db->execute(
                GetParam() == Backend::Sqlite
                    ? u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
                      u"INSERT INTO bulk SELECT i, hex(randomblob(60)) FROM n"_s
                    : u"INSERT INTO bulk SELECT i, md5(i::text) || md5((i * 7)::text) || md5((i * 13)::text) "
                      u"FROM generate_series(1, 60000) AS i"_s);
        }
        programDir_ = QDir(scratch_->programDir()).filePath(u"clbackup"_s);
        QDir().mkpath(programDir_);
        BackupSettings s;
        s.connection = scratch_->settings();
        if (GetParam() == Backend::Sqlite)
            s.connection.dataPath = QFileInfo(s.connection.sqliteFile(scratch_->programDir())).absolutePath();
        s.folder = backups_.path();
        s.rotation = {0, 0}; // keep every backup: the test looks at each one
        ASSERT_TRUE(s.save(programDir_));
    }

    std::unique_ptr<ScratchDatabase> scratch_;
    QString programDir_;
    QTemporaryDir backups_;
};

TEST_P(BackupProgramTest, TheScheduleCatchesUpOnceAfterTheComputerWasOffAndKeepsItsDueTime)
{
    ScheduledBackup backup(programDir_);
    BackupSettings s = backup.settings();
    s.schedule = {BackupSchedule::Kind::Daily, 0, 2, 0, 0};
    ASSERT_TRUE(backup.apply(s, QDateTime(QDate(2026, 12, 7), QTime(10, 0))));
    EXPECT_EQ(backup.settings().nextDue, QDateTime(QDate(2026, 12, 8), QTime(2, 0)));

    EXPECT_FALSE(backup.tick(QDateTime(QDate(2026, 12, 8), QTime(1, 59, 59))));
    // Three nights missed: one backup when the program runs again, none for each night missed.
    const auto run = backup.tick(QDateTime(QDate(2026, 12, 11), QTime(8, 30, 12)));
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->ok) << run->message.toStdString();
    EXPECT_EQ(QFileInfo(run->file).fileName(), scratch_->settings().databaseName + u"20261211083012"_s);
    EXPECT_FALSE(backup.tick(QDateTime(QDate(2026, 12, 11), QTime(8, 30, 13))));
    // The due time lives in the settings file: a restarted program knows it.
    EXPECT_EQ(ScheduledBackup(programDir_).settings().nextDue, QDateTime(QDate(2026, 12, 12), QTime(2, 0)));
    EXPECT_EQ(backup_files::list(backups_.path(), scratch_->settings().databaseName).size(), 1);
}

TEST_P(BackupProgramTest, KillingTheBackupLeavesTheEarlierOnesIntactAndTheNextRunSucceeds)
{
    const QString program = QDir(programDir_).filePath(u"Backup"_s);
    ASSERT_TRUE(QFile::copy(QStringLiteral(CL_BACKUP_PROGRAM), program));
    // The fastest whole run seen so far: a slow first run (a busy machine) would otherwise put
    // most kill times after the end of the later, faster runs.
    qint64 oneRunMs = std::numeric_limits<qint64>::max();
    const auto runOnce = [&program, &oneRunMs](int killAfterMs) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        // Each backup gets a second of its own, so names never collide.
        QThread::msleep(1000 - QTime::currentTime().msec());
        QElapsedTimer timer;
        timer.start();
        process.start(program, {u"--backup-now"_s});
        if (!process.waitForStarted(10000)) return -2;
        if (killAfterMs >= 0 && !process.waitForFinished(killAfterMs)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        process.waitForFinished(120000);
        if (process.exitStatus() != QProcess::NormalExit) return -1;
        oneRunMs = qMin(oneRunMs, timer.elapsed());
        return process.exitCode();
    };

    ASSERT_EQ(runOnce(-1), 0);
    const QString name = scratch_->settings().databaseName;

    int killedMidway = 0;
    for (int trial = 0; trial < 10; ++trial) {
        SCOPED_TRACE(trial);
        QMap<QString, QByteArray> before;
        for (const BackupFile& file : backup_files::list(backups_.path(), name))
            before.insert(file.path, hashOf(file.path));
        // The first trial is killed a third of the way in; the others at random.
        const int killAt = trial == 0
                               ? int(oneRunMs / 3)
                               : int(QRandomGenerator::global()->bounded(qint64(oneRunMs * 12 / 10) + 1));
        if (runOnce(killAt) == -1) ++killedMidway;
        // Every earlier backup is untouched, and whatever stands under a backup's name is whole.
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(hashOf(it.key()), it.value()) << it.key().toStdString();
        for (const BackupFile& file : backup_files::list(backups_.path(), name))
            EXPECT_NO_THROW(checkBackupFile(GetParam(), file.path)) << file.path.toStdString();
        ASSERT_EQ(runOnce(-1), 0);
    }
    // Left-overs of killed runs are cleared by the next run.
    EXPECT_TRUE(QDir(backups_.path()).entryList({u".*partial*"_s}, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_GE(killedMidway, 1);
    std::cout << "[ figure ] " << (GetParam() == Backend::Sqlite ? "SQLite" : "PostgreSQL")
              << ": one backup of "
              << QFileInfo(backup_files::list(backups_.path(), name).first().path).size() / 1024
              << " KiB took " << oneRunMs << " ms as a process; " << killedMidway
              << " of 10 runs killed before they ended" << std::endl;
}

CL_INSTANTIATE_FOR_BACKENDS(BackupProgramTest);

} // namespace

} // namespace cl::test
