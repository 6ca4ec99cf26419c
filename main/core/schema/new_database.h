#pragma once

#include "common/database.h"

namespace cl {

// True when the database holds none of the system's tables yet.
bool isEmptyDatabase(Database& db);

// Creates the schema of a new database and its built-in administrator, whose password is
// given here (there is no built-in password). Runs in one transaction: all or nothing.
void createNewDatabase(Database& db, const QString& adminPassword);

} // namespace cl
