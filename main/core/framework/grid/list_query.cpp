/*
 * A ListQuery builds ListStatements for one relation that the schema catalogue resolves. The
 * constructor takes the catalogue's spelling of the view, id and order columns, and picks as
 * search fields every column except the id, the void flag and the excluded ones. Fixed conditions
 * and the filter are set once and apply to every statement. all(), search() and where() add
 * per-call conditions, whose column names are checked ignoring case. build() joins all tests with
 * AND, binds their values, adds the date range and void test, and orders newest first.
 */
#include "main/core/framework/grid/list_query.h"

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cl {

namespace {
// A row counts as not voided when this column holds the empty text.
const QString kVoidFlag = u"作废"_s;

// A searched text this long is found in few rows: one letter of the initials is in most goods,
// three letters together in few.
constexpr qsizetype kFewRowsTextLength = 3;

bool searchesForFewRows(const QList<ColumnCondition>& conditions)
{
    // True when any Contains condition searches at least three letters after trimming: "abc"
    // counts, "ab" does not; rowsWhere() takes it as a hint.
    return std::any_of(conditions.begin(), conditions.end(), [](const ColumnCondition& condition) {
        return condition.test == ColumnCondition::Test::Contains &&
               condition.value.toString().trimmed().size() >= kFewRowsTextLength;
    });
}
} // namespace

ListQuery::ListQuery(Database& db, SchemaCatalog& catalog, const QString& view, const QString& idColumn,
                     const QString& orderColumn, const QStringList& excludedSearch)
    : db_(db)
    , view_(catalog.relation(view))
    , idColumn_(catalog.column(view_, idColumn))
    , orderColumn_(orderColumn.isEmpty() ? idColumn_ : catalog.column(view_, orderColumn))
    , columns_(catalog.columns(view_))
{
    for (const QString& column : columns_) {
        // The id column is compared ignoring case, the void flag exactly.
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
    // Returns the view's own spelling of the name, so the SQL uses the stored column; an unknown
    // name throws std::invalid_argument.
    for (const QString& column : columns_)
        if (column.compare(name, Qt::CaseInsensitive) == 0) return column;
    throw std::invalid_argument(u"not a column of %1: %2"_s.arg(view_, name).toStdString());
}

void ListQuery::setFixedConditions(const QList<ColumnCondition>& conditions)
{
    QList<ColumnCondition> checkedConditions;
    // Conditions are checked once here, so build() uses them as they are.
    for (const ColumnCondition& condition : conditions)
        checkedConditions << checked(condition);
    fixed_ = checkedConditions;
}

ColumnCondition ListQuery::checked(ColumnCondition condition) const
{
    for (QString& column : condition.columns)
        column = gridColumn(column);
    // The other column of a comparison is a name too: checked like the first.
    if (condition.test == ColumnCondition::Test::NotAboveColumn)
        condition.value = gridColumn(condition.value.toString());
    return condition;
}

void ListQuery::setFilter(const ListFilter& filter)
{
    ListFilter checked = filter;
    if (!checked.dateColumn.isEmpty()) checked.dateColumn = gridColumn(checked.dateColumn);
    filter_ = checked;
}

ListStatement ListQuery::all() const
{
    return build({});
}

ListStatement ListQuery::search(const QString& field, const QString& value) const
{
    QString found;
    for (const QString& candidate : searchFields_)
        if (candidate.compare(field, Qt::CaseInsensitive) == 0) found = candidate;
    if (found.isEmpty())
        throw std::invalid_argument(u"not a search field of %1: %2"_s.arg(view_, field).toStdString());
    return build({{{found}, ColumnCondition::Test::Contains, value.trimmed()}});
}

ListStatement ListQuery::where(const QList<ColumnCondition>& conditions) const
{
    QList<ColumnCondition> checkedConditions;
    for (const ColumnCondition& condition : conditions)
        checkedConditions << checked(condition);
    return build(checkedConditions);
}

ListStatement ListQuery::build(const QList<ColumnCondition>& checkedConditions) const
{
    QStringList tests;
    QVariantList bound;
    // Fixed conditions come first, so their values are bound before the call's own.
    const QList<ColumnCondition> conditions = fixed_ + checkedConditions;
    for (const ColumnCondition& condition : conditions)
        tests << conditionSql(db_.dialect(), condition.columns, condition, bound);
    // The range is applied only when a date column is set and both days are valid.
    if (!filter_.dateColumn.isEmpty() && filter_.from.isValid() && filter_.to.isValid()) {
        // Whole days as "yyyy-MM-dd" texts: they compare right with dates stored as text on
        // SQLite and are read as timestamps by PostgreSQL.
        const QString column = SqlDialect::quoted(filter_.dateColumn);
        tests << column + u" >= ? AND "_s + column + u" < ?"_s;
        // The upper bound is the day after the last, excluded, so every time on the last day is
        // included.
        bound << filter_.from.toString(Qt::ISODate) << filter_.to.addDays(1).toString(Qt::ISODate);
    }
    // Voided rows are left out unless the filter asks for them.
    if (hasVoidFlag() && !filter_.withVoided) tests << SqlDialect::quoted(kVoidFlag) + u" = ''"_s;
    const QString sql =
        db_.dialect().rowsWhere(view_, idColumn_, tests.join(u" AND "_s), searchesForFewRows(conditions));
    // Newest first; the id breaks ties so that every row has one place in the order.
    const ListKey key{orderColumn_, idColumn_, true};
    // The statement carries the SQL both with and without its ORDER BY, together with the key it
    // is ordered by.
    return {sql + keyedOrderBy(key), bound, sql, key};
}

} // namespace cl
