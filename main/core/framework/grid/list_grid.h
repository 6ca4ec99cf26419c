#pragma once

#include "main/core/framework/grid/cell_format.h"
#include "main/core/framework/grid/list_statement.h"

#include <QHash>
#include <QWidget>

namespace cl {

class ListFooter;
class PagedListModel;
class RuledTableView;

// How a grid shows its statement's columns and what its footer sums up.
struct GridLayout {
    QString idColumn; // hidden
    QHash<QString, int> widths;
    int defaultWidth = 100;
    QString countColumn;                  // "记录数：N"
    QStringList sumColumns;               // "#.##"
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

    // Shows the statement's rows from the first. The footer follows once the event loop runs
    // again, so a big list shows its first screen before the count and sums over all its rows.
    // Throws DbError, or std::invalid_argument when a footer column is not one of the statement's.
    void open(const ListStatement& statement);
    // Runs the current statement again and returns to the remembered record.
    void refresh();
    // Computes the footer now if it is still due (for callers that need the figures at once).
    void ensureTotals();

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

signals:
    void failed(const QString& headline, const QString& detail);

private:
    void applyLayout();
    // Reads the rows above a window that a refresh opened deep in the list.
    void fetchAbove();
    void scheduleTotals();
    void countInBackground();
    void showTotals();

    Database& db_;
    GridLayout layout_;
    PagedListModel* model_;
    RuledTableView* view_;
    ListFooter* footer_;
    ListTotals totals_;
    bool totalsDue_ = false;
    quint64 totalsGeneration_ = 0; // which statement a totals result from a worker belongs to
};

} // namespace cl
