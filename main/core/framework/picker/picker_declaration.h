#pragma once

#include "main/core/framework/list_declaration.h"
#include "main/core/services/column_condition.h"
#include "main/core/services/type_nodes.h"

#include <optional>

namespace cl {

// What a picker declares about itself: the list it picks from (view, id column, order, widths and
// of a ListDeclaration) with its caption, the columns it hides, the conditions it always applies, the columns
// the search box searches and the type tree that narrows it. The picker widget owns the machinery.
struct PickerDeclaration {
    // A picker beside a document's lines has little room: its columns take the width of their
    // titles and values unless declared.
    PickerDeclaration() { list.defaultWidth = 0; }

    ListDeclaration list;
    QString captionText;
    QStringList chineseColumns;   // searched by text with a Chinese character (a name)
    QStringList codeColumns;      // searched by other text (pinyin initials, a number)
    QString typeColumn;           // the type code the tree filters by
    std::optional<TypeTree> tree; // no tree when empty
    QString searchCaption = QStringLiteral("品名速查(F3)：");
    bool startsEmpty = false; // no rows until the user searches or picks a type

    PickerDeclaration& view(const QString& v, const QString& idColumn)
    {
        list.view(v).idColumn(idColumn);
        return *this;
    }
    PickerDeclaration& caption(const QString& c)
    {
        captionText = c;
        return *this;
    }
    PickerDeclaration& hide(const QStringList& columns)
    {
        list.hide(columns);
        return *this;
    }
    PickerDeclaration& always(const ColumnCondition& condition)
    {
        list.where(condition); // 作废 = '' is added for views that have it
        return *this;
    }
    PickerDeclaration& searchBy(const QStringList& chinese, const QStringList& other)
    {
        chineseColumns = chinese;
        codeColumns = other;
        return *this;
    }
    PickerDeclaration& typeTree(TypeTree t, const QString& column)
    {
        tree = t;
        typeColumn = column;
        return *this;
    }
    PickerDeclaration& searchLabel(const QString& text)
    {
        searchCaption = text;
        return *this;
    }
    PickerDeclaration& emptyAtStart()
    {
        startsEmpty = true;
        return *this;
    }
};

} // namespace cl
