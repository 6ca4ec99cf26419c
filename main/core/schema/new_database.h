#pragma once

#include "common/database.h"

namespace cl {

// True when the database holds none of the system's tables yet.
bool isEmptyDatabase(Database& db);

// Creates the schema of a new database with its reference data and its built-in administrator,
// whose password is given here (there is no built-in password). The new database walks the
// same path as an old one: the base schema, then every upgrade step. All in one transaction.
void createNewDatabase(Database& db, const QString& adminPassword);

// The same, stopped after upgrade step `version` (without views, which the upgrade re-creates):
// a database as an older program left it.
void createDatabaseAtVersion(Database& db, const QString& adminPassword, int version);

} // namespace cl
