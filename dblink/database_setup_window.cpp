/*
 * Builds the database setup dialog and drives ConnectionSetup from it: build lays out and wires
 * the widgets, showStored fills them from cl.ini, and the test, create and upgrade handlers each
 * validate the fields, read them through fieldSettings and report through the hooks' prompter.
 * Create and upgrade start disabled; testConnection enables them from what it found, and a
 * successful create switches create off and upgrade on. The login field stays locked until
 * Ctrl+F8, and the backend choice decides which fields can be edited.
 */
#include "dblink/database_setup_window.h"

#include "common/cl_ini.h"
#include "common/db_error.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

const QString kInfo = u"信息提示"_s;
const QString kUsualLogin = u"postgres"_s;

QLineEdit* edit(const QString& name)
{
    auto* e = new QLineEdit;
    e->setObjectName(name);
    return e;
}

QPushButton* button(const QString& text, const QString& name)
{
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    return b;
}

// The message, then the detail on its own line when there is one, in the same form
// ConnectionSetup::test builds its error text.
QString failureText(const DbError& error)
{
    return error.detail().isEmpty() ? error.message() : error.message() + u'\n' + error.detail();
}

// Holds the wait cursor for its scope; the destructor restores the cursor even when the step
// throws, since it runs during unwinding.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// Where PostgreSQL servers on this computer usually listen.
QStringList localServers()
{
    QStringList found;
    for (const QString& folder : {u"/var/run/postgresql"_s, u"/tmp"_s}) {
        // A socket file named .s.PGSQL.<port> shows a local server listening in that folder; it is
        // a hidden system entry, hence both filters. localhost is offered last in every case.
        if (!QDir(folder).entryList({u".s.PGSQL.*"_s}, QDir::System | QDir::Hidden).isEmpty())
            found << folder;
    }
    found << u"localhost"_s;
    return found;
}

} // namespace

DatabaseSetupWindow::DatabaseSetupWindow(QString programDir, Hooks hooks, QWidget* parent)
    : QDialog(parent)
    , setup_(programDir)
    , programDir_(std::move(programDir))
    , hooks_(std::move(hooks))
{
    setObjectName(u"Form1"_s);
    setWindowTitle(u"澄岚管理软件数据库设置"_s);
    setToolTip(u"先点击测试连接，后点击安装即可"_s);
    build();
    showStored();
    database_->setFocus();
}

