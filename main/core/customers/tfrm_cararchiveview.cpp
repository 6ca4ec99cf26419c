/*
 * Lists vehicle archive rows from the `cararchive_st` view, either for browsing or for picking
 * one. `declaration` builds the list setup shared by both purposes. Selection then strips the
 * editing and export buttons, while browsing adds viewing, voiding and change notices. Every user
 * edit of the search text searches again. Browsing opens `Tfrm_cararchiveedit` for a row, and
 * selection stores the current row's id, plate and customer name in `chosen_` before closing.
 */
#include "main/core/customers/tfrm_cararchiveview.h"

#include "common/lan_notice.h"
#include "main/core/customers/tfrm_cararchiveedit.h"
#include "main/core/framework/not_yet_built.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace cl {

Tfrm_cararchiveview::Tfrm_cararchiveview(FormContext context, Purpose purpose, QWidget* parent)
    : ListWindow(std::move(context), parent)
    , purpose_(purpose)
{
    setWindowTitle(purpose_ == Purpose::Select ? u"车辆查询"_s : u"车辆信息"_s);
    if (purpose_ == Purpose::Select) {
        // Selection offers a choose command that runs `chooseCurrent` in place of the history and
        // SMS buttons.
        offerChoice([this] { chooseCurrent(); });
    } else {
        // The repair history and the SMS composer are windows of their own, not provided yet.
        markNotYetBuilt(addCommandButton(u"维修历史"_s, u"btn_history"_s, [] {}));
        markNotYetBuilt(addCommandButton(u"发送短信"_s, u"btn_sms"_s, [] {}));
    }
    connect(searchValue(), &QLineEdit::textEdited, this, &Tfrm_cararchiveview::searchAsTyped);
}

ListDeclaration Tfrm_cararchiveview::declaration() const
{
    ListDeclaration declared = ListDeclaration{}
                                   .view(u"cararchive_st"_s)
                                   .idColumn(u"cararchiveid"_s)
                                   .hide({u"拼音码"_s})
                                   .initialsOf(u"客户名称"_s, u"拼音码"_s)
                                   .countUnder(u"车牌号码"_s)
                                   .hideSearch({u"本次里程"_s, u"上次里程"_s})
                                   .showAs(u"购车日期"_s, CellKind::Date)
                                   .showAs(u"保养日期"_s, CellKind::Date)
                                   .showAs(u"登记日期"_s, CellKind::Date)
                                   .notice(QString(notice::kChangeCarArchive));
    // Selection keeps the shared setup but drops every command that would change or export data.
    if (purpose_ == Purpose::Select)
        return declared.without(
            {ListButton::Add, ListButton::Change, ListButton::Delete, ListButton::Excel, ListButton::Print});
    return declared.withViewButton()
        .onDoubleClick(RowActivation::View)
        .voids({u"cararchive"_s, u"cararchiveid"_s, u"车辆信息"_s, {}})
        .announces(QString(notice::kChangeCarArchive));
}

// `textEdited` fires only for user edits, not for text set by code.
void Tfrm_cararchiveview::searchAsTyped()
{
    // An empty text lists every live vehicle again, after saying that nothing narrows it.
    if (searchValue()->text().trimmed().isEmpty()) tell(u"请选择查询条件"_s);
    search();
}

std::unique_ptr<EditWindow> Tfrm_cararchiveview::createEditor(EditWindow::Mode mode, const ListRow& record)
{
    // A selection list opens no editor.
    if (purpose_ == Purpose::Select) return nullptr;
    // Add passes an empty id, which the editor takes as a new vehicle.
    const QString id = mode == EditWindow::Mode::Add ? QString() : record.text(u"cararchiveid"_s);
    return std::make_unique<Tfrm_cararchiveedit>(context(), id, this);
}

bool Tfrm_cararchiveview::chooseCurrent()
{
    const ListRow record = currentRow();
    // With no current row, such as in an empty list, nothing is chosen and the list stays open.
    if (!record.isValid()) return false;
    chosen_ = {record.text(u"cararchiveid"_s), record.text(u"车牌号码"_s), record.text(u"客户名称"_s)};
    accept();
    return true;
}

} // namespace cl
