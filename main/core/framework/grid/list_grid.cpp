/*
 * A ListGrid joins a PagedListModel that reads rows in chunks, a RuledTableView that shows them
 * and a ListFooter with the count, sums and money flow of the whole statement. open() and
 * showLoaded() take a new statement, check the layout's footer columns against it, and hide and
 * size the columns. Then open() starts a background job for the footer, while showLoaded() takes
 * the figures it is handed. refresh() runs the statement again at the remembered row and reads a
 * chunk above it. totalsDue_ marks figures not yet delivered, and ensureTotals() computes them on
 * the grid's own connection.
 */
#include "main/core/framework/grid/list_grid.h"

#include "main/core/framework/background/background_job.h"
#include "main/core/framework/grid/list_footer.h"
#include "main/core/framework/grid/paged_list_model.h"
#include "main/core/framework/grid/ruled_table_view.h"
#include "main/core/services/failure_text.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QVBoxLayout>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cl {

// Members are built in declaration order, and footer_ is handed view_ and hooks its header and
// scroll bar, so view_ must stay declared before footer_.
ListGrid::ListGrid(Database& db, QWidget* parent)
    : QWidget(parent)
    , db_(db)
    , model_(new PagedListModel(db, PagedListModel::kDefaultChunk, this))
    , view_(new RuledTableView(this))
    , footer_(new ListFooter(view_, this))
    , totalsJob_(new JobSlot(this))
{
    setObjectName(u"pan_grid"_s);
    view_->setObjectName(u"cxgrdtab1"_s);
    view_->setAccessibleName(u"记录列表"_s);
    view_->setModel(model_);
    // Arrows move through the rows; Tab leaves the grid for the next control, as in every field.
    view_->setTabKeyNavigation(false);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(view_);
    box->addWidget(footer_);
    connect(view_, &QTableView::clicked, this,
            [this](const QModelIndex& index) { rememberedRow_ = model_->rowsAbove() + index.row(); });
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Scrolling to the very top is what reads the rows above a window that a refresh opened
        // deep in the list.
        if (value == view_->verticalScrollBar()->minimum()) fetchAbove();
    });
    connect(model_, &PagedListModel::fetchFailed, this,
            [this](const QString& detail) { emit failed(u"读取数据失败!"_s, detail); });
}

const ListStatement& ListGrid::statement() const
{
    return model_->statement();
}

void ListGrid::open(const ListStatement& statement)
{
    model_->open(statement);
    rememberedRow_ = 0;
    // Runs after the model has opened the statement, because only then are its column names known
    // to columnIndex().
    checkLayoutColumns();
    applyLayout();
    scheduleTotals();
    if (model_->rowCount() > 0) selectRow(0);
}

void ListGrid::showLoaded(const ListStatement& statement, LoadedList list, const ListTotals& totals)
{
    model_->showLoaded(statement, std::move(list));
    rememberedRow_ = 0;
    checkLayoutColumns();
    applyLayout();
    // Any running footer job is dropped so that its late result cannot overwrite the figures
    // handed in here.
    totalsJob_->drop();
    totalsDue_ = false;
    totals_ = totals;
    showTotals();
    if (model_->rowCount() > 0) selectRow(0);
}

void ListGrid::checkLayoutColumns() const
{
    // Empty names (no count column, no flow) are skipped; a negative index means the statement has
    // no such column.
    for (const QString& column :
         layout_.sumColumns + QStringList{layout_.countColumn, layout_.idColumn, layout_.flow.amountColumn})
        if (!column.isEmpty() && model_->columnIndex(column) < 0)
            throw std::invalid_argument("not a column of the grid: " + column.toStdString());
}

void ListGrid::refresh()
{
    if (statement().isEmpty()) return;
    // reloadAt() returns the list row it actually shows, and that row becomes the remembered one.
    const int row = model_->reloadAt(rememberedRow_);
    rememberedRow_ = row;
    applyLayout();
    scheduleTotals();
    fetchAbove(); // a chunk above too, so that the view can scroll up to read on
    // The row is clamped to the loaded rows: with 100 rows above and 50 loaded, a remembered 170
    // selects 149.
    if (model_->rowCount() > 0)
        selectRow(qBound(model_->rowsAbove(), row, model_->rowsAbove() + model_->rowCount() - 1));
}