void DatabaseSetupWindow::build()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(u"注：在运行本软件前请确定本台电脑已安装并 运行 了数据库服务器"_s));
    auto* form = new QFormLayout;
    backend_ = new QComboBox;
    backend_->setObjectName(u"backend"_s);
    // Each item's data is the Backend as an int; fieldSettings and the backend lambda read it
    // back.
    backend_->addItem(u"PostgreSQL 服务器"_s, int(Backend::Postgres));
    backend_->addItem(u"SQLite 文件（单机）"_s, int(Backend::Sqlite));
    form->addRow(u"数据库类型："_s, backend_);
    servers_ = new QListWidget;
    servers_->setObjectName(u"servers"_s);
    servers_->addItems(localServers());
    servers_->setMaximumHeight(80);
    form->addRow(u"请选择数据库服务器："_s, servers_);
    server_ = edit(u"edt_ServerName"_s);
    form->addRow(u"服务器名称："_s, server_);
    database_ = edit(u"edt_DBName"_s);
    form->addRow(u"数据库名称："_s, database_);
    user_ = edit(u"edt_ConnUser"_s);
    // Stays disabled until Ctrl+F8 in keyReleaseEvent.
    user_->setEnabled(false);
    form->addRow(u"连接标识："_s, user_);
    form->addRow(
        QString(),
        new QLabel(u"注意：系统管理员默认为postgres，如果您更改了\n请您按Ctrl+F8进行修改连接标识"_s));
    password_ = edit(u"edt_Pwd"_s);
    password_->setEchoMode(QLineEdit::Password);
    form->addRow(u"连接密码："_s, password_);
    systemLogin_ = new QCheckBox(u"使用本机操作系统身份验证（不用密码）"_s);
    systemLogin_->setObjectName(u"chkSafe"_s);
    form->addRow(systemLogin_);
    dataPath_ = edit(u"edt_DataPath"_s);
    dataPath_->setAccessibleName(u"路径"_s);
    auto* browse = button(u"浏览"_s, u"browse"_s);
    browse->setAccessibleName(u"选择路径"_s);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(dataPath_, 1);
    pathRow->addWidget(browse);
    form->addRow(u"路径："_s, pathRow);
    layout->addLayout(form);

    auto* steps = new QGridLayout;
    auto* test = button(u"测试连接"_s, u"test"_s);
    create_ = button(u"安装数据"_s, u"create"_s);
    upgrade_ = button(u"升级数据"_s, u"upgrade"_s);
    create_->setEnabled(false);
    upgrade_->setEnabled(false);
    auto* close = button(u"关闭"_s, u"close"_s);
    steps->addWidget(new QLabel(u"第一步:"_s), 0, 0);
    steps->addWidget(test, 0, 1);
    steps->addWidget(new QLabel(u"第二步:"_s), 1, 0);
    steps->addWidget(create_, 1, 1);
    steps->addWidget(upgrade_, 1, 2);
    steps->addWidget(close, 2, 2);
    layout->addLayout(steps);
    layout->addWidget(new QLabel(u"本地安装先点击测试连接，后点击安装成功后即可关闭窗口"_s));

    connect(servers_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { server_->setText(item->text()); });
    connect(backend_, &QComboBox::currentIndexChanged, this, [this] {
        const bool server = backend_->currentData().toInt() == int(Backend::Postgres);
        proposeUsualLogin();
        for (QWidget* w : std::initializer_list<QWidget*>{servers_, server_, password_, systemLogin_})
            w->setEnabled(server && (w != password_ || !systemLogin_->isChecked()));
        dataPath_->setEnabled(!server);
    });
    connect(systemLogin_, &QCheckBox::toggled, this, [this](bool ticked) {
        password_->setEnabled(!ticked);
        // The typed password is dropped too; fieldSettings sends none while the box is ticked
        // either way.
        if (ticked) password_->clear();
    });
    connect(database_, &QLineEdit::returnPressed, this, [this] { password_->setFocus(); });
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getExistingDirectory(this, u"选择路径"_s, dataPath_->text());
        // Shown with native separators and a trailing separator, the same form showStored gives
        // the default path.
        if (!chosen.isEmpty()) dataPath_->setText(QDir::toNativeSeparators(chosen) + QDir::separator());
    });
    connect(test, &QPushButton::clicked, this, &DatabaseSetupWindow::testConnection);
    connect(create_, &QPushButton::clicked, this, &DatabaseSetupWindow::createDatabase);
    connect(upgrade_, &QPushButton::clicked, this, &DatabaseSetupWindow::upgradeDatabase);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void DatabaseSetupWindow::showStored()
{
    const ConnectionSettings stored = ClIni::load(programDir_).connection();
    backend_->setCurrentIndex(backend_->findData(int(stored.backend)));
    server_->setText(stored.serverName);
    user_->setText(stored.userName);
    database_->setText(stored.databaseName);
    password_->setText(stored.password);
    // An empty stored path means the default folder, shown in full; fieldSettings turns it back
    // into an empty path.
    dataPath_->setText(stored.dataPath.isEmpty()
                           ? QDir::toNativeSeparators(QDir(programDir_).filePath(u"data"_s)) +
                                 QDir::separator()
                           : stored.dataPath);
    proposeUsualLogin();
    // Set here as well because the combo box signals only a change of index: for a stored
    // PostgreSQL setting, index 0 stays and the backend lambda never runs.
    const bool server = stored.backend == Backend::Postgres;
    servers_->setEnabled(server);
    server_->setEnabled(server);
    dataPath_->setEnabled(!server);
}

void DatabaseSetupWindow::proposeUsualLogin()
{
    // A server's usual administrator login, until the installer changes it (Ctrl+F8).
    const bool server = backend_->currentData().toInt() == int(Backend::Postgres);
    // Only an empty field is filled, so a stored or typed login is kept.
    if (server && user_->text().trimmed().isEmpty()) user_->setText(kUsualLogin);
}

