#include "main/core/framework/grid_print_command.h"

#include "main/core/framework/grid/list_grid.h"
#include "main/core/framework/grid/paged_list_model.h"
#include "main/core/printing/report_data.h"
#include "main/core/services/failure_text.h"

using namespace Qt::StringLiterals;

namespace cl {

void runGridPrintCommand(const FormContext& context, ListGrid& grid, const QString& templateFile,
                         const QHash<QString, QString>& variables, QWidget* window)
{
    try {
        if (!context.isGranted(u"p_PrintReport_edit"_s)) {
            context.tell(kNoPrintRightText, {}, window);
            return;
        }
        if (grid.model()->rowCount() == 0) return; // the first chunk is empty: so is the list
        const LoadedList all = PagedListModel::readAll(*context.db, grid.statement());
        const PagedListModel& model = *grid.model();
        ReportRowSet rows;
        rows.columns = grid.visibleColumns();
        QList<int> fields;
        QList<ColumnFormat> formats;
        for (const QString& column : rows.columns) {
            fields << all.columns.indexOf(column);
            const int shown = model.columnIndex(column);
            formats.append({model.columnKind(shown), model.columnDecimals(shown)});
        }
        for (const QVariantList& row : all.rows) {
            QStringList texts;
            for (int at = 0; at < fields.size(); ++at)
                texts << cellText(row.value(fields[at]), formats[at].kind, formats[at].decimals);
            rows.rows << texts;
        }
        ReportData data;
        data.setRowSet(1, rows);
        for (auto it = variables.cbegin(); it != variables.cend(); ++it)
            data.setVariable(it.key(), it.value());
        context.printPreview(templateFile, data, window);
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        context.tell(failure.headline, failure.detail, window);
    }
}

} // namespace cl
