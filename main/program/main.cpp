#include "common/qt_translations.h"
#include "main/core/tdm.h"
#include "main/core/windows/system_message_box.h"
#include "main/core/windows/tfrm_login.h"
#include "main/core/windows/widget_startup_ui.h"
#include "main/program/connection_status_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTimer>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(cl::StartupSequence::applicationTitle());
    cl::installChineseQtTranslations(app);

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
    parser.addOptions({adminPassword, lockDir, quitWhenShown});
    parser.process(app);

    cl::StartupOptions options;
    options.programDir = QApplication::applicationDirPath();
    options.lockDir = parser.value(lockDir);
    options.adminPassword = parser.value(adminPassword);

    cl::WidgetStartupUi ui;
    cl::ProcessStarter starter;
    cl::Tdm dm(options, ui, starter);
    if (dm.start() != cl::StartupResult::Ready) return 1;

    cl::Tfrm_login login(dm.login(), [](const QString& headline, const QString& detail) {
        cl::SystemMessageBox::present(headline, detail);
    });
    if (parser.isSet(quitWhenShown)) {
        // Start-up timing ends when the login window is on screen.
        QTimer::singleShot(0, &app, [&login] { login.reject(); });
    }
    // Closing the login window without logging in ends the program.
    if (login.exec() != QDialog::Accepted) return 0;

    cl::ConnectionStatusWindow window(dm);
    window.show();
    return app.exec();
}
