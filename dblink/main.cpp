#include "dblink/database_commands.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Database connection setup. Uses the odbc section of clini/cl.ini beside the program."_s);
    parser.addHelpOption();
    const QCommandLineOption create(u"create-database"_s,
                                    u"Create a new database with the whole schema and the administrator."_s);
    const QCommandLineOption upgrade(u"upgrade-database"_s, u"Bring the database to the current schema."_s);
    const QCommandLineOption password(u"admin-password"_s,
                                      u"Password of the administrator of a new database."_s, u"password"_s);
    parser.addOptions({create, upgrade, password});
    parser.process(app);

    QTextStream out(stdout);
    const QString programDir = QCoreApplication::applicationDirPath();
    if (parser.isSet(create)) return cl::createDatabaseCommand(programDir, parser.value(password), out);
    if (parser.isSet(upgrade)) return cl::upgradeDatabaseCommand(programDir, out);
    out << parser.helpText();
    return 2;
}
