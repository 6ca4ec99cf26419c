/*
 * Main window of the backup tool: it edits the backup settings (connection, folder, options,
 * retention and schedule), tests the connection, starts backups by hand or when the schedule is
 * due and lists the backup files found. The settings live in a ScheduledBackup engine:
 * showSettings fills the fields from it, fieldSettings reads them back, and only saveSettings and
 * editSchedule write through engine_.apply. A one-second timer polls isDue, and each backup runs
 * on a worker thread with a copy of the settings, its result returning to the window through the
 * watcher's finished signal in backupEnded. Closing either hides the window or quits, with
 * quitting_ telling the two apart.
 */
#include "clbackup/tfrm_backup.h"

#include "backup/autostart_entry.h"
#include "backup/backup_source.h"
#include "clbackup/tfrm_schedule.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Window caption, also the autostart entry's description; tray tooltip; the format every shown
// time uses.
const QString kCaption = u"澄岚软件数据库备份工具"_s;
const QString kTrayTip = u"数据库备份工具"_s;
const QString kShownTime = u"yyyy-MM-dd HH:mm:ss"_s;

// The small builders give each widget a fixed object name by which it can be looked up.
QPushButton* button(const QString& text, const QString& name)
{
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    return b;
}

QLineEdit* edit(const QString& name)
{
    auto* e = new QLineEdit;
    e->setObjectName(name);
    return e;
}

QCheckBox* tick(const QString& text, const QString& name)
{
    auto* box = new QCheckBox(text);
    box->setObjectName(name);
    return box;
}

} // namespace

// build must come before reload, because reload fills widgets that build creates; the probe then
// uses the settings just loaded, and the timer starts last.
Tfrm_backup::Tfrm_backup(QString programDir, Prompter prompter, std::function<QDateTime()> now,
                         QWidget* parent)
    : QMainWindow(parent)
    , engine_(std::move(programDir))
    , prompter_(std::move(prompter))
    , now_(std::move(now))
{
    setObjectName(u"frm_backup"_s);
    setWindowTitle(kCaption);
    build();
    reload();
    // The settings' own connection is tried at start; a failure only leaves the flag down.
    connected_ =
        probeDatabase(engine_.settings().connection, BackupSettings::mainProgramDir(engine_.programDir()))
            .isSystemDatabase;
    // When the worker's future finishes, the watcher calls backupEnded on the window's thread.
    connect(&running_, &QFutureWatcher<BackupRun>::finished, this, &Tfrm_backup::backupEnded);
    connect(&clock_, &QTimer::timeout, this, &Tfrm_backup::checkSchedule);
    // Polled every 1,000 ms, so a due backup starts within about a second of its time.
    clock_.start(1000);
}

// Blocks until any backup in progress has finished before the window and its watcher are
// destroyed.
Tfrm_backup::~Tfrm_backup()
{
    running_.waitForFinished();
}

