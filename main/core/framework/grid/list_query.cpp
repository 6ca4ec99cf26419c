#include "main/core/framework/grid/list_query.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cl {

namespace {
const QString kVoidFlag = u"作废"_s;
}

ListQuery::ListQuery(Database& db, SchemaCatalog& catalog, const QString& view, const QString& idColumn,
                     const QString& orderColumn, const QStringList& excludedSearch)
    : db_(db)
    , view_(catalog.relation(view))
    , idColumn_(catalog.column(view_, idColumn))
    , orderColumn_(orderColumn.isEmpty() ? idColumn_ : catalog.column(view_, orderColumn))
    , columns_(catalog.columns(view_))
{
    for (const QString& column : columns_) {
        const bool excluded = column.compare(idColumn_, Qt::CaseInsensitive) == 0 || column == kVoidFlag ||
                              excludedSearch.contains(column, Qt::CaseInsensitive);
        if (!excluded) searchFields_ << column;
    }
}

bool ListQuery::hasVoidFlag() const
{
    return columns_.contains(kVoidFlag);
}

QString ListQuery::gridColumn(const QString& name) const
{
    for (const QString& column : columns_)
        if (column.compare(name, Qt::CaseInsensitive) == 0) return column;
    throw std::invalid_argument(u"not a column of %1: %2"_s.arg(view_, name).toStdString());
}

void ListQuery::setFixedConditions(const QList<QPair<QString, QVariant>>& conditions)
{
    QList<QPair<QString, QVariant>> checked;
    for (const auto& [column, value] : conditions)
        checked.append({gridColumn(column), value});
    fixed_ = checked;
}

void ListQuery::setFilter(const ListFilter& filter)
{
    ListFilter checked = filter;
    if (!checked.dateColumn.isEmpty()) checked.dateColumn = gridColumn(checked.dateColumn);
    filter_ = checked;
}

ListStatement ListQuery::all() const
{
    return build({}, {});
}

ListStatement ListQuery::search(const QString& field, const QString& value) const
{
    QString checked;
    for (const QString& candidate : searchFields_)
        if (candidate.compare(field, Qt::CaseInsensitive) == 0) checked = candidate;
    if (checked.isEmpty())
        throw std::invalid_argument(u"not a search field of %1: %2"_s.arg(view_, field).toStdString());
    // As text, so dates and numbers are searched as they are shown (PostgreSQL has no ILIKE on them).
    const QString expression = u"CAST("_s + SqlDialect::quoted(checked) + u" AS TEXT)"_s;
    return build(db_.dialect().likeIgnoringCase(expression), {u"%"_s + value.trimmed() + u"%"_s});
}

ListStatement ListQuery::where(const QList<ColumnCondition>& conditions) const
{
    QStringList tests;
    QVariantList values;
    for (const ColumnCondition& condition : conditions) {
        QStringList checked;
        for (const QString& column : condition.columns)
            checked << gridColumn(column);
        tests << conditionSql(db_.dialect(), checked, condition, values);
    }
    return build(tests.join(u" AND "_s), values);
}

ListStatement ListQuery::build(const QString& condition, const QVariantList& values) const
{
    QStringList conditions;
    QVariantList bound;
    if (!condition.isEmpty()) {
        conditions << condition;
        bound << values;
    }
    for (const auto& [column, value] : fixed_) {
        conditions << SqlDialect::quoted(column) + u" = ?"_s;
        bound << value;
    }
    if (!filter_.dateColumn.isEmpty() && filter_.from.isValid() && filter_.to.isValid()) {
        // Whole days as "yyyy-MM-dd" texts: they compare right with dates stored as text on
        // SQLite and are read as timestamps by PostgreSQL.
        const QString column = SqlDialect::quoted(filter_.dateColumn);
        conditions << column + u" >= ? AND "_s + column + u" < ?"_s;
        bound << filter_.from.toString(Qt::ISODate) << filter_.to.addDays(1).toString(Qt::ISODate);
    }
    if (hasVoidFlag() && !filter_.withVoided) conditions << SqlDialect::quoted(kVoidFlag) + u" = ''"_s;
    QString sql = u"SELECT * FROM "_s + SqlDialect::quoted(view_);
    if (!conditions.isEmpty()) sql += u" WHERE "_s + conditions.join(u" AND "_s);
    // Newest first; the id breaks ties so that every row has one place in the order.
    const ListKey key{orderColumn_, idColumn_, true};
    return {sql + keyedOrderBy(key), bound, sql, key};
}

} // namespace cl
