#pragma once

#include "main/core/framework/list_window.h"

class QCheckBox;

namespace cl {

class TypeTreeView;

// "库存查看": every stock batch, narrowed by the goods type tree; batches without stock hidden
// when the shop says so, low-stock batches coloured, "预警货品" lists only those, and "修改售价"
// sets one batch's sale price.
class Tfrm_stockview : public ListWindow {
    Q_OBJECT
public:
    // `lowStockOnly`: opened by the start-up warning, showing the low-stock batches at once.
    explicit Tfrm_stockview(FormContext context, bool lowStockOnly = false, QWidget* parent = nullptr);

    TypeTreeView* typeTree() const { return typeTree_; }
    QCheckBox* zeroStockShown() const { return zeroStockShown_; }
    // "预警货品".
    void showLowStock();
    // "修改售价" on the current row.
    void changeSalePrice();

protected:
    ListDeclaration declaration() const override;
    void onChange() override;
    void showEvent(QShowEvent* event) override;

private:
    void applyZeroStockFilter();
    void showType(const QString& code);
    void tellCurrentFailure();

    TypeTreeView* typeTree_;
    QCheckBox* zeroStockShown_;
    bool zeroStockHidden_ = false;
    bool lowStockOnly_;
    bool firstShow_ = true;
};

} // namespace cl
