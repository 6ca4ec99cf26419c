/*
 * Lists rows of stockreceiveprimary_st in a date range starting sixty days back, without the add,
 * change, delete, Excel or print buttons. The 选定 button, a double click and the view action all
 * end in choose, which stores the current row's id and accepts the dialog so the caller can read
 * it through chosenId.
 */
#include "main/core/purchases/tfrm_historystockreceiveorder.h"

using namespace Qt::StringLiterals;

namespace cl {

Tfrm_historystockreceiveorder::Tfrm_historystockreceiveorder(FormContext context, QWidget* parent)
    : ListWindow(std::move(context), parent)
{
    setWindowTitle(u"历史采购单号"_s);
    addCommandButton(u"选定"_s, u"btn_choose"_s, [this] { choose(); });
}

ListDeclaration Tfrm_historystockreceiveorder::declaration() const
{
    return ListDeclaration{}
        .view(u"stockreceiveprimary_st"_s)
        .idColumn(u"stockreceiveprimaryid"_s)
        .showAs(u"采购日期"_s, CellKind::Date)
        .hide({u"电话"_s, u"手机"_s, u"开户行"_s, u"账号"_s, u"地址"_s})
        .hideSearch({u"备注"_s})
        .countUnder(u"单号"_s)
        .dateRange(u"采购日期"_s, DateRangeStart::SixtyDaysAgo)
        .without(
            {ListButton::Add, ListButton::Change, ListButton::Delete, ListButton::Excel, ListButton::Print})
        .onDoubleClick(RowActivation::View);
}

void Tfrm_historystockreceiveorder::onView()
{
    choose();
}

bool Tfrm_historystockreceiveorder::choose()
{
    const QVariant id = currentId();
    // With no current row, or an empty id, chosen_ keeps its old value and the dialog stays open.
    if (!id.isValid() || id.toString().isEmpty()) return false;
    chosen_ = id.toString();
    accept();
    return true;
}

} // namespace cl