void ListGrid::fetchAbove()
{
    if (!model_->canFetchAbove()) return;
    int added = 0;
    try {
        // Any exception becomes a failed signal, with the detail preferred over the headline.
        added = model_->fetchAbove();
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        emit failed(u"读取数据失败!"_s, failure.detail.isEmpty() ? failure.headline : failure.detail);
        return;
    }
    // The rows on show stay where they were; the new ones wait just above them.
    if (added > 0) view_->scrollTo(model_->index(added, 0), QAbstractItemView::PositionAtTop);
}

void ListGrid::setGridLayout(const GridLayout& layout)
{
    layout_ = layout;
    // The formats reach the model at once; widths and hidden columns are applied by the next
    // applyLayout().
    model_->setColumnFormats(layout.formats);
}

void ListGrid::scheduleTotals()
{
    totalsDue_ = true;
    // Until the figures arrive, the count reads "…" and no sums are shown.
    totals_ = {};
    QHash<int, QString> texts;
    if (!layout_.countColumn.isEmpty())
        texts.insert(model_->columnIndex(layout_.countColumn), u"记录数：…"_s);
    footer_->setTexts(texts);
    // A grid without footer figures (a picker searching on every key) counts only when asked.
    if (!layout_.countColumn.isEmpty() || !layout_.sumColumns.isEmpty() || !layout_.flow.isEmpty())
        countInBackground();
}

void ListGrid::countInBackground()
{
    // Counting and summing a big list takes a while. A result for an older statement is dropped.
    const ListStatement listed = statement();
    const QStringList sums = layout_.sumColumns;
    const MoneyFlow flow = layout_.flow;
    totalsJob_->start<ListTotals>(
        db_, u"list-totals"_s,
        [listed, sums, flow](JobContext& job) { return readListTotals(job.db(), listed, sums, flow); },
        {.done =
             [this](ListTotals totals) {
                 totalsDue_ = false;
                 totals_ = std::move(totals);
                 showTotals();
             },
         .failed =
             [this](const FailureText& failure) {
                 // Not again on the window's own connection: that would block the window.
                 totalsDue_ = false;
                 showTotalsUnknown();
                 emit failed(u"读取数据失败!"_s,
                             failure.detail.isEmpty() ? failure.headline : failure.detail);
             },
         .cancelled = {}});
}

void ListGrid::ensureTotals()
{
    if (!totalsDue_) return;
    totalsDue_ = false;
    // The job is dropped before the figures are computed here, so its result cannot replace them
    // later.
    totalsJob_->drop();
    try {
        totals_ = readListTotals(db_, statement(), layout_.sumColumns, layout_.flow);
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        emit failed(u"读取数据失败!"_s, failure.detail.isEmpty() ? failure.headline : failure.detail);
        return;
    }
    showTotals();
}

QStringList ListGrid::columns() const
{
    return model_->columnNames();
}

QStringList ListGrid::visibleColumns() const
{
    QStringList visible;
    for (int c = 0; c < model_->columnNames().size(); ++c)
        if (!view_->isColumnHidden(c)) visible << model_->columnNames()[c];
    return visible;
}

int ListGrid::currentRow() const
{
    // -1 when no cell is current.
    return view_->currentIndex().isValid() ? model_->rowsAbove() + view_->currentIndex().row() : -1;
}

void ListGrid::selectRow(int listRow)
{
    const int row = listRow - model_->rowsAbove();
    // fetchUpTo() reads further chunks so that a row below the loaded part can be selected; a row
    // above the window or past the end is ignored.
    model_->fetchUpTo(row);
    if (row < 0 || row >= model_->rowCount()) return;
    int column = 0;
    // The current cell goes in the first visible column, or in the last column when all of them
    // are hidden.
    while (column + 1 < model_->columnCount() && view_->isColumnHidden(column))
        ++column;
    view_->setCurrentIndex(model_->index(row, column));
    view_->selectRow(row);
    view_->scrollTo(model_->index(row, column));
}

