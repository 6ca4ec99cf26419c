#pragma once

#include "main/core/schema/schema_builder.h"

namespace cl {

// The schema version this program brings every database to.
inline constexpr int kCurrentSchemaVersion = 61;

// The numbers of the upgrade steps in order: the versions a declaration may name.
QList<int> upgradeStepNumbers();

// Runs the upgrade steps above `fromVersion` up to `toVersion` in order inside `work`, each
// recording the version it reached; the caller's commit makes the whole upgrade one change.
// Then it brings the indexes to their declarations and, at the current version, the views too
// (views in their current form need every step). With no step to run only that remains, so a
// database at the current version gets changed indexes and views at every start.
void runUpgradeSteps(UnitOfWork& work, SchemaBuilder& builder, int fromVersion,
                     int toVersion = kCurrentSchemaVersion);

} // namespace cl
