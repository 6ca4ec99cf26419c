/*
 * Lists the quantity-count stock documents and opens each one in the quantity loss-and-overflow
 * editor.
 */
#include "main/core/stock/tfrm_numberlossoverview.h"

#include "main/core/stock/tfrm_numberlossoveredit.h"

using namespace Qt::StringLiterals;

namespace cl {

Tfrm_numberlossoverview::Tfrm_numberlossoverview(FormContext context, QWidget* parent)
    : StockDocumentList(std::move(context), StockDocumentKind::QuantityCount, u"库存数量损溢查看"_s, parent)
{}

// Each call builds a fresh editor that shares this list's form context.
std::unique_ptr<StockDocumentEditor> Tfrm_numberlossoverview::makeEditor()
{
    return std::make_unique<Tfrm_numberlossoveredit>(context(), this);
}

} // namespace cl
