#pragma once

#include <QString>

namespace cl::sqlite_copy {

// Copies a live SQLite database page by page through SQLite's online backup, so writers on other
// connections never see a half-made copy and the copy is consistent. The destination file is
// left in rollback-journal mode (a single self-contained file). Throws BackupError.
void copyDatabase(const QString& sourceFile, const QString& destinationFile);

// Replaces the content of an existing database file with that of `sourceFile` in one write
// transaction of the destination: readers see the old or the new database, never a mix, and a
// failure leaves the destination as it was. Throws BackupError.
void replaceDatabase(const QString& sourceFile, const QString& destinationFile);

// Runs SQLite's integrity check on a file opened read-only; empty when the file is a sound
// database, else what is wrong.
QString integrityProblem(const QString& file);

// Whether the (sound) database file holds the given table.
bool hasTable(const QString& file, const QString& table);

} // namespace cl::sqlite_copy
