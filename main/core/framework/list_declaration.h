#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace cl {

// What a list window declares about itself; the list window base owns the machinery.
struct ListSpec {
    QString viewName;
    QString idColumnName;
    QString orderColumnName; // empty: the id column
    QHash<QString, int> widths;
    int defaultWidth = 100;
    QString countColumn;        // footer "记录数：N"
    QStringList sumColumnNames; // footer sums "#.##"
    QStringList excludedSearch; // beyond the id column and 作废
    QString editRightsKey;      // checked by 增加/修改/删除
    QString captionText;
    QString refreshNotice; // LAN notice after which the list reads itself again

    ListSpec& view(const QString& v)
    {
        viewName = v;
        return *this;
    }
    ListSpec& idColumn(const QString& c)
    {
        idColumnName = c;
        return *this;
    }
    ListSpec& order(const QString& c)
    {
        orderColumnName = c;
        return *this;
    }
    ListSpec& width(const QString& column, int pixels)
    {
        widths.insert(column, pixels);
        return *this;
    }
    ListSpec& countUnder(const QString& c)
    {
        countColumn = c;
        return *this;
    }
    ListSpec& sumUnder(const QStringList& cs)
    {
        sumColumnNames = cs;
        return *this;
    }
    ListSpec& hideSearch(const QStringList& cs)
    {
        excludedSearch = cs;
        return *this;
    }
    ListSpec& editKey(const QString& k)
    {
        editRightsKey = k;
        return *this;
    }
    ListSpec& caption(const QString& c)
    {
        captionText = c;
        return *this;
    }
    ListSpec& notice(const QString& n)
    {
        refreshNotice = n;
        return *this;
    }

    QString effectiveOrder() const { return orderColumnName.isEmpty() ? idColumnName : orderColumnName; }
    int widthOf(const QString& column) const { return widths.value(column, defaultWidth); }
};

} // namespace cl
