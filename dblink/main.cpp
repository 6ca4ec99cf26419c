/*
 * Chooses between a console command and the setup window from the command line. Help is printed
 * before any application object exists. Any of the three database options runs runCommand under a
 * QCoreApplication only, so no window system is needed, and its exit code becomes the process's.
 * Without them, a QApplication with Chinese Qt translations runs DatabaseSetupWindow with hooks
 * for message boxes, the administrator password dialog and starting a detached program, then
 * offers the main program once the window has closed.
 */
#include "common/qt_translations.h"
#include "dblink/database_commands.h"
#include "dblink/database_setup_window.h"
#include "dbtools_ui/help_without_display.h"
#include "main/core/security/password_source.h"
#include "main/core/windows/admin_password_dialog.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The command line without a window: creating, upgrading or checking the database of cl.ini.
int runCommand(int argc, char* argv[], QCommandLineParser& parser, const QCommandLineOption& create,
               const QCommandLineOption& check, const cl::AdminPasswordOptions& password)
{
    QCoreApplication app(argc, argv);
    // process() also reports unknown options, so a mistyped option ends here before any database
    // work.
    parser.process(app);
    QTextStream out(stdout);
    const QString programDir = QCoreApplication::applicationDirPath();
    // The order of tests decides when several options are given: check wins over create, and
    // create over upgrade; upgrade is what is left when neither of the others is set.
    if (parser.isSet(check)) return cl::checkDatabaseCommand(programDir, out);
    if (parser.isSet(create)) {
        QFile standardInput;
        // Unbuffered: only the password's line is taken from standard input.
        if (!standardInput.open(stdin, QIODevice::ReadOnly | QIODevice::Unbuffered)) return 2;
        // A non-empty error is printed and gives exit code 2, as does a standard input that cannot
        // be opened.
        const cl::AdminPasswordOptions::Choice choice = password.resolve(parser, standardInput);
        if (!choice.error.isEmpty()) {
            out << choice.error << '\n';
            return 2;
        }
        // When no password was chosen, an empty string is passed on.
        return cl::createDatabaseCommand(programDir, choice.password.value_or(QString()), out);
    }
    return cl::upgradeDatabaseCommand(programDir, out);
}

} // namespace

int main(int argc, char* argv[])
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Database connection setup. Uses the odbc section of clini/cl.ini beside the program; without "
        u"options it opens the setup window."_s);
    parser.addHelpOption();
    const QCommandLineOption create(u"create-database"_s,
                                    u"Create a new database with the whole schema and the administrator."_s);
    const QCommandLineOption upgrade(u"upgrade-database"_s, u"Bring the database to the current schema."_s);
    const QCommandLineOption check(
        u"check-database"_s,
        u"Check the database read-only (stock against its movements, document totals, cash-journal rows, "
        u"document numbers, lines without header); prints every difference, exit code 1 when there is any."_s);
    parser.addOptions({create, upgrade, check});
    const cl::AdminPasswordOptions password;
    password.addTo(parser);
    cl::showHelpWithoutDisplayIfAsked(parser, argc, argv);
    // Only the command path is taken here, so a QApplication is never built for it.
    if (parser.isSet(create) || parser.isSet(upgrade) || parser.isSet(check))
        return runCommand(argc, argv, parser, create, check, password);

    QApplication app(argc, argv);
    cl::installChineseQtTranslations(app);
    parser.process(app);
    cl::DatabaseSetupWindow::Hooks hooks;
    hooks.prompter = cl::Prompter::standard(nullptr);
    hooks.askAdminPassword = [](QWidget* parent) -> std::optional<QString> {
        cl::AdminPasswordDialog dialog(parent);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.password();
    };
    // A file that is not executable gives false without any start attempt; the program runs
    // detached with its own folder as working directory.
    hooks.startProgram = [](const QString& program) {
        return QFileInfo(program).isExecutable() &&
               QProcess::startDetached(program, {}, QFileInfo(program).absolutePath());
    };
    // Stays 0: nothing the window does changes the exit code.
    int result = 0;
    {
        // The block destroys the window while the QApplication is still alive.
        cl::DatabaseSetupWindow window(QApplication::applicationDirPath(), hooks);
        window.setWindowFlag(Qt::WindowStaysOnTopHint);
        window.exec();
        // Runs after exec() returned, while the closed window still exists as the question's
        // owner.
        window.offerMainProgram();
    }
    return result;
}
