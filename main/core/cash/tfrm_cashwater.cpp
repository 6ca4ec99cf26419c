#include "main/core/cash/tfrm_cashwater.h"

using namespace Qt::StringLiterals;

namespace cl {

Tfrm_CashWater::Tfrm_CashWater(FormContext context, QWidget* parent)
    : ListWindow(std::move(context), parent)
{
    setWindowTitle(u"金额流水表"_s);
}

ListDeclaration Tfrm_CashWater::declaration() const
{
    return ListDeclaration{}
        .view(u"CashWater_st"_s)
        .idColumn(u"CashWaterid"_s)
        .showAs(u"日期"_s, CellKind::Date)
        .countUnder(u"流水类型"_s)
        // A purchase payment is stored as the amount paid, yet it leaves the till.
        .moneyFlowUnder(u"金额"_s, {{u"流水类型"_s}, ColumnCondition::Test::Equals, u"采购结算"_s})
        .dateRange(u"日期"_s, DateRangeStart::TenDaysAgo)
        .without({ListButton::Add, ListButton::Change, ListButton::Delete, ListButton::Print});
}

} // namespace cl
