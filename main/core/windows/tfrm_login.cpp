/*
 * Logs an operator in: choosing a department fills the operator list from LoginService, and logIn
 * asks the service to check the operator and password. Success accepts the dialog. A refusal or a
 * database error is passed to the Presenter as a headline and detail, and the dialog stays open
 * for another try.
 */
#include "main/core/windows/tfrm_login.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

Tfrm_login::Tfrm_login(LoginService& login, Presenter present, QWidget* parent)
    : QDialog(parent)
    , login_(login)
    , present_(std::move(present))
    , department_(new QComboBox(this))
    , operator_(new QComboBox(this))
    , password_(new QLineEdit(this))
{
    setWindowTitle(u"用户登陆"_s);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    department_->setObjectName(u"cbb_1"_s);
    operator_->setObjectName(u"cbb_2"_s);
    password_->setObjectName(u"edt_pwd"_s);
    department_->setEditable(true);
    operator_->setEditable(true);
    password_->setEchoMode(QLineEdit::Password);
    department_->addItems(login_.departments());
    // With no department chosen the operator list stays empty, since the refill link is made only
    // after this.
    department_->setCurrentIndex(-1);

    auto* form = new QFormLayout;
    form->addRow(u"部    门：  "_s, department_);
    form->addRow(u"操作员：  "_s, operator_);
    form->addRow(u"密     码："_s, password_);

    auto* ok = new QPushButton(u"登录"_s, this);
    ok->setObjectName(u"btn1"_s);
    auto* giveUp = new QPushButton(u"放弃"_s, this);
    giveUp->setObjectName(u"btn2"_s);
    // With neither button an auto-default, Enter in the password field logs in only through
    // returnPressed.
    ok->setAutoDefault(false);
    giveUp->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(giveUp);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Choosing or leaving the department refills the operators of that department.
    connect(department_, &QComboBox::currentTextChanged, this, &Tfrm_login::refillOperators);
    connect(password_, &QLineEdit::returnPressed, this, &Tfrm_login::logIn);
    connect(ok, &QPushButton::clicked, this, &Tfrm_login::logIn);
    connect(giveUp, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrm_login::refillOperators()
{
    operator_->clear();
    // Each change of the department text, typed or chosen, clears and refills the list and leaves
    // no operator selected.
    operator_->addItems(login_.operatorsOf(department_->currentText()));
    operator_->setCurrentIndex(-1);
}

void Tfrm_login::logIn()
{
    try {
        const std::optional<LoginRefusal> refusal = login_.logIn(operator_->currentText(), password_->text());
        if (!refusal) {
            accept();
            return;
        }
        // The refusal decides whether the typed password is cleared before its message is shown.
        if (refusal->clearPassword) password_->clear();
        present_(refusal->headline, refusal->detail);
    } catch (const DbError& error) {
        // The window stays open; the operator may try again.
        present_(error.message(), error.detail());
    }
}

} // namespace cl