void Tfrm_backup::build()
{
    auto* centre = new QWidget;
    auto* layout = new QVBoxLayout(centre);

    auto* serverBox = new QGroupBox(u"服务器设置"_s);
    auto* serverForm = new QFormLayout(serverBox);
    // Each item carries its Backend value as data; showSettings finds items by it and
    // fieldSettings reads it back.
    backend_ = new QComboBox;
    backend_->setObjectName(u"backend"_s);
    backend_->addItem(u"PostgreSQL 服务器"_s, int(Backend::Postgres));
    backend_->addItem(u"SQLite 文件（单机）"_s, int(Backend::Sqlite));
    server_ = edit(u"server"_s);
    database_ = new QComboBox;
    database_->setObjectName(u"database"_s);
    // Editable, so a name not in the list can be typed; testConnection replaces the list with the
    // databases the server reports.
    database_->setEditable(true);
    database_->setAccessibleName(u"数据库名"_s);
    user_ = edit(u"user"_s);
    password_ = edit(u"password"_s);
    password_->setEchoMode(QLineEdit::Password);
    auto* test = button(u"测试连接"_s, u"test"_s);
    serverForm->addRow(u"数据库类型："_s, backend_);
    serverForm->addRow(u"服务器名："_s, server_);
    serverForm->addRow(u"数据库名："_s, database_);
    serverForm->addRow(u"用户名："_s, user_);
    serverForm->addRow(u"密码："_s, password_);
    serverForm->addRow(QString(), test);
    layout->addWidget(serverBox);

    auto* folderBox = new QGroupBox(u"文件路径"_s);
    auto* folderRow = new QHBoxLayout(folderBox);
    folder_ = edit(u"folder"_s);
    folder_->setAccessibleName(u"文件路径"_s);
    auto* choose = button(u"..."_s, u"chooseFolder"_s);
    choose->setAccessibleName(u"选择文件路径"_s);
    folderRow->addWidget(folder_, 1);
    folderRow->addWidget(choose);
    layout->addWidget(folderBox);

    auto* optionBox = new QGroupBox(u"系统选项"_s);
    auto* options = new QFormLayout(optionBox);
    runAtLogin_ = tick(u"随开机启动"_s, u"runAtLogin"_s);
    startMinimised_ = tick(u"启动后最小化"_s, u"startMinimised"_s);
    showProgress_ = tick(u"备份时显示提示信息"_s, u"showProgress"_s);
    closeToTray_ = tick(u"关闭时最小化"_s, u"closeToTray"_s);
    askBeforeQuit_ = tick(u"显示关闭信息"_s, u"askBeforeQuit"_s);
    for (QCheckBox* box : {runAtLogin_, startMinimised_, showProgress_, closeToTray_, askBeforeQuit_})
        options->addRow(box);
    keepDays_ = new QSpinBox;
    keepDays_->setObjectName(u"keepDays"_s);
    // 0 to 3,650 days and 0 to 1,200 months; per the label, 0 days keeps all backups.
    keepDays_->setRange(0, 3650);
    keepMonths_ = new QSpinBox;
    keepMonths_->setObjectName(u"keepMonths"_s);
    keepMonths_->setRange(0, 1200);
    options->addRow(u"保留最近几天的备份（0 为全部）："_s, keepDays_);
    options->addRow(u"保留最近几个月的月备份："_s, keepMonths_);
    auto* scheduleButton = button(u"定时设置"_s, u"schedule"_s);
    options->addRow(scheduleButton);
    layout->addWidget(optionBox);

    auto* historyBox = new QGroupBox(u"备份记录"_s);
    auto* historyLayout = new QVBoxLayout(historyBox);
    status_ = new QLabel;
    status_->setObjectName(u"status"_s);
    history_ = new QTableWidget(0, 3);
    history_->setObjectName(u"history"_s);
    history_->setAccessibleName(u"备份记录"_s);
    history_->setHorizontalHeaderLabels({u"备份时间"_s, u"备份文件"_s, u"大小"_s});
    history_->horizontalHeader()->setStretchLastSection(true);
    history_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    historyLayout->addWidget(status_);
    historyLayout->addWidget(history_);
    layout->addWidget(historyBox, 1);

    progress_ = new QLabel(u"系统正在备份，请稍后......"_s);
    progress_->setObjectName(u"progress"_s);
    progress_->hide();
    layout->addWidget(progress_);

    auto* buttons = new QHBoxLayout;
    auto* save = button(u"保存设置"_s, u"save"_s);
    auto* undo = button(u"取消修改"_s, u"undo"_s);
    backupButton_ = button(u"手动备份"_s, u"backupNow"_s);
    buttons->addWidget(save);
    buttons->addWidget(undo);
    buttons->addWidget(backupButton_);
    layout->addLayout(buttons);
    setCentralWidget(centre);
    resize(620, 780);

    // The server name is only enabled for PostgreSQL; the slot runs only on an index change, and
    // the default first item is PostgreSQL, so showSettings choosing SQLite moves the index from 0
    // to 1 and disables the field.
    connect(backend_, &QComboBox::currentIndexChanged, this,
            [this] { server_->setEnabled(backend_->currentData().toInt() == int(Backend::Postgres)); });
    connect(test, &QPushButton::clicked, this, [this] {
        if (testConnection()) prompter_.inform(u"提示"_s, u"联接成功！"_s);
    });
    connect(choose, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getExistingDirectory(this, u"文件路径"_s, folder_->text());
        if (!chosen.isEmpty()) folder_->setText(QDir::toNativeSeparators(chosen));
    });
    connect(scheduleButton, &QPushButton::clicked, this, [this] {
        // The dialog starts from the schedule held in pendingSchedule_, and an accepted schedule
        // is applied at once by editSchedule.
        Tfrm_schedule dialog(pendingSchedule_, this);
        if (dialog.exec() == QDialog::Accepted) editSchedule(dialog.schedule());
    });
    connect(save, &QPushButton::clicked, this, &Tfrm_backup::saveSettings);
    connect(undo, &QPushButton::clicked, this, &Tfrm_backup::reload);
    connect(backupButton_, &QPushButton::clicked, this, &Tfrm_backup::backupByHand);

    // Without a notification area tray_ stays null, and hideToTray, quit, closeEvent and
    // changeEvent each check it before use.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        tray_ = new QSystemTrayIcon(style()->standardIcon(QStyle::SP_DriveHDIcon), this);
        tray_->setToolTip(kTrayTip);
        auto* menu = new QMenu(this);
        menu->addAction(u"显示"_s, this, &Tfrm_backup::bringToFront);
        menu->addAction(u"关闭"_s, this, &Tfrm_backup::quit);
        tray_->setContextMenu(menu);
        // A single click on the tray icon brings the window forward; the context menu offers show
        // and quit.
        connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger) bringToFront();
        });
        tray_->show();
    }
}

