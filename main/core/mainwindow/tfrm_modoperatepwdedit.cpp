/*
 * Presents the password-change dialog: three masked boxes for the old password, the new one and
 * its repetition, placed in the field panel of the shared edit frame. On save the three texts go
 * to the login service, and its outcome decides whether the dialog clears boxes and stays open or
 * accepts and closes.
 */
#include "main/core/mainwindow/tfrm_modoperatepwdedit.h"

#include "main/core/login/login_service.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace cl {

namespace {
QLineEdit* passwordBox(const QString& name)
{
    auto* box = new QLineEdit;
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    return box;
}
} // namespace

// The object names are what code looks the boxes up by. The echo mode keeps every typed password
// masked.
Tfrm_modoperatepwdedit::Tfrm_modoperatepwdedit(FormContext context, LoginService& login, QWidget* parent)
    : Tinherit_max_min_center_tab_edit(std::move(context), parent)
    , login_(login)
    , oldPassword_(passwordBox(u"edt_oldpwd"_s))
    , newPassword_(passwordBox(u"edt_newpwd"_s))
    , confirmation_(passwordBox(u"edt_newpwd2"_s))
{
    setWindowTitle(u"用户密码修改"_s);
    setMode(Mode::Change);
    saveButton()->setText(u"修改"_s);
    auto* fields = new QFormLayout(fieldPanel());
    fields->addRow(u"原密码："_s, oldPassword_);
    fields->addRow(u"新密码："_s, newPassword_);
    fields->addRow(u"确认新密码："_s, confirmation_);
}

bool Tfrm_modoperatepwdedit::save()
{
    // Messages go out only when the context carries a tell callback; without one the outcome still
    // sets the return value and the focus.
    const auto tell = [this](const QString& text) {
        if (context().tell) context().tell(text, QString(), this);
    };
    LoginService::PasswordChange outcome{};
    try {
        outcome = login_.changeOwnPassword(oldPassword_->text(), newPassword_->text(), confirmation_->text());
    } catch (const DbError& error) {
        if (context().tell) context().tell(error.message(), error.detail(), this);
        return false;
    }
    // Each outcome clears only the boxes that were wrong and puts the focus on the first of them.
    // Only Changed accepts the dialog and returns true.
    switch (outcome) {
    case LoginService::PasswordChange::WrongOldPassword:
        tell(u"原密码错误，请重新输入"_s);
        oldPassword_->clear();
        oldPassword_->setFocus();
        return false;
    case LoginService::PasswordChange::Mismatch:
        tell(u"两次密码不同，请重新输入"_s);
        newPassword_->clear();
        confirmation_->clear();
        newPassword_->setFocus();
        return false;
    case LoginService::PasswordChange::Changed:
        tell(u"密码修改成功！"_s);
        accept();
        return true;
    }
    return false;
}

} // namespace cl
