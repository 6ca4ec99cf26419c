/*
 * Assembles the main window from the command catalogue: the menu bar, the group bar and the
 * workflow picture all trigger commands by id through runCommand, which hands them to the
 * CommandRunner. The window's own commands (help, exit, backup, restore, serial port) are wired as
 * catalogue actions first, so the menu entries and buttons built afterwards see them as live. The
 * status bar shows operator, clock, a scrolling welcome, version and serial-port state. start()
 * fills in the version, optionally opens the port and shows the window, and closeEvent runs the
 * exit steps once.
 */
#include "main/core/mainwindow/tfrm_main.h"

#include "common/lan_notice.h"
#include "common/program_clock.h"
#include "main/core/devices/serial_link.h"
#include "main/core/mainwindow/group_bar.h"
#include "main/core/mainwindow/message_picture.h"
#include "main/core/mainwindow/program_exit.h"
#include "main/core/mainwindow/workflow_picture.h"
#include "main/core/services/current_operator.h"
#include "main/core/update/version.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace cl {

namespace {
constexpr QSize kDesignSize(1280, 800);
const QString kComOpen = u"COM口打开"_s;
const QString kComClosed = u"COM口关闭"_s;
} // namespace

MainWindowHooks MainWindowHooks::standard()
{
    MainWindowHooks hooks;
    hooks.confirm = [](const QString& caption, const QString& question) {
        return QMessageBox::question(nullptr, caption, question, QMessageBox::Ok | QMessageBox::Cancel) ==
               QMessageBox::Ok;
    };
    hooks.warn = [](const QString& text) { QMessageBox::warning(nullptr, u"警告"_s, text); };
    hooks.inform = [](const QString& text) { QMessageBox::information(nullptr, u"提示"_s, text); };
    hooks.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    hooks.startProgram = [](const QString& program) {
        // A path that is not executable is refused before starting; the program runs with its own
        // folder as working directory.
        return QFileInfo(program).isExecutable() &&
               QProcess::startDetached(program, {}, QFileInfo(program).absolutePath());
    };
    return hooks;
}

Tfrm_main::Tfrm_main(CommandCatalogue catalogue, CommandEnvironment environment,
                     SerialSettings serialSettings, SerialLink& serial, MainWindowHooks hooks,
                     QWidget* parent)
    : QMainWindow(parent)
    , catalogue_(std::move(catalogue))
    , runner_(std::move(environment), this)
    , serialSettings_(std::move(serialSettings))
    , serial_(serial)
    , hooks_(std::move(hooks))
{
    setObjectName(u"frm_main"_s);
    setWindowTitle(u"澄岚汽修汽配管理软件"_s);
    // Must precede buildMenu and buildGroupBar: those enable entries by isLive(), which the
    // actions set here make true.
    wireOwnCommands();
    buildMenu();

    auto* centre = new QWidget;
    auto* row = new QHBoxLayout(centre);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    groupBar_ = new GroupBar;
    buildGroupBar();
    workflow_ = new WorkflowPicture;
    for (const QString& id : WorkflowPicture::stepIds()) {
        const Command* command = catalogue_.find(id);
        // A step whose id is missing from the catalogue is shown as not live instead of failing.
        workflow_->setLive(id, command && command->isLive());
    }
    connect(workflow_, &WorkflowPicture::stepClicked, this, [this](const QString& id) { runCommand(id); });
    row->addWidget(groupBar_);
    row->addWidget(workflow_, 1);
    setCentralWidget(centre);

    // Child of the workflow picture, so it is drawn over that picture's top-left corner.
    messagePicture_ = new MessagePicture(runner_.environment().programDir, workflow_);
    messagePicture_->move(12, 12);
    connect(messagePicture_, &MessagePicture::opened, this, [this] { runCommand(u"消息箱"_s); });
    // Each new-message notice starts the blinking picture again; clicking it runs the message box
    // command.
    runner_.environment().form.listen(QString(notice::kNewMessage), this,
                                      [this] { messagePicture_->announce(); });

    buildStatusBar();
    connect(&serial_, &SerialLink::openChanged, this, &Tfrm_main::showSerialState);

    // Keeps the design size on a 1280-pixel-wide screen; elsewhere the window follows the screen.
    const QScreen* screen = this->screen();
    const QSize available = screen ? screen->availableSize() : kDesignSize;
    // Multiplying before dividing keeps the integer arithmetic exact, so the window takes the
    // available size: 1920×1040 gives 1920×1040. With no screen the design size 1280×800 is used.
    if (available.width() == kDesignSize.width())
        resize(kDesignSize);
    else
        resize(kDesignSize.width() * available.width() / kDesignSize.width(),
               kDesignSize.height() * available.height() / kDesignSize.height());
}

