/*
 * Parses the command line, then shows the installation wizard and runs the event loop until it
 * closes. The wizard's starter launches programs from the application folder as detached
 * processes.
 */
#include "common/qt_translations.h"
#include "dbtools_ui/help_without_display.h"
#include "setupcfg/installation_wizard.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QProcess>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    QCommandLineParser parser;
    parser.setApplicationDescription(u"设置: the installation wizard. Starts the database server script "
                                     u"run-sql.sh and the connection setup program dblink beside it."_s);
    parser.addHelpOption();
    // Called before the QApplication is constructed, so asking for help needs no display.
    cl::showHelpWithoutDisplayIfAsked(parser, argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(u"设置"_s);
    cl::installChineseQtTranslations(app);
    parser.process(app);
    cl::InstallationWizard wizard(QApplication::applicationDirPath(), [](const QString& program) {
        // A file that is not executable counts as a failed start without any attempt; otherwise it
        // starts in its own folder.
        return QFileInfo(program).isExecutable() &&
               QProcess::startDetached(program, {}, QFileInfo(program).absolutePath());
    });
    wizard.show();
    return app.exec();
}
