/*
 * Lists purchase documents from stockreceiveprimary_st and opens them in Tfrm_stockreceiveedit: a
 * new document takes the type given to the constructor, and an existing one is opened by its
 * stockreceiveprimaryid, read-only in view mode. A row with any text in "审核否" is refused for
 * change and for void. "审核结算" checks the operator's right and the row's state, runs a modal editor
 * in verify mode, and then refreshes the list.
 */
#include "main/core/purchases/tfrm_stockreceiveview.h"

#include "common/lan_notice.h"
#include "main/core/purchases/purchase_service.h"
#include "main/core/purchases/tfrm_stockreceiveedit.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace cl {

Tfrm_stockreceiveview::Tfrm_stockreceiveview(FormContext context, QString type, QWidget* parent)
    : ListWindow(std::move(context), parent)
    , type_(std::move(type))
{
    // The command's caption wins; an empty caption falls back to "采购信息".
    setWindowTitle(this->context().opening.caption.isEmpty() ? u"采购信息"_s
                                                             : this->context().opening.caption);
    button(ListButton::Add)->setText(u"开单"_s);
    addCommandButton(u"审核结算"_s, u"btn_verify"_s, [this] { verifyCurrent(); });
}

ListDeclaration Tfrm_stockreceiveview::declaration() const
{
    return ListDeclaration{}
        .view(u"stockreceiveprimary_st"_s)
        .idColumn(u"stockreceiveprimaryid"_s)
        .columnWidth(70)
        .width(u"单号"_s, 110)
        .width(u"采购日期"_s, 110)
        .width(u"编辑时间"_s, 110)
        .width(u"供应商"_s, 110)
        .width(u"备注"_s, 250)
        .showAs(u"采购日期"_s, CellKind::Date)
        .hide({u"电话"_s, u"手机"_s, u"开户行"_s, u"账号"_s, u"地址"_s})
        .hideSearch({u"备注"_s})
        .countUnder(u"单号"_s)
        .sumUnder({u"应付"_s, u"实付"_s, u"未付"_s, u"优惠"_s})
        .dateRange(u"采购日期"_s, DateRangeStart::TenDaysAgo)
        .withViewButton()
        .onDoubleClick(RowActivation::View)
        .notice(QString(notice::kChangeReceive))
        .announces(QString(notice::kChangeReceive))
        .voids(PurchaseService::voidTarget());
}

std::unique_ptr<EditWindow> Tfrm_stockreceiveview::createEditor(EditWindow::Mode mode, const ListRow& record)
{
    auto editor = std::make_unique<Tfrm_stockreceiveedit>(context(), this);
    // Add ignores the record; other modes open by id, and a failed open returns nullptr instead of
    // an editor with nothing loaded.
    if (mode == EditWindow::Mode::Add) {
        editor->openNewOfType(type_);
    } else if (!editor->openDocument(record.text(u"stockreceiveprimaryid"_s),
                                     mode == EditWindow::Mode::View)) {
        return nullptr;
    }
    return editor;
}

QString Tfrm_stockreceiveview::changeRefusal(const ListRow& record) const
{
    // Any non-empty text in 审核否 counts as verified; an empty cell gives a null QString, which
    // means no refusal.
    return record.text(u"审核否"_s).isEmpty() ? QString() : u"此单已经审核，无法更改！"_s;
}

QString Tfrm_stockreceiveview::voidRefusal(const ListRow& record) const
{
    return record.text(u"审核否"_s).isEmpty() ? QString() : u"此单已经审核，无法删除！只能进行退货!"_s;
}

void Tfrm_stockreceiveview::verifyCurrent()
{
    const ListRow row = currentRow();
    // With no current row the command does nothing.
    if (!row.isValid()) return;
    // The right is checked before the row's state, so an operator without it gets kVerifyRefusal
    // even on a verified row.
    if (!context().isGranted(u"p_stockreceive_verify"_s)) {
        tell(kVerifyRefusal);
        return;
    }
    if (!row.text(u"审核否"_s).isEmpty()) {
        tell(u"此单已经审核，不能再次审核！"_s);
        return;
    }
    // The editor lives on the stack only for the modal run; if the document cannot be opened,
    // nothing is shown.
    Tfrm_stockreceiveedit editor(context(), this);
    if (!editor.openDocument(row.text(u"stockreceiveprimaryid"_s))) return;
    editor.enterVerifyMode();
    context().runModal(editor);
    // The list is refreshed whether or not the verification was completed.
    refresh();
}

} // namespace cl
