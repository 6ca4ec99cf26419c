#pragma once

#include "main/core/framework/form_context.h"
#include "main/core/framework/list_declaration.h"

#include <QHash>

namespace cl {

class ListGrid;

inline const QString kNoPrintRightText = QStringLiteral("对不起,您没权限打印报表!请与系统管理员联系!");

// The "打印报表" command of list and report windows: needs p_PrintReport_edit, does nothing on an
// empty grid, and hands every row of the grid's statement (its visible columns, as the grid shows
// them) as the template's first row set, with the variables, to the preview.
void runGridPrintCommand(const FormContext& context, ListGrid& grid, const QString& templateFile,
                         const QHash<QString, QString>& variables, PrintRoute route, QWidget* window);

// What every printed list or report carries: the shop's name (companyname) as its heading and the
// window's caption (title).
QHash<QString, QString> standardPrintVariables(const FormContext& context, const QWidget& window);

// "设计样式": the same template in the designer, previewed with the same rows; needs no right.
void runGridDesignCommand(const FormContext& context, ListGrid& grid, const QString& templateFile,
                          const QHash<QString, QString>& variables, QWidget* window);

} // namespace cl
