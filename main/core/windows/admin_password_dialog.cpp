/*
 * Dialog that asks twice for the new administrator password. It closes as accepted only when the
 * first entry is non-empty, passes the password rule and matches the second entry. Both entries
 * are compared after trimming blanks, and password() returns the trimmed text, so callers receive
 * exactly what was checked. Each refusal writes its reason in the red message label and keeps the
 * dialog open.
 */
#include "main/core/windows/admin_password_dialog.h"

#include "main/core/security/password_rule.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

AdminPasswordDialog::AdminPasswordDialog(QWidget* parent)
    : QDialog(parent)
    , password_(new QLineEdit(this))
    , confirmation_(new QLineEdit(this))
    , message_(new QLabel(this))
{
    setWindowTitle(u"新建数据库"_s);
    auto* intro = new QLabel(u"这是新建的数据库。请设置系统管理员（管理员）的登录密码。"_s, this);
    intro->setWordWrap(true);
    // No length limit on the boxes: a password that breaks the rule is refused with a message,
    // never cut silently to something the operator did not type.
    for (QLineEdit* edit : {password_, confirmation_})
        edit->setEchoMode(QLineEdit::Password);
    password_->setObjectName(u"password"_s);
    password_->setToolTip(u"%1到%2个字符"_s.arg(kMinPasswordLength).arg(kMaxPasswordLength));
    confirmation_->setObjectName(u"confirmation"_s);
    message_->setObjectName(u"message"_s);
    message_->setStyleSheet(u"color: red;"_s);

    auto* form = new QFormLayout;
    form->addRow(u"密        码:"_s, password_);
    form->addRow(u"确认密码:"_s, confirmation_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(u"确定"_s);
    buttons->button(QDialogButtonBox::Cancel)->setText(u"取消"_s);
    // Connecting to the overridden accept sends the OK button through the checks below; reject
    // needs none.
    connect(buttons, &QDialogButtonBox::accepted, this, &AdminPasswordDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(message_);
    layout->addWidget(buttons);
}

QString AdminPasswordDialog::password() const
{
    return password_->text().trimmed();
}

void AdminPasswordDialog::accept()
{
    // Checked first so that an empty box gets its own message rather than the rule's.
    if (password().isEmpty()) {
        message_->setText(u"请输入密码"_s);
        password_->setFocus();
        return;
    }
    if (const std::optional<QString> violation = passwordRuleViolation(password())) {
        message_->setText(*violation);
        // Selecting the text lets the next keystrokes replace the refused password.
        password_->selectAll();
        password_->setFocus();
        return;
    }
    if (password() != confirmation_->text().trimmed()) {
        message_->setText(u"两次输入的密码不相同，请重新输入！"_s);
        // Both boxes are cleared, since either one may hold the typo.
        password_->clear();
        confirmation_->clear();
        password_->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace cl
