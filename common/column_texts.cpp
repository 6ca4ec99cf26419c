/*
 * Collects the column-0 text of each row by stepping the query with next() until no rows remain.
 */
#include "common/column_texts.h"

#include <QVariant>

namespace cl {

QStringList firstColumnTexts(QSqlQuery query)
{
    QStringList texts;
    while (query.next())
        texts << query.value(0).toString();
    return texts;
}

} // namespace cl
