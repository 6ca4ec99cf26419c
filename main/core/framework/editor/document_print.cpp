/*
 * Turns document lines into a report row set for a print template and opens its print preview.
 * There is one report row per line, and each printed column is filled from the line by field name.
 * Columns declared as numbers are formatted to their decimals. The caller's variables, plus the
 * company name, become template variables.
 */
#include "main/core/framework/editor/document_print.h"

#include "main/core/printing/report_data.h"
#include "main/core/services/company_settings.h"

using namespace Qt::StringLiterals;

namespace cl {

void printDocument(const FormContext& context, const QString& templateFile,
                   const QList<PrintedColumn>& columns, const LineColumns& lineColumns,
                   const QList<DocumentLine>& lines, QHash<QString, QString> variables, QWidget* parent)
{
    ReportRowSet rows;
    for (const PrintedColumn& column : columns)
        rows.columns << column.title;
    for (int i = 0; i < lines.size(); ++i) {
        QStringList row;
        for (const PrintedColumn& column : columns) {
            if (column.field.isEmpty()) {
                // A column with no field gets the line's position counting from 1: the third line
                // prints 3.
                row << QString::number(i + 1);
                continue;
            }
            const int declared = lineColumns.indexOf(column.field);
            // A field not among the declared line columns, or a text column, prints as the line's
            // text.
            if (declared >= 0 && lineColumns.at(declared).isNumber())
                row << lines.at(i).number(column.field).toString(lineColumns.at(declared).decimals);
            else
                row << lines.at(i).text(column.field);
        }
        rows.rows << row;
    }
    ReportData data;
    data.setRowSet(1, std::move(rows));
    // Inserted after the caller's variables, so it replaces any "companyname" the caller passed.
    variables.insert(u"companyname"_s, CompanySettings(*context.db, *context.catalog).companyName());
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        data.setVariable(it.key(), it.value());
    context.printPreview(templateFile, data, parent);
}

} // namespace cl
