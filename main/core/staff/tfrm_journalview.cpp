/*
 * Shows journal_st in a list window whose date-range filter starts three days back. Its delete
 * removes every journal entry between the two date edits once the user confirms, then runs the
 * search again.
 */
#include "main/core/staff/tfrm_journalview.h"

#include "main/core/framework/grid/list_grid.h"
#include "main/core/framework/grid/paged_list_model.h"
#include "main/core/services/failure_text.h"
#include "main/core/staff/journal_cleanup.h"

#include <QDateEdit>

using namespace Qt::StringLiterals;

namespace cl {

Tfrm_journalview::Tfrm_journalview(FormContext context, QWidget* parent)
    : ListWindow(std::move(context), parent)
{
    setWindowTitle(u"日志查看"_s);
}

ListDeclaration Tfrm_journalview::declaration() const
{
    return ListDeclaration{}
        .view(u"journal_st"_s)
        .idColumn(u"id"_s)
        .columnWidth(120)
        .width(u"明细"_s, 230)
        .width(u"操作日期"_s, 160)
        .countUnder(u"操作日期"_s)
        .hideSearch({u"操作日期"_s})
        .dateRange(u"操作日期"_s, DateRangeStart::ThreeDaysAgo)
        .without({ListButton::Add, ListButton::Change, ListButton::Print});
}

void Tfrm_journalview::showEvent(QShowEvent* event)
{
    // The limits are set after the base's showEvent, so they override the size the base set.
    ListWindow::showEvent(event);
    // Unlike the other lists, the journal may be enlarged to read long entries.
    setMinimumSize(minimumSizeHint());
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setSizeGripEnabled(true);
}

void Tfrm_journalview::onDelete()
{
    // With an empty grid there is nothing to delete, and the user is not asked.
    if (grid()->model()->rowCount() == 0) return;
    // The range is read from the date edits found by object name; if either is missing, nothing
    // happens.
    const auto* from = findChild<QDateEdit*>(u"fromDate"_s);
    const auto* to = findChild<QDateEdit*>(u"toDate"_s);
    if (!from || !to) return;
    if (!context().ask(u"确认要删除下表中记录吗？"_s, this)) return;
    try {
        deleteJournalRange(*context().db, *context().catalog, from->date(), to->date());
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        return tell(failure.headline, failure.detail);
    }
    search();
}

} // namespace cl
