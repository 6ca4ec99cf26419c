#include "main/core/services/list_statement.h"

using namespace Qt::StringLiterals;

namespace cl {

QString ListStatement::pageSql(int offset, int limit) const
{
    return sql + u" LIMIT %1 OFFSET %2"_s.arg(qMax(0, limit)).arg(qMax(0, offset));
}

namespace {

// Toward larger key values (ASC) or smaller ones (DESC). NULL order values count as the largest,
// written out so that SQLite, which would put them first in ASC, agrees with PostgreSQL.
QString orderTerm(const QString& column, bool up)
{
    return SqlDialect::quoted(column) + (up ? u" ASC NULLS LAST"_s : u" DESC NULLS FIRST"_s);
}

bool ordersById(const ListKey& key)
{
    return key.orderColumn.isEmpty() || key.orderColumn.compare(key.idColumn, Qt::CaseInsensitive) == 0;
}

QString orderBy(const ListKey& key, bool up)
{
    QString terms = orderTerm(key.idColumn, up);
    if (!ordersById(key)) terms = orderTerm(key.orderColumn, up) + u", "_s + terms;
    return u" ORDER BY "_s + terms;
}

// The rows beyond a key towards larger (up) or smaller values, the key's own row too when
// `inclusive`. Appends the key values it compares with to `values`.
QString beyond(const ListKey& key, bool up, bool inclusive, const QVariant& orderValue,
               const QVariant& idValue, QVariantList& values)
{
    const QString id = SqlDialect::quoted(key.idColumn);
    const QString compare = QString(up ? u'>' : u'<') + (inclusive ? u"="_s : QString());
    values << idValue;
    if (ordersById(key)) return id + u' ' + compare + u" ?"_s;
    const QString order = SqlDialect::quoted(key.orderColumn);
    if (orderValue.isNull()) // among the NULLs, or past all of them
        return up ? u"(%1 IS NULL AND %2 %3 ?)"_s.arg(order, id, compare)
                  : u"(%1 IS NOT NULL OR %2 %3 ?)"_s.arg(order, id, compare);
    values.insert(values.size() - 1, orderValue);
    const QString rows = u"(%1, %2) %3 (?, ?)"_s.arg(order, id, compare);
    return up ? u"(%1 OR %2 IS NULL)"_s.arg(rows, order) : rows;
}

QString wrapped(const ListStatement& statement, const QString& columns)
{
    return u"SELECT "_s + columns + u" FROM ("_s + statement.unordered + u") list_rows"_s;
}

} // namespace

QString keyedOrderBy(const ListKey& key)
{
    return orderBy(key, !key.descending);
}

BoundSql keyedFirstRows(const ListStatement& statement, int limit)
{
    return {wrapped(statement, u"*"_s) + keyedOrderBy(statement.key) + u" LIMIT %1"_s.arg(qMax(0, limit)),
            statement.values};
}

BoundSql keyedRows(const ListStatement& statement, KeyBound bound, const QVariant& orderValue,
                   const QVariant& idValue, int limit)
{
    const bool forward = bound != KeyBound::Before;
    const bool up = forward != statement.key.descending;
    QVariantList values = statement.values;
    const QString condition = beyond(statement.key, up, bound == KeyBound::From, orderValue, idValue, values);
    return {wrapped(statement, u"*"_s) + u" WHERE "_s + condition + orderBy(statement.key, up) +
                u" LIMIT %1"_s.arg(qMax(0, limit)),
            values};
}

BoundSql keyedCountBefore(const ListStatement& statement, const QVariant& orderValue, const QVariant& idValue)
{
    QVariantList values = statement.values;
    const QString condition =
        beyond(statement.key, statement.key.descending, false, orderValue, idValue, values);
    return {wrapped(statement, u"COUNT(*)"_s) + u" WHERE "_s + condition, values};
}

namespace {

// Whole 1/10000 units: summing them keeps SQLite's floating NUMERIC values exact; PostgreSQL gets
// the same integer arithmetic, so both backends give the same figures.
QString unitsOf(const QString& column)
{
    return u"CAST(ROUND(list_rows.%1 * 10000) AS BIGINT)"_s.arg(SqlDialect::quoted(column));
}

Money unitsValue(const QSqlQuery& query, int index)
{
    return Money::fromUnits(query.value(index).isNull() ? 0 : query.value(index).toLongLong());
}

} // namespace

ListTotals readListTotals(Database& db, const ListStatement& statement, const QStringList& sumColumns,
                          const MoneyFlow& flow)
{
    QString sql = u"SELECT COUNT(*)"_s;
    for (const QString& column : sumColumns)
        sql += u", SUM("_s + unitsOf(column) + u")"_s;
    QVariantList flowValues;
    if (!flow.isEmpty()) {
        // The amount as it moves the till: reversed on the rows that store what was paid out.
        const auto moved = [&] {
            return u"(CASE WHEN "_s +
                   conditionSql(db.dialect(), flow.paidOut.columns, flow.paidOut, flowValues) + u" THEN -"_s +
                   unitsOf(flow.amountColumn) + u" ELSE "_s + unitsOf(flow.amountColumn) + u" END)"_s;
        };
        for (const QString& side : {u" > 0"_s, u" < 0"_s}) {
            sql += u", SUM(CASE WHEN "_s + moved() + side + u" THEN "_s;
            sql += moved() + u" ELSE 0 END)"_s;
        }
    }
    sql += u" FROM ("_s + statement.sql + u") list_rows"_s;
    // The flow's values come before the statement's in the text.
    QSqlQuery query = db.exec(sql, flowValues + statement.values);
    ListTotals totals;
    if (!query.next()) return totals;
    totals.count = query.value(0).toLongLong();
    for (int i = 0; i < sumColumns.size(); ++i)
        totals.sums << unitsValue(query, i + 1);
    if (!flow.isEmpty()) {
        totals.moneyIn = unitsValue(query, int(sumColumns.size()) + 1);
        totals.moneyOut = -unitsValue(query, int(sumColumns.size()) + 2);
    }
    return totals;
}

} // namespace cl
