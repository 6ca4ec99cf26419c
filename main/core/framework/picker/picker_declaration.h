#pragma once

#include "main/core/framework/grid/column_condition.h"
#include "main/core/framework/list_declaration.h"
#include "main/core/services/type_nodes.h"

#include <optional>

namespace cl {

// What a picker declares about itself: the list it picks from (view, id column, order, widths and
// caption of a ListSpec), the columns it hides, the conditions it always applies, the columns the
// search box searches and the type tree that narrows it. The picker widget owns the machinery.
struct PickerSpec {
    ListSpec list;
    QStringList hiddenColumns;    // besides the id column
    QList<ColumnCondition> fixed; // always applied; 作废 = '' is added for views that have it
    QStringList chineseColumns;   // searched by text with a Chinese character (a name)
    QStringList codeColumns;      // searched by other text (pinyin initials, a number)
    QString typeColumn;           // the type code the tree filters by
    std::optional<TypeTree> tree; // no tree when empty
    QString searchCaption = QStringLiteral("品名速查(F3)：");
    bool startsEmpty = false; // no rows until the user searches or picks a type

    PickerSpec& view(const QString& v, const QString& idColumn)
    {
        list.view(v).idColumn(idColumn);
        return *this;
    }
    PickerSpec& caption(const QString& c)
    {
        list.caption(c);
        return *this;
    }
    PickerSpec& hide(const QStringList& columns)
    {
        hiddenColumns << columns;
        return *this;
    }
    PickerSpec& always(const ColumnCondition& condition)
    {
        fixed << condition;
        return *this;
    }
    PickerSpec& searchBy(const QStringList& chinese, const QStringList& other)
    {
        chineseColumns = chinese;
        codeColumns = other;
        return *this;
    }
    PickerSpec& typeTree(TypeTree t, const QString& column)
    {
        tree = t;
        typeColumn = column;
        return *this;
    }
    PickerSpec& searchLabel(const QString& text)
    {
        searchCaption = text;
        return *this;
    }
    PickerSpec& emptyAtStart()
    {
        startsEmpty = true;
        return *this;
    }
};

} // namespace cl
