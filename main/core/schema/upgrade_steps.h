#pragma once

#include "main/core/schema/schema_builder.h"

namespace cl {

// The schema version this program brings every database to.
inline constexpr int kCurrentSchemaVersion = 57;

// Runs the upgrade steps above `fromVersion` up to `toVersion` in order inside `work`, each
// recording the version it reached; the caller's commit makes the whole upgrade one change.
// At the current version it then re-creates the indexes and views (views in their current
// form need every step).
void runUpgradeSteps(UnitOfWork& work, SchemaBuilder& builder, int fromVersion,
                     int toVersion = kCurrentSchemaVersion);

} // namespace cl
