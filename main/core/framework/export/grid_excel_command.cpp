#include "main/core/framework/export/grid_excel_command.h"

#include "main/core/framework/export/xlsx_export.h"
#include "main/core/framework/grid/list_grid.h"
#include "main/core/framework/grid/paged_list_model.h"

using namespace Qt::StringLiterals;

namespace cl {

qint64 runGridExcelCommand(const FormContext& context, ListGrid& grid, QWidget* window)
{
    try {
        if (!context.isGranted(u"p_ExcelDerived_edit"_s)) {
            context.tell(u"对不起,您没权限导出Excel!请与系统管理员联系!"_s, {}, window);
            return -1;
        }
        if (grid.model()->rowCount() == 0) return -1; // the first chunk is empty: so is the list
        QString path = context.askExcelFileName(window);
        if (path.isEmpty()) return -1;
        if (!path.endsWith(u".xlsx"_s, Qt::CaseInsensitive)) path += u".xlsx"_s;
        XlsxLayout layout;
        layout.columns = grid.visibleColumns();
        layout.numberColumns = grid.gridLayout().sumColumns;
        layout.pixelWidths = grid.gridLayout().widths;
        return exportListToXlsx(*context.db, grid.statement(), layout, path);
    } catch (const DbError& error) {
        context.tell(u"导出Excel失败!"_s, error.detail(), window);
    } catch (const std::runtime_error& error) {
        context.tell(u"导出Excel失败!"_s, QString::fromUtf8(error.what()), window);
    }
    return -1;
}

} // namespace cl
