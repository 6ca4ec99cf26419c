/*
 * Builds the password change window on EditWindow in change mode, with three password boxes. save
 * passes their texts to LoginService::changeOwnPassword, shows the returned message for every
 * outcome, and then either clears and refocuses boxes or accepts the window.
 */
#include "main/core/login/tfrm_modoperatepwdedit.h"

#include "main/core/login/login_service.h"
#include "main/core/security/password_rule.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace cl {

namespace {
// The box is created without a parent; addRow below reparents it to the field panel.
QLineEdit* passwordBox(const QString& name)
{
    auto* box = new QLineEdit;
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    return box;
}
} // namespace

Tfrm_modoperatepwdedit::Tfrm_modoperatepwdedit(FormContext context, LoginService& login, QWidget* parent)
    : EditWindow(std::move(context), parent)
    , login_(login)
    , oldPassword_(passwordBox(u"edt_oldpwd"_s))
    , newPassword_(passwordBox(u"edt_newpwd"_s))
    , confirmation_(passwordBox(u"edt_newpwd2"_s))
{
    setWindowTitle(u"用户密码修改"_s);
    setMode(Mode::Change);
    saveButton()->setText(u"修改"_s);
    auto* fields = new QFormLayout(fieldPanel());
    // The tooltip shows the length range from the password rule constants, so it follows them if
    // they change.
    newPassword_->setToolTip(u"%1到%2个字符"_s.arg(kMinPasswordLength).arg(kMaxPasswordLength));
    fields->addRow(u"原密码："_s, oldPassword_);
    fields->addRow(u"新密码："_s, newPassword_);
    fields->addRow(u"确认新密码："_s, confirmation_);
}

bool Tfrm_modoperatepwdedit::save()
{
    const auto tell = [this](const QString& headline, const QString& detail = QString()) {
        context().tell(headline, detail, this);
    };
    // Value-initialised; every path after it either returns or assigns outcome first.
    LoginService::PasswordChangeResult outcome{};
    try {
        outcome = login_.changeOwnPassword(oldPassword_->text(), newPassword_->text(), confirmation_->text());
    } catch (const DbError& error) {
        tell(error.message(), error.detail());
        return false;
    } catch (const std::exception& error) {
        tell(u"密码修改失败！"_s, QString::fromLocal8Bit(error.what()));
        return false;
    }
    // The message is shown before branching, so success is announced too.
    tell(outcome.message);
    switch (outcome.kind) {
    case LoginService::PasswordChange::WrongOldPassword:
        oldPassword_->clear();
        oldPassword_->setFocus();
        return false;
    // Both kinds clear both new-password boxes but keep the old password, so the operator only
    // retypes the new one.
    case LoginService::PasswordChange::Mismatch:
    case LoginService::PasswordChange::BreaksRule:
        newPassword_->clear();
        confirmation_->clear();
        newPassword_->setFocus();
        return false;
    case LoginService::PasswordChange::Changed:
        accept();
        return true;
    }
    // Reached only if kind holds a value outside the four enumerators.
    return false;
}

} // namespace cl
