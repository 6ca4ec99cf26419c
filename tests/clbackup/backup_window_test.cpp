/*
 * Drives the backup program's window, Tfrm_backup, through its named child widgets over a scratch
 * database of each backend. The prompter is replaced by lambdas that record each message in told
 * and answer yes to every question, and the window's clock reads the fixture's now, so a test
 * moves time by assigning it. Tests type settings, press buttons, wait for the backup to end, then
 * check the settings file, the autostart entry, the history table and the backups folder.
 */
#include "backup/backup_files.h"
#include "backup/backup_settings.h"
#include "clbackup/tfrm_backup.h"
#include "main/core/schema/new_database.h"
#include "tests/support/test_database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace cl::test {

namespace {

// The backup program's window over a database of this system; its folder is clbackup beside the
// database's programs, and its clock is the test's.
class BackupWindowTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // DatabaseTest::SetUp may skip a backend without a test server; nothing else runs then.
        if (IsSkipped()) return;
        createNewDatabase(db(), u"admin-secret-1"_s);
        programDir_ = QDir(scratch().programDir()).filePath(u"clbackup"_s);
        QDir().mkpath(programDir_);
        // Autostart entries written on save go into config_ instead of the user's configuration
        // folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
        Prompter prompter;
        prompter.inform = [this](const QString&, const QString& text) { told << text; };
        // Only a warning's first line is kept, so tests compare against its headline whatever
        // detail follows.
        prompter.warn = [this](const QString&, const QString& text) { told << text.section(u'\n', 0, 0); };
        prompter.ask = [this](const QString&, const QString& question) {
            told << question;
            return true;
        };
        // The clock lambda captures this, so each call reads the current now rather than a copy
        // taken here.
        window = std::make_unique<Tfrm_backup>(programDir_, prompter, [this] { return now; });
    }
    void TearDown() override
    {
        // The window is destroyed before the environment is restored and the database fixture is
        // torn down.
        window.reset();
        qunsetenv("XDG_CONFIG_HOME");
        DatabaseTest::TearDown();
    }

    // findChild matches by objectName, so the names given here must match the window's widget
    // names exactly.
    template <typename T> T* field(const QString& name) { return window->findChild<T*>(name); }
    void click(const QString& name) { field<QPushButton>(name)->click(); }

    // Fills the fields with the scratch database's settings.
    void typeConnection(const QString& databaseName)
    {
        const ConnectionSettings s = scratch().settings();
        auto* backend = field<QComboBox>(u"backend"_s);
        // The backend combo keeps the Backend value as item data, so findData picks the row by
        // enum rather than by label.
        backend->setCurrentIndex(backend->findData(int(s.backend)));
        field<QLineEdit>(u"server"_s)->setText(s.serverName);
        field<QComboBox>(u"database"_s)->setCurrentText(databaseName);
        field<QLineEdit>(u"user"_s)->setText(s.userName);
        // The typed password differs from the scratch settings, so a later load shows that the
        // saved password came from this field.
        field<QLineEdit>(u"password"_s)->setText(u"typed-secret"_s);
        field<QLineEdit>(u"folder"_s)->setText(backups_.path());
    }

    QString programDir_;
    QTemporaryDir config_;
    QTemporaryDir backups_;
    QDateTime now{QDate(2026, 12, 7), QTime(10, 0)};
    QStringList told;
    std::unique_ptr<Tfrm_backup> window;
};

