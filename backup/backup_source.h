#pragma once

#include "common/connection_settings.h"

#include <QStringList>

namespace cl {

// What a connection test of the backup and restore programs found out.
struct SourceProbe {
    bool connected = false;
    bool isSystemDatabase = false; // holds this system's schema
    QStringList databases;         // the server's databases (PostgreSQL), for the drop-down
    QString error;
};

// Connects with `settings` (an SQLite file is looked for beside `programDir`) and looks whether
// the database is one of this system's. Never throws.
SourceProbe probeDatabase(const ConnectionSettings& settings, const QString& programDir);

} // namespace cl
