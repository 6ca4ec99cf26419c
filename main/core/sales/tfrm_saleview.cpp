/*
 * Lists sales from the saleprimary_st view and opens Tfrm_saleedit windows from them: new sales of
 * the type the command was given, or stored ones by their id, read-only when only viewed. A filled
 * 结 column marks a settled sale, and both changing and voiding refuse such a row with a message.
 * The declaration also shares the sale change notice and hands voiding to the sale service.
 */
#include "main/core/sales/tfrm_saleview.h"

#include "common/lan_notice.h"
#include "main/core/sales/sale_service.h"
#include "main/core/sales/tfrm_saleedit.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace cl {

Tfrm_saleview::Tfrm_saleview(FormContext context, QString type, QWidget* parent)
    : ListWindow(std::move(context), parent)
    , type_(std::move(type))
{
    // The command's caption is used when there is one, with the default title otherwise.
    setWindowTitle(this->context().opening.caption.isEmpty() ? u"货品销售信息"_s
                                                             : this->context().opening.caption);
    button(ListButton::Add)->setText(u"开单"_s);
    button(ListButton::Change)->setText(u"修改/结算"_s);
}

ListDeclaration Tfrm_saleview::declaration() const
{
    return ListDeclaration{}
        .view(u"saleprimary_st"_s)
        .idColumn(u"saleprimaryid"_s)
        .width(u"单号"_s, 110)
        .width(u"编辑时间"_s, 130)
        .showAs(u"销售日期"_s, CellKind::Date)
        .countUnder(u"单号"_s)
        .sumUnder({u"应付"_s, u"实付"_s, u"未付"_s, u"优惠"_s, u"收款"_s, u"找零"_s})
        .openingDateRange(u"销售日期"_s, DateRangeStart::TenDaysAgo)
        .withViewButton()
        .onDoubleClick(RowActivation::View)
        .notice(QString(notice::kChangeSale))
        .announces(QString(notice::kChangeSale))
        .voids(SaleService::voidTarget());
}

std::unique_ptr<EditWindow> Tfrm_saleview::createEditor(EditWindow::Mode mode, const ListRow& record)
{
    auto editor = std::make_unique<Tfrm_saleedit>(context(), this);
    // Adding starts a blank sale of type_; a stored sale that fails to open gives no editor.
    if (mode == EditWindow::Mode::Add) {
        editor->openNewOfType(type_);
    } else if (!editor->openDocument(record.text(u"saleprimaryid"_s), mode == EditWindow::Mode::View)) {
        return nullptr;
    }
    return editor;
}

QString Tfrm_saleview::changeRefusal(const ListRow& record) const
{
    return record.text(u"结"_s).isEmpty() ? QString() : u"此单已结算，不能再修改"_s;
}

QString Tfrm_saleview::voidRefusal(const ListRow& record) const
{
    return record.text(u"结"_s).isEmpty() ? QString() : u"此单已结，无法删除！只能进行退货!"_s;
}

} // namespace cl
