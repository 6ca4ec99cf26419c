/*
 * Parses the raw arguments without an application object; only for --help or --help-all does it
 * build a QCoreApplication, so showHelp can print and exit with 0.
 */
#include "dbtools_ui/help_without_display.h"

#include <QCoreApplication>

namespace cl {

void showHelpWithoutDisplayIfAsked(QCommandLineParser& parser, int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    parser.parse(arguments);
    if (!parser.isSet(QStringLiteral("help")) && !parser.isSet(QStringLiteral("help-all"))) return;
    QCoreApplication core(argc, argv);
    parser.showHelp(0);
}

} // namespace cl
