/*
 * Turns a template file name into its path in the "report" folder under the program directory, and
 * refuses any name that could leave that folder.
 */
#include "main/core/printing/report_path.h"

#include <QDir>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cl {

QString reportPath(const QString& programDir, const QString& fileName)
{
    // Plain means non-empty, free of slashes, backslashes and drive colons, not starting with a
    // dot (which covers ".."), and ending in .frf in any case; e.g. "a.FRF" passes and "sub/a.frf"
    // throws.
    const bool plainName = !fileName.isEmpty() && !fileName.contains(u'/') && !fileName.contains(u'\\') &&
                           !fileName.contains(u':') && !fileName.startsWith(u'.') &&
                           fileName.endsWith(u".frf"_s, Qt::CaseInsensitive);
    if (!plainName) throw std::invalid_argument("report template names are plain .frf file names");
    return QDir(programDir).filePath(u"report/"_s + fileName);
}

} // namespace cl
