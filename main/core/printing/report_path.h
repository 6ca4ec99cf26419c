#pragma once

#include <QString>

namespace cl {

// The template `fileName` in the folder "report" beside the program. File names come from the
// program's own list of templates; a name with a folder part, "..", or not ending in ".frf" is a
// programming error and throws std::invalid_argument, so no typed text can point elsewhere.
QString reportPath(const QString& programDir, const QString& fileName);

} // namespace cl
