#pragma once

#include "main/core/stock/stock_document_editor.h"

namespace cl {

// "仓库调拨编辑": goods moved from one location to another.
class Tfrm_flittingedit : public StockDocumentEditor {
    Q_OBJECT
public:
    explicit Tfrm_flittingedit(FormContext context, QWidget* parent = nullptr);
    std::unique_ptr<StockLineDialog> lineDialog(const QVariantMap& batch) override;
};

} // namespace cl
