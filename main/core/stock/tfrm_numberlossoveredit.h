#pragma once

#include "main/core/stock/stock_document_editor.h"

namespace cl {

// "仓库数量损溢编辑": batches holding more or fewer units than recorded.
class Tfrm_numberlossoveredit : public StockDocumentEditor {
    Q_OBJECT
public:
    explicit Tfrm_numberlossoveredit(FormContext context, QWidget* parent = nullptr);
    std::unique_ptr<StockLineDialog> lineDialog(const QVariantMap& batch) override;
};

} // namespace cl
