/*
 * Reads and writes BackupSettings in clini/System.ini inside the backup program's folder. load()
 * takes connection details from the Database section. When that section is absent, it falls back
 * to the main program's cl.ini in the parent folder. Every number is read through a range check,
 * so a bad entry becomes a default rather than an impossible schedule. save() first loads the
 * existing file, then sets every key it knows and writes the file back.
 */
#include "backup/backup_settings.h"

#include "common/cl_ini.h"
#include "common/ini_file.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

const QString kDatabase = u"Database"_s;
const QString kAutoRun = u"AutoRun"_s;
const QString kBackup = u"Backup"_s;
const QString kDueFormat = u"yyyy-MM-dd HH:mm:ss"_s;

bool flag(const IniFile& ini, const QString& section, const QString& key)
{
    // Only the exact text 1 is true; a missing key defaults to 0.
    return ini.value(section, key, u"0"_s) == u"1"_s;
}

int number(const IniFile& ini, const QString& section, const QString& key, int low, int high,
           int fallback = 0)
{
    bool ok = false;
    const int value = ini.value(section, key).toInt(&ok);
    // Unparseable or out-of-range text gives the fallback: a KeepDays value of 5000 or abc both
    // give 30.
    return ok && value >= low && value <= high ? value : fallback;
}

QString bit(bool value)
{
    return value ? u"1"_s : u"0"_s;
}

} // namespace

QString BackupSettings::pathIn(const QString& programDir)
{
    return QDir(programDir).filePath(u"clini/System.ini"_s);
}

QString BackupSettings::mainProgramDir(const QString& programDir)
{
    // cleanPath folds the "..", so /opt/app/clbackup gives /opt/app.
    return QDir::cleanPath(QDir(programDir).filePath(u".."_s));
}

QString BackupSettings::defaultFolder(const QString& programDir)
{
    return QDir(programDir).filePath(u"backups"_s);
}

BackupSettings BackupSettings::load(const QString& programDir)
{
    const IniFile ini = IniFile::load(pathIn(programDir));
    BackupSettings s;
    if (ini.sections().contains(kDatabase, Qt::CaseInsensitive)) {
        const QString backend = ini.value(kDatabase, u"Backend"_s).toLower();
        // Any Backend value other than sqlite, including an empty one, selects PostgreSQL.
        s.connection.backend = backend == u"sqlite"_s ? Backend::Sqlite : Backend::Postgres;
        s.connection.serverName = ini.value(kDatabase, u"ServerName"_s);
        s.connection.databaseName = ini.value(kDatabase, u"DatabaseName"_s);
        s.connection.userName = ini.value(kDatabase, u"UserName"_s);
        s.connection.password = ini.value(kDatabase, u"Password"_s);
        s.connection.dataPath = ini.value(kDatabase, u"DataPath"_s);
    } else {
        s.connection = ClIni::load(mainProgramDir(programDir)).connection();
    }
    s.folder = ini.value(u"FilePath"_s, u"Path"_s);
    if (s.folder.isEmpty()) s.folder = defaultFolder(programDir);
    s.runAtLogin = flag(ini, kAutoRun, u"Run"_s);
    s.startMinimised = flag(ini, kAutoRun, u"StartMin"_s);
    s.showProgress = flag(ini, kAutoRun, u"Show"_s);
    s.closeToTray = flag(ini, kAutoRun, u"Min"_s);
    s.askBeforeQuit = flag(ini, kAutoRun, u"CloseShow"_s);
    // The 0–4 bound keeps the cast within the Kind enumerators; anything else becomes None.
    s.schedule.kind = BackupSchedule::Kind(number(ini, kBackup, u"BackupType"_s, 0, 4));
    s.schedule.minute = number(ini, kBackup, u"EveryTime"_s, 0, 59);
    s.schedule.hour = number(ini, kBackup, u"EveryDay"_s, 0, 23);
    s.schedule.weekday = number(ini, kBackup, u"EveryWeek"_s, 0, 6);
    s.schedule.monthDay = number(ini, kBackup, u"EveryMonth"_s, 0, 31);
    // An empty or malformed NextDue parses to an invalid time, meaning not scheduled.
    s.nextDue = QDateTime::fromString(ini.value(kBackup, u"NextDue"_s), kDueFormat);
    s.rotation.days = number(ini, kBackup, u"KeepDays"_s, 0, 3650, 30);
    s.rotation.months = number(ini, kBackup, u"KeepMonths"_s, 0, 1200, 12);
    return s;
}

bool BackupSettings::save(const QString& programDir, QString* error) const
{
    IniFile ini = IniFile::load(pathIn(programDir));
    // The Database section is written on every save, so after one save load() no longer falls back
    // to cl.ini.
    ini.setValue(kDatabase, u"Backend"_s, SqlDialect(connection.backend).backendName());
    ini.setValue(kDatabase, u"ServerName"_s, connection.serverName.trimmed());
    ini.setValue(kDatabase, u"DatabaseName"_s, connection.databaseName.trimmed());
    ini.setValue(kDatabase, u"UserName"_s, connection.userName.trimmed());
    ini.setValue(kDatabase, u"Password"_s, connection.password);
    ini.setValue(kDatabase, u"DataPath"_s, connection.dataPath.trimmed());
    ini.setValue(u"FilePath"_s, u"Path"_s, folder.trimmed());
    ini.setValue(kAutoRun, u"Run"_s, bit(runAtLogin));
    ini.setValue(kAutoRun, u"StartMin"_s, bit(startMinimised));
    ini.setValue(kAutoRun, u"Show"_s, bit(showProgress));
    ini.setValue(kAutoRun, u"Min"_s, bit(closeToTray));
    ini.setValue(kAutoRun, u"CloseShow"_s, bit(askBeforeQuit));
    ini.setValue(kBackup, u"BackupType"_s, QString::number(int(schedule.kind)));
    ini.setValue(kBackup, u"EveryTime"_s, QString::number(schedule.minute));
    ini.setValue(kBackup, u"EveryDay"_s, QString::number(schedule.hour));
    ini.setValue(kBackup, u"EveryWeek"_s, QString::number(schedule.weekday));
    ini.setValue(kBackup, u"EveryMonth"_s, QString::number(schedule.monthDay));
    // An invalid time is stored as an empty value, which load() reads back as invalid.
    ini.setValue(kBackup, u"NextDue"_s, nextDue.isValid() ? nextDue.toString(kDueFormat) : QString());
    ini.setValue(kBackup, u"KeepDays"_s, QString::number(rotation.days));
    ini.setValue(kBackup, u"KeepMonths"_s, QString::number(rotation.months));
    // The file holds a password: owner-only, whatever it held before.
    return ini.save(pathIn(programDir), true, error);
}

} // namespace cl
