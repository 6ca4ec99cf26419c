#pragma once

#include "main/core/framework/edit_window.h"

class QLineEdit;

namespace cl {

class LoginService;

// "用户密码修改": the current operator changes his own password.
class Tfrm_modoperatepwdedit : public EditWindow {
    Q_OBJECT
public:
    Tfrm_modoperatepwdedit(FormContext context, LoginService& login, QWidget* parent = nullptr);

protected:
    bool save() override;

private:
    LoginService& login_;
    QLineEdit* oldPassword_;
    QLineEdit* newPassword_;
    QLineEdit* confirmation_;
};

} // namespace cl
