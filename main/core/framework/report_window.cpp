/*
 * Lays out a date row, a condition panel and a grid in the edit window's field panel, and adds
 * search, Excel and print buttons before the close button. runQuery gets the layout and statement
 * from the derived report on the GUI thread, then hands the reading to a JobSlot. Every outcome of
 * the job re-enables the search button through endQuery. Closing the window drops a running query.
 * The print actions use the form named by setPrintedForm.
 */
#include "main/core/framework/report_window.h"

#include "main/core/framework/background/background_job.h"
#include "main/core/framework/export/grid_excel_command.h"
#include "main/core/framework/grid/paged_list_model.h"
#include "main/core/framework/grid_print_command.h"
#include "main/core/framework/print_menu.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

QDateEdit* makeDateEdit(const QString& name, const QDate& date)
{
    auto* edit = new QDateEdit(date);
    edit->setObjectName(name);
    edit->setDisplayFormat(u"yyyy-MM-dd"_s);
    edit->setCalendarPopup(true);
    return edit;
}

} // namespace

ReportWindow::ReportWindow(FormContext context, QWidget* parent)
    : EditWindow(std::move(context), parent)
    , conditions_(new QWidget)
    , from_(makeDateEdit(u"dtp1"_s, QDate::currentDate().addDays(1 - QDate::currentDate().day())))
    , to_(makeDateEdit(u"dtp2"_s, QDate::currentDate()))
    , grid_(new ListGrid(*this->context().db))
    , find_(new QPushButton(u"查询"_s))
    , query_(new JobSlot(this))
{
    auto* page = new QVBoxLayout(fieldPanel());
    page->setContentsMargins(0, 0, 0, 0);
    auto* dates = new QWidget;
    dates->setObjectName(u"pan_date"_s);
    auto* row = new QHBoxLayout(dates);
    auto* fromLabel = new QLabel(u"日期："_s);
    fromLabel->setBuddy(from_);
    auto* toLabel = new QLabel(u"到"_s);
    toLabel->setBuddy(to_);
    row->addWidget(fromLabel);
    row->addWidget(from_);
    row->addWidget(toLabel);
    row->addWidget(to_);
    // A stretch of 1 gives the report's own conditions all spare width in the row.
    row->addWidget(conditions_, 1);
    page->addWidget(dates);
    page->addWidget(grid_, 1);

    saveButton()->hide();
    find_->setObjectName(u"btn_search"_s);
    auto* excel = new QPushButton(u"Excel"_s);
    excel->setObjectName(u"btn_excel"_s);
    // All three inserts are counted from the close button's first index. For example, with close
    // at 2: search goes to 2, Excel to 3, print to 4, and close moves to 5.
    const int beforeClose = buttonRow()->indexOf(closeButton());
    buttonRow()->insertWidget(beforeClose, find_);
    buttonRow()->insertWidget(beforeClose + 1, excel);
    buttonRow()->insertWidget(beforeClose + 2, makePrintMenuButton(this));
    setTabOrder(to_, find_);
    setTabOrder(find_, excel);
    resize(900, 560);

    connect(find_, &QPushButton::clicked, this, &ReportWindow::runQuery);
    connect(excel, &QPushButton::clicked, this, &ReportWindow::exportExcel);
    // Queued, like every menu command: the press returns before the preview's own event loop.
    connect(findChild<QAction*>(u"print_report"_s), &QAction::triggered, this, &ReportWindow::printReport,
            Qt::QueuedConnection);
    connect(findChild<QAction*>(u"design_style"_s), &QAction::triggered, this,
            &ReportWindow::designPrintedForm, Qt::QueuedConnection);
    connect(grid_, &ListGrid::failed, this, [this](const QString& headline, const QString& detail) {
        this->context().tell(headline, detail, this);
    });
}

namespace {

// Lets one job hand back both the rows and the column totals.
struct ReportResult {
    LoadedList list;
    ListTotals totals;
};

} // namespace

void ReportWindow::runQuery()
{
    ListStatement statement;
    GridLayout layout;
    // Both are built before anything is disabled, so a DbError from the derived report returns
    // with the button still enabled.
    try {
        layout = reportGridLayout();
        statement = reportStatement(from_->date(), to_->date());
    } catch (const DbError& error) {
        context().tell(u"查询失败!"_s, error.detail(), this);
        return;
    }
    find_->setEnabled(false);
    statusBar()->showMessage(u"正在查询…"_s);
    // The worker lambda captures the sums, statement and layout by value and reads through
    // job.db(), never through the window.
    const QStringList sums = layout.sumColumns;
    query_->start<ReportResult>(
        *context().db, u"report-query"_s,
        [statement, sums](JobContext& job) {
            ReportResult result{PagedListModel::readAll(job.db(), statement), {}};
            // A cancel between the two reads skips the totals query.
            job.throwIfCancelled();
            result.totals = readListTotals(job.db(), statement, sums);
            return result;
        },
        {.done =
             [this, statement, layout](ReportResult result) {
                 endQuery();
                 try {
                     // The new layout is applied only when rows arrive, so the grid keeps its old
                     // layout while the query runs.
                     grid_->setGridLayout(layout);
                     grid_->showLoaded(statement, std::move(result.list), result.totals);
                 } catch (const std::exception& error) {
                     context().tell(u"查询失败!"_s, QString::fromUtf8(error.what()), this);
                 }
             },
         .failed =
             [this](const FailureText& failure) {
                 endQuery();
                 // Shows the detail, falling back to the headline when the detail is empty.
                 context().tell(u"查询失败!"_s, failure.detail.isEmpty() ? failure.headline : failure.detail,
                                this);
             },
         .cancelled = [this] { endQuery(); }});
}

bool ReportWindow::isQueryRunning() const
{
    return query_->isRunning();
}

void ReportWindow::endQuery()
{
    find_->setEnabled(true);
    statusBar()->clearMessage();
}

void ReportWindow::hideEvent(QHideEvent* event)
{
    // Closed (not minimised): a result that comes later has no one to show it to.
    if (!event->spontaneous() && query_->isRunning()) {
        // endQuery runs here as well, so the search button is enabled if the window is shown
        // again.
        query_->drop();
        endQuery();
    }
    EditWindow::hideEvent(event);
}

void ReportWindow::setPrintedForm(const QString& templateFile)
{
    printedForm_ = templateFile;
    // An empty file name disables both actions again.
    for (const QString& name : {u"print_report"_s, u"design_style"_s})
        findChild<QAction*>(name)->setEnabled(!templateFile.isEmpty());
}

QHash<QString, QString> ReportWindow::printVariables() const
{
    QHash<QString, QString> variables = standardPrintVariables(context(), *this);
    // QHash::insert replaces keys, so these dates win over any same-named standard variable.
    variables.insert(u"begindate"_s, from_->date().toString(u"yyyy-MM-dd"_s));
    variables.insert(u"enddate"_s, to_->date().toString(u"yyyy-MM-dd"_s));
    return variables;
}

void ReportWindow::printReport()
{
    runGridPrintCommand(context(), *grid_, printedForm_, printVariables(), PrintRoute::PreviewWindow, this);
}

void ReportWindow::designPrintedForm()
{
    runGridDesignCommand(context(), *grid_, printedForm_, printVariables(), this);
}

void ReportWindow::exportExcel()
{
    // A null result means no export was started, and no status message is connected.
    if (GridExport* exporting = runGridExcelCommand(context(), *grid_, this))
        connect(exporting, &GridExport::finished, this,
                [this](qint64 rows) { statusBar()->showMessage(u"已导出 %1 条记录"_s.arg(rows)); });
}

} // namespace cl
