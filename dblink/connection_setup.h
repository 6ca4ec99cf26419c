#pragma once

#include "common/connection_settings.h"

#include <optional>

namespace cl {

// What a connection test of the setup program found.
struct ConnectionCheck {
    bool serverReached = false; // PostgreSQL: the server took the login; SQLite: the folder is there
    bool databaseExists = false;
    std::optional<int> schemaVersion; // set for a database of this system
    QString error;                    // why the server could not be reached
};

// The setup program's work on the database, without its window. `programDir` is the folder of
// the programs (cl.ini, the SQLite data folder). The cl.ini odbc section is written only by a
// step that succeeded with these settings.
class ConnectionSetup {
public:
    explicit ConnectionSetup(QString programDir);

    // Reaches the server (its maintenance database) and looks for the named database. Never throws.
    ConnectionCheck test(const ConnectionSettings& settings) const;
    // Creates the database with the whole schema and the administrator, then writes cl.ini.
    // An existing database is refused as such. Throws DbError.
    void create(const ConnectionSettings& settings, const QString& adminPassword) const;
    // Brings the database to the current schema version, then writes cl.ini; returns the versions
    // it went from and to. Throws DbError.
    std::pair<int, int> upgrade(const ConnectionSettings& settings) const;
    // Writes the odbc section (the password file is the owner's only). Throws DbError.
    void remember(const ConnectionSettings& settings) const;

private:
    QString programDir_;
};

} // namespace cl
