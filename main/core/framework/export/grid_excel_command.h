#pragma once

#include "main/core/framework/form_context.h"

class QWidget;

namespace cl {

class ListGrid;

// The "Excel" command of list and report windows: needs p_ExcelDerived_edit, does nothing on an
// empty grid, asks for a file name and writes every row of the grid's statement. Returns the
// rows written, or -1 when nothing was written.
qint64 runGridExcelCommand(const FormContext& context, ListGrid& grid, QWidget* window);

} // namespace cl