// Fills every field from the given settings, keeps its schedule in pendingSchedule_ and refreshes
// the status and history.
void Tfrm_backup::showSettings(const BackupSettings& s)
{
    backend_->setCurrentIndex(backend_->findData(int(s.connection.backend)));
    server_->setText(s.connection.serverName);
    database_->setCurrentText(s.connection.databaseName);
    user_->setText(s.connection.userName);
    password_->setText(s.connection.password);
    folder_->setText(QDir::toNativeSeparators(s.folder));
    runAtLogin_->setChecked(s.runAtLogin);
    startMinimised_->setChecked(s.startMinimised);
    showProgress_->setChecked(s.showProgress);
    closeToTray_->setChecked(s.closeToTray);
    askBeforeQuit_->setChecked(s.askBeforeQuit);
    keepDays_->setValue(s.rotation.days);
    keepMonths_->setValue(s.rotation.months);
    pendingSchedule_ = s.schedule;
    showHistory();
}

// Starts from the engine's settings, so values with no field on the form are kept, then overwrites
// each value the form edits; text fields are trimmed except the password.
BackupSettings Tfrm_backup::fieldSettings() const
{
    BackupSettings s = engine_.settings();
    s.connection.backend = Backend(backend_->currentData().toInt());
    s.connection.serverName = server_->text().trimmed();
    s.connection.databaseName = database_->currentText().trimmed();
    s.connection.userName = user_->text().trimmed();
    s.connection.password = password_->text();
    // The folder is stored with forward slashes and shown with the platform's separators.
    s.folder = QDir::fromNativeSeparators(folder_->text().trimmed());
    s.runAtLogin = runAtLogin_->isChecked();
    s.startMinimised = startMinimised_->isChecked();
    s.showProgress = showProgress_->isChecked();
    s.closeToTray = closeToTray_->isChecked();
    s.askBeforeQuit = askBeforeQuit_->isChecked();
    s.rotation = {keepDays_->value(), keepMonths_->value()};
    s.schedule = pendingSchedule_;
    return s;
}

// Rebuilding the engine re-reads the settings file, so this both loads at start and throws away
// unsaved edits when the undo button is pressed.
void Tfrm_backup::reload()
{
    engine_ = ScheduledBackup(engine_.programDir());
    showSettings(engine_.settings());
}

