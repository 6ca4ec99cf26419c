#pragma once

#include "main/core/stock/stock_document_list.h"

namespace cl {

// "库存调拨查看": transfers between storage locations.
class Tfrm_flittingview : public StockDocumentList {
    Q_OBJECT
public:
    explicit Tfrm_flittingview(FormContext context, QWidget* parent = nullptr);

protected:
    std::unique_ptr<StockDocumentEditor> makeEditor() override;
};

} // namespace cl
