/*
 * A valid date is written as its ISO text plus midnight, and an invalid one as NULL. A string read
 * back uses its first ten characters, e.g. "2012-02-16 00:00:00" gives 2012-02-16.
 */
#include "main/core/services/date_columns.h"

using namespace Qt::StringLiterals;

namespace cl {

QVariant dateValue(const QDate& date)
{
    return date.isValid() ? QVariant(date.toString(Qt::ISODate) + u" 00:00:00"_s) : QVariant();
}

QDate dateOf(const QVariant& value)
{
    if (value.isNull()) return {};
    if (value.typeId() == QMetaType::QString)
        return QDate::fromString(value.toString().left(10), Qt::ISODate);
    return value.toDate();
}

} // namespace cl
