/*
 * Wraps SQLite's C API for copying, restoring and checking database files. open yields a handle
 * that closes itself and waits on locks, and runBackup drives the online backup in steps for both
 * copyDatabase and replaceDatabase. integrityProblem and hasTable inspect a file opened read-only.
 * Failures while opening or copying are thrown as BackupError, pairing a headline with SQLite's
 * own text, while integrityProblem returns its findings as text instead of throwing.
 */
#include "backup/sqlite_copy.h"

#include "backup/backup_error.h"

#include <QFile>
#include <memory>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace cl::sqlite_copy {

namespace {

// Used both as the connection's busy timeout and as runBackup's own limit on waiting, so each
// gives up after 20 seconds.
constexpr int kBusyTimeoutMs = 20000;
// Pages copied per sqlite3_backup_step call; a smaller step holds the source for less time per
// call but needs more calls.
constexpr int kPagesPerStep = 256;

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Handle = std::unique_ptr<sqlite3, Closer>;

QString lastError(sqlite3* db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : u"out of memory"_s;
}

Handle open(const QString& file, int flags, const QString& failure)
{
    sqlite3* raw = nullptr;
    const QByteArray path = QFile::encodeName(file);
    const int rc = sqlite3_open_v2(path.constData(), &raw, flags, nullptr);
    // Wrapped before rc is checked: sqlite3_open_v2 can hand back a connection even when it fails,
    // and the Handle closes it when the exception leaves.
    Handle db(raw);
    if (rc != SQLITE_OK) throw BackupError(failure, lastError(raw));
    // Makes statements on this connection wait up to the timeout for a lock instead of failing at
    // once with SQLITE_BUSY.
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    return db;
}

void exec(sqlite3* db, const char* sql, const QString& failure)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : lastError(db);
        // The message is allocated by SQLite and is freed with sqlite3_free before the throw; a
        // null message falls back to the connection's error.
        sqlite3_free(message);
        throw BackupError(failure, text);
    }
}

// Copies every page of `source` into `destination` in steps, waiting while another connection
// holds a lock; SQLite restarts the copy by itself when the source changes meanwhile.
void runBackup(sqlite3* destination, sqlite3* source, const QString& failure)
{
    sqlite3_backup* backup = sqlite3_backup_init(destination, "main", source, "main");
    // When init fails the error is recorded on the destination connection, so its text is read
    // from there.
    if (!backup) throw BackupError(failure, lastError(destination));
    int rc = SQLITE_OK;
    int waitedMs = 0;
    do {
        rc = sqlite3_backup_step(backup, kPagesPerStep);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            // Another program holds a lock (a long transaction, or a reader while restoring).
            if (waitedMs >= kBusyTimeoutMs) break;
            sqlite3_sleep(20);
            waitedMs += 20;
        }
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    // Called on every way out of the loop, so the backup object is released before any throw
    // below.
    sqlite3_backup_finish(backup);
    // Still locked after the wait: reported as the database being in use rather than with SQLite's
    // generic text.
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        throw BackupError(failure, u"数据库正在使用中：请先关闭使用该数据库的程序"_s);
    if (rc != SQLITE_DONE) throw BackupError(failure, QString::fromUtf8(sqlite3_errstr(rc)));
}

} // namespace

void copyDatabase(const QString& sourceFile, const QString& destinationFile)
{
    const QString failure = u"数据库备份失败"_s;
    Handle source = open(sourceFile, SQLITE_OPEN_READONLY, failure);
    Handle destination = open(destinationFile, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, failure);
    runBackup(destination.get(), source.get(), failure);
    // The copy of a WAL database is marked WAL: make it one self-contained file.
    exec(destination.get(), "PRAGMA journal_mode=DELETE", failure);
}

void replaceDatabase(const QString& sourceFile, const QString& destinationFile)
{
    const QString failure = u"数据库还原失败"_s;
    Handle source = open(sourceFile, SQLITE_OPEN_READONLY, failure);
    // Opened without SQLITE_OPEN_CREATE, so the destination file has to exist already.
    Handle destination = open(destinationFile, SQLITE_OPEN_READWRITE, failure);
    runBackup(destination.get(), source.get(), failure);
}

QString integrityProblem(const QString& file)
{
    sqlite3* raw = nullptr;
    const QByteArray path = QFile::encodeName(file);
    const int rc = sqlite3_open_v2(path.constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    Handle db(raw);
    // An open failure is returned as text, not thrown, so the caller gets every kind of problem as
    // one string.
    if (rc != SQLITE_OK) return lastError(raw);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check", -1, &statement, nullptr) != SQLITE_OK)
        return lastError(db.get());
    QStringList problems;
    int step = SQLITE_ROW;
    // The check yields a single row "ok" for a sound file, else one row per problem; the "ok" row
    // is dropped so a sound file gives an empty string.
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const QString line = QString::fromUtf8(text ? text : "");
        if (line != u"ok"_s) problems << line;
    }
    // A step that ends in an error, such as on a file that is not a database, adds that error
    // after whatever rows came before it.
    if (step != SQLITE_DONE) problems << lastError(db.get());
    sqlite3_finalize(statement);
    return problems.join(u'\n');
}

bool hasTable(const QString& file, const QString& table)
{
    Handle db = open(file, SQLITE_OPEN_READONLY, u"无法读取数据库文件"_s);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.get(), "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", -1,
                           &statement, nullptr) != SQLITE_OK)
        return false;
    const QByteArray name = table.toUtf8();
    // SQLITE_TRANSIENT makes SQLite keep its own copy of the name, so the binding does not depend
    // on the QByteArray's lifetime.
    sqlite3_bind_text(statement, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_finalize(statement);
    return found;
}

} // namespace cl::sqlite_copy
