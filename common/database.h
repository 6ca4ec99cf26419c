#pragma once

#include "common/connection_settings.h"
#include "common/db_error.h"
#include "common/sql_dialect.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>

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
    void reopen();

    // Creates the database that `settings` names on its PostgreSQL server (through the server's
    // maintenance database); throws DbError when it cannot. Nothing to do for SQLite files.
    static void createServerDatabase(const ConnectionSettings& settings);

    // The server's local time as the server sees it now.
    QDateTime serverTime();

    // Nesting depth of open units of work (see UnitOfWork).
    int transactionDepth() const { return transactionDepth_; }

private:
    friend class UnitOfWork;
    void openConnection(Open mode);

    ConnectionSettings settings_;
    QString programDir_;
    SqlDialect dialect_;
    QString name_;
    QString sqliteFile_;
    int transactionDepth_ = 0;
};

} // namespace cl
