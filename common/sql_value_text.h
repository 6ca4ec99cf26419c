#pragma once

#include <QSqlQuery>
#include <QString>

namespace cl {

// The value of one column of the current row as the one text the program uses for it on every
// backend: "" for NULL; numbers in plain decimal without trailing zeros ("12.5", "12", "-0.25",
// where PostgreSQL sends "12.5000" and SQLite "12.5"); timestamps as "yyyy-MM-dd HH:mm:ss" (the
// form SQLite stores, where PostgreSQL sends a date-time value); texts unchanged.
QString canonicalValueText(const QSqlQuery& query, int column);

} // namespace cl
