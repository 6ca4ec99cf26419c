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

// Brings the database to the program's schema version, reading and writing the workstation's
// updata_sql/version in cl.ini. An empty version is taken as 0 and written back.
SchemaUpgradeOutcome upgradeSchema(Database& db, ClIni& ini);

// The schema version of this program.
int currentSchemaVersion();

} // namespace cl
