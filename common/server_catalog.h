#pragma once

#include "common/connection_settings.h"

#include <QStringList>

namespace cl {

// The databases a server holds. Only PostgreSQL has such a catalogue: an SQLite database is a
// file, looked for in its data folder.
class ServerCatalog {
public:
    // Whether the database `settings` names exists (its name is checked first). Throws DbError
    // when the server cannot be asked.
    static bool databaseExists(const ConnectionSettings& settings, const QString& programDir);
    // The server's databases by name; on SQLite just the one the settings name.
    static QStringList databases(const ConnectionSettings& settings);

    // One row when the database named by the one bound value exists (on PostgreSQL's maintenance
    // database).
    static QString existsQuery();
    static QString listQuery();
};

} // namespace cl
