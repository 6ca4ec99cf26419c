#pragma once

#include "backup/backup_files.h"
#include "backup/backup_schedule.h"
#include "common/connection_settings.h"

#include <QDateTime>

namespace cl {

// The scheduled backup program's own settings, clini/System.ini in its folder (clbackup beside
// the main program). The file holds the database password, so it is written readable by its
// owner only. A file without a Database section starts from the main program's cl.ini.
struct BackupSettings {
    ConnectionSettings connection;
    QString folder; // where the backups go
    bool runAtLogin = false;
    bool startMinimised = false;
    bool showProgress = false;
    bool closeToTray = false;
    bool askBeforeQuit = false;
    BackupSchedule schedule;
    QDateTime nextDue; // invalid: not scheduled
    RotationPolicy rotation{30, 12};

    // `programDir` is the backup program's folder.
    static QString pathIn(const QString& programDir);
    static BackupSettings load(const QString& programDir);
    bool save(const QString& programDir, QString* error = nullptr) const;

    // The folder the main program and its database live in: the backup program's parent folder.
    static QString mainProgramDir(const QString& programDir);
    // Backups go here while no folder was chosen.
    static QString defaultFolder(const QString& programDir);
};

} // namespace cl
