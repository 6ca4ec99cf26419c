/*
 * Lists the cost-count stock documents and opens each one in the cost loss-and-overflow editor.
 */
#include "main/core/stock/tfrm_moneylossoverview.h"

#include "main/core/stock/tfrm_moneylossoveredit.h"

using namespace Qt::StringLiterals;

namespace cl {

Tfrm_moneylossoverview::Tfrm_moneylossoverview(FormContext context, QWidget* parent)
    : StockDocumentList(std::move(context), StockDocumentKind::CostCount, u"库存成本损溢查看"_s, parent)
{}

// Each call builds a fresh editor that shares this list's form context.
std::unique_ptr<StockDocumentEditor> Tfrm_moneylossoverview::makeEditor()
{
    return std::make_unique<Tfrm_moneylossoveredit>(context(), this);
}

} // namespace cl
