#include "common/qt_translations.h"
#include "main/core/forms/guarded_application.h"
#include "main/core/forms/standard_form_context.h"
#include "main/core/forms/tfrm_wel.h"
#include "main/core/mainwindow/tfrm_main.h"
#include "main/core/tdm.h"
#include "main/core/windows/system_message_box.h"
#include "main/core/windows/tfrm_login.h"
#include "main/core/windows/widget_startup_ui.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>
#include <QTimer>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    cl::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(cl::StartupSequence::applicationTitle());
    cl::installChineseQtTranslations(app);
    app.setFailurePresenter([](const cl::FailureText& failure) {
        cl::SystemMessageBox::present(failure.headline, failure.detail);
    });

    QCommandLineParser parser;
    parser.setApplicationDescription(u"汽修汽配管理软件"_s);
    parser.addHelpOption();
    const QCommandLineOption adminPassword(u"admin-password"_s,
                                           u"Administrator password of a new database (scripted set-ups)."_s,
                                           u"password"_s);
    const QCommandLineOption lockDir(u"lock-dir"_s, u"Folder of the single-instance lock."_s, u"folder"_s,
                                     QDir::tempPath());
    const QCommandLineOption quitWhenShown(u"quit-when-shown"_s,
                                           u"Quit as soon as the login window is shown (start-up timing)."_s);
    const QCommandLineOption loginAs(
        u"login-as"_s,
        u"Log in with this operator name and the password read from standard input, "
        u"show the main window and quit (timing)."_s,
        u"name"_s);
    parser.addOptions({adminPassword, lockDir, quitWhenShown, loginAs});
    parser.process(app);

    cl::StartupOptions options;
    options.programDir = QApplication::applicationDirPath();
    options.lockDir = parser.value(lockDir);
    options.adminPassword = parser.value(adminPassword);

    cl::WidgetStartupUi ui;
    cl::ProcessStarter starter;
    cl::Tdm dm(options, ui, starter);
    if (dm.start() != cl::StartupResult::Ready) return 1;

    // The welcome window stands on screen while the remaining windows are made.
    auto welcome = std::make_unique<cl::Tfrm_wel>();
    if (!parser.isSet(loginAs)) {
        welcome->show();
        QApplication::processEvents();
    }
    cl::Tfrm_login login(dm.login(), [](const QString& headline, const QString& detail) {
        cl::SystemMessageBox::present(headline, detail);
    });
    welcome.reset();
    QElapsedTimer sinceLogin;
    if (parser.isSet(loginAs)) {
        // Timing from the login to the main window: log in without the window.
        QTextStream in(stdin);
        const QString password = in.readLine();
        sinceLogin.start();
        if (dm.login().logIn(parser.value(loginAs), password)) return 2;
    } else {
        if (parser.isSet(quitWhenShown)) {
            // Start-up timing ends when the login window is on screen.
            QTimer::singleShot(0, &app, [&login] { login.reject(); });
        }
        // Closing the login window without logging in ends the program.
        if (login.exec() != QDialog::Accepted) return 0;
    }
    dm.announceLogin();

    cl::CommandEnvironment environment;
    environment.form = cl::standardFormContext(dm.db(), dm.catalog());
    environment.login = &dm.login();
    environment.programDir = dm.programDir();
    cl::Tfrm_main window(cl::CommandCatalogue::standard(), environment,
                         {dm.ini().commPort(), dm.ini().openCommPortAtStart()}, dm.serial(),
                         cl::MainWindowHooks::standard());
    window.start();
    if (parser.isSet(loginAs)) {
        // Prints the milliseconds from the login to the main window on screen.
        QTimer::singleShot(0, &app, [&window, &sinceLogin] {
            QTextStream(stdout) << sinceLogin.elapsed() << Qt::endl;
            window.close();
        });
    }
    return app.exec();
}