// Returns true only when the server answers and the database belongs to this system; server and
// user names are required only for PostgreSQL, the database name for both, and each missing value
// warns and stops before any connection is tried.
bool Tfrm_backup::testConnection()
{
    const BackupSettings s = fieldSettings();
    const bool server = s.connection.backend == Backend::Postgres;
    if (server && s.connection.serverName.isEmpty()) {
        prompter_.warn(u"提示"_s, u"数据库服务器名称不能为空！"_s);
        return false;
    }
    if (s.connection.databaseName.isEmpty()) {
        prompter_.warn(u"提示"_s, u"数据库名称不能为空！"_s);
        return false;
    }
    if (server && s.connection.userName.isEmpty()) {
        prompter_.warn(u"提示"_s, u"用户名不能为空！"_s);
        return false;
    }
    // The wait cursor covers the blocking probe and is restored before any message box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const SourceProbe probe =
        probeDatabase(s.connection, BackupSettings::mainProgramDir(engine_.programDir()));
    QApplication::restoreOverrideCursor();
    // connected_ drops on every failed or foreign probe and rises only on a system database.
    connected_ = probe.connected && probe.isSystemDatabase;
    if (!probe.connected) {
        prompter_.warn(u"提示"_s, u"联接失败！\n"_s + probe.error);
        return false;
    }
    // Clearing the combo box also clears its editable text, so the typed name is kept and put back
    // after the list is refilled.
    const QString typed = database_->currentText();
    database_->clear();
    database_->addItems(probe.databases);
    database_->setCurrentText(typed);
    if (!probe.isSystemDatabase) {
        prompter_.warn(u"提示"_s, u"本数据库不是澄岚软件数据库！不能自动备份"_s);
        return false;
    }
    return true;
}

// Probes again with the fields as they stand instead of trusting an earlier test, so settings are
// only written when they reach a database of this system; a foreign database or a failed
// connection warns and writes nothing.
void Tfrm_backup::saveSettings()
{
    const BackupSettings s = fieldSettings();
    // Only a database of this system, reached with these very fields, is backed up on its own.
    const SourceProbe probe =
        probeDatabase(s.connection, BackupSettings::mainProgramDir(engine_.programDir()));
    // A reachable but foreign database is refused here and leaves connected_ as it was.
    if (probe.connected && !probe.isSystemDatabase) {
        prompter_.warn(u"提示"_s, u"本数据库不是澄岚软件数据库！不能自动备份"_s);
        return;
    }
    if (!probe.connected) {
        connected_ = false;
        prompter_.warn(u"提示"_s, u"数据库联接没有成功，所以不能保存！"_s);
        server_->setFocus();
        return;
    }
    connected_ = true;
    QString error;
    // The engine writes the settings and takes the current time, so it can work out the next due
    // time from it.
    if (!engine_.apply(s, now_(), &error)) {
        prompter_.warn(u"提示"_s, u"保存数据错误！\n"_s + error);
        return;
    }
    // The autostart entry follows the run-at-login tick after the settings are saved; a failure
    // there only warns, and the saved settings stay.
    const AutostartEntry autostart(u"BackupDatabase"_s, QApplication::applicationFilePath(), kCaption);
    if (!autostart.setInstalled(s.runAtLogin, &error)) prompter_.warn(u"提示"_s, error);
    // Reloading shows the settings exactly as they were written.
    reload();
}

// Applies the new schedule onto the settings as they are in the file, not onto the fields, so
// other unsaved edits stay only in the form until saved.
void Tfrm_backup::editSchedule(const BackupSchedule& schedule)
{
    pendingSchedule_ = schedule;
    // The schedule is taken over at once, with the settings as they are in the file.
    BackupSettings s = engine_.settings();
    s.schedule = schedule;
    QString error;
    if (!engine_.apply(s, now_(), &error)) prompter_.warn(u"提示"_s, u"保存数据错误！\n"_s + error);
    showHistory();
}

void Tfrm_backup::backupByHand()
{
    startBackup(false);
}

// Skips a tick while a backup runs; otherwise a due schedule starts a scheduled backup.
void Tfrm_backup::checkSchedule()
{
    if (running_.isRunning()) return;
    if (engine_.isDue(now_())) startBackup(true);
}

// The guard repeats checkSchedule's because the hand button also calls here; the button stays
// disabled until backupEnded. The progress label shows for every hand backup and for scheduled
// ones only when showProgress is set.
void Tfrm_backup::startBackup(bool scheduled)
{
    if (running_.isRunning()) return;
    scheduledRun_ = scheduled;
    backupButton_->setEnabled(false);
    if (engine_.settings().showProgress || !scheduled) progress_->show();
    // The worker uses a copy of the settings and connections of its own.
    const BackupSettings settings = engine_.settings();
    const QString programDir = engine_.programDir();
    const QDateTime at = now_();
    // The lambda captures settings, folder and time by value, so the worker never touches the
    // engine while the window goes on using it.
    running_.setFuture(QtConcurrent::run(
        [settings, programDir, at] { return ScheduledBackup::run(settings, programDir, at); }));
}

