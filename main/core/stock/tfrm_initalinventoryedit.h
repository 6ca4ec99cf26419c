#pragma once

#include "main/core/framework/base_dialog.h"
#include "main/core/framework/form_context.h"
#include "main/core/stock/opening_stock.h"

#include <QVariantMap>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace cl {

class LookupComboBox;

// "编辑框": cost, quantity, location and sale price of one opening-stock entry for a goods.
class Tfrm_InitalInventoryedit : public BaseDialog {
    Q_OBJECT
public:
    // `goods`: the picked goods_st row.
    Tfrm_InitalInventoryedit(FormContext context, const QVariantMap& goods, QWidget* parent = nullptr);

    QLineEdit* costBox() const { return cost_; }
    QLineEdit* quantityBox() const { return quantity_; }
    QLineEdit* amountBox() const { return amount_; }
    QLineEdit* salePriceBox() const { return salePrice_; }
    LookupComboBox* storageBox() const { return storage_; }
    QCheckBox* rememberBox() const { return remember_; }
    QPushButton* confirmButton() const { return confirm_; }

    // Checks the entries and closes as confirmed; false (with the message) when one is missing.
    bool confirm();
    const OpeningStockEntry& entry() const { return entry_; }

private:
    void rememberStorage();

    FormContext context_;
    QString goodsId_;
    QLineEdit* cost_;
    QLineEdit* quantity_;
    QLineEdit* amount_;
    LookupComboBox* storage_;
    QCheckBox* remember_;
    QLineEdit* salePrice_;
    QPushButton* confirm_;
    OpeningStockEntry entry_;
};

} // namespace cl
