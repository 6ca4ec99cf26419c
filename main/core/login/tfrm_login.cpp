#include "main/core/login/tfrm_login.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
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
    department_->setCurrentIndex(-1);

    auto* form = new QFormLayout;
    form->addRow(u"部    门：  "_s, department_);
    form->addRow(u"操作员：  "_s, operator_);
    form->addRow(u"密     码："_s, password_);

    auto* ok = new QPushButton(u"登录"_s, this);
    ok->setObjectName(u"btn_login"_s);
    auto* giveUp = new QPushButton(u"放弃"_s, this);
    giveUp->setObjectName(u"btn_giveup"_s);
    ok->setAutoDefault(false);
    giveUp->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(giveUp);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Leaving the department box, or choosing a department from its list, lists the operators
    // of that department; typing in the box does not (each keystroke would be a query). They are
    // listed again only after the department changed.
    department_->installEventFilter(this);
    connect(department_, &QComboBox::currentTextChanged, this, [this] { departmentChanged_ = true; });
    connect(department_, &QComboBox::activated, this, [this] {
        // Leaving the box also commits a typed name found in the list; the leaving itself
        // lists the operators then.
        if (department_->hasFocus()) refillOperators();
    });
    connect(password_, &QLineEdit::returnPressed, this, &Tfrm_login::logIn);
    connect(ok, &QPushButton::clicked, this, &Tfrm_login::logIn);
    connect(giveUp, &QPushButton::clicked, this, &QDialog::reject);
}

bool Tfrm_login::eventFilter(QObject* watched, QEvent* event)
{
    // Opening the box's own drop-down list, switching to another window or closing this one
    // takes the focus too; none of that is leaving the box for the operator box.
    if (watched == department_ && event->type() == QEvent::FocusOut && isVisible()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) refillOperators();
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrm_login::refillOperators()
{
    if (!departmentChanged_) return;
    operator_->clear();
    try {
        operator_->addItems(login_.operatorsOf(department_->currentText()));
        departmentChanged_ = false;
    } catch (const DbError& error) {
        // The operator can still type his name; leaving the box again tries again.
        present_(error.message(), error.detail());
    }
    operator_->setCurrentIndex(-1);
}

void Tfrm_login::logIn()
{
    try {
        login_.logIn(operator_->currentText(), password_->text());
        accept();
    } catch (const Refusal& refusal) {
        if (dynamic_cast<const PasswordRefusal*>(&refusal)) password_->clear();
        present_(refusal.headline(), refusal.detail());
    } catch (const DbError& error) {
        // The window stays open; the operator may try again.
        present_(error.message(), error.detail());
    } catch (const std::exception& error) {
        present_(u"登录失败！"_s, QString::fromLocal8Bit(error.what()));
    }
}

} // namespace cl
