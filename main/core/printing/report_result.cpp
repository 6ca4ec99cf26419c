/*
 * Formats a report error, putting the template line, and the column if set, before the reason.
 */
#include "main/core/printing/report_result.h"

using namespace Qt::StringLiterals;

namespace cl {

QString ReportError::toString() const
{
    // A missing line means no position at all; the column shows only together with a line.
    if (line <= 0) return reason;
    if (column <= 0) return u"模板第 %1 行：%2"_s.arg(line).arg(reason);
    return u"模板第 %1 行第 %2 列：%3"_s.arg(line).arg(column).arg(reason);
}

} // namespace cl
