/*
 * Names, lists, rotates and cleans up the backup files of one database in a folder. A finished
 * backup is the database name followed by a 14-digit yyyyMMddHHmmss stamp; list() parses those
 * names back into times, and toRemove() picks which of them the rotation policy drops. A file
 * still being written gets a hidden name that carries the writer's pid, and removeAbandoned() uses
 * that pid to delete only left-overs of processes that have stopped.
 */
#include "backup/backup_files.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace cl::backup_files {

namespace {

const QString kStampFormat = u"yyyyMMddHHmmss"_s;

QString temporaryPrefix(const QString& databaseName)
{
    return u"."_s + databaseName + u".partial-"_s;
}

bool processRuns(qint64 pid)
{
    // Signal 0 only probes: success, or EPERM (the process exists but belongs to another user),
    // both mean the pid is alive.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

} // namespace

QString fileName(const QString& databaseName, const QDateTime& takenAt)
{
    return databaseName + takenAt.toString(kStampFormat);
}

QList<BackupFile> list(const QString& folder, const QString& databaseName)
{
    // The name is escaped so characters such as '.' match literally; the anchors reject names with
    // extra text, including the hidden temporary files.
    const QRegularExpression pattern(u"^"_s + QRegularExpression::escape(databaseName) + u"(\\d{14})$"_s);
    QList<BackupFile> found;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files);
    for (const QFileInfo& entry : entries) {
        const QRegularExpressionMatch match = pattern.match(entry.fileName());
        if (!match.hasMatch()) continue;
        const QDateTime takenAt = QDateTime::fromString(match.captured(1), kStampFormat);
        // A 14-digit stamp that is no real time, such as month 13, is skipped.
        if (takenAt.isValid()) found.append({entry.absoluteFilePath(), takenAt});
    }
    std::sort(found.begin(), found.end(),
              [](const BackupFile& a, const BackupFile& b) { return a.takenAt > b.takenAt; });
    return found;
}

QList<BackupFile> toRemove(const QList<BackupFile>& backups, const RotationPolicy& policy)
{
    if (policy.days <= 0 && policy.months <= 0) return {};
    QList<BackupFile> newestFirst = backups;
    std::sort(newestFirst.begin(), newestFirst.end(),
              [](const BackupFile& a, const BackupFile& b) { return a.takenAt > b.takenAt; });
    QSet<QDate> days;
    QSet<int> months;
    QList<BackupFile> removed;
    for (const BackupFile& backup : newestFirst) {
        const QDate day = backup.takenAt.date();
        // year*12+month gives each calendar month one integer, so December of one year and January
        // of the next get consecutive numbers.
        const int month = day.year() * 12 + day.month();
        bool keep = false;
        // The first (newest) backup met of a day or month stands for it.
        if (!days.contains(day) && days.size() < policy.days) {
            days.insert(day);
            keep = true;
        }
        if (!months.contains(month) && months.size() < policy.months) {
            months.insert(month);
            keep = true;
        }
        // A day already counted keeps only its newest backup; so does a month.
        if (!keep) removed.append(backup);
    }
    return removed;
}

QString temporaryPath(const QString& folder, const QString& databaseName)
{
    return QDir(folder).filePath(temporaryPrefix(databaseName) +
                                 u"%1-%2"_s.arg(::getpid()).arg(QRandomGenerator::global()->generate()));
}

int removeAbandoned(const QString& folder, const QString& databaseName)
{
    const QString prefix = temporaryPrefix(databaseName);
    int removed = 0;
    const QStringList names = QDir(folder).entryList({prefix + u"*"_s}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        // The pid is the text between the prefix and the next '-'; text that does not parse gives
        // 0, which processRuns treats as not running, so that file is removed.
        const qint64 pid = name.mid(prefix.size()).section(u'-', 0, 0).toLongLong();
        if (pid == ::getpid() || processRuns(pid)) continue; // still being written
        if (QFile::remove(QDir(folder).filePath(name))) ++removed;
    }
    return removed;
}

} // namespace cl::backup_files
