/*
 * The dialog has three groups, each seeded from the connection stored in cl.ini: the server login
 * shared by both commands, a backup section and a restore section. connectionFor merges the stored
 * settings with the current fields for one database name, so backup and restore may name different
 * databases with the same login. Each command checks its file field, runs the engine call on a
 * worker thread through workWhilePainting under a wait cursor, and turns a DbError into a warning
 * box. The file choosers are replaceable functions.
 */
#include "dbrestore/tfrm_dbrestore.h"

#include "backup/backup_engine.h"
#include "common/cl_ini.h"
#include "common/db_error.h"
#include "common/server_catalog.h"
#include "dbtools_ui/work_while_painting.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// The object name lets the field be found by name; the accessible name is what assistive tools
// read.
QLineEdit* edit(const QString& name, const QString& accessibleName)
{
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setAccessibleName(accessibleName);
    return e;
}

// Without accessibleName the button keeps Qt's default accessible name, taken from its text.
QPushButton* button(const QString& text, const QString& name, const QString& accessibleName = {})
{
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    if (!accessibleName.isEmpty()) b->setAccessibleName(accessibleName);
    return b;
}

// The message alone when there is no detail; otherwise the message, a line break, and the detail.
QString failureText(const DbError& error)
{
    return error.detail().isEmpty() ? error.message() : error.message() + u'\n' + error.detail();
}

