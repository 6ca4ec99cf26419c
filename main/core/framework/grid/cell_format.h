#pragma once

#include <QSqlField>
#include <QString>
#include <QVariant>

namespace cl {

// How a grid, a footer or an export shows one kind of column, the same on every backend.
enum class CellKind {
    Text,     // as stored
    Integer,  // "12"
    Decimal,  // money and quantities: fixed decimals, halves to even ("12.50")
    DateTime, // "yyyy-MM-dd HH:mm:ss"
    Date,     // "yyyy-MM-dd"
    Flag,     // a 0/1 column: "√" or ""
    Picture,  // JPEG bytes (a photo): drawn as a small picture, no text in the grid or its exports
};

// A column's kind and decimals where a list declares them instead of taking the column's type.
struct ColumnFormat {
    CellKind kind = CellKind::Decimal;
    int decimals = 2;
};

// The kind of a result column. PostgreSQL sends exact numbers as text in a number field;
// SQLite sends numbers as numbers, and its DATETIME columns as the text they hold.
CellKind cellKindOf(const QSqlField& field);

// The text of a value of that kind; "" for NULL. Decimals: 0 to 4 (money shows 2).
QString cellText(const QVariant& value, CellKind kind, int decimals = 2);

// Numbers are right-aligned, everything else left.
inline bool isRightAligned(CellKind kind)
{
    return kind == CellKind::Integer || kind == CellKind::Decimal;
}

} // namespace cl
