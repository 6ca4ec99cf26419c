#pragma once

#include "common/sql_dialect.h"

#include <QString>
#include <optional>

namespace cl {

// Database names travel into CREATE/ALTER DATABASE statements, file names and the environment of
// the dump tools: only plain names are accepted, so no name can change what a statement, a path
// or a command does. Returns the reason a name is refused, or nothing when it is fine.
std::optional<QString> databaseNameProblem(const QString& name, Backend backend);

} // namespace cl
