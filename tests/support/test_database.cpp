/*
 * Test helpers for databases: finds the PostgreSQL test cluster from CL_TEST_PG_* variables,
 * creates a fresh SQLite or PostgreSQL database per test and drops it again, skips PostgreSQL
 * cases without a cluster, restarts the cluster and makes tables refuse writes.
 * DatabaseTest::SetUp builds a ScratchDatabase and opens its first connection; TearDown closes
 * that connection before the ScratchDatabase goes. Statements outside the database under test go
 * through a short-lived connection to the postgres maintenance database.
 */
#include "tests/support/test_database.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace cl::test {

std::optional<PostgresServer> PostgresServer::fromEnvironment()
{
    const QString dir = qEnvironmentVariable("CL_TEST_PG_SOCKET_DIR");
    if (dir.isEmpty()) return std::nullopt;
    PostgresServer server;
    server.socketDir = dir;
    // An unset or non-numeric variable gives 0 here, and likewise for tcpPort.
    server.port = qEnvironmentVariableIntValue("CL_TEST_PG_PORT");
    server.user = qEnvironmentVariable("CL_TEST_PG_USER", u"postgres"_s);
    server.tcpPort = qEnvironmentVariableIntValue("CL_TEST_PG_TCP_PORT");
    return server;
}

namespace {

// Runs one statement on the server's maintenance database.
void runOnServer(const PostgresServer& server, const QString& statement)
{
    // A random connection name keeps concurrent calls from sharing one entry in Qt's connection
    // registry.
    const QString name = u"maintenance-%1"_s.arg(QRandomGenerator::global()->generate());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, name);
        // A directory as host name makes the PostgreSQL client connect over the Unix socket in it.
        db.setHostName(server.socketDir);
        db.setPort(server.port);
        db.setUserName(server.user);
        db.setDatabaseName(u"postgres"_s);
        if (!db.open()) throw DbError(u"cannot reach the test server"_s, {}, db.lastError());
        QSqlQuery query(db);
        if (!query.exec(statement))
            throw DbError(u"test server statement failed"_s, statement, query.lastError());
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

ScratchDatabase::ScratchDatabase(Backend backend)
{
    settings_.backend = backend;
    if (backend == Backend::Sqlite) {
        settings_.databaseName = u"scratch"_s;
        return;
    }
    const auto server = PostgresServer::fromEnvironment();
    if (!server) throw std::runtime_error("no PostgreSQL test server");
    // A 64-bit random number makes clashes between parallel tests unlikely; the name has only
    // letters, digits and underscore, so it needs no quoting in SQL.
    pgDatabase_ = u"scratch_%1"_s.arg(QRandomGenerator::global()->generate64());
    // template0 lets CREATE DATABASE take an encoding that may differ from the default template's.
    runOnServer(*server, u"CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0"_s.arg(pgDatabase_));
    // Example: socket directory /tmp/pg and port 5433 give "/tmp/pg,5433".
    settings_.serverName = u"%1,%2"_s.arg(server->socketDir).arg(server->port);
    settings_.userName = server->user;
    settings_.password.clear();
    settings_.databaseName = pgDatabase_;
}

ScratchDatabase::~ScratchDatabase()
{
    // Only the PostgreSQL case created a database on the server; otherwise there is nothing to
    // drop.
    if (pgDatabase_.isEmpty()) return;
    try {
        // WITH (FORCE) ends connections still open to the database so the drop does not wait on
        // them; errors are swallowed because a destructor must not throw.
        runOnServer(*PostgresServer::fromEnvironment(),
                    u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(pgDatabase_));
    } catch (const std::exception&) {
        // The cluster is thrown away after the run anyway.
    }
}

std::unique_ptr<Database> ScratchDatabase::connect(const QString& connectionName) const
{
    return std::make_unique<Database>(settings_, dir_.path(), connectionName,
                                      Database::Open::CreateIfMissing);
}

bool skipWithoutServer(Backend backend)
{
    // SQLite cases, and PostgreSQL cases with a server, run; only PostgreSQL without a server is
    // skipped.
    if (backend != Backend::Postgres || PostgresServer::fromEnvironment()) return false;
    // ADD_FAILURE marks the test failed but returns, so the caller still skips the body.
    if (qEnvironmentVariable("CL_TEST_REQUIRE_PG") == u"1"_s)
        ADD_FAILURE() << "PostgreSQL test server required but CL_TEST_PG_SOCKET_DIR is not set";
    return true;
}

bool canRestartTestServer()
{
    return !qEnvironmentVariable("CL_TEST_PG_CTL").isEmpty() &&
           !qEnvironmentVariable("CL_TEST_PG_DATA").isEmpty();
}

bool restartTestServer()
{
    if (!canRestartTestServer()) return false;
    QStringList command{qEnvironmentVariable("CL_TEST_PG_CTL"),
                        u"-D"_s,
                        qEnvironmentVariable("CL_TEST_PG_DATA"),
                        u"-m"_s,
                        u"fast"_s,
                        u"-w"_s,
                        u"restart"_s};
    // pg_ctl does not run as root, so under root the command runs as the postgres user through
    // runuser.
    if (::geteuid() == 0) command = QStringList{u"runuser"_s, u"-u"_s, u"postgres"_s, u"--"_s} + command;
    QProcess process;
    const QString program = command.takeFirst();
    process.start(program, command);
    // -w makes pg_ctl wait for the restart to finish; the process gets 60 seconds, and a timeout,
    // crash or nonzero exit all give false.
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

void DatabaseTest::SetUp()
{
    if (skipWithoutServer(GetParam())) GTEST_SKIP() << "no PostgreSQL test server";
    scratch_ = std::make_unique<ScratchDatabase>(GetParam());
    db_ = scratch_->connect(u"test-main"_s);
}

void DatabaseTest::TearDown()
{
    // The connection is closed before the scratch database is dropped and its folder removed.
    db_.reset();
    scratch_.reset();
}

std::string backendName(const ::testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

void refuseWrites(Database& db, const QString& table, const QString& statement)
{
    if (db.backend() == Backend::Sqlite) {
        // Example: table items and statement INSERT give trigger refuse_items BEFORE INSERT ON
        // items, which aborts the statement with the message refused.
        db.execute(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %2 ON %1 "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                       .arg(table, statement));
        return;
    }
    // PostgreSQL triggers call a function, so a plpgsql function named after the table is created
    // first.
    db.execute(QStringLiteral("CREATE FUNCTION refuse_%1() RETURNS trigger AS $$ "
                              "BEGIN RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql")
                   .arg(table));
    db.execute(
        QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %2 ON %1 FOR EACH ROW EXECUTE FUNCTION refuse_%1()")
            .arg(table, statement));
}

void allowWrites(Database& db, const QString& table)
{
    if (db.backend() == Backend::Sqlite) {
        db.execute(QStringLiteral("DROP TRIGGER refuse_%1").arg(table));
        return;
    }
    // The trigger is dropped before its function because it depends on it.
    db.execute(QStringLiteral("DROP TRIGGER refuse_%1 ON %1").arg(table));
    db.execute(QStringLiteral("DROP FUNCTION refuse_%1()").arg(table));
}

} // namespace cl::test
