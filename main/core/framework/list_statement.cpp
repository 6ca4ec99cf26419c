#include "main/core/framework/list_statement.h"

using namespace Qt::StringLiterals;

namespace cl {

QString ListStatement::pageSql(int offset, int limit) const
{
    return sql + u" LIMIT %1 OFFSET %2"_s.arg(qMax(0, limit)).arg(qMax(0, offset));
}

ListTotals readListTotals(Database& db, const ListStatement& statement, const QStringList& sumColumns)
{
    // Summing whole 1/10000 units keeps SQLite's floating NUMERIC values exact; PostgreSQL gets
    // the same integer arithmetic, so both backends give the same figures.
    QString sql = u"SELECT COUNT(*)"_s;
    for (const QString& column : sumColumns)
        sql += u", SUM(CAST(ROUND(list_rows.%1 * 10000) AS BIGINT))"_s.arg(SqlDialect::quoted(column));
    sql += u" FROM ("_s + statement.sql + u") list_rows"_s;
    QSqlQuery query = db.exec(sql, statement.values);
    ListTotals totals;
    if (!query.next()) return totals;
    totals.count = query.value(0).toLongLong();
    for (int i = 0; i < sumColumns.size(); ++i)
        totals.sums << Money::fromUnits(query.value(i + 1).isNull() ? 0 : query.value(i + 1).toLongLong());
    return totals;
}

} // namespace cl