// Only a scheduled run is reported to the engine through scheduledRunEnded, with the time it
// ended; a hand run leaves it alone.
void Tfrm_backup::backupEnded()
{
    const BackupRun run = running_.result();
    if (scheduledRun_) engine_.scheduledRunEnded(now_());
    progress_->hide();
    backupButton_->setEnabled(true);
    // The last run's line is kept in lastRun_ and shown under the next due time by every later
    // showHistory call.
    lastRun_ = run.ok
                   ? u"%1 备份成功：%2"_s.arg(run.at.toString(kShownTime), QDir::toNativeSeparators(run.file))
                   : u"%1 备份失败"_s.arg(run.at.toString(kShownTime));
    showHistory();
    if (!run.ok) prompter_.warn(u"提示"_s, u"备份失败！\n"_s + run.message);
}

// After the worker finishes, processing events lets the watcher deliver its finished signal so
// backupEnded runs before this returns.
void Tfrm_backup::waitForBackup()
{
    running_.waitForFinished();
    QCoreApplication::processEvents();
}

QString Tfrm_backup::statusText() const
{
    return status_->text();
}

void Tfrm_backup::showHistory()
{
    const BackupSettings& s = engine_.settings();
    // With no valid next due time the status shows the word for none.
    const QString due = s.nextDue.isValid() ? s.nextDue.toString(kShownTime) : u"无"_s;
    status_->setText(u"下次定时备份：%1%2"_s.arg(due, lastRun_.isEmpty() ? QString() : u"\n"_s + lastRun_));
    // Lists the backup files in the saved folder for the saved database name, not for whatever the
    // fields show.
    const QList<BackupFile> files = backup_files::list(s.folder, s.connection.databaseName.trimmed());
    history_->setRowCount(int(files.size()));
    const QLocale locale;
    for (int row = 0; row < files.size(); ++row) {
        history_->setItem(row, 0, new QTableWidgetItem(files[row].takenAt.toString(kShownTime)));
        history_->setItem(row, 1, new QTableWidgetItem(QDir::toNativeSeparators(files[row].path)));
        // Each file's size is read from disk whenever the history is shown.
        history_->setItem(row, 2,
                          new QTableWidgetItem(locale.formattedDataSize(QFileInfo(files[row].path).size())));
    }
}

void Tfrm_backup::bringToFront()
{
    showNormal();
    raise();
    activateWindow();
}

void Tfrm_backup::hideToTray()
{
    if (tray_) {
        hide();
    } else {
        showMinimized(); // no notification area: stay on the task bar
    }
}

// Asks first when askBeforeQuit is set; setting quitting_ before close() makes closeEvent accept
// without hiding or asking a second time.
void Tfrm_backup::quit()
{
    if (engine_.settings().askBeforeQuit && !prompter_.ask(u"提示"_s, u"确实要关闭系统吗？"_s)) return;
    quitting_ = true;
    if (tray_) tray_->hide();
    close();
    QApplication::quit();
}

// Unless quitting, closeToTray turns a close into hiding; otherwise the close may be confirmed,
// and an accepted close quits the application even though the last closed window would not end it.
void Tfrm_backup::closeEvent(QCloseEvent* event)
{
    if (!quitting_ && engine_.settings().closeToTray) {
        event->ignore();
        hideToTray();
        return;
    }
    if (!quitting_) {
        if (engine_.settings().askBeforeQuit && !prompter_.ask(u"提示"_s, u"确实要关闭系统吗？"_s)) {
            event->ignore();
            return;
        }
        quitting_ = true;
        if (tray_) tray_->hide();
    }
    event->accept();
    QApplication::quit();
}

void Tfrm_backup::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Minimising with a tray icon hides the window; the hide is posted for after the state change
    // has been handled, not done inside it.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && tray_)
        QTimer::singleShot(0, this, &QWidget::hide);
}

} // namespace cl
