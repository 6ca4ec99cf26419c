/*
 * Opens a modal print preview for a prepared report and has the report paint itself onto the
 * printer the dialog supplies.
 */
#include "main/core/windows/preview/engine_preview.h"

#include "main/core/printing/prepared_report.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

using namespace Qt::StringLiterals;

namespace cl {

void showEnginePreview(const PreparedReport& report, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(u"打印预览"_s);
    preview.resize(1000, 700);
    // The lambda holds report by reference; exec() returns before this function does, so the
    // report outlives every paint request.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&report](QPrinter* target) { report.print(*target); });
    preview.exec();
}

} // namespace cl