// Restores the cursor however the command ends.
struct BusyCursor {
    // The destructor also runs while a DbError unwinds, so the cursor is restored on every exit.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

Tfrm_dbrestore::Tfrm_dbrestore(QString programDir, Prompter prompter, QWidget* parent)
    : QDialog(parent)
    , programDir_(std::move(programDir))
    , prompter_(std::move(prompter))
    , stored_(ClIni::load(programDir_).connection())
{
    setObjectName(u"frm_dbrestore"_s);
    setWindowTitle(u"数据库备份与还原"_s);
    chooseSave_ = [](QWidget* owner, const QString& proposed) {
        return QFileDialog::getSaveFileName(owner, u"备份文件名"_s, proposed, u"数据库备份文件 (*)"_s);
    };
    chooseOpen_ = [](QWidget* owner, const QString& proposed) {
        return QFileDialog::getOpenFileName(owner, u"备份文件名"_s, proposed, u"所有文件(*.*)"_s);
    };

    auto* layout = new QVBoxLayout(this);
    auto* systemBox = new QGroupBox(u"系统信息"_s);
    auto* systemForm = new QFormLayout(systemBox);
    backend_ = new QComboBox;
    backend_->setObjectName(u"backend"_s);
    backend_->addItem(u"PostgreSQL 服务器"_s, int(Backend::Postgres));
    backend_->addItem(u"SQLite 文件（单机）"_s, int(Backend::Sqlite));
    // The stored backend is found by its enum value, held as each item's data.
    backend_->setCurrentIndex(backend_->findData(int(stored_.backend)));
    server_ = edit(u"server"_s, u"SQL服务器名"_s);
    server_->setText(stored_.serverName);
    user_ = edit(u"user"_s, u"管理员"_s);
    user_->setText(stored_.userName);
    password_ = edit(u"password"_s, u"管理员密码"_s);
    password_->setEchoMode(QLineEdit::Password);
    password_->setText(stored_.password);
    systemForm->addRow(u"数据库类型"_s, backend_);
    systemForm->addRow(u"SQL服务器名"_s, server_);
    systemForm->addRow(u"管理员"_s, user_);
    systemForm->addRow(u"管理员密码"_s, password_);
    layout->addWidget(systemBox);

    auto* backupBox = new QGroupBox(u"备份"_s);
    auto* backupForm = new QFormLayout(backupBox);
    backupDatabase_ = edit(u"backupDatabase"_s, u"备份的数据库名"_s);
    // Both database fields start with the stored database name, so backup and restore target it
    // unless edited.
    backupDatabase_->setText(stored_.databaseName);
    backupFile_ = edit(u"backupFile"_s, u"备份文件名"_s);
    auto* chooseBackup = button(u"..."_s, u"chooseBackupFile"_s, u"选择备份文件"_s);
    auto* backupRow = new QHBoxLayout;
    backupRow->addWidget(backupFile_, 1);
    backupRow->addWidget(chooseBackup);
    auto* runBackup = button(u"备份"_s, u"backup"_s);
    backupForm->addRow(u"数据库名"_s, backupDatabase_);
    backupForm->addRow(u"备份文件名"_s, backupRow);
    backupForm->addRow(new QLabel(u"注：请不要把数据备份到系统盘"_s), runBackup);
    layout->addWidget(backupBox);

    auto* restoreBox = new QGroupBox(u"还原数据库"_s);
    auto* restoreForm = new QFormLayout(restoreBox);
    restoreDatabase_ = edit(u"restoreDatabase"_s, u"还原的数据库名"_s);
    restoreDatabase_->setText(stored_.databaseName);
    restoreFile_ = edit(u"restoreFile"_s, u"还原的备份文件名"_s);
    auto* chooseRestore = button(u"..."_s, u"chooseRestoreFile"_s, u"选择还原的备份文件"_s);
    auto* restoreRow = new QHBoxLayout;
    restoreRow->addWidget(restoreFile_, 1);
    restoreRow->addWidget(chooseRestore);
    auto* runRestore = button(u"还原"_s, u"restore"_s);
    restoreForm->addRow(u"数据库名"_s, restoreDatabase_);
    restoreForm->addRow(u"备份文件名"_s, restoreRow);
    restoreForm->addRow(new QLabel(u"注：还原前请先关闭软件程序"_s), runRestore);
    layout->addWidget(restoreBox);

    connect(backend_, &QComboBox::currentIndexChanged, this,
            [this] { server_->setEnabled(backend_->currentData().toInt() == int(Backend::Postgres)); });
    // Needed for the start: the backend was selected before the connect, so no change signal set
    // this.
    server_->setEnabled(stored_.backend == Backend::Postgres);
    connect(chooseBackup, &QPushButton::clicked, this, &Tfrm_dbrestore::chooseBackupFile);
    connect(chooseRestore, &QPushButton::clicked, this, &Tfrm_dbrestore::chooseRestoreFile);
    connect(runBackup, &QPushButton::clicked, this, &Tfrm_dbrestore::backup);
    connect(runRestore, &QPushButton::clicked, this, &Tfrm_dbrestore::restore);
}

// Replaces the default file dialogs; only later calls of the choose methods see the new functions.
void Tfrm_dbrestore::setFileChoosers(FileChooser chooseSave, FileChooser chooseOpen)
{
    chooseSave_ = std::move(chooseSave);
    chooseOpen_ = std::move(chooseOpen);
}

ConnectionSettings Tfrm_dbrestore::connectionFor(const QString& databaseName) const
{
    // Starting from stored_ keeps the cl.ini value of every setting that has no field here.
    ConnectionSettings s = stored_;
    s.backend = Backend(backend_->currentData().toInt());
    s.serverName = server_->text().trimmed();
    s.userName = user_->text().trimmed();
    // Unlike the other fields the password is not trimmed, so its spaces are kept.
    s.password = password_->text();
    s.databaseName = databaseName.trimmed();
    return s;
}

void Tfrm_dbrestore::chooseBackupFile()
{
    // Proposed: the database's name and today's date; whatever the operator types is used.
    const QString proposed =
        backupFile_->text().trimmed().isEmpty()
            ? backupDatabase_->text().trimmed() + QDate::currentDate().toString(u"yyyyMMdd"_s)
            : backupFile_->text().trimmed();
    const QString chosen = chooseSave_(this, proposed);
    // A cancelled dialog returns an empty name and leaves the field as it was.
    if (!chosen.isEmpty()) backupFile_->setText(QDir::toNativeSeparators(chosen));
}

void Tfrm_dbrestore::chooseRestoreFile()
{
    const QString chosen = chooseOpen_(this, restoreFile_->text().trimmed());
    if (!chosen.isEmpty()) restoreFile_->setText(QDir::toNativeSeparators(chosen));
}

bool Tfrm_dbrestore::backup()
{
    // The field shows native separators; they are converted back before the engine gets the path.
    const QString file = QDir::fromNativeSeparators(backupFile_->text().trimmed());
    if (file.isEmpty()) {
        prompter_.warn(u"信息提示"_s, u"请选择或输入备份文件名！"_s);
        return false;
    }
    try {
        // Inside the try, so the cursor is restored before the catch opens the warning box.
        BusyCursor busy;
        const ConnectionSettings source = connectionFor(backupDatabase_->text());
        // The lambda runs on a worker thread; source is captured by reference and lives until
        // workWhilePainting returns, which rethrows a DbError here.
        workWhilePainting(this, u"正在备份数据库…"_s,
                          [&] { backupDatabaseToFile(source, programDir_, file); });
    } catch (const DbError& error) {
        prompter_.warn(u"错误"_s, failureText(error));
        return false;
    }
    prompter_.inform(u"信息提示"_s, u"备份数据库成功"_s);
    return true;
}

bool Tfrm_dbrestore::restore()
{
    // The file as it stands in the field, typed or chosen.
    const QString file = QDir::fromNativeSeparators(restoreFile_->text().trimmed());
    if (file.isEmpty()) {
        prompter_.warn(u"信息提示"_s, u"请选择或输入要还原的备份文件！"_s);
        return false;
    }
    // The first question comes before any connection is made; Cancel returns false without a
    // message.
    if (!prompter_.ask(u"询问"_s, u"确定要还原数据库吗？"_s)) return false;
    const ConnectionSettings target = connectionFor(restoreDatabase_->text());
    try {
        RestoreTarget kind = RestoreTarget::CreateNew;
        // Asked of the server, never concluded from a failed CREATE.
        if (ServerCatalog::databaseExists(target, programDir_)) {
            if (!prompter_.ask(u"询问"_s, u"数据库已经存在，如果还原将全部覆盖！确定要还原数据库吗？"_s))
                return false;
            kind = RestoreTarget::ReplaceExisting;
        }
        // Created after the questions, so no wait cursor shows while the operator is asked.
        BusyCursor busy;
        workWhilePainting(this, u"正在还原数据库…"_s,
                          [&] { restoreDatabase(target, programDir_, file, kind); });
    } catch (const DbError& error) {
        prompter_.warn(u"错误"_s, failureText(error));
        return false;
    }
    prompter_.inform(u"信息提示"_s, u"还原数据库执行成功"_s);
    return true;
}

} // namespace cl
