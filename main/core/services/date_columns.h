#pragma once

#include <QDate>
#include <QVariant>

namespace cl {

// A date as the date-time columns hold it ("yyyy-MM-dd 00:00:00"), NULL when not known, and back.
QVariant dateValue(const QDate& date);
QDate dateOf(const QVariant& value);

} // namespace cl
