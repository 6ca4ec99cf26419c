/*
 * Starts a grid's Excel export in the background and ties it to a progress dialog.
 * runGridExcelCommand checks the permission, the grid's rows and the file name, builds an
 * ExportLayout from the grid's visible columns, kinds, decimals, widths and footer, then creates a
 * GridExport and calls start. start shows the dialog, then runs exportList through the JobSlot;
 * each chunk's progress callback checks for cancellation and posts the row count back. Each
 * outcome handler emits its signal and calls deleteLater, and the dialog is deleted when the
 * GridExport is destroyed.
 */
#include "main/core/framework/export/grid_excel_command.h"

#include "main/core/framework/background/background_job.h"
#include "main/core/framework/export/list_export.h"
#include "main/core/framework/grid/list_grid.h"
#include "main/core/framework/grid/paged_list_model.h"

#include <QProgressDialog>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Used both as the headline told to the user and as the headline sent with the failed signal.
const QString kFailed = u"导出Excel失败!"_s;

// Gives the label shown at the start (0 rows) and after each chunk.
QString progressText(qint64 rows)
{
    return u"正在导出Excel，已写入 %1 条记录"_s.arg(rows);
}

// Shown while the export runs; its "取消" cancels the export.
void showProgress(GridExport* exporting, QWidget* window, qint64 expectedRows)
{
    // A range of 0 to 0 shows a busy bar until a maximum is set below; the dialog is a child of
    // the window.
    auto* dialog = new QProgressDialog(progressText(0), u"取消"_s, 0, 0, window);
    dialog->setObjectName(u"excelProgress"_s);
    dialog->setWindowTitle(u"导出Excel"_s);
    dialog->setWindowModality(Qt::WindowModal); // one export at a time; the window still paints
    // With both off, reaching the maximum neither resets nor hides the dialog; it stays until the
    // export object is destroyed.
    dialog->setAutoReset(false);
    dialog->setAutoClose(false);
    // The maximum is an int, so a larger count is clamped to INT_MAX; with 0 expected rows the bar
    // stays busy.
    if (expectedRows > 0) dialog->setMaximum(int(qMin<qint64>(expectedRows, INT_MAX)));
    dialog->setMinimumDuration(300); // a short export does not flash a dialog
    QObject::connect(dialog, &QProgressDialog::canceled, exporting, &GridExport::cancel);
    QObject::connect(exporting, &GridExport::progressed, dialog, [dialog](qint64 rows) {
        dialog->setLabelText(progressText(rows));
        // The rows written can exceed the expected count, so the value is clamped to the maximum.
        if (dialog->maximum() > 0) dialog->setValue(int(qMin<qint64>(rows, dialog->maximum())));
    });
    // Every outcome handler calls deleteLater on the export, which takes the dialog with it.
    QObject::connect(exporting, &QObject::destroyed, dialog, &QObject::deleteLater);
}

} // namespace

// A child of the window, so a closed window deletes an export still running; the JobSlot is a
// child of the export.
GridExport::GridExport(const FormContext& context, QWidget* window, const QString& path)
    : QObject(window)
    , context_(context)
    , window_(window)
    , path_(path)
    , job_(new JobSlot(this))
{
    setObjectName(u"excelExport"_s);
}

void GridExport::start(const ListStatement& statement, const ExportLayout& layout, qint64 expectedRows)
{
    // The dialog is connected before the job starts, so no progress signal is missed.
    showProgress(this, window_, expectedRows);
    const QString path = path_;
    // The worker closure gets copies of the statement, layout and path and reaches the object only
    // through the guarded pointer.
    QPointer<GridExport> self(this);
    job_->start<qint64>(*context_.db, u"excel-export"_s,
                        [statement, layout, path, self](JobContext& job) {
                            return exportList(job.db(), statement, layout, path, [&job, self](qint64 rows) {
                                // exportList lets its progress callback throw, so a cancel takes
                                // effect at the next chunk boundary and the partial file is
                                // removed.
                                job.throwIfCancelled();
                                job.post([self, rows] {
                                    self->rowsWritten_ = rows;
                                    emit self->progressed(rows);
                                });
                            });
                        },
                        {.done =
                             [this](qint64 rows) {
                                 // Records the final count returned by exportList.
                                 rowsWritten_ = rows;
                                 emit finished(rows);
                                 deleteLater();
                             },
                         .failed =
                             [this](const FailureText& failure) {
                                 // Falls back to the headline when the failure has no detail.
                                 const QString detail =
                                     failure.detail.isEmpty() ? failure.headline : failure.detail;
                                 // The user is told here, so a listener to failed need not tell
                                 // them again.
                                 context_.tell(kFailed, detail, window_);
                                 emit failed(kFailed, detail);
                                 deleteLater();
                             },
                         .cancelled =
                             [this] {
                                 emit cancelled();
                                 deleteLater();
                             }});
}

void GridExport::cancel()
{
    job_->cancel();
}

GridExport* runGridExcelCommand(const FormContext& context, ListGrid& grid, QWidget* window)
{
    // Any DbError thrown before the export starts is told with kFailed and yields nullptr.
    try {
        if (!context.isGranted(u"p_ExcelDerived_edit"_s)) {
            context.tell(u"对不起,您没权限导出Excel!请与系统管理员联系!"_s, {}, window);
            return nullptr;
        }
        // The paged model holds only its first chunk, so zero rows there means an empty list.
        if (grid.model()->rowCount() == 0) return nullptr; // the first chunk is empty: so is the list
        QString path = context.askExcelFileName(window);
        if (path.isEmpty()) return nullptr;
        const ExportFormat format = exportFormatOf(path);
        // exportFormatOf picks Xlsx for any name not ending in ".csv", so "report" becomes
        // "report.xlsx" while "a.CSV" stays a CSV file.
        if (format == ExportFormat::Xlsx && !path.endsWith(u".xlsx"_s, Qt::CaseInsensitive))
            path += u".xlsx"_s;
        // The file shows what the grid shows: its columns, their kinds and decimals, its footer.
        ExportLayout layout;
        layout.format = format;
        layout.columns = grid.visibleColumns();
        const PagedListModel& model = *grid.model();
        for (const QString& column : layout.columns) {
            // Each visible column's kind and decimals are taken from the model by name.
            const int at = model.columnIndex(column);
            layout.formats.insert(column, {model.columnKind(at), model.columnDecimals(at)});
        }
        layout.pixelWidths = grid.gridLayout().widths;
        layout.countColumn = grid.gridLayout().countColumn;
        layout.sumColumns = grid.gridLayout().sumColumns;
        // While the grid's totals are still being computed, 0 leaves the progress bar busy.
        const qint64 expected = grid.totalsPending() ? 0 : grid.totals().count;
        auto* exporting = new GridExport(context, window, path);
        exporting->start(grid.statement(), layout, expected);
        return exporting;
    } catch (const DbError& error) {
        context.tell(kFailed, error.detail(), window);
    }
    return nullptr;
}

} // namespace cl
