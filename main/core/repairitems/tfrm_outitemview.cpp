/*
 * List windows for outside-processing jobs and other charges. Each declares its view, id column
 * and column layout, opens its matching editor (with an empty id for Add), and has no print
 * button. Both delete through one helper. It takes the row id from the window's id column,
 * confirms, calls the service, reports any failure, and on success reloads the list near the same
 * position.
 */
#include "main/core/repairitems/tfrm_outitemview.h"

#include "main/core/framework/grid/list_grid.h"
#include "main/core/repairitems/simple_catalogues.h"
#include "main/core/repairitems/tfrm_outitemedit.h"
#include "main/core/services/failure_text.h"

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Asks, then deletes the current row through `remove`; the list is read again.
template <typename Remove>
void deleteCurrent(ListWindow& list, const FormContext& context, const ListRow& record,
                   const QString& idColumn, Remove remove,
                   const std::function<void(const QString&, const QString&)>& tell)
{
    // With no current row, nothing is asked or removed.
    if (!record.isValid()) return;
    if (!context.ask(u"确认要删除本条记录吗？"_s, &list)) return;
    try {
        // The id is read from whichever column the caller names, so the helper serves both lists.
        remove(record.text(idColumn));
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        // After a failed removal the list is not refreshed.
        return tell(failure.headline, failure.detail);
    }
    // The position is remembered before refresh, so the grid can land near the deleted row.
    list.grid()->rememberCurrentRow();
    list.refresh();
}

} // namespace

Tfrm_outitemview::Tfrm_outitemview(FormContext context, QWidget* parent)
    : ListWindow(std::move(context), parent)
{
    setWindowTitle(u"外加工信息"_s);
}

ListDeclaration Tfrm_outitemview::declaration() const
{
    // Unlike other charges, this list declares no pinyin-initials column.
    return ListDeclaration{}
        .view(u"outitem_st"_s)
        .idColumn(u"outitemid"_s)
        .width(u"项目名称"_s, 160)
        .showAs(u"操作日期"_s, CellKind::Date)
        .countUnder(u"项目名称"_s)
        .hideSearch({u"操作员"_s, u"操作日期"_s})
        .searchFirst(u"项目名称"_s)
        .onDoubleClick(RowActivation::Change)
        .without({ListButton::Print}); // outside processing has no printed form
}

std::unique_ptr<EditWindow> Tfrm_outitemview::createEditor(EditWindow::Mode mode, const ListRow& record)
{
    // Add passes an empty id, which makes the editor start a new job.
    const QString id = mode == EditWindow::Mode::Add ? QString() : record.text(u"outitemid"_s);
    return std::make_unique<Tfrm_outitemedit>(context(), id, this);
}

void Tfrm_outitemview::onDelete()
{
    // tell is passed in as a lambda because the helper is a free function and cannot reach the
    // window's own tell.
    deleteCurrent(
        *this, context(), currentRow(), u"outitemid"_s,
        [this](const QString& id) { OutsideJobService(*context().db, *context().catalog).remove(id); },
        [this](const QString& headline, const QString& detail) { tell(headline, detail); });
}

Tfrm_otherserverview::Tfrm_otherserverview(FormContext context, QWidget* parent)
    : ListWindow(std::move(context), parent)
{
    setWindowTitle(u"其它服务项目"_s);
}

ListDeclaration Tfrm_otherserverview::declaration() const
{
    return ListDeclaration{}
        .view(u"otherserver_st"_s)
        .idColumn(u"otherserverid"_s)
        .width(u"名称"_s, 160)
        .showAs(u"操作日期"_s, CellKind::Date)
        .countUnder(u"名称"_s)
        .hideSearch({u"操作员"_s, u"操作日期"_s})
        .searchFirst(u"名称"_s)
        .initialsOf(u"名称"_s, u"拼音码"_s)
        .onDoubleClick(RowActivation::Change)
        .without({ListButton::Print}); // other charges have no printed form
}

std::unique_ptr<EditWindow> Tfrm_otherserverview::createEditor(EditWindow::Mode mode, const ListRow& record)
{
    // Add passes an empty id, which makes the editor start a new charge.
    const QString id = mode == EditWindow::Mode::Add ? QString() : record.text(u"otherserverid"_s);
    return std::make_unique<Tfrm_otherserveredit>(context(), id, this);
}

void Tfrm_otherserverview::onDelete()
{
    deleteCurrent(
        *this, context(), currentRow(), u"otherserverid"_s,
        [this](const QString& id) { OtherChargeService(*context().db, *context().catalog).remove(id); },
        [this](const QString& headline, const QString& detail) { tell(headline, detail); });
}

} // namespace cl
