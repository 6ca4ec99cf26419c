#include "common/qt_translations.h"
#include "main/core/cards/card_commands.h"
#include "main/core/cash/cash_commands.h"
#include "main/core/core_commands.h"
#include "main/core/customers/customer_commands.h"
#include "main/core/framework/guarded_application.h"
#include "main/core/goods/goods_commands.h"
#include "main/core/login/tfrm_login.h"
#include "main/core/mainwindow/tfrm_main.h"
#include "main/core/purchases/purchase_commands.h"
#include "main/core/repairitems/repairitem_commands.h"
#include "main/core/sales/sale_commands.h"
#include "main/core/security/password_source.h"
#include "main/core/settings/settings_commands.h"
#include "main/core/staff/staff_commands.h"
#include "main/core/stock/stock_commands.h"
#include "main/core/suppliers/supplier_commands.h"
#include "main/core/windows/system_message_box.h"
#include "main/core/windows/tfrm_wel.h"
#include "main/core/windows/widget_startup_ui.h"
#include "main/program/standard_form_context.h"
#include "main/program/workstation.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Every option of the main program; parsed before the windowing system is touched, so that
// "--help" works on a computer without a screen.
struct ProgramOptions {
    QCommandLineParser parser;
    cl::AdminPasswordOptions adminPassword;
    QCommandLineOption lockDir{u"lock-dir"_s, u"Folder of the single-instance lock."_s, u"folder"_s,
                               QDir::tempPath()};
    QCommandLineOption quitWhenShown{u"quit-when-shown"_s,
                                     u"Quit as soon as the login window is shown (start-up timing)."_s};
    QCommandLineOption loginAs{u"login-as"_s,
                               u"Log in with this operator name and the password read from the next line of "
                               u"standard input, show the main window and quit (timing)."_s,
                               u"name"_s};

    ProgramOptions()
    {
        parser.setApplicationDescription(u"汽修汽配管理软件"_s);
        parser.addHelpOption();
        adminPassword.addTo(parser);
        parser.addOptions({lockDir, quitWhenShown, loginAs});
    }

    // True when the command line asks for the help text. Unknown options (the toolkit's own,
    // such as -platform) do not matter here; the full parse with the application reports them.
    bool asksForHelp(int argc, char* argv[])
    {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        parser.parse(arguments);
        return parser.isSet(u"help"_s) || parser.isSet(u"help-all"_s);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    ProgramOptions options;
    if (options.asksForHelp(argc, argv)) {
        // Prints the help text and ends; a core application needs no display. The toolkit's
        // own options (-platform and the like) may stand beside --help.
        QCoreApplication core(argc, argv);
        options.parser.showHelp(0);
    }

    cl::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(cl::StartupSequence::applicationTitle());
    cl::installChineseQtTranslations(app);
    app.setFailurePresenter([](const cl::FailureText& failure) {
        cl::SystemMessageBox::present(failure.headline, failure.detail);
    });
    QCommandLineParser& parser = options.parser;
    parser.process(app);

    // Unbuffered, so each reader takes only its own line of standard input.
    QFile standardInput;
    if (!standardInput.open(stdin, QIODevice::ReadOnly | QIODevice::Unbuffered)) return 2;
    const cl::AdminPasswordOptions::Choice adminPassword =
        options.adminPassword.resolve(parser, standardInput);
    if (!adminPassword.error.isEmpty()) {
        QTextStream(stderr) << adminPassword.error << Qt::endl;
        return 2;
    }

    cl::StartupOptions startup;
    startup.programDir = QApplication::applicationDirPath();
    startup.lockDir = parser.value(options.lockDir);
    startup.adminPassword = adminPassword.password.value_or(QString());

    cl::WidgetStartupUi ui;
    cl::ProcessStarter starter;
    cl::Workstation workstation(startup, ui, starter);
    if (workstation.start() != cl::StartupResult::Ready) return 1;

    // The welcome window stands on screen while the remaining windows are made.
    auto welcome = std::make_unique<cl::Tfrm_wel>();
    if (!parser.isSet(options.loginAs)) {
        welcome->show();
        QApplication::processEvents();
    }
    cl::Tfrm_login login(workstation.login(), [](const QString& headline, const QString& detail) {
        cl::SystemMessageBox::present(headline, detail);
    });
    welcome.reset();
    QElapsedTimer sinceLogin;
    if (parser.isSet(options.loginAs)) {
        // Timing from the login to the main window: log in without the window.
        const QString password = cl::readPasswordLine(standardInput).value_or(QString());
        sinceLogin.start();
        try {
            workstation.login().logIn(parser.value(options.loginAs), password);
        } catch (const cl::Refusal&) {
            return 2;
        }
    } else {
        if (parser.isSet(options.quitWhenShown)) {
            // Start-up timing ends when the login window is on screen.
            QTimer::singleShot(0, &app, [&login] { login.reject(); });
        }
        // Closing the login window without logging in ends the program.
        if (login.exec() != QDialog::Accepted) return 0;
    }
    workstation.announceLogin();

    cl::CommandEnvironment environment;
    environment.form =
        cl::standardFormContext(workstation.db(), workstation.catalog(), workstation.listeners());
    environment.login = &workstation.login();
    environment.programDir = workstation.programDir();
    cl::MainWindowHooks hooks = cl::MainWindowHooks::standard();
    hooks.announceDownline = [&workstation] { workstation.announceDownline(); };
    // Each subsystem makes the commands whose windows it has live.
    cl::CommandCatalogue commands = cl::CommandCatalogue::standard();
    cl::registerCoreCommands(commands);
    cl::registerStaffCommands(commands);
    cl::registerSettingsCommands(commands);
    cl::registerGoodsCommands(commands);
    cl::registerSupplierCommands(commands);
    cl::registerRepairItemCommands(commands);
    cl::registerCustomerCommands(commands);
    cl::registerStockCommands(commands);
    cl::registerCashCommands(commands);
    cl::registerPurchaseCommands(commands);
    cl::registerSaleCommands(commands);
    cl::registerCardCommands(commands, workstation.cards());
    cl::Tfrm_main window(std::move(commands), environment,
                         {workstation.ini().commPort(), workstation.ini().openCommPortAtStart()},
                         workstation.serial(), hooks);
    window.start();
    if (parser.isSet(options.loginAs)) {
        // Prints the milliseconds from the login to the main window on screen.
        QTimer::singleShot(0, &app, [&window, &sinceLogin] {
            QTextStream(stdout) << sinceLogin.elapsed() << Qt::endl;
            window.close();
        });
    }
    return app.exec();
}
