#pragma once

#include "main/core/framework/grid/cell_format.h"
#include "main/core/services/list_statement.h"

#include <QHash>
#include <QWidget>

namespace cl {

class JobSlot;
class ListFooter;
class PagedListModel;
struct LoadedList;
class RuledTableView;

// How a grid shows its statement's columns and what its footer sums up.
struct GridLayout {
    QString idColumn; // hidden, unless it is a number users read (an account)
    bool idShown = false;
    QHash<QString, int> widths;
    int defaultWidth = 100;
    QString countColumn;                  // "记录数：N"
    QStringList sumColumns;               // "#.##"
    MoneyFlow flow;                       // "收入 … 支出 … 结余 …" under its amount column
    QStringList hiddenColumns;            // beyond the id column
    QHash<QString, ColumnFormat> formats; // kinds and decimals declared by name
};

// The grid of list and report windows: a lazily fetched table, ruled blank rows below the
// records and a footer with the true row count and sums of the whole statement.
class ListGrid : public QWidget {
    Q_OBJECT
public:
    ListGrid(Database& db, QWidget* parent = nullptr);

    // Takes effect with the next open().
    void setGridLayout(const GridLayout& layout);
    const GridLayout& gridLayout() const { return layout_; }

    // Shows the statement's rows from the first. The footer follows from a worker with a
    // connection of its own, so a big list shows its first screen before the count and sums over
    // all its rows; when the worker fails, `failed` says why and the count stays unknown.
    // Throws DbError, or std::invalid_argument when a footer column is not one of the statement's.
    void open(const ListStatement& statement);
    // Shows rows and footer figures a worker read (a report's small result); throws
    // std::invalid_argument like open().
    void showLoaded(const ListStatement& statement, LoadedList list, const ListTotals& totals);
    // Runs the current statement again and returns to the remembered record.
    void refresh();
    // Computes the footer now on the grid's own connection if the worker has not delivered it
    // yet (for callers that need the figures at once); the worker's result is then dropped.
    void ensureTotals();
    // The footer's worker has not reported yet.
    bool totalsPending() const { return totalsDue_; }

    const ListStatement& statement() const;
    const ListTotals& totals()
    {
        ensureTotals();
        return totals_;
    }
    qint64 totalRows() { return totals().count; }
    // The statement's columns in order, and those the user sees.
    QStringList columns() const;
    QStringList visibleColumns() const;

    RuledTableView* view() const { return view_; }
    PagedListModel* model() const { return model_; }
    ListFooter* footer() const { return footer_; }
    // Rows of the list, counted from its first row whether or not the rows above are loaded.
    int currentRow() const;
    void selectRow(int listRow);
    // The row a refresh returns to: the last one clicked, or the current one when a command
    // that changes the list remembers it. Each grid keeps its own; opening a list forgets it.
    int rememberedRow() const { return rememberedRow_; }
    void rememberCurrentRow() { rememberedRow_ = qMax(0, currentRow()); }

signals:
    void failed(const QString& headline, const QString& detail);

private:
    void applyLayout();
    int fittedWidth(int column) const;
    void checkLayoutColumns() const;
    // Reads the rows above a window that a refresh opened deep in the list.
    void fetchAbove();
    void scheduleTotals();
    void countInBackground();
    void showTotals();
    void showTotalsUnknown();

    Database& db_;
    GridLayout layout_;
    PagedListModel* model_;
    RuledTableView* view_;
    ListFooter* footer_;
    ListTotals totals_;
    bool totalsDue_ = false;
    JobSlot* totalsJob_;
    int rememberedRow_ = 0;
};

} // namespace cl
