/*
 * Lists the live suppliers from the provide_st view and, in Picker use, hands back the name of the
 * chosen row. declaration() sets up the list once: its columns, search, void rule and the change
 * notice it both listens for and sends. createEditor() opens the supplier edit window for add,
 * change or view. choose() reads the current row, keeps its name column in chosenName_ and closes
 * the window as accepted.
 */
#include "main/core/suppliers/tfrm_provideview.h"

#include "common/lan_notice.h"
#include "main/core/suppliers/supplier_service.h"
#include "main/core/suppliers/tfrm_provideedit.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// One header serves as the widened column, the count column, the source of the initials and the
// value a picker returns, so all four stay in step.
const QString kNameColumn = u"供应商名称"_s;

} // namespace

Tfrm_provideview::Tfrm_provideview(FormContext context, Use use, QWidget* parent)
    : ListWindow(std::move(context), parent)
    , use_(use)
{
    setWindowTitle(use == Use::Picker ? u"供应商查询"_s : u"供应商资料"_s);
    // Only a picker gets the choice action, so a catalogue window never fills chosenName_.
    if (use == Use::Picker) {
        offerChoice([this] { choose(); });
    }
}

ListDeclaration Tfrm_provideview::declaration() const
{
    return ListDeclaration{}
        .view(u"provide_st"_s)
        .idColumn(u"provideid"_s)
        .width(kNameColumn, 180)
        .width(u"地址"_s, 200)
        .showAs(u"日期"_s, CellKind::Date)
        .countUnder(kNameColumn)
        .initialsOf(kNameColumn, u"拼音码"_s)
        .hideSearch({u"操作员"_s, u"日期"_s})
        .withViewButton()
        .onDoubleClick(use_ == Use::Picker ? RowActivation::Nothing : RowActivation::Change)
        .notice(QString(notice::kChangeProvide))
        .announces(QString(notice::kChangeProvide))
        .voids({u"provide"_s, u"provideid"_s, kSupplierJournalModule, {}})
        .without({ListButton::Print}); // suppliers have no printed form
}

std::unique_ptr<EditWindow> Tfrm_provideview::createEditor(EditWindow::Mode mode, const ListRow& record)
{
    // Add passes an empty id, which the editor takes as a new supplier; change and view pass the
    // selected row's provideid.
    const QString id = mode == EditWindow::Mode::Add ? QString() : record.text(u"provideid"_s);
    return std::make_unique<Tfrm_provideedit>(context(), id, this);
}

void Tfrm_provideview::choose()
{
    const ListRow record = currentRow();
    // With no current row the window stays open and chosenName_ keeps whatever it held before.
    if (!record.isValid()) return;
    chosenName_ = record.text(kNameColumn);
    accept();
}

} // namespace cl
