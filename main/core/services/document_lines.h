#pragma once

#include "common/money.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace cl {

enum class LineKind {
    Text,     // as typed
    Money,    // exact decimal, 2 places unless declared otherwise
    Quantity, // exact decimal, 3 places unless declared otherwise
};

// One column of a document's lines. A computed column is the product of two earlier number
// columns rounded once, halves to even, to its own decimals (amount = quantity × price).
struct LineColumn {
    QString field; // column of the line table
    QString title; // header text of the editor's grid
    LineKind kind = LineKind::Text;
    int decimals = 0;
    bool readOnly = false;
    QString factor;     // computed: the two columns it multiplies
    QString multiplier; // empty: an input column

    bool isNumber() const { return kind != LineKind::Text; }
    bool isComputed() const { return !factor.isEmpty(); }
};

// One line of a document: its row id (empty until the line is first saved) and its values by
// field: Money for number columns, text for text columns, and any further fields of the line
// table the document keeps (goods id, stock row) as they are.
struct DocumentLine {
    QString id;
    QHash<QString, QVariant> values;

    QString text(const QString& field) const { return values.value(field).toString(); }
    Money number(const QString& field) const;
    void setNumber(const QString& field, Money value) { values.insert(field, QVariant::fromValue(value)); }
};

// The columns a document's lines declare, and the one rule the editor and the saving service
// both apply to a line: numbers rounded to their columns' decimals, computed columns recomputed.
class LineColumns {
public:
    LineColumns& text(const QString& field, const QString& title);
    LineColumns& money(const QString& field, const QString& title, int decimals = 2);
    LineColumns& quantity(const QString& field, const QString& title, int decimals = 3);
    // `factor` and `multiplier` must be number columns declared before it (std::invalid_argument).
    LineColumns& product(const QString& field, const QString& title, const QString& factor,
                         const QString& multiplier, int decimals = 2);
    // The last declared column cannot be edited in the grid.
    LineColumns& readOnly();

    const QList<LineColumn>& all() const { return columns_; }
    int size() const { return int(columns_.size()); }
    const LineColumn& at(int index) const { return columns_.at(index); }
    int indexOf(const QString& field) const; // -1 when not declared

    // Rounds the line's numbers and recomputes its computed columns, in declaration order.
    void apply(DocumentLine& line) const;
    // The sum of a number column over the lines, to the column's decimals.
    Money total(const QList<DocumentLine>& lines, const QString& field) const;
    // A value of a number column from typed text: nullopt unless it is a number; rounded.
    std::optional<Money> parse(int column, QStringView text) const;

private:
    LineColumns& add(LineColumn column);
    const LineColumn& numberColumn(const QString& field) const;

    QList<LineColumn> columns_;
};

} // namespace cl
