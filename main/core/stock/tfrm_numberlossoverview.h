#pragma once

#include "main/core/stock/stock_document_list.h"

namespace cl {

// "库存数量损溢查看": quantity corrections after a stock count.
class Tfrm_numberlossoverview : public StockDocumentList {
    Q_OBJECT
public:
    explicit Tfrm_numberlossoverview(FormContext context, QWidget* parent = nullptr);

protected:
    std::unique_ptr<StockDocumentEditor> makeEditor() override;
};

} // namespace cl
