#pragma once

#include "backup/backup_engine.h"
#include "backup/backup_settings.h"

#include <optional>

namespace cl {

// What one backup run came to, for the history and the messages.
struct BackupRun {
    QDateTime at;
    bool ok = false;
    QString file;    // the backup made
    QString message; // the failure, for the operator
};

// The backup program's work without its window: settings from System.ini, the backup itself and
// the schedule, whose next due time is kept in the settings file so that it survives the program
// and the computer being off.
class ScheduledBackup {
public:
    explicit ScheduledBackup(QString programDir);

    const BackupSettings& settings() const { return settings_; }
    // Takes changed settings over and saves them; a changed schedule starts from `now`.
    bool apply(const BackupSettings& settings, const QDateTime& now, QString* error = nullptr);

    // Makes a backup now.
    BackupRun backupNow(const QDateTime& now);
    // The same with given settings; safe on a worker thread (it uses connections of its own).
    static BackupRun run(const BackupSettings& settings, const QString& programDir, const QDateTime& now);
    // Called every few seconds: backs up when the due time has come (now ≥ due), once however
    // many were missed, and moves the due time past `now`.
    std::optional<BackupRun> tick(const QDateTime& now);

    // The same in two halves, for a window that backs up on a worker thread: whether a backup is
    // due, and the due time moved past `now` once it ran (whatever its outcome).
    bool isDue(const QDateTime& now);
    void scheduledRunEnded(const QDateTime& now);

    QString programDir() const { return programDir_; }

private:
    QString programDir_;
    BackupSettings settings_;
};

} // namespace cl
