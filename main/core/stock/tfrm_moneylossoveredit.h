#pragma once

#include "main/core/stock/stock_document_editor.h"

namespace cl {

// "仓库成本损溢编辑": batches whose unit cost is revalued.
class Tfrm_moneylossoveredit : public StockDocumentEditor {
    Q_OBJECT
public:
    explicit Tfrm_moneylossoveredit(FormContext context, QWidget* parent = nullptr);
    std::unique_ptr<StockLineDialog> lineDialog(const QVariantMap& batch) override;
};

} // namespace cl
