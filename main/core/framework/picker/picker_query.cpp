/*
 * Turns a picker declaration into list statements: the search text picks the name or the code
 * columns, the type code adds a prefix test, and the declared fixed conditions are set once on the
 * ListQuery. Every column name is checked through ListQuery::gridColumn while the object is built,
 * so a bad declaration fails there and not at each search.
 */
#include "main/core/framework/picker/picker_query.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cl {

bool containsChinese(QStringView text)
{
    // toUcs4 joins surrogate pairs, so a Han character beyond the Basic Multilingual Plane counts
    // as one code point.
    for (const uint codePoint : text.toUcs4())
        if (QChar::script(char32_t(codePoint)) == QChar::Script_Han) return true;
    return false;
}

PickerQuery::PickerQuery(Database& db, SchemaCatalog& catalog, const PickerDeclaration& declared)
    : list_(db, catalog, declared.list.viewName, declared.list.idColumnName, declared.list.orderColumnName)
    , chinese_(checked(declared.chineseColumns))
    , code_(declared.codeColumns.isEmpty() ? chinese_ : checked(declared.codeColumns))
    , typeColumn_(declared.tree ? list_.gridColumn(declared.typeColumn) : QString())
{
    // Checked after the initializers, so an unknown view or column throws from them before this
    // test.
    if (chinese_.isEmpty())
        throw std::invalid_argument(
            u"a picker of %1 needs a column to search"_s.arg(list_.view()).toStdString());
    list_.setFixedConditions(declared.list.fixedConditions);
}

QStringList PickerQuery::checked(const QStringList& columns) const
{
    QStringList names;
    for (const QString& column : columns)
        names << list_.gridColumn(column);
    return names;
}

const QStringList& PickerQuery::searchColumnsFor(QStringView text) const
{
    return containsChinese(text) ? chinese_ : code_;
}

ListStatement PickerQuery::rows(const QString& text, const QString& typeCode) const
{
    QList<ColumnCondition> conditions;
    const QString trimmed = text.trimmed();
    // Text of only spaces adds no condition and lists every row.
    if (!trimmed.isEmpty())
        conditions << ColumnCondition{searchColumnsFor(trimmed), ColumnCondition::Test::Contains, trimmed};
    // A type code without a tree column is ignored.
    if (!typeCode.isEmpty() && !typeColumn_.isEmpty())
        conditions << ColumnCondition{{typeColumn_}, ColumnCondition::Test::StartsWith, typeCode};
    return list_.where(conditions);
}

ListStatement PickerQuery::empty() const
{
    // No row has a null id, so the statement yields the columns and zero rows.
    return list_.where({ColumnCondition{{list_.idColumn()}, ColumnCondition::Test::IsNull, {}}});
}

} // namespace cl
