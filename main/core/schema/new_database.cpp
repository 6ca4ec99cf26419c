#include "main/core/schema/new_database.h"

#include "common/program_clock.h"
#include "common/schema_catalog.h"
#include "common/unit_of_work.h"
#include "main/core/schema/column_descriptions.h"
#include "main/core/security/password_hash.h"
#include "main/core/staff/staff_schema.h"

using namespace Qt::StringLiterals;

namespace cl {

bool isEmptyDatabase(Database& db)
{
    return !SchemaCatalog(db).hasRelation(u"worker");
}

void createNewDatabase(Database& db, const QString& adminPassword)
{
    const QString hash = hashPassword(adminPassword.trimmed());
    UnitOfWork work(db);
    createColumnDescriptionTable(db);
    createStaffTables(work);
    seedAdministrator(work, hash, ProgramClock::nowText());
    work.commit();
}

} // namespace cl
