#pragma once

#include "main/core/framework/grid/cell_format.h"
#include "main/core/framework/grid/list_row.h"
#include "main/core/services/column_condition.h"
#include "main/core/services/list_statement.h"
#include "main/core/services/record_voiding.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace cl {

// Where "打印报表" shows the filled template: our print preview window, or the plain system
// preview of the lists that print directly (goods, repair items, employees).
enum class PrintRoute { PreviewWindow, Direct };

// The standard commands of a list window's search panel.
enum class ListButton { Search, Add, Change, Delete, View, Excel, Print };

// Which days a list's date range shows when the window opens.
enum class DateRangeStart { Today, ThreeDaysAgo, TenDaysAgo, MonthStart, ThirtyDaysAgo, SixtyDaysAgo };

// What a double click on a row does.
enum class RowActivation { Nothing, Change, View };

// What a list window declares about itself; the list window base owns the machinery.
struct ListDeclaration {
    QString viewName;
    QString idColumnName;
    QString orderColumnName;    // empty: the id column
    bool idColumnShown = false; // the id is a number users read (an account), not a row key
    QHash<QString, int> widths;
    int defaultWidth = 100;
    QStringList hiddenColumnNames;           // beyond the id column
    QHash<QString, ColumnFormat> formats;    // declared kinds and decimals by column
    QString countColumn;                     // footer "记录数：N"
    QStringList sumColumnNames;              // footer sums "#.##"
    MoneyFlow moneyFlow;                     // footer money in, money out and balance
    QStringList excludedSearch;              // beyond the id column and 作废
    QString preselectedSearch;               // empty: the first search field
    QHash<QString, QString> initialsColumns; // a name field -> the column of its pinyin initials
    QList<ColumnCondition> fixedConditions;  // on every statement
    QString dateColumnName;                  // empty: no date range
    DateRangeStart dateRangeStart = DateRangeStart::MonthStart;
    bool dateRangeAtOpeningOnly = false; // no date fields: "查询" searches all dates
    bool voidedToggle = false;           // "显示作废单"
    QStringList refreshNotices;          // LAN notices after which the list reads itself again
    QString changeNotice;                // told to every workstation when this list voids a row
    QSet<ListButton> hiddenButtons;
    bool viewButtonShown = false; // "查看" is offered only by lists that declare it
    RowActivation rowActivation = RowActivation::Nothing;
    QString reportTemplateName; // the printed form of the list
    PrintRoute printRoute = PrintRoute::PreviewWindow;
    RowStyler rowStyler; // beyond the voided-row style
    VoidTarget voiding;  // "删除" voids the current record there

    ListDeclaration& view(const QString& v)
    {
        viewName = v;
        return *this;
    }
    ListDeclaration& idColumn(const QString& c)
    {
        idColumnName = c;
        return *this;
    }
    ListDeclaration& showIdColumn()
    {
        idColumnShown = true;
        return *this;
    }
    ListDeclaration& order(const QString& c)
    {
        orderColumnName = c;
        return *this;
    }
    ListDeclaration& width(const QString& column, int pixels)
    {
        widths.insert(column, pixels);
        return *this;
    }
    ListDeclaration& columnWidth(int pixels)
    {
        defaultWidth = pixels;
        return *this;
    }
    ListDeclaration& hide(const QStringList& columns)
    {
        hiddenColumnNames << columns;
        return *this;
    }
    // Money or quantities with other than two decimals.
    ListDeclaration& decimals(const QString& column, int places)
    {
        formats.insert(column, {CellKind::Decimal, places});
        return *this;
    }
    // A column shown as another kind than its type gives (a date-time as a date, 0/1 as a flag).
    ListDeclaration& showAs(const QString& column, CellKind kind)
    {
        formats.insert(column, {kind, 2});
        return *this;
    }
    ListDeclaration& countUnder(const QString& c)
    {
        countColumn = c;
        return *this;
    }
    ListDeclaration& sumUnder(const QStringList& cs)
    {
        sumColumnNames = cs;
        return *this;
    }
    // Under the amount column: money in, money out and the balance instead of a plain sum; the
    // rows that pass `paidOut` store money paid out as a positive amount.
    ListDeclaration& moneyFlowUnder(const QString& amountColumn, const ColumnCondition& paidOut)
    {
        moneyFlow = {amountColumn, paidOut};
        return *this;
    }
    ListDeclaration& hideSearch(const QStringList& cs)
    {
        excludedSearch = cs;
        return *this;
    }
    ListDeclaration& searchFirst(const QString& field)
    {
        preselectedSearch = field;
        return *this;
    }
    // Text without a Chinese character typed for the name field also finds the rows whose
    // pinyin initials (in `initialsColumn`) contain it: "ca" finds 长安.
    ListDeclaration& initialsOf(const QString& nameField, const QString& initialsColumn)
    {
        initialsColumns.insert(nameField, initialsColumn);
        return *this;
    }
    ListDeclaration& where(const QString& column, const QVariant& value)
    {
        return where({{column}, ColumnCondition::Test::Equals, value});
    }
    ListDeclaration& where(const ColumnCondition& condition)
    {
        fixedConditions.append(condition);
        return *this;
    }
    ListDeclaration& dateRange(const QString& column, DateRangeStart start)
    {
        dateColumnName = column;
        dateRangeStart = start;
        return *this;
    }
    // The first display shows the recent rows only; every search then goes over all dates.
    ListDeclaration& openingDateRange(const QString& column, DateRangeStart start)
    {
        dateRange(column, start);
        dateRangeAtOpeningOnly = true;
        return *this;
    }
    ListDeclaration& voidedRowsToggle()
    {
        voidedToggle = true;
        return *this;
    }
    ListDeclaration& notice(const QString& n)
    {
        refreshNotices << n;
        return *this;
    }
    ListDeclaration& announces(const QString& n)
    {
        changeNotice = n;
        return *this;
    }
    ListDeclaration& without(const QSet<ListButton>& buttons)
    {
        hiddenButtons += buttons;
        return *this;
    }
    ListDeclaration& withViewButton()
    {
        viewButtonShown = true;
        return *this;
    }
    ListDeclaration& onDoubleClick(RowActivation activation)
    {
        rowActivation = activation;
        return *this;
    }
    ListDeclaration& report(const QString& templateName, PrintRoute route = PrintRoute::PreviewWindow)
    {
        reportTemplateName = templateName;
        printRoute = route;
        return *this;
    }
    ListDeclaration& styleRows(RowStyler styler)
    {
        rowStyler = std::move(styler);
        return *this;
    }
    ListDeclaration& voids(VoidTarget target)
    {
        voiding = std::move(target);
        return *this;
    }

    bool shows(ListButton button) const
    {
        if (button == ListButton::View) return viewButtonShown;
        return !hiddenButtons.contains(button);
    }
    QString effectiveOrder() const { return orderColumnName.isEmpty() ? idColumnName : orderColumnName; }
    int widthOf(const QString& column) const { return widths.value(column, defaultWidth); }
};

class ListQuery;
struct GridLayout;

// The grid of a declared list: hidden id and columns, widths, formats and footer, with every
// name as the query's view spells it. Throws std::invalid_argument for a name it does not have.
GridLayout gridLayoutOf(const ListDeclaration& declaration, const ListQuery& query);

} // namespace cl
