#pragma once

#include "common/schema_catalog.h"
#include "main/core/services/column_condition.h"
#include "main/core/services/list_statement.h"

#include <QDate>

namespace cl {

// What a list window narrows its statements to beyond the search: a range of whole days on a
// date column (none when the column is empty) and whether voided rows show too.
struct ListFilter {
    QString dateColumn;
    QDate from;
    QDate to; // inclusive
    bool withVoided = false;
};

// Builds the statements of a list window over one view. The view, id and order columns are
// checked against the live schema; a search field is accepted only when it is one of the
// grid's own searchable columns; the search value is always bound.
class ListQuery {
public:
    // Throws std::invalid_argument when the view or a column is not in the schema.
    ListQuery(Database& db, SchemaCatalog& catalog, const QString& view, const QString& idColumn,
              const QString& orderColumn = {}, const QStringList& excludedSearch = {});

    const QString& view() const { return view_; }
    const QString& idColumn() const { return idColumn_; }
    // The grid's columns, in the view's order.
    const QStringList& columns() const { return columns_; }
    // The grid's columns without the id column, 作废 and the excluded ones.
    const QStringList& searchFields() const { return searchFields_; }
    bool hasVoidFlag() const;

    // Conditions on every statement; throws std::invalid_argument when a column is not one of
    // the view's.
    void setFixedConditions(const QList<ColumnCondition>& conditions);
    // Applies to the statements built from now on; throws std::invalid_argument when the date
    // column is not one of the view's.
    void setFilter(const ListFilter& filter);
    const ListFilter& filter() const { return filter_; }

    // Every live row, newest first.
    ListStatement all() const;
    // Rows whose `field` contains the trimmed `value` as typed ("%" and "_" included), ignoring
    // case. Throws std::invalid_argument when `field` is not one of searchFields().
    ListStatement search(const QString& field, const QString& value) const;
    // Live rows meeting every condition, in list order. Throws std::invalid_argument when a
    // condition names a column that is not a grid column.
    ListStatement where(const QList<ColumnCondition>& conditions) const;
    // `name` as the view spells it; throws std::invalid_argument when it is not a grid column.
    QString gridColumn(const QString& name) const;

private:
    ListStatement build(const QList<ColumnCondition>& checkedConditions) const;
    ColumnCondition checked(ColumnCondition condition) const;

    Database& db_;
    QString view_;
    QString idColumn_;
    QString orderColumn_;
    QStringList columns_;
    QStringList searchFields_;
    QList<ColumnCondition> fixed_; // columns checked
    ListFilter filter_;
};

} // namespace cl
