#pragma once

#include "common/connection_settings.h"

#include <QStringList>

namespace cl::pg_tools {

// The PostgreSQL client programs, run on this workstation (the server needs no access to any
// folder of it). Server, login and database travel in the environment, the password in an
// owner-only password file: nothing of them appears on a command line that other users can read.
// Each call throws BackupError with the tool's own message when the tool fails.

// Writes a custom-format dump of the database `settings` names into `file`.
void dump(const ConnectionSettings& settings, const QString& file);

// The table of contents of a custom-format dump (pg_restore --list); throws when the file is
// not a readable dump.
QStringList list(const QString& file);

// Restores a dump into the existing, empty database `database` on the server of `settings`, in
// one transaction that stops at the first error.
void restore(const ConnectionSettings& settings, const QString& database, const QString& file);

} // namespace cl::pg_tools