TEST_P(BackupWindowTest, SavesOnlySettingsThatReachADatabaseOfThisSystem)
{
    EXPECT_EQ(field<QLineEdit>(u"password"_s)->echoMode(), QLineEdit::Password);
    // A database name that does not exist fails the connection, so the save is refused with one
    // message and no settings file.
    typeConnection(u"no_such_database"_s);
    click(u"save"_s);
    EXPECT_EQ(told, QStringList{u"数据库联接没有成功，所以不能保存！"_s});
    EXPECT_FALSE(QFile::exists(BackupSettings::pathIn(programDir_)));

    // A database that is not this system's, reached with working settings.
    ScratchDatabase other(GetParam());
    other.connect(u"other"_s)->execute(u"CREATE TABLE notes (id INTEGER)"_s);
    // The check for a database that is not this system's is only exercised on PostgreSQL here.
    if (GetParam() == Backend::Postgres) {
        told.clear();
        typeConnection(other.settings().databaseName);
        click(u"save"_s);
        EXPECT_EQ(told, QStringList{u"本数据库不是澄岚软件数据库！不能自动备份"_s});
        EXPECT_FALSE(QFile::exists(BackupSettings::pathIn(programDir_)));
    }

    told.clear();
    typeConnection(scratch().settings().databaseName);
    field<QCheckBox>(u"runAtLogin"_s)->setChecked(true);
    click(u"save"_s);
    EXPECT_TRUE(told.isEmpty()) << told.join(u" | "_s).toStdString();
    const BackupSettings saved = BackupSettings::load(programDir_);
    EXPECT_EQ(saved.connection.databaseName, scratch().settings().databaseName);
    EXPECT_EQ(saved.connection.password, u"typed-secret"_s);
    EXPECT_TRUE(saved.runAtLogin);
    const QFile file(BackupSettings::pathIn(programDir_));
    // The saved file has no read bit for group or other.
    EXPECT_FALSE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // Ticking runAtLogin writes the autostart entry on save; unticking it and saving removes the
    // entry.
    EXPECT_TRUE(QFile::exists(QDir(config_.path()).filePath(u"autostart/BackupDatabase.desktop"_s)));
    field<QCheckBox>(u"runAtLogin"_s)->setChecked(false);
    click(u"save"_s);
    EXPECT_FALSE(QFile::exists(QDir(config_.path()).filePath(u"autostart/BackupDatabase.desktop"_s)));
}

TEST_P(BackupWindowTest, BacksUpByHandAndWhenTheScheduleIsDueAndListsTheBackups)
{
    typeConnection(scratch().settings().databaseName);
    click(u"save"_s);
    ASSERT_TRUE(told.isEmpty()) << told.join(u" | "_s).toStdString();

    click(u"backupNow"_s);
    // waitForBackup blocks until the started backup has ended, so history and told are settled
    // before they are checked.
    window->waitForBackup();
    EXPECT_TRUE(told.isEmpty()) << told.join(u" | "_s).toStdString();
    ASSERT_EQ(window->history()->rowCount(), 1);
    // The history shows the window's clock time, not the real time.
    EXPECT_EQ(window->history()->item(0, 0)->text(), u"2026-12-07 10:00:00"_s);

    // Daily at 02:00; the computer is off until 09:15 the next day: one backup then.
    window->editSchedule({BackupSchedule::Kind::Daily, 0, 2, 0, 0});
    // editSchedule stores the first due time at once: from 10:00, a daily 02:00 schedule is due at
    // 02:00 the next day.
    EXPECT_EQ(BackupSettings::load(programDir_).nextDue, QDateTime(QDate(2026, 12, 8), QTime(2, 0)));
    now = QDateTime(QDate(2026, 12, 8), QTime(1, 59, 59));
    window->checkSchedule();
    window->waitForBackup();
    // One second before the due time checkSchedule starts no backup.
    EXPECT_EQ(window->history()->rowCount(), 1);
    now = QDateTime(QDate(2026, 12, 8), QTime(9, 15, 3));
    window->checkSchedule();
    window->waitForBackup();
    EXPECT_EQ(window->history()->rowCount(), 2);
    // The newest backup sits in row 0.
    EXPECT_EQ(window->history()->item(0, 0)->text(), u"2026-12-08 09:15:03"_s);
    EXPECT_EQ(BackupSettings::load(programDir_).nextDue, QDateTime(QDate(2026, 12, 9), QTime(2, 0)));
    window->checkSchedule();
    window->waitForBackup();
    // Checking again at the same time starts nothing, because the due time has already moved on.
    EXPECT_EQ(window->history()->rowCount(), 2);
    EXPECT_TRUE(window->statusText().startsWith(u"下次定时备份：2026-12-09 02:00:00"_s))
        << window->statusText().toStdString();

    // A backup that fails says so and changes none of the backups.
    field<QLineEdit>(u"folder"_s)->setText(u"/proc/no-backups-here"_s);
    click(u"save"_s);
    told.clear();
    click(u"backupNow"_s);
    window->waitForBackup();
    EXPECT_EQ(told, QStringList{u"备份失败！"_s});
    EXPECT_EQ(backup_files::list(backups_.path(), scratch().settings().databaseName).size(), 2);
}

CL_INSTANTIATE_FOR_BACKENDS(BackupWindowTest);

} // namespace

} // namespace cl::test
