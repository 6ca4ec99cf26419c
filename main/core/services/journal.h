#pragma once

#include "common/database.h"

namespace cl {

// Writes one journal row ("RZ" id, now, current operator id, module, result, description).
// It joins the caller's open transaction when there is one, so a rolled-back save leaves no
// journal row claiming it happened.
void writeJournal(Database& db, const QString& module, const QString& result, const QString& description);

// The same for a named operator, where the row must be written before he becomes the current
// operator (the login: he becomes it only once the login is committed).
void writeJournalFor(Database& db, const QString& operatorId, const QString& module, const QString& result,
                     const QString& description);

// After a save that failed and was rolled back: a row of its own with result "失败" and
// description "异常". A journal that cannot be written either must not hide the failure itself,
// so this never throws.
void writeFailureJournal(Database& db, const QString& module) noexcept;

} // namespace cl
