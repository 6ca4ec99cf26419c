#pragma once

#include "main/core/framework/form_context.h"
#include "main/core/services/document_lines.h"

#include <QHash>

class QWidget;

namespace cl {

// One column of a printed document's rows: the template's name for it and the line field it
// shows ("序号" with no field numbers the rows from 1).
struct PrintedColumn {
    QString title;
    QString field;
};

// Shows a document in its printed form: the lines as the template's first row set (numbers to
// their columns' decimals), the given variables and the company name as "companyname".
void printDocument(const FormContext& context, const QString& templateFile,
                   const QList<PrintedColumn>& columns, const LineColumns& lineColumns,
                   const QList<DocumentLine>& lines, QHash<QString, QString> variables, QWidget* parent);

} // namespace cl
