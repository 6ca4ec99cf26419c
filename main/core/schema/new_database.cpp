/*
 * Builds a new database inside one UnitOfWork: the base schema from systemSchema(), then reference
 * data with the hashed administrator password, then upgrade steps from kBaseSchemaVersion to the
 * requested version, committed together.
 */
#include "main/core/schema/new_database.h"

#include "common/schema_catalog.h"
#include "common/unit_of_work.h"
#include "main/core/schema/reference_data.h"
#include "main/core/schema/schema_builder.h"
#include "main/core/schema/upgrade_steps.h"
#include "main/core/security/password_hash.h"

using namespace Qt::StringLiterals;

namespace cl {

bool isEmptyDatabase(Database& db)
{
    // Only the worker table is checked.
    return !SchemaCatalog(db).hasRelation(u"worker");
}

// The tables, indexes and views come from systemSchema(): addStaffSchema, addSettingsSchema,
// addRepairSchema, addInventorySchema, addMembersSchema and addMessagingSchema.
void createDatabaseAtVersion(Database& db, const QString& adminPassword, int version)
{
    // Surrounding spaces in the typed password are dropped before hashing.
    const QString hash = hashPassword(adminPassword.trimmed());
    UnitOfWork work(db);
    SchemaBuilder builder(work, systemSchema());
    builder.createBaseSchema();
    seedReferenceData(work, builder.catalog(), hash);
    runUpgradeSteps(work, builder, kBaseSchemaVersion, version);
    work.commit();
}

void createNewDatabase(Database& db, const QString& adminPassword)
{
    createDatabaseAtVersion(db, adminPassword, kCurrentSchemaVersion);
}

} // namespace cl
