#pragma once

#include "common/money.h"
#include "main/core/framework/base_dialog.h"
#include "main/core/framework/form_context.h"
#include "main/core/framework/grid/list_row.h"

class QLineEdit;
class QPushButton;

namespace cl {

// "修改售价": one batch's cost and sale price, and the new price (required).
class Tfrm_stockprice : public BaseDialog {
    Q_OBJECT
public:
    Tfrm_stockprice(FormContext context, const ListRow& batch, QWidget* parent = nullptr);

    QLineEdit* newPriceBox() const { return newPrice_; }
    QPushButton* confirmButton() const { return confirm_; }
    // Meaningful once confirmed.
    Money newPrice() const { return price_; }
    // Checks the new price and closes as confirmed; false (with the message) when it is missing.
    bool confirm();

private:
    FormContext context_;
    QLineEdit* newPrice_;
    QPushButton* confirm_;
    Money price_;
};

} // namespace cl
