/*
 * Reads the schema version the database records, falls back to the workstation's cl.ini value when
 * it records none, and runs the upgrade steps and the index and view declarations inside one unit
 * of work that is committed at its end. A database without a version table gets one, seeded with
 * the starting version, before any step runs. Apart from an empty value being saved as 0, cl.ini
 * is written only after the database work succeeded.
 */
#include "main/core/schema/schema_upgrade.h"

#include "common/schema_catalog.h"
#include "common/unit_of_work.h"
#include "main/core/schema/schema_builder.h"
#include "main/core/schema/upgrade_steps.h"

using namespace Qt::StringLiterals;

namespace cl {

std::optional<int> storedSchemaVersion(Database& db)
{
    // Checked first so that the query below only runs against a table that exists.
    if (!SchemaCatalog(db).hasRelation(u"schema_version")) return std::nullopt;
    const QVariant version = db.scalar(u"SELECT MAX(version) FROM schema_version"_s);
    // MAX over an empty table gives NULL, so an existing but empty table also counts as recording
    // no version.
    return version.isNull() ? std::nullopt : std::optional<int>(version.toInt());
}

SchemaUpgradeOutcome upgradeSchema(Database& db, ClIni& ini)
{
    SchemaUpgradeOutcome outcome;
    QString text = ini.schemaVersionText();
    if (text.isEmpty()) {
        text = u"0"_s;
        ini.setSchemaVersionText(text);
        ini.save();
    }
    bool ok = false;
    // An empty value was replaced by "0" above, so only text that is not an integer, such as
    // "61a", reaches the error below.
    const int workstationVersion = text.toInt(&ok);
    if (!ok) {
        outcome.error = u"'%1' is not a valid integer value"_s.arg(text);
        return outcome;
    }

    try {
        const std::optional<int> stored = storedSchemaVersion(db);
        // A database that records no version was kept by the workstations' files alone.
        outcome.fromVersion = stored.value_or(workstationVersion);
        // Example: stored 58 gives 58 to 61; stored 63 gives 63 to 63, so cl.ini then mirrors the
        // newer number.
        outcome.toVersion = std::max(outcome.fromVersion, kCurrentSchemaVersion);
        // A database that a newer program keeps is left as it is, its views and indexes too.
        const bool newerDatabase = outcome.fromVersion > kCurrentSchemaVersion;
        // For a newer database that records no version, the unit of work only creates the version
        // table.
        if (!stored || !newerDatabase) {
            UnitOfWork work(db);
            SchemaBuilder builder(work, systemSchema());
            if (!stored) builder.createVersionTable(outcome.fromVersion);
            if (!newerDatabase) runUpgradeSteps(work, builder, outcome.fromVersion);
            work.commit();
        }
    } catch (const DbError& error) {
        // Reports no change of version, and the early return keeps cl.ini as it was.
        outcome.toVersion = outcome.fromVersion;
        outcome.error = error.message() + u'\n' + error.detail();
        return outcome;
    }
    // Example: cl.ini says 0 and the database was at 58, so cl.ini becomes 61 once the steps ran.
    if (workstationVersion != outcome.toVersion) {
        ini.setSchemaVersionText(QString::number(outcome.toVersion));
        ini.save();
    }
    return outcome;
}

} // namespace cl
