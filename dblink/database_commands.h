#pragma once

#include <QString>
#include <QTextStream>

namespace cl {

// The command-line side of the connection setup program, for scripted installs and tests:
// both use the odbc section of the cl.ini beside the program and report what they did.
// They return the process exit code.
int createDatabaseCommand(const QString& programDir, const QString& adminPassword, QTextStream& out);
int upgradeDatabaseCommand(const QString& programDir, QTextStream& out);
// Checks the database read-only (see checkDatabase) and prints every difference with its rows:
// 0 when there is none, 1 when there are, 2 when the database cannot be read.
int checkDatabaseCommand(const QString& programDir, QTextStream& out);

} // namespace cl
