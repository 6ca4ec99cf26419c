#pragma once

#include "main/core/framework/form_context.h"
#include "main/core/services/rights_check.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace cl {

class LoginService;

// What the windows of the commands are given when they are opened.
struct CommandEnvironment {
    FormContext form; // connection, rights check and message presenter (injectable)
    LoginService* login = nullptr;
    QString programDir;
};

struct Command;

// Creates the window of a command; the caller shows it modally and destroys it. A command that
// reads a card first may end there (refused, or cancelled): it returns no window then. The window takes
// its edit key, caption, report kind and mode from the command it is given, never from its own
// copy of the table.
using WindowFactory =
    std::function<std::unique_ptr<QDialog>(const CommandEnvironment&, const Command&, QWidget* parent)>;

inline const QString kViewRefusal = QStringLiteral("对不起,您没权限查看!请与系统管理员联系!");
inline const QString& kEditRefusal = kNoEditRightText;

// One command of the main menu and group bar. A command is live when it has a window or an
// action; the others are shown disabled until their window exists.
struct Command {
    QString id;            // unique; the caption unless two commands share one
    QString caption;       // as the menu shows it
    QString rightsKey;     // tested before opening; empty: no check
    QString editKey;       // handed on to the opened list window
    QString refusal;       // shown when the rights check fails
    int reportKind = 0;    // report commands: the report kind of the opened window
    QString windowCaption; // caption of the opened window, where it differs
    WindowFactory window;
    std::function<void()> action; // commands of the main window itself (serial port, help, exit)

    bool isLive() const { return window != nullptr || action != nullptr; }
};

// Where a command sits in the main menu: top menu, optional sub-menu.
struct MenuPlace {
    QString menu;
    QString submenu;
    QString commandId;
    bool hidden = false;
};

// A group of the group bar and the menu whose commands it lists.
struct GroupBarGroup {
    QString caption;
    QString menu;
    bool open = false;
};

// Every command of the main program in one table, and where the menu and the group bar show them.
class CommandCatalogue {
public:
    // The program's commands, with the main window's own actions; no subsystem window yet.
    static CommandCatalogue standard();

    const std::vector<Command>& commands() const { return commands_; }
    const Command* find(const QString& id) const;
    Command* find(const QString& id);

    // A subsystem provides the window of one of the catalogue's commands, which makes it live.
    // The main window knows no subsystem window: the program asks each subsystem to register.
    // An unknown id or a second window for one command is a programming error (logic_error).
    void provideWindow(const QString& id, WindowFactory window);

    // The top menus in their order; the menu places in their order.
    static const QStringList& topMenus();
    static const std::vector<MenuPlace>& menuPlaces();
    static const std::vector<GroupBarGroup>& groupBar();
    // The group bar shows "货位编辑" as "货品编辑".
    static QString groupBarCaption(const Command& command);

private:
    std::vector<Command> commands_;
};

} // namespace cl
