#pragma once

#include "common/sql_dialect.h"

#include <QString>

namespace cl {

// What the odbc section of cl.ini says about the database to use.
struct ConnectionSettings {
    Backend backend = Backend::Postgres;
    QString serverName; // PostgreSQL host or socket folder, optionally "host,port" or "host:port"
    QString userName;
    QString password;
    QString databaseName; // PostgreSQL database, or the SQLite file name
    QString dataPath;     // folder of the SQLite file; empty means "data" beside the programs

    QString host() const;
    int port() const; // -1 when not given

    // The SQLite database file for a program installed in programDir.
    QString sqliteFile(const QString& programDir) const;
};

} // namespace cl
