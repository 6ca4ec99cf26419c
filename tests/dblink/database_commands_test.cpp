/*
 * Runs the create, upgrade and check database commands on each backend against a fresh, randomly
 * named database. SetUp saves the connection settings under a temporary program directory, which
 * the commands read by path. Each command writes to a text stream and returns an exit code; run
 * captures that text into output. TearDown drops the PostgreSQL database through a maintenance
 * connection.
 */
#include "common/cl_ini.h"
#include "dblink/database_commands.h"
#include "main/core/schema/schema_upgrade.h"
#include "main/core/security/password_hash.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

class DatabaseCommandsTest : public ::testing::TestWithParam<cl::Backend> {
protected:
    void SetUp() override
    {
        if (cl::test::skipWithoutServer(GetParam())) GTEST_SKIP() << "no PostgreSQL test server";
        cl::ConnectionSettings settings;
        settings.backend = GetParam();
        // A random name keeps runs from colliding with each other or with databases left behind.
        settings.databaseName = u"shop_%1"_s.arg(QRandomGenerator::global()->generate());
        if (GetParam() == cl::Backend::Postgres) {
            const auto server = cl::test::PostgresServer::fromEnvironment();
            // The server is given as the socket directory and the port joined by a comma.
            settings.serverName = u"%1,%2"_s.arg(server->socketDir).arg(server->port);
            settings.userName = server->user;
        }
        QDir(dir.path()).mkpath(u"clini"_s);
        cl::ClIni ini = cl::ClIni::load(dir.path());
        ini.setConnection(settings);
        ASSERT_TRUE(ini.save());
        database = settings.databaseName;
    }
    void TearDown() override
    {
        // Only the PostgreSQL run drops its database, and only when a name was set and the test
        // was not skipped; FORCE ends any sessions still open on it.
        if (GetParam() == cl::Backend::Postgres && !database.isEmpty() && !IsSkipped()) {
            cl::ConnectionSettings maintenance = cl::ClIni::load(dir.path()).connection();
            maintenance.databaseName = u"postgres"_s;
            cl::Database server(maintenance, {}, u"cleanup"_s);
            server.execute(u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(database));
        }
    }
    int run(const std::function<int(QTextStream&)>& command)
    {
        // Cleared on each run, so output holds only the last command's text.
        output.clear();
        QTextStream out(&output);
        return command(out);
    }

    QTemporaryDir dir;
    QString database;
    QString output;
};

TEST_P(DatabaseCommandsTest, CreatesOnceAndReportsWhatItDid)
{
    const QString programDir = dir.path();
    // A blank password is refused with exit code 2.
    EXPECT_EQ(run([&](QTextStream& out) { return cl::createDatabaseCommand(programDir, u" "_s, out); }), 2);
    // A password outside the rule is refused before anything is made.
    EXPECT_EQ(run([&](QTextStream& out) { return cl::createDatabaseCommand(programDir, u"admin"_s, out); }),
              2);
    EXPECT_TRUE(output.contains(u"密码须为6到64个字符，现在是5个字符。"_s)) << output.toStdString();
    // Upgrading before anything exists fails with code 1.
    EXPECT_EQ(run([&](QTextStream& out) { return cl::upgradeDatabaseCommand(programDir, out); }), 1);

    ASSERT_EQ(
        run([&](QTextStream& out) { return cl::createDatabaseCommand(programDir, u"admin-pw"_s, out); }), 0)
        << output.toStdString();
    EXPECT_TRUE(output.startsWith(u"created "_s)) << output.toStdString();
    // The settings file and the database both record schema version 61.
    EXPECT_EQ(cl::ClIni::load(programDir).schemaVersionText(), u"61"_s);
    {
        cl::Database db(cl::ClIni::load(programDir).connection(), programDir, u"check"_s);
        // The administrator's stored password is a hash that verifies against the password given
        // to create.
        EXPECT_TRUE(cl::verifyPasswordHash(
            db.scalar(u"SELECT pwd FROM worker WHERE workerid = 'WK888'"_s).toString(), u"admin-pw"_s));
        EXPECT_EQ(cl::storedSchemaVersion(db), 61);
    }

    // Creating again returns 1 because the database already exists; an upgrade then finds it
    // current and returns 0.
    EXPECT_EQ(
        run([&](QTextStream& out) { return cl::createDatabaseCommand(programDir, u"admin-pw"_s, out); }), 1);
    EXPECT_EQ(run([&](QTextStream& out) { return cl::upgradeDatabaseCommand(programDir, out); }), 0);
    EXPECT_TRUE(output.contains(u"is current"_s)) << output.toStdString();
}

TEST_P(DatabaseCommandsTest, UpgradeOfAMissingDatabaseFails)
{
    const QString programDir = dir.path();
    EXPECT_EQ(run([&](QTextStream& out) { return cl::upgradeDatabaseCommand(programDir, out); }), 1);
    EXPECT_TRUE(output.startsWith(u"failed"_s));
}

TEST_P(DatabaseCommandsTest, TheCheckSaysWhatDiffersInItsExitCode)
{
    const QString programDir = dir.path();
    // The check returns 2 when there is no database to check, 0 when nothing differs and 1 when it
    // finds differences.
    EXPECT_EQ(run([&](QTextStream& out) { return cl::checkDatabaseCommand(programDir, out); }), 2);
    ASSERT_EQ(
        run([&](QTextStream& out) { return cl::createDatabaseCommand(programDir, u"admin-pw"_s, out); }), 0);
    EXPECT_EQ(run([&](QTextStream& out) { return cl::checkDatabaseCommand(programDir, out); }), 0)
        << output.toStdString();
    EXPECT_TRUE(output.contains(u": no differences, checked in "_s)) << output.toStdString();
    {
        cl::Database db(cl::ClIni::load(programDir).connection(), programDir, u"break"_s);
        // A stock row with no movements behind it makes on-hand 5 differ from the expected 0.
        db.execute(
            u"INSERT INTO stock (stockid, goodsid, storage, stocknumber) VALUES ('KC1', 'HP1', '一号库', 5)"_s);
    }
    EXPECT_EQ(run([&](QTextStream& out) { return cl::checkDatabaseCommand(programDir, out); }), 1);
    // Each difference names the goods, with empty parentheses since no goods row exists here, the
    // storage, on-hand and expected amounts to three decimals, and then the stock rows behind it.
    EXPECT_TRUE(
        output.startsWith(u"stock: goods HP1 () in 一号库: 5.000 on hand, 0.000 expected (no movements)\n"
                          u"    stock KC1: 5.000\n"_s))
        << output.toStdString();
    EXPECT_TRUE(output.contains(u": 1 difference, checked in "_s)) << output.toStdString();
}

CL_INSTANTIATE_FOR_BACKENDS(DatabaseCommandsTest);

} // namespace