int ListGrid::fittedWidth(int column) const
{
    // The title, what the column's kind shows at its widest (a date, a sum of its decimals)
    // and the values of the rows read so far, up to a width that leaves room for the others.
    constexpr int kPadding = 16;
    constexpr int kWidest = 320;
    constexpr int kRowsMeasured = 100;
    const QFontMetrics metrics = view_->fontMetrics();
    int width = view_->horizontalHeader()->sectionSizeHint(column);
    QString sample;
    switch (model_->columnKind(column)) {
    case CellKind::Date:
        sample = u"0000-00-00"_s;
        break;
    case CellKind::DateTime:
        sample = u"0000-00-00 00:00:00"_s;
        break;
    case CellKind::Decimal:
        // With 2 decimals the sample is "-0000000.00"; its width plus 16 of padding is the least
        // this column gets, up to 320.
        sample = u"-0000000."_s + QString(model_->columnDecimals(column), u'0');
        break;
    default:
        break;
    }
    width = qMax(width, metrics.horizontalAdvance(sample) + kPadding);
    // Only the first 100 loaded rows are measured.
    for (int row = 0; row < qMin(model_->rowCount(), kRowsMeasured); ++row)
        width =
            qMax(width, metrics.horizontalAdvance(model_->index(row, column).data().toString()) + kPadding);
    return qMin(width, kWidest);
}

void ListGrid::applyLayout()
{
    for (int c = 0; c < model_->columnNames().size(); ++c) {
        const QString& name = model_->columnNames()[c];
        const bool isId = name.compare(layout_.idColumn, Qt::CaseInsensitive) == 0;
        // The id column is hidden unless idShown is set; hiddenColumns is matched ignoring case.
        view_->setColumnHidden(c, (isId && !layout_.idShown) ||
                                      layout_.hiddenColumns.contains(name, Qt::CaseInsensitive));
        int width = layout_.defaultWidth;
        // Width keys are matched ignoring case; when several keys match, the last one read wins.
        for (auto it = layout_.widths.cbegin(); it != layout_.widths.cend(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) width = it.value();
        // The declared width is the least a column gets: a document number is never cut.
        view_->setColumnWidth(c, qMax(width, fittedWidth(c)));
    }
}

void ListGrid::showTotalsUnknown()
{
    QHash<int, QString> texts;
    if (!layout_.countColumn.isEmpty())
        texts.insert(model_->columnIndex(layout_.countColumn), u"记录数：?"_s);
    footer_->setTexts(texts);
}

void ListGrid::showTotals()
{
    QHash<int, QString> texts;
    if (!layout_.countColumn.isEmpty())
        texts.insert(model_->columnIndex(layout_.countColumn), u"记录数：%1"_s.arg(totals_.count));
    QSet<int> sums;
    for (int i = 0; i < layout_.sumColumns.size(); ++i) {
        const int column = model_->columnIndex(layout_.sumColumns[i]);
        // The i-th sum column takes the i-th sum; value(i) gives a default Money when fewer sums
        // came back.
        texts.insert(column, totals_.sums.value(i).toString(model_->columnDecimals(column)));
        sums << column;
    }
    if (!layout_.flow.isEmpty()) {
        const int column = model_->columnIndex(layout_.flow.amountColumn);
        const int decimals = model_->columnDecimals(column);
        // The balance is income less spending: 100.00 in and 30.00 out show 70.00.
        texts.insert(column, u"收入：%1　支出：%2　结余：%3"_s.arg(
                                 totals_.moneyIn.toString(decimals), totals_.moneyOut.toString(decimals),
                                 (totals_.moneyIn - totals_.moneyOut).toString(decimals)));
    }
    // Only sum columns are right-aligned; the count and flow texts start at the left and may run
    // under the columns after them.
    footer_->setTexts(texts, sums);
}

} // namespace cl
