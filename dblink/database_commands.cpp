/*
 * Runs create, upgrade and check from the command line on the connection in the cl.ini beside the
 * program: each loads those settings, opens the database, calls the shared schema or check
 * routine, prints a line to `out` and returns an exit code. A DbError is caught and printed as
 * "failed:" with its message and detail; describe names the target alike in every report, by file
 * for SQLite and by database and server for PostgreSQL.
 */
#include "dblink/database_commands.h"

#include "common/cl_ini.h"
#include "main/core/check/database_check.h"
#include "main/core/schema/new_database.h"
#include "main/core/schema/schema_upgrade.h"
#include "main/core/schema/upgrade_steps.h"
#include "main/core/security/password_rule.h"

#include <QElapsedTimer>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

QString describe(const ConnectionSettings& settings, const QString& programDir)
{
    if (settings.backend == Backend::Sqlite) return u"SQLite file %1"_s.arg(settings.sqliteFile(programDir));
    return u"PostgreSQL database %1 on %2"_s.arg(settings.databaseName, settings.serverName);
}

} // namespace

int createDatabaseCommand(const QString& programDir, const QString& adminPassword, QTextStream& out)
{
    // Exit code 2 marks a usage problem, found before cl.ini is read: a blank password, or one the
    // password rule refuses.
    if (adminPassword.trimmed().isEmpty()) {
        out << "--create-database needs the administrator's password of the new database: "
               "--admin-password-stdin, --admin-password-file PATH or --admin-password\n";
        return 2;
    }
    if (const std::optional<QString> violation = passwordRuleViolation(adminPassword)) {
        out << "not created: the administrator password is not accepted: " << *violation << '\n';
        return 2;
    }
    ClIni ini = ClIni::load(programDir);
    const ConnectionSettings settings = ini.connection();
    QElapsedTimer timer;
    timer.start();
    try {
        // An existing SQLite file is left alone and the command returns 1; no such test is made
        // here for PostgreSQL.
        if (settings.backend == Backend::Sqlite && QFileInfo::exists(settings.sqliteFile(programDir))) {
            out << "not created: " << describe(settings, programDir) << " already exists\n";
            return 1;
        }
        Database::createServerDatabase(settings);
        Database db(settings, programDir, u"dblink"_s, Database::Open::CreateIfMissing);
        createNewDatabase(db, adminPassword);
        // The version goes into cl.ini only after createNewDatabase has returned.
        ini.setSchemaVersionText(QString::number(kCurrentSchemaVersion));
        ini.save();
    } catch (const DbError& error) {
        out << "failed: " << error.message() << '\n' << error.detail() << '\n';
        return 1;
    }
    out << "created " << describe(settings, programDir) << " at schema version " << kCurrentSchemaVersion
        << " in " << timer.elapsed() << " ms\n";
    return 0;
}

int upgradeDatabaseCommand(const QString& programDir, QTextStream& out)
{
    ClIni ini = ClIni::load(programDir);
    const ConnectionSettings settings = ini.connection();
    try {
        Database db(settings, programDir, u"dblink"_s);
        const SchemaUpgradeOutcome outcome = upgradeSchema(db, ini);
        if (!outcome.error.isEmpty()) {
            out << "failed: " << outcome.error << '\n';
            return 1;
        }
        out << describe(settings, programDir) << ": schema version " << outcome.fromVersion;
        // Equal versions mean no step was needed: 12 to 12 prints "is current", 12 to 14 prints
        // "upgraded to 14".
        if (outcome.toVersion != outcome.fromVersion)
            out << " upgraded to " << outcome.toVersion;
        else
            out << " is current";
        out << '\n';
        return 0;
    } catch (const DbError& error) {
        out << "failed: " << error.message() << '\n' << error.detail() << '\n';
        return 1;
    }
}

int checkDatabaseCommand(const QString& programDir, QTextStream& out)
{
    const ConnectionSettings settings = ClIni::load(programDir).connection();
    QElapsedTimer timer;
    timer.start();
    QList<CheckFinding> findings;
    try {
        Database db(settings, programDir, u"dblink"_s);
        findings = checkDatabase(db);
    } catch (const DbError& error) {
        out << "failed: " << error.message() << '\n' << error.detail() << '\n';
        // Exit code 2 keeps an unreadable database apart from one that merely differs.
        return 2;
    }
    printFindings(findings, out);
    out << describe(settings, programDir) << ": ";
    if (findings.isEmpty())
        out << "no differences";
    else
        out << findings.size() << (findings.size() == 1 ? " difference" : " differences");
    out << ", checked in " << timer.elapsed() << " ms\n";
    return findings.isEmpty() ? 0 : 1;
}

} // namespace cl
