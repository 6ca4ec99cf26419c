#pragma once

#include "common/sql_dialect.h"

#include <QStringList>
#include <QVariant>

namespace cl {

// One test of a list's rows against a value that is always bound. The row passes when any of
// the columns passes; ListQuery checks the names against the list's own columns first.
struct ColumnCondition {
    enum class Test {
        Equals,         // column = value
        NotEquals,      // column <> value (a row without a value passes neither)
        Above,          // column > value (a number)
        Contains,       // column contains the text, ignoring letter case; "%" and "_" are plain characters
        StartsWith,     // column starts with the text, byte by byte: a type code and its sub-types
        IsNull,         // no value: a list with its columns and no rows
        NotAboveColumn, // column <= the column the value names (a grid column too)
    };

    QStringList columns;
    Test test = Test::Equals;
    QVariant value;
};

// The SQL of a condition on columns already checked against the schema; appends the values it
// binds, in order. Throws std::invalid_argument for a condition without columns or a StartsWith
// without a prefix.
QString conditionSql(const SqlDialect& dialect, const QStringList& checkedColumns,
                     const ColumnCondition& condition, QVariantList& values);

} // namespace cl
