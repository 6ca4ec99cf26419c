#pragma once

#include "common/database.h"

namespace cl {

// Writes one journal row ("RZ" id, now, current operator id, module, result, description).
// It joins the caller's open transaction when there is one, so a rolled-back save leaves no
// journal row claiming it happened.
void writeJournal(Database& db, const QString& module, const QString& result, const QString& description);

} // namespace cl
