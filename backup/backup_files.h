#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace cl {

// One finished backup in a backup folder: the database's name followed by the time it was taken,
// "yyyyMMddHHmmss", without extension.
struct BackupFile {
    QString path;
    QDateTime takenAt;
};

// How many backups a folder keeps: the newest of each of the last `days` days that have a
// backup, and the newest of each of the last `months` months. Zero in both keeps everything.
struct RotationPolicy {
    int days = 0;
    int months = 0;
};

namespace backup_files {

QString fileName(const QString& databaseName, const QDateTime& takenAt);
// The backups of `databaseName` in `folder`, newest first. Unfinished temporary files are not
// backups and are never listed.
QList<BackupFile> list(const QString& folder, const QString& databaseName);
// Which of `backups` (any order) the policy lets go.
QList<BackupFile> toRemove(const QList<BackupFile>& backups, const RotationPolicy& policy);

// Where a backup is written before it is verified: a hidden name that carries the writer's
// process id, so that a later run can tell a left-over of a killed writer from a running one.
QString temporaryPath(const QString& folder, const QString& databaseName);
// Removes the temporary files of writers that are no longer running; returns how many.
int removeAbandoned(const QString& folder, const QString& databaseName);

} // namespace backup_files

} // namespace cl
