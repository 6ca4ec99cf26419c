/*
 * Checks, without a database, the time rules and files of the backup program: when each schedule
 * kind next fires, how ScheduleClock keeps one due time that fires once however late it is checked
 * and then moves on to the next regular time, how BackupSettings write and read their file and
 * fall back to the main program's connection when they have none, and how AutostartEntry writes
 * and removes a desktop autostart file. Each test makes its own temporary folder, so no test
 * depends on another's state.
 */
#include "backup/autostart_entry.h"
#include "backup/backup_schedule.h"
#include "backup/backup_settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Parses the tests' fixed "date time" text; a text that does not match the pattern would give an
// invalid QDateTime.
QDateTime at(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), u"yyyy-MM-dd HH:mm:ss"_s);
}

// Builds a schedule in the field order of BackupSchedule (kind, minute, hour, weekday, day of
// month); parts a kind does not use default to 0.
BackupSchedule schedule(BackupSchedule::Kind kind, int minute, int hour = 0, int weekday = 0,
                        int monthDay = 0)
{
    return {kind, minute, hour, weekday, monthDay};
}

TEST(BackupSchedule, NextTimeOfEachKind)
{
    using K = BackupSchedule::Kind;
    // Cases whose start equals a firing time show that nextAfter is strictly later: an hourly :30
    // schedule asked at 10:30:00 gives 11:30:00, and one asked at 23:45 on the year's last day
    // rolls over midnight and the year to 00:30.
    const struct {
        BackupSchedule schedule;
        const char* after;
        const char* next; // empty: never
    } cases[] = {
        {schedule(K::None, 0), "2026-12-07 10:00:00", ""},
        {schedule(K::Hourly, 30), "2026-12-07 10:29:59", "2026-12-07 10:30:00"},
        {schedule(K::Hourly, 30), "2026-12-07 10:30:00", "2026-12-07 11:30:00"},
        {schedule(K::Hourly, 30), "2026-12-31 23:45:00", "2027-01-01 00:30:00"},
        {schedule(K::Daily, 15, 2), "2026-12-07 01:00:00", "2026-12-07 02:15:00"},
        {schedule(K::Daily, 15, 2), "2026-12-07 02:15:00", "2026-12-08 02:15:00"},
        // Weekday 0 is Sunday: 2026-12-13 is one.
        {schedule(K::Weekly, 0, 22, 0), "2026-12-07 10:00:00", "2026-12-13 22:00:00"},
        {schedule(K::Weekly, 0, 22, 0), "2026-12-13 22:00:00", "2026-12-20 22:00:00"},
        {schedule(K::Weekly, 0, 22, 6), "2026-12-13 22:00:00", "2026-12-19 22:00:00"},
        // Day 31 skips the months without one.
        {schedule(K::Monthly, 0, 23, 0, 31), "2026-10-31 23:00:00", "2026-12-31 23:00:00"},
        {schedule(K::Monthly, 0, 23, 0, 29), "2027-01-30 00:00:00", "2027-03-29 23:00:00"},
        {schedule(K::Monthly, 0, 23, 0, 0), "2026-12-07 10:00:00", ""},
    };
    // A monthly schedule with day 0 never fires, like kind None; day 29 asked from late January
    // passes over a February without a 29th and lands on March 29.
    for (const auto& c : cases) {
        const QDateTime next = c.schedule.nextAfter(at(c.after));
        // An invalid result becomes an empty QString so one comparison covers both "never" and a
        // time; the message names the kind and start so a failing row can be found.
        EXPECT_EQ(next.isValid() ? next.toString(u"yyyy-MM-dd HH:mm:ss"_s) : QString(),
                  QString::fromLatin1(c.next))
            << "kind " << int(c.schedule.kind) << " after " << c.after;
    }
}

TEST(BackupSchedule, FiresWhenTheDueTimeHasPassedEvenIfTheMinuteWasMissed)
{
    using K = BackupSchedule::Kind;
    // startingAt computes the first due time after the start: from 10:00 with a daily 02:00
    // schedule, that is 02:00 the next morning.
    ScheduleClock clock = ScheduleClock::startingAt(schedule(K::Daily, 0, 2), at("2026-12-07 10:00:00"));
    EXPECT_EQ(clock.due(), at("2026-12-08 02:00:00"));
    EXPECT_FALSE(clock.isDue(at("2026-12-08 01:59:59")));
    // A busy machine checks seven seconds late: the backup still runs.
    EXPECT_TRUE(clock.isDue(at("2026-12-08 02:00:07")));
    // The computer was off for three days: one catch-up, then the next regular time.
    EXPECT_TRUE(clock.isDue(at("2026-12-11 08:30:00")));
    // The next due time is counted from the run, not from the old due time: a run three days late
    // gives 02:00 of the following night, not a backlog of the missed nights.
    clock.ranAt(at("2026-12-11 08:30:00"));
    EXPECT_EQ(clock.due(), at("2026-12-12 02:00:00"));
    // isDue only compares with the stored due time, so 23:00 before the new 02:00 stays quiet.
    EXPECT_FALSE(clock.isDue(at("2026-12-11 23:00:00")));
    EXPECT_FALSE(ScheduleClock::startingAt(schedule(K::None, 0), at("2026-12-07 10:00:00"))
                     .isDue(at("2030-01-01 00:00:00")));
}

