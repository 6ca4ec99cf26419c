#pragma once

#include "backup/backup_files.h"
#include "common/connection_settings.h"

#include <QDateTime>

namespace cl {

// What a backup made and what the rotation let go.
struct BackupOutcome {
    QString file;
    qint64 bytes = 0;
    QStringList removed;
};

// Backs the database `settings` names up into `folder` (created when missing): the backup is
// written under a temporary name, verified (SQLite's integrity check, the dump's table of
// contents), and only then renamed to database name + yyyyMMddHHmmss; a failure at any point
// leaves every earlier backup as it was. The rotation runs only after a good backup.
// `programDir` locates an SQLite file. Throws BackupError (or DbError).
BackupOutcome backupDatabase(const ConnectionSettings& settings, const QString& programDir,
                             const QString& folder, const QDateTime& now,
                             const RotationPolicy& rotation = {});

// Backs up into the file the operator chose, by the same rules: an existing file of that name
// is replaced only by a verified backup. Throws BackupError (or DbError).
BackupOutcome backupDatabaseToFile(const ConnectionSettings& settings, const QString& programDir,
                                   const QString& file);

// Checks a backup file without changing anything: a sound backup of this system's database for
// the given backend. Throws BackupError with the reason it is refused.
void checkBackupFile(Backend backend, const QString& file);

enum class RestoreTarget {
    ReplaceExisting, // the database must exist; it is replaced as a whole
    CreateNew,       // the database must not exist yet
};

// Restores `file` into the database `settings` names. The backup is first checked, then restored
// into a temporary database (file) and checked again; only then is it swapped in, in one step.
// A refused or failed restore changes nothing. On PostgreSQL the swap needs every other
// connection to the database closed. Throws BackupError (or DbError).
void restoreDatabase(const ConnectionSettings& settings, const QString& programDir, const QString& file,
                     RestoreTarget target);

} // namespace cl
