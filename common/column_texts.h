#pragma once

#include <QSqlQuery>
#include <QStringList>

namespace cl {

// The first column of every row a query gives, as text, in the query's order (the names a
// drop-down offers).
QStringList firstColumnTexts(QSqlQuery query);

} // namespace cl
