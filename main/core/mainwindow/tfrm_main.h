#pragma once

#include "main/core/mainwindow/command_catalogue.h"
#include "main/core/mainwindow/command_runner.h"

#include <QMainWindow>
#include <QTimer>
#include <QUrl>

class QLabel;

namespace cl {

class GroupBar;
class MessagePicture;
class SerialLink;
class WorkflowPicture;

// The serial port as cl.ini names it (defaultset/commport, commport_start).
struct SerialSettings {
    QString port;
    bool openAtStart = false;
};

// The boxes the main window asks and tells with and what it tells the other workstations;
// tests record instead of blocking.
struct MainWindowHooks {
    std::function<bool(const QString& caption, const QString& question)> confirm; // OK / Cancel
    std::function<void(const QString& text)> warn;
    std::function<void(const QString& text)> inform;
    std::function<bool(const QUrl&)> openUrl;
    std::function<void()> announceDownline; // the operator left the program (set by the program)
    // Starts another program of the system on its own (backup, restore); false when it could not.
    std::function<bool(const QString& program)> startProgram;

    static MainWindowHooks standard();
};

// The frame of the main program after the login: main menu, group bar, workflow picture,
// message picture and status bar, all running the commands of the catalogue.
class Tfrm_main : public QMainWindow {
    Q_OBJECT
public:
    Tfrm_main(CommandCatalogue catalogue, CommandEnvironment environment, SerialSettings serialSettings,
              SerialLink& serial, MainWindowHooks hooks, QWidget* parent = nullptr);
    ~Tfrm_main() override;

    // Shows the window after the login: status texts, then the serial port if so configured.
    void start();

    CommandRunner::Outcome runCommand(const QString& id);
    const CommandCatalogue& catalogue() const { return catalogue_; }
    MessagePicture* messagePicture() const { return messagePicture_; }
    WorkflowPicture* workflow() const { return workflow_; }
    GroupBar* groupBar() const { return groupBar_; }

    void openSerialPort();
    void closeSerialPort();

protected:
    // Closing the window leaves the program: the exit steps run once, then the window closes
    // whatever they met.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void wireOwnCommands();
    void buildMenu();
    void buildGroupBar();
    void buildStatusBar();
    void showSerialState(bool open);
    void scrollWelcome();

    CommandCatalogue catalogue_;
    CommandRunner runner_;
    SerialSettings serialSettings_;
    SerialLink& serial_;
    MainWindowHooks hooks_;
    GroupBar* groupBar_ = nullptr;
    WorkflowPicture* workflow_ = nullptr;
    MessagePicture* messagePicture_ = nullptr;
    QLabel* clock_ = nullptr;
    QLabel* welcome_ = nullptr;
    QLabel* serialState_ = nullptr;
    QTimer clockTimer_;
    QTimer welcomeTimer_;
    QString welcomeText_;
    int welcomeOffset_ = 0;
    bool left_ = false;
};

} // namespace cl
