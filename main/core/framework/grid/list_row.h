#pragma once

#include <QColor>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace cl {

// One row of a list as read, with its values found by column name (case-insensitive, as the
// schema's names are). Holds shared copies, so it stays valid while the list reads on.
class ListRow {
public:
    ListRow() = default;
    ListRow(QStringList columns, QVariantList values)
        : columns_(std::move(columns))
        , values_(std::move(values))
    {}

    bool isValid() const { return !values_.isEmpty(); }
    QVariant value(const QString& column) const
    {
        for (int i = 0; i < columns_.size(); ++i)
            if (columns_.at(i).compare(column, Qt::CaseInsensitive) == 0) return values_.value(i);
        return {};
    }
    QString text(const QString& column) const { return value(column).toString(); }

private:
    QStringList columns_;
    QVariantList values_;
};

// How a row is drawn; invalid colours keep the grid's own.
struct RowStyle {
    QColor foreground;
    QColor background;
    bool struckOut = false;
};

using RowStyler = std::function<RowStyle(const ListRow& row)>;

} // namespace cl
