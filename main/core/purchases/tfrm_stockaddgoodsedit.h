#pragma once

#include "main/core/framework/base_dialog.h"
#include "main/core/framework/form_context.h"
#include "main/core/goods/external_goods.h"

class QLineEdit;
class QPushButton;

namespace cl {

class GoodsTypeBox;
class LookupComboBox;

// "新增货品并录入采购": a goods not yet in the catalogue and its purchase line at once: name,
// attributes, type, price, quantity (empty: 1 once left), amount and storage location.
class Tfrm_stockaddgoodsedit : public BaseDialog {
    Q_OBJECT
public:
    Tfrm_stockaddgoodsedit(FormContext context, QWidget* parent = nullptr);

    QLineEdit* field(const QString& objectName) const;
    GoodsTypeBox* typeBox() const { return type_; }
    LookupComboBox* storageBox() const { return storage_; }
    QPushButton* confirmButton() const { return confirm_; }

    // Checks the red fields and closes as confirmed; false (with the message) when one is missing.
    bool confirm();
    // The goods and its line as entered; meaningful once confirmed. The price is also the new
    // goods' sale price; its reference cost is 0.
    const ExternalGoods& entered() const { return entered_; }
    const QString& storage() const { return chosenStorage_; }

private:
    void recompute();

    FormContext context_;
    QLineEdit* name_;
    QLineEdit* spec_;
    LookupComboBox* unit_;
    QLineEdit* code_;
    LookupComboBox* brand_;
    QLineEdit* area_;
    GoodsTypeBox* type_;
    QLineEdit* price_;
    QLineEdit* quantity_;
    QLineEdit* amount_;
    LookupComboBox* storage_;
    QPushButton* confirm_;
    ExternalGoods entered_;
    QString chosenStorage_;
};

} // namespace cl
