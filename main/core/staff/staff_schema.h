#pragma once

#include "common/sql_dialect.h"
#include "common/unit_of_work.h"

namespace cl {

// Employees, rights groups, rights rows and the journal.
TableDef workerTable();
TableDef rightsGroupTable();
TableDef rightsTable(); // operatemanage: one 0/1 column per rights key
TableDef journalTable();

// Creates the staff tables, their views and indexes, and records the rights descriptions.
void createStaffTables(UnitOfWork& work);

// The built-in administrator "WK888" ("管理员", department "系统管理") in rights group 1
// "管理员", whose rights row grants every key. `passwordHash` is stored as it is.
void seedAdministrator(UnitOfWork& work, const QString& passwordHash, const QString& now);

inline constexpr QStringView kAdministratorId = u"WK888";
inline constexpr int kAdministratorGroupId = 1;

} // namespace cl
