/*
 * Runs the setup program's database steps against one ConnectionSettings: test probes the folder
 * or server and the database without throwing, create builds a new database with its
 * administrator, upgrade runs the schema upgrade, and remember stores the trimmed settings in
 * cl.ini. Each step reloads cl.ini from the program folder and writes it only once its database
 * work has succeeded, create and upgrade through remember.
 */
#include "dblink/connection_setup.h"

#include "common/cl_ini.h"
#include "common/database.h"
#include "common/database_name.h"
#include "common/server_catalog.h"
#include "main/core/schema/new_database.h"
#include "main/core/schema/schema_upgrade.h"
#include "main/core/schema/upgrade_steps.h"
#include "main/core/security/password_rule.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace cl {

ConnectionSetup::ConnectionSetup(QString programDir)
    : programDir_(std::move(programDir))
{}

ConnectionCheck ConnectionSetup::test(const ConnectionSettings& settings) const
{
    ConnectionCheck check;
    try {
        // A bad name becomes a DbError, so the catch below reports it like any other failure and
        // serverReached stays false.
        if (const auto problem = databaseNameProblem(settings.databaseName.trimmed(), settings.backend))
            throw DbError(*problem);
        if (settings.backend == Backend::Sqlite) {
            const QString folder = QFileInfo(settings.sqliteFile(programDir_)).absolutePath();
            // For SQLite the data folder stands for the server: it counts as reached if it exists
            // or can be created.
            check.serverReached = QFileInfo(folder).isDir() || QDir().mkpath(folder);
            if (!check.serverReached) throw DbError(u"无法创建数据目录"_s, QDir::toNativeSeparators(folder));
        } else {
            check.serverReached = true; // known once the catalogue answers below
        }
        check.databaseExists = ServerCatalog::databaseExists(settings, programDir_);
        if (check.databaseExists) {
            Database db(settings, programDir_, u"dblink-test"_s);
            check.schemaVersion = storedSchemaVersion(db);
        }
    } catch (const DbError& error) {
        // A PostgreSQL failure before the catalogue confirmed the database counts as an unreached
        // server; a failure after that, while opening the database or reading its version, keeps
        // serverReached true.
        if (settings.backend == Backend::Postgres && !check.databaseExists) check.serverReached = false;
        check.error = error.detail().isEmpty() ? error.message() : error.message() + u'\n' + error.detail();
    }
    return check;
}

void ConnectionSetup::create(const ConnectionSettings& settings, const QString& adminPassword) const
{
    if (const auto violation = passwordRuleViolation(adminPassword)) throw DbError(*violation);
    // The setup window recognises this exact message, so the two texts must stay the same.
    if (ServerCatalog::databaseExists(settings, programDir_)) throw DbError(u"数据库已经存在!"_s);
    Database::createServerDatabase(settings);
    {
        Database db(settings, programDir_, u"dblink-create"_s, Database::Open::CreateIfMissing);
        createNewDatabase(db, adminPassword);
    }
    remember(settings);
    ClIni ini = ClIni::load(programDir_);
    // Loaded after remember, so the odbc section just saved is kept and the schema version is
    // added to it.
    ini.setSchemaVersionText(QString::number(kCurrentSchemaVersion));
    QString error;
    if (!ini.save(&error)) throw DbError(error);
}

std::pair<int, int> ConnectionSetup::upgrade(const ConnectionSettings& settings) const
{
    Database db(settings, programDir_, u"dblink-upgrade"_s);
    ClIni ini = ClIni::load(programDir_);
    const SchemaUpgradeOutcome outcome = upgradeSchema(db, ini);
    if (!outcome.error.isEmpty()) throw DbError(outcome.error);
    remember(settings);
    return {outcome.fromVersion, outcome.toVersion};
}

void ConnectionSetup::remember(const ConnectionSettings& settings) const
{
    ClIni ini = ClIni::load(programDir_);
    ConnectionSettings stored = settings;
    stored.serverName = settings.serverName.trimmed();
    stored.userName = settings.userName.trimmed();
    stored.databaseName = settings.databaseName.trimmed();
    ini.setConnection(stored);
    QString error;
    if (!ini.save(&error)) throw DbError(error);
}

} // namespace cl
