#pragma once

#include "main/core/login/login_service.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace cl {

// The login window "用户登陆": department, operator, password. Accepted only after a login
// succeeded; closing it any other way means the operator gave up.
class Tfrm_login : public QDialog {
    Q_OBJECT
public:
    using Presenter = std::function<void(const QString& headline, const QString& detail)>;

    Tfrm_login(LoginService& login, Presenter present, QWidget* parent = nullptr);

    void logIn();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refillOperators();

    LoginService& login_;
    Presenter present_;
    QComboBox* department_;
    QComboBox* operator_;
    QLineEdit* password_;
    bool departmentChanged_ = false; // since the operators were last listed
};

} // namespace cl
