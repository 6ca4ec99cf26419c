#pragma once

#include "common/connection_settings.h"
#include "common/db_error.h"
#include "common/sql_dialect.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <map>

namespace cl {

// The one database connection of a program (the wash thread opens a second one of its own).
// Numbers come back exactly (NUMERIC as text), every statement binds its values, and
// every failure is a DbError carrying the statement and the driver's message.
class Database {
public:
    enum class Open { ExistingOnly, CreateIfMissing };

    // Opens a connection; throws DbError when it cannot. `programDir` locates the SQLite file.
    Database(const ConnectionSettings& settings, const QString& programDir, const QString& connectionName,
             Open mode = Open::ExistingOnly);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const SqlDialect& dialect() const { return dialect_; }
    Backend backend() const { return dialect_.backend(); }
    QSqlDatabase handle() const;
    QString connectionName() const { return name_; }
    // What this connection was opened with, so a worker thread can open one of its own.
    const ConnectionSettings& settings() const { return settings_; }
    QString programDir() const { return programDir_; }
    // The SQLite file in use; empty on PostgreSQL.
    QString sqliteFile() const { return sqliteFile_; }

    // Prepares, binds `params` in order and executes. Throws DbError on failure. A null QString
    // binds as '' (texts are never NULL by accident); pass QVariant() for SQL NULL.
    QSqlQuery exec(const QString& sql, const QVariantList& params = {});
    // Runs a statement that returns no rows and releases it at once (so a commit can follow).
    int execute(const QString& sql, const QVariantList& params = {});
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    // Cheap round trip used by the watchdog; false when the server is gone.
    bool ping();
    // Closes and opens the connection again after a loss; throws DbError when it cannot.
    // Units of work open at that moment belong to the lost connection: they can only roll
    // back, and every statement is refused until they have (see UnitOfWork).
    void reopen();
    // Brings the planner's statistics up to date, best effort (the main program, when it ends;
    // not a worker's connection, which would take the write lock for it).
    void refreshPlannerStatistics();
    // Counts the connections opened so far; a unit of work belongs to one of them.
    int generation() const { return generation_; }

    // Called after every reopen(), e.g. to listen for notifications on the new connection.
    // Returns a handle for removeReopenListener().
    int addReopenListener(std::function<void()> listener);
    void removeReopenListener(int handle);

    // Creates the database that `settings` names on its PostgreSQL server (through the server's
    // maintenance database); throws DbError when it cannot. Nothing to do for SQLite files.
    static void createServerDatabase(const ConnectionSettings& settings);

    // The server's local time as the server sees it now.
    QDateTime serverTime();

    // Nesting depth of open units of work on the current connection (see UnitOfWork).
    int transactionDepth() const { return transactionDepth_; }

    // Where the notices of committed units go (the program's LAN notifier). It may be called on
    // any thread that owns a connection; without one the notices are dropped.
    using NoticeSink = std::function<void(const QString& notice)>;
    void setNoticeSink(NoticeSink sink) { noticeSink_ = std::move(sink); }
    const NoticeSink& noticeSink() const { return noticeSink_; }

private:
    friend class UnitOfWork;
    void openConnection(Open mode);
    // Refuses statements while units of a lost connection are still open: they would run
    // outside any transaction on the new one.
    void checkNoLostUnits(const QString& sql) const;
    // A failed statement inside a unit poisons the transaction (PostgreSQL refuses everything
    // after it and turns COMMIT into a rollback): remembered until the unit's savepoint is
    // rolled back.
    void noteFailure();

    ConnectionSettings settings_;
    QString programDir_;
    SqlDialect dialect_;
    QString name_;
    QString sqliteFile_;
    int transactionDepth_ = 0;
    int lostUnits_ = 0;    // units still open on a connection that was replaced
    int failedLevel_ = -1; // level of the innermost unit open when a statement failed
    int generation_ = 0;
    int nextListenerHandle_ = 0;
    std::map<int, std::function<void()>> reopenListeners_;
    NoticeSink noticeSink_;
    QStringList pendingNotices_; // told by the units of the open transaction, sent at its commit
};

} // namespace cl
