#include "dblink/database_commands.h"
#include "main/core/security/password_source.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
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
    parser.addOptions({create, upgrade});
    const cl::AdminPasswordOptions password;
    password.addTo(parser);
    parser.process(app);

    QTextStream out(stdout);
    const QString programDir = QCoreApplication::applicationDirPath();
    if (parser.isSet(create)) {
        QFile standardInput;
        // Unbuffered: only the password's line is taken from standard input.
        if (!standardInput.open(stdin, QIODevice::ReadOnly | QIODevice::Unbuffered)) return 2;
        const cl::AdminPasswordOptions::Choice choice = password.resolve(parser, standardInput);
        if (!choice.error.isEmpty()) {
            out << choice.error << '\n';
            return 2;
        }
        return cl::createDatabaseCommand(programDir, choice.password.value_or(QString()), out);
    }
    if (parser.isSet(upgrade)) return cl::upgradeDatabaseCommand(programDir, out);
    out << parser.helpText();
    return 2;
}
