/*
 * Employee list window. It declares the list for the framework: the view and its id column, the
 * column the row count goes under, a view button and a report. It builds the employee editor for
 * adding, changing and viewing. On delete it asks for confirmation and voids the current employee
 * through EmployeeService; if that fails it shows why and leaves the list alone.
 */
#include "main/core/staff/tfrm_workerview.h"

#include "main/core/framework/grid/list_grid.h"
#include "main/core/services/failure_text.h"
#include "main/core/staff/employee_service.h"
#include "main/core/staff/tfrm_workeredit.h"

using namespace Qt::StringLiterals;

namespace cl {

Tfrm_workerview::Tfrm_workerview(FormContext context, QWidget* parent)
    : ListWindow(std::move(context), parent)
{
    setWindowTitle(u"员工信息查看"_s);
}

ListDeclaration Tfrm_workerview::declaration() const
{
    return ListDeclaration{}
        .view(u"worker_st"_s)
        .idColumn(u"workerid"_s)
        .countUnder(u"员工编号"_s)
        .withViewButton()
        .report(u"worker.frf"_s, PrintRoute::Direct);
}

std::unique_ptr<EditWindow> Tfrm_workerview::createEditor(EditWindow::Mode mode, const ListRow& record)
{
    // Add mode passes an empty id, so the editor starts a new employee. Every other mode passes
    // the selected row's workerid.
    const QString id = mode == EditWindow::Mode::Add ? QString() : record.text(u"workerid"_s);
    return std::make_unique<Tfrm_workeredit>(context(), id, this);
}

void Tfrm_workerview::onDelete()
{
    const ListRow record = currentRow();
    if (!record.isValid()) return;
    if (!context().ask(u"确认要删除本条记录吗？"_s, this)) return;
    try {
        EmployeeService(*context().db, *context().catalog).voidEmployee(record.text(u"workerid"_s));
    } catch (...) {
        // The employee is still there: say why, never pretend he was voided.
        const FailureText failure = describeCurrentFailure();
        return tell(failure.headline, failure.detail);
    }
    // The current position is noted before refresh() reloads the rows. This runs only after the
    // void succeeded.
    grid()->rememberCurrentRow();
    refresh();
}

} // namespace cl