TEST(BackupSettings, PasswordIsKeptInAnOwnerOnlyFileAndEverythingRoundTrips)
{
    QTemporaryDir dir;
    BackupSettings s;
    s.connection.backend = Backend::Postgres;
    s.connection.serverName = u"db-server,5432"_s;
    s.connection.databaseName = u"clshop"_s;
    s.connection.userName = u"backup"_s;
    // The password holds a colon, a semicolon and a backslash, so any separator or escaping in the
    // file format would show in the round trip.
    s.connection.password = u"p:a;s\\s"_s;
    s.folder = u"/srv/backups"_s;
    s.runAtLogin = true;
    s.closeToTray = true;
    s.schedule = {BackupSchedule::Kind::Weekly, 30, 22, 5, 0};
    s.nextDue = at("2026-12-18 22:30:00");
    s.rotation = {7, 24};
    ASSERT_TRUE(s.save(dir.path()));
    QFile file(BackupSettings::pathIn(dir.path()));
    // The mask keeps only group and other read and write bits; an empty result means only the
    // owner may read or write the file.
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                    QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    const BackupSettings read = BackupSettings::load(dir.path());
    EXPECT_EQ(read.connection.password, u"p:a;s\\s"_s);
    EXPECT_EQ(read.connection.serverName, u"db-server,5432"_s);
    EXPECT_EQ(read.folder, u"/srv/backups"_s);
    EXPECT_TRUE(read.runAtLogin);
    EXPECT_TRUE(read.closeToTray);
    // askBeforeQuit was never set, so its default comes back false after a save.
    EXPECT_FALSE(read.askBeforeQuit);
    EXPECT_EQ(read.schedule.kind, BackupSchedule::Kind::Weekly);
    EXPECT_EQ(read.schedule.weekday, 5);
    EXPECT_EQ(read.schedule.hour, 22);
    EXPECT_EQ(read.schedule.minute, 30);
    EXPECT_EQ(read.nextDue, at("2026-12-18 22:30:00"));
    EXPECT_EQ(read.rotation.days, 7);
    EXPECT_EQ(read.rotation.months, 24);
}

TEST(BackupSettings, WithoutItsOwnDatabaseSectionTheMainProgramsConnectionIsUsed)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(u"clini"_s);
    QDir(dir.path()).mkpath(u"clbackup"_s);
    QFile ini(QDir(dir.path()).filePath(u"clini/cl.ini"_s));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Only the main program's ini file exists, in clini beside clbackup, with an [odbc] section;
    // the backup program's folder has no settings file.
    ini.write("[odbc]\nbackend=sqlite\ndatabasename=shop\n");
    ini.close();
    const QString programDir = QDir(dir.path()).filePath(u"clbackup"_s);
    const BackupSettings s = BackupSettings::load(programDir);
    EXPECT_EQ(s.connection.backend, Backend::Sqlite);
    EXPECT_EQ(s.connection.databaseName, u"shop"_s);
    // mainProgramDir is the parent of the backup program's folder; canonical paths make the
    // comparison independent of how the temporary path is spelled.
    EXPECT_EQ(QDir(BackupSettings::mainProgramDir(programDir)).canonicalPath(),
              QDir(dir.path()).canonicalPath());
    // With no settings file the backups go to a backups subfolder of the program folder and no
    // schedule is set.
    EXPECT_EQ(s.folder, QDir(programDir).filePath(u"backups"_s));
    EXPECT_EQ(s.schedule.kind, BackupSchedule::Kind::None);
}

TEST(AutostartEntry, IsWrittenWhereTheDesktopLooksAndRemovedAgain)
{
    QTemporaryDir config;
    // Pointing XDG_CONFIG_HOME at a temporary folder makes the entry land there instead of the
    // user's autostart folder; it is cleared at the end so later tests see the usual value.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const AutostartEntry entry(u"BackupDatabase"_s, u"/opt/shop $1/clbackup/Backup"_s,
                               u"澄岚软件数据库备份工具"_s);
    EXPECT_EQ(entry.path(), QDir(config.path()).filePath(u"autostart/BackupDatabase.desktop"_s));
    ASSERT_TRUE(entry.setInstalled(true));
    QFile file(entry.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith(u"[Desktop Entry]\nType=Application\n"_s));
    // The space makes the path one quoted argument; the dollar sign inside it is escaped by a
    // backslash, and that backslash is doubled again in the file, so the file holds two
    // backslashes before it (four in the C++ literal), followed by --minimised.
    EXPECT_TRUE(text.contains(u"Exec=\"/opt/shop \\\\$1/clbackup/Backup\" --minimised\n"_s))
        << text.toStdString();
    ASSERT_TRUE(entry.setInstalled(false));
    // isInstalled checks that the file is gone after removal.
    EXPECT_FALSE(entry.isInstalled());
    EXPECT_TRUE(entry.setInstalled(false)); // nothing to remove is no failure
    qunsetenv("XDG_CONFIG_HOME");
}

} // namespace

} // namespace cl
