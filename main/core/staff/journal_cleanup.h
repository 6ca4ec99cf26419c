#pragma once

#include "common/schema_catalog.h"

#include <QDate>

namespace cl {

// Deletes the journal of whole days from `from` to `to`, whatever a list shows of it, and records
// the deletion in the journal itself, in one transaction. Checks the operator's right; throws
// DbError when the database refuses. Returns how many rows were deleted.
int deleteJournalRange(Database& db, SchemaCatalog& catalog, const QDate& from, const QDate& to);

} // namespace cl