Tfrm_main::~Tfrm_main() = default;

void Tfrm_main::wireOwnCommands()
{
    // Each find here is dereferenced unchecked, so the catalogue must contain all of these ids.
    catalogue_.find(u"使用说明"_s)->action = [this] {
        // A missing help file and a refused open both give the same warning.
        const QString help = runner_.environment().programDir + u"/help/index.html"_s;
        if (!QFile::exists(help) || !hooks_.openUrl(QUrl::fromLocalFile(help)))
            hooks_.warn(u"无法打开使用说明！"_s);
    };
    catalogue_.find(u"退出系统"_s)->action = [this] {
        // close() goes through closeEvent, which runs the exit steps.
        if (hooks_.confirm(u"询问"_s, u"确认退出本软件吗？"_s)) close();
    };
    // Backup and restore are programs of their own, which go on when this one ends.
    const auto starts = [this](const QString& relativePath) {
        return [this, relativePath] {
            const QString program = runner_.environment().programDir + u'/' + relativePath;
            // A null startProgram hook counts as a failed start.
            if (!hooks_.startProgram || !hooks_.startProgram(program))
                hooks_.warn(u"无法启动程序：%1"_s.arg(QDir::toNativeSeparators(program)));
        };
    };
    catalogue_.find(u"数据备份"_s)->action = starts(u"clbackup/Backup"_s);
    catalogue_.find(u"数据恢复"_s)->action = starts(u"dbrestore"_s);
    catalogue_.find(u"打开COM口"_s)->action = [this] { openSerialPort(); };
    catalogue_.find(u"关闭COM口"_s)->action = [this] { closeSerialPort(); };
}

CommandRunner::Outcome Tfrm_main::runCommand(const QString& id)
{
    const Command* command = catalogue_.find(id);
    // An unknown id never reaches the runner.
    if (!command) return CommandRunner::Outcome::Unavailable;
    return runner_.run(*command);
}

void Tfrm_main::buildMenu()
{
    QHash<QString, QMenu*> menus;
    for (const QString& title : CommandCatalogue::topMenus()) {
        QMenu* menu = menuBar()->addMenu(title);
        menu->setObjectName(u"menu:"_s + title);
        menu->setToolTipsVisible(true);
        menus.insert(title, menu);
    }
    QHash<QString, QMenu*> submenus;
    for (const MenuPlace& place : CommandCatalogue::menuPlaces()) {
        // place.menu must be one of topMenus(); otherwise menu is null here.
        QMenu* menu = menus.value(place.menu);
        if (!place.submenu.isEmpty()) {
            // Keyed by top menu and sub-menu, so equal sub-menu names under different menus stay
            // separate; each sub-menu is created at its first place.
            const QString key = place.menu + u'/' + place.submenu;
            if (!submenus.contains(key)) {
                QMenu* sub = menu->addMenu(place.submenu);
                sub->setToolTipsVisible(true);
                submenus.insert(key, sub);
            }
            menu = submenus.value(key);
        }
        const Command* command = catalogue_.find(place.commandId);
        Q_ASSERT(command);
        QAction* action = menu->addAction(command->caption);
        action->setObjectName(u"act:"_s + command->id);
        // Hidden places still create an action, only invisible; the group bar leaves them out
        // entirely.
        action->setVisible(!place.hidden);
        action->setEnabled(command->isLive());
        if (!command->isLive()) action->setToolTip(u"尚未提供"_s);
        const QString id = command->id;
        // From the event loop: whoever triggered the entry (a screen reader's press, UI automation)
        // gets its answer at once instead of when the command's modal window closes. Buttons
        // do so already (their accessible press is an animated click).
        connect(
            action, &QAction::triggered, this, [this, id] { runCommand(id); }, Qt::QueuedConnection);
    }
}

void Tfrm_main::buildGroupBar()
{
    for (const GroupBarGroup& group : CommandCatalogue::groupBar()) {
        // Each group lists the visible places of its menu in menuPlaces() order, using the group
        // bar caption.
        QWidget* column = groupBar_->addGroup(group.caption, group.open);
        for (const MenuPlace& place : CommandCatalogue::menuPlaces()) {
            if (place.menu != group.menu || place.hidden) continue;
            const Command* command = catalogue_.find(place.commandId);
            QToolButton* button =
                groupBar_->addButton(column, CommandCatalogue::groupBarCaption(*command), command->isLive());
            // Every place is looked up unchecked, so each commandId of a listed menu must exist in
            // the catalogue.
            button->setObjectName(u"btn:"_s + group.caption + u'/' + command->id);
            const QString id = command->id;
            connect(button, &QToolButton::clicked, this, [this, id] { runCommand(id); });
        }
    }
}

