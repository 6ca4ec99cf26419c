/*
 * Turns a ColumnCondition into a SQL fragment with ? placeholders, appending the bound values to
 * the caller's list in placeholder order. conditionSql applies the same test to every checked
 * column and joins the results with OR, so each column adds its own copy of the value.
 */
#include "main/core/services/column_condition.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

QString testOf(const SqlDialect& dialect, const QString& column, const ColumnCondition& condition,
               QVariantList& values)
{
    // Every column name that enters the text goes through quoted; values are only bound.
    const QString quoted = SqlDialect::quoted(column);
    switch (condition.test) {
    case ColumnCondition::Test::Equals:
        values << condition.value;
        return quoted + u" = ?"_s;
    case ColumnCondition::Test::NotEquals:
        values << condition.value;
        return quoted + u" <> ?"_s;
    case ColumnCondition::Test::Above:
        values << condition.value;
        return quoted + u" > ?"_s;
    case ColumnCondition::Test::Contains:
        values << SqlDialect::containsPattern(condition.value.toString());
        // As text, so numbers and dates are searched as they are shown.
        return dialect.containsIgnoringCase(u"CAST("_s + quoted + u" AS TEXT)"_s);
    case ColumnCondition::Test::StartsWith: {
        const QString prefix = condition.value.toString();
        if (prefix.isEmpty()) throw std::invalid_argument("a prefix condition needs a prefix");
        // The bounds from prefixBounds are appended for the placeholders that dialect.startsWith
        // writes; an empty prefix was refused just above.
        values << SqlDialect::prefixBounds(prefix);
        return dialect.startsWith(quoted);
    }
    // IsNull binds nothing, and neither does NotAboveColumn, which compares against a second
    // quoted column named by the value.
    case ColumnCondition::Test::IsNull:
        return quoted + u" IS NULL"_s;
    case ColumnCondition::Test::NotAboveColumn:
        return quoted + u" <= "_s + SqlDialect::quoted(condition.value.toString());
    }
    // Reached only for a Test value outside the enumerators, such as one cast from an integer.
    throw std::invalid_argument("unknown column test");
}

} // namespace

QString conditionSql(const SqlDialect& dialect, const QStringList& checkedColumns,
                     const ColumnCondition& condition, QVariantList& values)
{
    if (checkedColumns.isEmpty()) throw std::invalid_argument("a condition needs a column");
    QStringList tests;
    for (const QString& column : checkedColumns)
        tests << testOf(dialect, column, condition, values);
    // Example: columns a and b with Equals 5 give "(a = ? OR b = ?)" with each name quoted and
    // values 5, 5; a single column gets no parentheses.
    return tests.size() == 1 ? tests.first() : u"("_s + tests.join(u" OR "_s) + u")"_s;
}

} // namespace cl
