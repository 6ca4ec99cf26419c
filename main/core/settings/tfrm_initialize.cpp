/*
 * Clears business data after an administrator password check. start needs at least one box ticked,
 * asks for the password and checks it against the database with cipherKey_. Only after that does
 * it run DatabaseInitialisation and record who ran it. Each failure stops at its own step with a
 * message and leaves the dialog open.
 */
#include "main/core/settings/tfrm_initialize.h"

#include "main/core/services/current_operator.h"
#include "main/core/services/failure_text.h"
#include "main/core/settings/database_initialisation.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

const QString kFailed = u"初始化失败！"_s;

} // namespace

Tfrm_initialize::Tfrm_initialize(FormContext context, QString cipherKey, QWidget* parent)
    : BaseDialog(parent)
    , context_(std::move(context))
    , cipherKey_(std::move(cipherKey))
    , basicData_(new QCheckBox(u"初始化客户＼供应商＼货品信息等基础资料"_s))
    , transactions_(new QCheckBox(u"初始化采购＼委托单＼销售信息等数据"_s))
{
    setWindowTitle(u"初始化数据库"_s);
    basicData_->setObjectName(u"chkBasicData"_s);
    transactions_->setObjectName(u"chkTransactions"_s);
    auto* start = new QPushButton(u"开始"_s);
    start->setObjectName(u"btnStart"_s);
    auto* page = new QVBoxLayout(this);
    page->addWidget(basicData_);
    page->addWidget(transactions_);
    page->addWidget(start, 0, Qt::AlignRight);
    connect(start, &QPushButton::clicked, this, &Tfrm_initialize::start);
}

// If prompt_ is set, it replaces the built-in dialog. Cancelling gives no value, which start
// treats as a stop. An accepted empty box still returns an empty password for the check.
std::optional<QString> Tfrm_initialize::askPassword()
{
    if (prompt_) return prompt_(this);
    QDialog window(this);
    window.setWindowTitle(u"密码核对"_s);
    auto* password = new QLineEdit;
    password->setObjectName(u"password"_s);
    password->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout(&window);
    form->addRow(u"管理员密码："_s, password);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(u"确定"_s, QDialogButtonBox::AcceptRole);
    buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &window, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
    // The dialog is run through context_.runModal, and anything other than Accepted counts as a
    // cancel.
    if (context_.runModal(window) != QDialog::Accepted) return std::nullopt;
    return password->text();
}

void Tfrm_initialize::start()
{
    // With neither box ticked, the button does nothing and does not ask for the password.
    if (!basicData_->isChecked() && !transactions_->isChecked()) return;
    const std::optional<QString> typed = askPassword();
    if (!typed) return;
    try {
        const AdministratorCheck check = checkAdministratorPassword(*context_.db, *typed, cipherKey_);
        // Any result other than Accepted is shown with its own text, and nothing is cleared.
        if (check != AdministratorCheck::Accepted) {
            context_.tell(administratorCheckText(check), QString(), this);
            return;
        }
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        context_.tell(failure.headline, failure.detail, this);
        return;
    }
    DatabaseInitialisation initialisation(*context_.db, *context_.catalog);
    try {
        // Transactions are cleared before basic data. recordDone runs only after every chosen
        // clear has returned.
        if (transactions_->isChecked()) initialisation.clearTransactions();
        if (basicData_->isChecked()) initialisation.clearBasicData();
        initialisation.recordDone(CurrentOperator::name());
    } catch (...) {
        // Here only the failure's headline is shown, under kFailed.
        context_.tell(kFailed, describeCurrentFailure().headline, this);
        return;
    }
    context_.tell(u"初始化成功！请退出软件后重新启动软件！"_s, QString(), this);
    accept();
}

} // namespace cl
