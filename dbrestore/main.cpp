/*
 * Starts the backup and restore window. Help is handled before the QApplication is built, so it
 * works without a display; the window reads cl.ini beside the program, and the process ends with
 * the event loop.
 */
#include "common/qt_translations.h"
#include "dbrestore/tfrm_dbrestore.h"
#include "dbtools_ui/help_without_display.h"

#include <QApplication>
#include <QCommandLineParser>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    QCommandLineParser parser;
    parser.setApplicationDescription(u"数据库备份与还原: backs the database named in clini/cl.ini beside the "
                                     u"program up into a file, and restores one."_s);
    parser.addHelpOption();
    cl::showHelpWithoutDisplayIfAsked(parser, argc, argv);

    QApplication app(argc, argv);
    cl::installChineseQtTranslations(app);
    parser.process(app);
    cl::Tfrm_dbrestore window(QApplication::applicationDirPath(), cl::Prompter::standard(nullptr));
    window.show();
    return app.exec();
}