void DatabaseSetupWindow::keyReleaseEvent(QKeyEvent* event)
{
    // Ctrl+F8 lets the installer change the login name.
    if (event->key() == Qt::Key_F8 && event->modifiers().testFlag(Qt::ControlModifier)) {
        user_->setEnabled(true);
        user_->setFocus();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

ConnectionSettings DatabaseSetupWindow::fieldSettings() const
{
    ConnectionSettings s;
    s.backend = Backend(backend_->currentData().toInt());
    s.serverName = server_->text().trimmed();
    s.userName = user_->text().trimmed();
    // With system login the password is sent as a null string, whatever the field holds.
    s.password = systemLogin_->isChecked() ? QString() : password_->text().trimmed();
    s.databaseName = database_->text().trimmed();
    if (s.backend == Backend::Sqlite) {
        const QString path = QDir::fromNativeSeparators(dataPath_->text().trimmed());
        // The default data folder stays relative, so the installation can move.
        const QString standard = QDir(programDir_).filePath(u"data"_s);
        // cleanPath drops the trailing separator and repeated slashes, so the shown default
        // "<dir>/data/" equals "<dir>/data" and is stored as empty; any other folder keeps its
        // text.
        s.dataPath = QDir::cleanPath(path) == QDir::cleanPath(standard) ? QString() : path;
    }
    return s;
}

bool DatabaseSetupWindow::fieldsComplete(bool needDatabase)
{
    const ConnectionSettings s = fieldSettings();
    // SQLite needs neither a server nor a login; every backend needs a database name when
    // needDatabase is set.
    if (s.backend == Backend::Postgres && s.serverName.isEmpty()) {
        hooks_.prompter.inform(kInfo, u"您没有选择或输入要安装的数据库服务器！"_s);
        server_->setFocus();
        return false;
    }
    if (s.backend == Backend::Postgres && s.userName.isEmpty()) {
        hooks_.prompter.inform(kInfo, u"输入您选中的数据库服务器的数据库管理员名称，默认为postgres"_s);
        // No focus moves here: the login field may still be disabled until Ctrl+F8.
        return false;
    }
    if (needDatabase && s.databaseName.isEmpty()) {
        hooks_.prompter.inform(kInfo, u"您必需输入要创建的数据库名称！"_s);
        database_->setFocus();
        return false;
    }
    return true;
}

bool DatabaseSetupWindow::testConnection()
{
    if (!fieldsComplete(true)) return false;
    const ConnectionSettings s = fieldSettings();
    ConnectionCheck check;
    {
        // The cursor's scope ends before any prompt opens, so the messages show with the normal
        // cursor.
        BusyCursor busy;
        check = setup_.test(s);
    }
    // test never throws: an unreached server arrives as a flag, with its reason in check.error.
    if (!check.serverReached) {
        hooks_.prompter.warn(kInfo, u"测试连接失败,请重新测试或选用其他的服务器\n"_s + check.error);
        return false;
    }
    // A missing database enables only create; a database of this system enables only upgrade; a
    // foreign database enables neither.
    create_->setEnabled(!check.databaseExists);
    upgrade_->setEnabled(check.schemaVersion.has_value());
    if (!check.databaseExists) {
        hooks_.prompter.inform(
            kInfo, u"测试连接成功\n数据库“%1”还不存在，可以点击“安装数据”创建。"_s.arg(s.databaseName));
        return true;
    }
    if (!check.schemaVersion) {
        hooks_.prompter.warn(kInfo, u"测试连接成功\n数据库“%1”不是本软件的数据库。"_s.arg(s.databaseName));
        return true;
    }
    // These settings reach a database of this system: the workstation keeps them.
    try {
        setup_.remember(s);
    } catch (const DbError& error) {
        hooks_.prompter.warn(kInfo, failureText(error));
        return false;
    }
    hooks_.prompter.inform(kInfo, u"测试连接成功"_s);
    return true;
}

bool DatabaseSetupWindow::createDatabase()
{
    if (!fieldsComplete(true)) return false;
    const ConnectionSettings s = fieldSettings();
    const std::optional<QString> password = hooks_.askAdminPassword(this);
    // An empty answer ends the step with nothing done.
    if (!password) return false;
    try {
        // Inside the try block, the cursor is restored during unwinding, before the catch shows
        // its message.
        BusyCursor busy;
        setup_.create(s, *password);
    } catch (const DbError& error) {
        // Matched by text against the message ConnectionSetup::create throws for an existing
        // database; changing either text breaks this branch.
        if (error.message() == u"数据库已经存在!"_s) {
            hooks_.prompter.inform(kInfo, u"数据库已经存在!"_s);
            create_->setEnabled(false);
            database_->selectAll();
            database_->setFocus();
        } else {
            hooks_.prompter.warn(u"数据库创建程序"_s, u"创建数据库失败!\n"_s + failureText(error));
        }
        return false;
    }
    create_->setEnabled(false);
    // The new database is at the current version, so upgrade now reports it as current.
    upgrade_->setEnabled(true);
    hooks_.prompter.inform(u"信息提示"_s, u"创建数据库成功!"_s);
    return true;
}

bool DatabaseSetupWindow::upgradeDatabase()
{
    if (!fieldsComplete(true)) return false;
    try {
        BusyCursor busy;
        const auto [from, to] = setup_.upgrade(fieldSettings());
        // For example, 12 to 14 reports the upgrade; equal versions report the database as already
        // current.
        hooks_.prompter.inform(kInfo, from == to ? u"数据库已是最新版本（%1）"_s.arg(to)
                                                 : u"数据库已从版本%1升级到版本%2"_s.arg(from).arg(to));
    } catch (const DbError& error) {
        hooks_.prompter.warn(kInfo, u"升级数据库失败!\n"_s + failureText(error));
        return false;
    }
    return true;
}

void DatabaseSetupWindow::offerMainProgram()
{
    if (!hooks_.prompter.ask(u"询问"_s, u"现在是否要运行澄岚汽修汽配管理软件？"_s)) return;
    const QString program = QDir(programDir_).filePath(u"澄岚汽修汽配管理软件"_s);
    // The program is looked for in the program folder; a false answer from startProgram is
    // reported with that path.
    if (!hooks_.startProgram(program))
        hooks_.prompter.warn(kInfo, u"无法启动程序：%1"_s.arg(QDir::toNativeSeparators(program)));
}

} // namespace cl
