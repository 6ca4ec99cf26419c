/*
 * A customer list window that describes itself to ListWindow through declaration() and either
 * browses or selects. In browse mode it keeps the editing commands, adds a view button, views on
 * double click, supports voiding and a report, and opens Tfrm_clientedit as its editor. In select
 * mode the editing, export and print buttons are removed, no editor is ever made, and the offered
 * choice command runs chooseCurrent(), which keeps the current row's name and mobile number and
 * closes the window.
 */
#include "main/core/customers/tfrm_clientview.h"

#include "common/lan_notice.h"
#include "main/core/customers/tfrm_clientedit.h"
#include "main/core/framework/not_yet_built.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace cl {

Tfrm_clientview::Tfrm_clientview(FormContext context, Purpose purpose, QWidget* parent)
    : ListWindow(std::move(context), parent)
    , purpose_(purpose)
{
    // The caption is set here and again in showEvent for the select purpose.
    setWindowTitle(purpose_ == Purpose::Select ? u"客户查询"_s : u"客户信息"_s);
    if (purpose_ == Purpose::Select) {
        offerChoice([this] { chooseCurrent(); });
    } else {
        // The repair history and the SMS composer are windows of their own, not provided yet.
        markNotYetBuilt(addCommandButton(u"维修历史"_s, u"btn_history"_s, [] {}));
        markNotYetBuilt(addCommandButton(u"发送短信"_s, u"btn_sms"_s, [] {}));
    }
}

void Tfrm_clientview::showEvent(QShowEvent* event)
{
    // The base call comes first, so the select caption set below is the one left in place.
    ListWindow::showEvent(event);
    // The caption of the opening command names the normal list only.
    if (purpose_ == Purpose::Select) setWindowTitle(u"客户查询"_s);
}

ListDeclaration Tfrm_clientview::declaration() const
{
    // Shared by both purposes: the view, its id column, hidden and search-hidden columns, the
    // initials column fed from the name, the count column, cell kinds and the change notice to
    // listen for.
    ListDeclaration declared = ListDeclaration{}
                                   .view(u"client_st"_s)
                                   .idColumn(u"clientid"_s)
                                   .hide({u"拼音码"_s})
                                   .initialsOf(u"客户名称"_s, u"拼音码"_s)
                                   .countUnder(u"客户名称"_s)
                                   .hideSearch({u"操作员"_s, u"操作日期"_s, u"备注"_s, u"照片"_s})
                                   .showAs(u"照片"_s, CellKind::Picture)
                                   .showAs(u"生日"_s, CellKind::Date)
                                   .showAs(u"操作日期"_s, CellKind::Date)
                                   .notice(QString(notice::kChangeClient));
    // Select mode removes the five editing and output buttons; the browse-only settings below are
    // never applied to it.
    if (purpose_ == Purpose::Select)
        return declared.without(
            {ListButton::Add, ListButton::Change, ListButton::Delete, ListButton::Excel, ListButton::Print});
    return declared.withViewButton()
        .onDoubleClick(RowActivation::View)
        .voids({u"client"_s, u"clientid"_s, u"客户资料"_s, {}})
        .announces(QString(notice::kChangeClient))
        .report(u"client.frf"_s);
}

std::unique_ptr<EditWindow> Tfrm_clientview::createEditor(EditWindow::Mode mode, const ListRow& record)
{
    // No editor in select mode, so nothing can add or change a customer from a selection list.
    if (purpose_ == Purpose::Select) return nullptr;
    // An add starts with an empty id so the editor makes a new customer; any other mode edits the
    // row's clientid.
    const QString id = mode == EditWindow::Mode::Add ? QString() : record.text(u"clientid"_s);
    return std::make_unique<Tfrm_clientedit>(context(), id, this);
}

bool Tfrm_clientview::chooseCurrent()
{
    const ListRow record = currentRow();
    // With no valid current row nothing is stored, earlier choices stay as they were, and the
    // window stays open.
    if (!record.isValid()) return false;
    chosenName_ = record.text(u"客户名称"_s);
    chosenCellphone_ = record.text(u"手机"_s);
    accept();
    return true;
}

} // namespace cl
