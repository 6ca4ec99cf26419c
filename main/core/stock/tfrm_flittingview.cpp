/*
 * Lists transfer documents through the shared stock document list and hands it a new transfer
 * editor whenever it asks for one.
 */
#include "main/core/stock/tfrm_flittingview.h"

#include "main/core/stock/tfrm_flittingedit.h"

using namespace Qt::StringLiterals;

namespace cl {

Tfrm_flittingview::Tfrm_flittingview(FormContext context, QWidget* parent)
    : StockDocumentList(std::move(context), StockDocumentKind::Transfer, u"库存调拨查看"_s, parent)
{}

std::unique_ptr<StockDocumentEditor> Tfrm_flittingview::makeEditor()
{
    return std::make_unique<Tfrm_flittingedit>(context(), this);
}

} // namespace cl
