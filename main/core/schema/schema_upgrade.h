#pragma once

#include "common/cl_ini.h"
#include "common/database.h"

#include <optional>

namespace cl {

struct SchemaUpgradeOutcome {
    int fromVersion = 0;
    int toVersion = 0;
    QString error; // a message for the user when the upgrade could not run; empty otherwise
};

// The schema version recorded in the database; nullopt for a database that records none.
std::optional<int> storedSchemaVersion(Database& db);

// Brings the database to the program's schema version, and its indexes and views to their
// declarations, in one transaction. The version lives in the database, so every step runs once
// per database whichever workstation comes first; the workstation's updata_sql/version in cl.ini
// mirrors it (an empty value is taken as 0 and written back). A database at a newer version is
// left alone.
SchemaUpgradeOutcome upgradeSchema(Database& db, ClIni& ini);

} // namespace cl
