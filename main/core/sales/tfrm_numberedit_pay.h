#pragma once

#include "main/core/framework/base_dialog.h"
#include "main/core/framework/form_context.h"
#include "main/core/sales/sale_service.h"

class QLineEdit;
class QPushButton;

namespace cl {

// "收款窗口": the amount to receive, the cash the customer hands over and the change it leaves.
class Tfrm_numberedit_pay : public BaseDialog {
    Q_OBJECT
public:
    Tfrm_numberedit_pay(FormContext context, Money toReceive, QWidget* parent = nullptr);

    QLineEdit* dueBox() const { return due_; }
    QLineEdit* tenderedBox() const { return tendered_; }
    QLineEdit* changeBox() const { return change_; }
    QPushButton* confirmButton() const { return confirm_; }

    // Closes as confirmed; false (with the message) when the tendered cash is not a number.
    bool confirm();
    Tender tender() const;

private:
    FormContext context_;
    Money toReceive_;
    QLineEdit* due_;
    QLineEdit* tendered_;
    QLineEdit* change_;
    QPushButton* confirm_;
};

} // namespace cl