void Tfrm_main::buildStatusBar()
{
    // Panes are added left to right in call order; only the welcome pane stretches and takes the
    // spare width.
    const auto pane = [this](const QString& name, const QString& text, int stretch = 0) {
        auto* label = new QLabel(text);
        label->setObjectName(name);
        label->setContentsMargins(4, 0, 4, 0);
        statusBar()->addWidget(label, stretch);
        return label;
    };
    pane(u"pnl_operator"_s, u"操作员: "_s + CurrentOperator::name());
    clock_ = pane(u"pnl_clock"_s, ProgramClock::nowText());
    welcomeText_ = u"欢迎使用澄岚汽修汽配管理软件"_s;
    welcome_ = pane(u"pnl_welcome"_s, welcomeText_, 1);
    // Left empty until start() finds it by this object name and fills in the version.
    pane(u"pnl_version"_s, QString());
    // Kept in the status bar but hidden.
    pane(u"pnl_sms"_s, QString())->hide();
    // Starts as closed; start(), the port commands and SerialLink::openChanged update it.
    serialState_ = pane(u"pnl_com"_s, kComClosed);
    pane(u"pnl_wash"_s, QString());

    clockTimer_.setInterval(1000);
    connect(&clockTimer_, &QTimer::timeout, this, [this] { clock_->setText(ProgramClock::nowText()); });
    clockTimer_.start();
    welcomeTimer_.setInterval(300);
    connect(&welcomeTimer_, &QTimer::timeout, this, &Tfrm_main::scrollWelcome);
    welcomeTimer_.start();
}

void Tfrm_main::scrollWelcome()
{
    // The text moves one character to the left each tick and comes round again.
    const QString padded = welcomeText_ + u"          "_s;
    // The fourteen-character welcome plus ten spaces gives 24 positions, so at 300 ms a tick the
    // text comes round every 7.2 s. At offset 1 the text shows from its second character, with the
    // first wrapped to the end.
    welcomeOffset_ = (welcomeOffset_ + 1) % int(padded.size());
    welcome_->setText(padded.mid(welcomeOffset_) + padded.left(welcomeOffset_));
}

void Tfrm_main::start()
{
    // findChild relies on the pane that buildStatusBar named pnl_version.
    findChild<QLabel*>(u"pnl_version"_s)->setText(u"V"_s + QString::number(kProgramVersion));
    if (serialSettings_.openAtStart) {
        if (!serial_.open(serialSettings_.port))
            hooks_.warn(u"无法打开指定的串口，请确认串口设备是否正常！"_s);
        // The label follows isOpen(), not the result of open.
        showSerialState(serial_.isOpen());
    }
    // Shown last, so a start-up warning about the port appears before the window.
    show();
}

void Tfrm_main::openSerialPort()
{
    if (serial_.open(serialSettings_.port))
        hooks_.inform(u"打开成功！"_s);
    else
        hooks_.warn(u"无法打开指定的串口，请确认串口设备是否正常！"_s);
    // Shows the port's actual state, whichever message was given.
    showSerialState(serial_.isOpen());
}

void Tfrm_main::closeSerialPort()
{
    if (!serial_.close()) hooks_.warn(u"关闭串口失败！"_s);
    showSerialState(serial_.isOpen());
}

void Tfrm_main::showSerialState(bool open)
{
    serialState_->setText(open ? kComOpen : kComClosed);
}

void Tfrm_main::closeEvent(QCloseEvent* event)
{
    // left_ makes the exit steps run at most once, even if the window receives a second close
    // event.
    if (!left_) {
        left_ = true;
        ProgramExitSteps steps;
        steps.login = runner_.environment().login;
        // Also updates the serial pane, so it shows the port's state after the close attempt.
        steps.closeSerialPort = [this] {
            const bool closed = serial_.close();
            showSerialState(serial_.isOpen());
            return closed;
        };
        steps.announceDownline = hooks_.announceDownline;
        steps.programDir = runner_.environment().programDir;
        steps.warn = hooks_.warn;
        steps.showError = [this](const QString& headline, const QString& detail) {
            if (runner_.environment().form.tell) runner_.environment().form.tell(headline, detail, this);
        };
        leaveProgram(steps);
    }
    // Accepted in every case: a failed port close stops the exit steps but not the closing.
    event->accept();
}

void Tfrm_main::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The group bar keeps 16 % of the window width: a width of 1280 gives 204 pixels.
    groupBar_->setFixedWidth(width() * 16 / 100);
}

} // namespace cl
