#pragma once

#include "common/unit_of_work.h"
#include "main/core/schema/schema_builder.h"

namespace cl {

// What a new database holds besides its tables: the built-in administrator "WK888" in rights
// group 1 "管理员" (whose rights row grants every key that exists), the department "系统管理",
// the settings row 1 and the company row 2008080808.
void seedReferenceData(UnitOfWork& work, SchemaCatalog& catalog, const QString& adminPasswordHash);

inline constexpr QStringView kAdministratorId = u"WK888";
inline constexpr int kAdministratorGroupId = 1;

} // namespace cl
