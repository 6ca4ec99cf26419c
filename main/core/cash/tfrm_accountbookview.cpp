/*
 * Lists account-book entries from the AccountBook_st view between two dates, starting ten days
 * back. It counts rows under the number column and sums the amount column. Adding, viewing and
 * changing open Tfrm_AccountBookEdit. Deleting goes through AccountBookService and then reloads
 * the list.
 */
#include "main/core/cash/tfrm_accountbookview.h"

#include "main/core/cash/account_book_service.h"
#include "main/core/cash/tfrm_accountbookedit.h"
#include "main/core/framework/grid/list_grid.h"
#include "main/core/services/failure_text.h"

using namespace Qt::StringLiterals;

namespace cl {

Tfrm_AccountBookView::Tfrm_AccountBookView(FormContext context, QWidget* parent)
    : ListWindow(std::move(context), parent)
{
    setWindowTitle(u"日常账本"_s);
}

ListDeclaration Tfrm_AccountBookView::declaration() const
{
    return ListDeclaration{}
        .view(u"AccountBook_st"_s)
        .idColumn(u"AccountBookID"_s)
        .showAs(u"日期"_s, CellKind::Date)
        .countUnder(u"单号"_s)
        .sumUnder({u"金额"_s})
        .dateRange(u"日期"_s, DateRangeStart::TenDaysAgo)
        .withViewButton()
        .onDoubleClick(RowActivation::View)
        .without({ListButton::Print});
}

std::unique_ptr<EditWindow> Tfrm_AccountBookView::createEditor(EditWindow::Mode mode, const ListRow& record)
{
    // Add mode passes an empty id so the editor starts a new entry; every other mode passes the
    // row's AccountBookID.
    const QString id = mode == EditWindow::Mode::Add ? QString() : record.text(u"AccountBookID"_s);
    return std::make_unique<Tfrm_AccountBookEdit>(context(), id, this);
}

void Tfrm_AccountBookView::onDelete()
{
    const ListRow record = currentRow();
    if (!record.isValid()) return;
    // Nothing happens without a selected row or without the user's confirmation.
    if (!context().ask(u"确认要删除本条记录吗？"_s, this)) return;
    try {
        AccountBookService(*context().db, *context().catalog).remove(record.text(u"AccountBookID"_s));
    } catch (...) {
        // Nothing was voided and no journal row written: say why.
        const FailureText failure = describeCurrentFailure();
        return tell(failure.headline, failure.detail);
    }
    // The current position is remembered before refresh so the reloaded list can return to it
    // after the deleted row is gone.
    grid()->rememberCurrentRow();
    refresh();
}

} // namespace cl
