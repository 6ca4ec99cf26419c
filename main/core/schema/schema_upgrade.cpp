#include "main/core/schema/schema_upgrade.h"

using namespace Qt::StringLiterals;

namespace cl {

int currentSchemaVersion()
{
    // New databases are created at the current schema; the numbered upgrade steps that bring
    // older databases forward are registered here as they are written.
    return 0;
}

SchemaUpgradeOutcome upgradeSchema(Database& /*db*/, ClIni& ini)
{
    SchemaUpgradeOutcome outcome;
    QString text = ini.schemaVersionText();
    if (text.isEmpty()) {
        text = u"0"_s;
        ini.setSchemaVersionText(text);
        QString error;
        if (!ini.save(&error)) outcome.error = error;
    }
    bool ok = false;
    outcome.fromVersion = text.toInt(&ok);
    if (!ok) {
        outcome.error = u"'%1' is not a valid integer value"_s.arg(text);
        return outcome;
    }
    outcome.toVersion = std::max(outcome.fromVersion, currentSchemaVersion());
    return outcome;
}

} // namespace cl
