/*
 * Turns a list grid into report data for printing and for the template designer: the given
 * variables, plus every row of the grid's statement read again in full and formatted as the grid
 * shows its visible columns. The print command checks the print right and an empty grid before any
 * reading; both commands catch any failure and tell it to the user instead of letting it escape.
 */
#include "main/core/framework/grid_print_command.h"

#include "main/core/framework/grid/list_grid.h"
#include "main/core/framework/grid/paged_list_model.h"
#include "main/core/printing/report_data.h"
#include "main/core/services/company_settings.h"
#include "main/core/services/failure_text.h"

#include <QWidget>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Every row of the grid's statement, its visible columns as the grid shows them, and the variables.
ReportData gridReportData(const FormContext& context, ListGrid& grid,
                          const QHash<QString, QString>& variables)
{
    ReportData data;
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        data.setVariable(it.key(), it.value());
    ReportRowSet rows;
    rows.columns = grid.visibleColumns();
    if (grid.model()->rowCount() > 0) { // the first chunk is empty: so is the list
        // Reads the whole statement at once, not only the chunks the grid has loaded.
        const LoadedList all = PagedListModel::readAll(*context.db, grid.statement());
        const PagedListModel& model = *grid.model();
        QList<int> fields;
        QList<ColumnFormat> formats;
        for (const QString& column : rows.columns) {
            // A visible column missing from the result gives -1, and row.value(-1) then an empty
            // value.
            fields << all.columns.indexOf(column);
            const int shown = model.columnIndex(column);
            // A -1 index from the model gives Text and two decimals.
            formats.append({model.columnKind(shown), model.columnDecimals(shown)});
        }
        for (const QVariantList& row : all.rows) {
            QStringList texts;
            for (int at = 0; at < fields.size(); ++at)
                texts << cellText(row.value(fields[at]), formats[at].kind, formats[at].decimals);
            rows.rows << texts;
        }
    }
    // Row set 1 is the template's first row set.
    data.setRowSet(1, rows);
    return data;
}

void tellFailure(const FormContext& context, QWidget* window)
{
    const FailureText failure = describeCurrentFailure();
    context.tell(failure.headline, failure.detail, window);
}

} // namespace

QHash<QString, QString> standardPrintVariables(const FormContext& context, const QWidget& window)
{
    return {{u"companyname"_s, CompanySettings(*context.db, *context.catalog).companyName()},
            {u"title"_s, window.windowTitle()}};
}

void runGridPrintCommand(const FormContext& context, ListGrid& grid, const QString& templateFile,
                         const QHash<QString, QString>& variables, PrintRoute route, QWidget* window)
{
    try {
        // The right is checked before anything is read.
        if (!context.isGranted(u"p_PrintReport_edit"_s)) {
            context.tell(kNoPrintRightText, {}, window);
            return;
        }
        // An empty grid prints nothing and tells nothing.
        if (grid.model()->rowCount() == 0) return;
        const ReportData data = gridReportData(context, grid, variables);
        if (route == PrintRoute::Direct)
            context.printDirect(templateFile, data, window);
        else
            context.printPreview(templateFile, data, window);
    } catch (...) {
        tellFailure(context, window);
    }
}

void runGridDesignCommand(const FormContext& context, ListGrid& grid, const QString& templateFile,
                          const QHash<QString, QString>& variables, QWidget* window)
{
    try {
        // No right is checked and an empty grid still opens the designer, with no rows.
        context.designTemplate(templateFile, gridReportData(context, grid, variables), window);
    } catch (...) {
        tellFailure(context, window);
    }
}

} // namespace cl
