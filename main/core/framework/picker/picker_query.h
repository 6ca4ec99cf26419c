#pragma once

#include "main/core/framework/grid/list_query.h"
#include "main/core/framework/picker/picker_declaration.h"

namespace cl {

// Whether the text holds a Chinese character: the search box then looks in the name columns,
// otherwise in the code columns (pinyin initials are typed in Latin letters).
bool containsChinese(QStringView text);

// The statements of a picker: its fixed conditions, its search text and its type, all bound.
class PickerQuery {
public:
    // Throws std::invalid_argument when the declaration names a view or column the schema does not have,
    // or declares no column to search.
    PickerQuery(Database& db, SchemaCatalog& catalog, const PickerDeclaration& declared);

    const ListQuery& list() const { return list_; }
    // The columns a search text looks in.
    const QStringList& searchColumnsFor(QStringView text) const;

    // The live rows within the fixed conditions whose search columns contain the trimmed text
    // (ignoring letter case; every row when it is empty) and whose type code starts with
    // `typeCode` (every type when it is empty).
    ListStatement rows(const QString& text, const QString& typeCode) const;
    // The list's columns without a row.
    ListStatement empty() const;

private:
    QStringList checked(const QStringList& columns) const;

    ListQuery list_;
    QStringList chinese_;
    QStringList code_;
    QString typeColumn_;
};

} // namespace cl
