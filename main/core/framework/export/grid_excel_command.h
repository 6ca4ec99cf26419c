#pragma once

#include "main/core/framework/form_context.h"

#include <QObject>

class QWidget;

namespace cl {

class JobSlot;
class ListGrid;
struct ListStatement;
struct ExportLayout;

// An Excel export running on a worker with a connection of its own. The window stays usable;
// a progress dialog shows the rows written so far and cancels. The outcome is told once: the
// file complete (finished), the export abandoned (failed, already told through the form
// context) or cancelled (no file left). The object deletes itself after its outcome.
class GridExport : public QObject {
    Q_OBJECT
public:
    GridExport(const FormContext& context, QWidget* window, const QString& path);

    void start(const ListStatement& statement, const ExportLayout& layout, qint64 expectedRows);
    // Stops the export; the partial file is removed and `cancelled` follows.
    void cancel();

    const QString& path() const { return path_; }
    qint64 rowsWritten() const { return rowsWritten_; }

signals:
    void progressed(qint64 rowsWritten);
    void finished(qint64 rows);
    void failed(const QString& headline, const QString& detail);
    void cancelled();

private:
    FormContext context_;
    QWidget* window_;
    QString path_;
    qint64 rowsWritten_ = 0;
    JobSlot* job_;
};

// The "Excel" command of list and report windows: needs p_ExcelDerived_edit, does nothing on an
// empty grid, asks for a file name (".xlsx", or ".csv" for comma-separated text) and starts
// writing every row of the grid's statement with its footer.
// Returns the running export (a child of `window`), or nullptr when none was started.
GridExport* runGridExcelCommand(const FormContext& context, ListGrid& grid, QWidget* window);

} // namespace cl
