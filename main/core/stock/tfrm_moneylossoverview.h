#pragma once

#include "main/core/stock/stock_document_list.h"

namespace cl {

// "库存成本损溢查看": cost corrections after a stock count.
class Tfrm_moneylossoverview : public StockDocumentList {
    Q_OBJECT
public:
    explicit Tfrm_moneylossoverview(FormContext context, QWidget* parent = nullptr);

protected:
    std::unique_ptr<StockDocumentEditor> makeEditor() override;
};

} // namespace cl
