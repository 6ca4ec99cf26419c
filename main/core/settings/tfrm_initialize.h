#pragma once

#include "main/core/framework/base_dialog.h"
#include "main/core/framework/form_context.h"

#include <functional>
#include <optional>

class QCheckBox;

namespace cl {

// "初始化数据库": empties the transactions and/or the basic data after the administrator's
// password has been confirmed.
class Tfrm_initialize : public BaseDialog {
    Q_OBJECT
public:
    // Asks for the administrator's password; nullopt when the user cancelled.
    using PasswordPrompt = std::function<std::optional<QString>(QWidget* parent)>;

    Tfrm_initialize(FormContext context, QString cipherKey, QWidget* parent = nullptr);

    void setPasswordPrompt(PasswordPrompt prompt) { prompt_ = std::move(prompt); }
    QCheckBox* basicDataBox() const { return basicData_; }
    QCheckBox* transactionsBox() const { return transactions_; }
    void start();

private:
    std::optional<QString> askPassword();

    FormContext context_;
    QString cipherKey_;
    PasswordPrompt prompt_;
    QCheckBox* basicData_;
    QCheckBox* transactions_;
};

} // namespace cl
