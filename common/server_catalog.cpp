/*
 * Answers which databases a server holds: on SQLite from the data file or the configured name
 * alone, on PostgreSQL by querying pg_database over a connection to its maintenance database,
 * postgres. Each call builds its own Database and destroys it when the unique_ptr leaves scope.
 */
#include "common/server_catalog.h"

#include "common/database.h"
#include "common/database_name.h"

#include <QFileInfo>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

std::unique_ptr<Database> maintenance(const ConnectionSettings& settings)
{
    ConnectionSettings s = settings;
    s.databaseName = u"postgres"_s;
    // The third argument takes a random number suffix, so separate calls do not pass the same
    // text.
    return std::make_unique<Database>(s, QString(),
                                      u"server-catalog-%1"_s.arg(QRandomGenerator::global()->generate()));
}

} // namespace

QString ServerCatalog::existsQuery()
{
    return u"SELECT 1 FROM pg_database WHERE datname = ?"_s;
}

QString ServerCatalog::listQuery()
{
    return u"SELECT datname FROM pg_database WHERE NOT datistemplate ORDER BY datname"_s;
}

bool ServerCatalog::databaseExists(const ConnectionSettings& settings, const QString& programDir)
{
    const QString name = settings.databaseName.trimmed();
    if (const auto problem = databaseNameProblem(name, settings.backend)) throw DbError(*problem);
    if (settings.backend == Backend::Sqlite) return QFileInfo::exists(settings.sqliteFile(programDir));
    // The query yields a row only for a matching name, so a valid scalar means the database
    // exists; the name is bound as a value, never spliced into the SQL.
    return maintenance(settings)->scalar(existsQuery(), {name}).isValid();
}

QStringList ServerCatalog::databases(const ConnectionSettings& settings)
{
    if (settings.backend == Backend::Sqlite) return {settings.databaseName.trimmed()};
    QStringList names;
    const std::unique_ptr<Database> server = maintenance(settings);
    QSqlQuery rows = server->exec(listQuery());
    while (rows.next())
        names << rows.value(0).toString();
    return names;
}

} // namespace cl
