#pragma once

#include "common/database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace cl::test {

// Where the throwaway PostgreSQL cluster of the test run listens (environment CL_TEST_PG_*).
// Without it, PostgreSQL cases are skipped, unless CL_TEST_REQUIRE_PG=1 makes that a failure.
struct PostgresServer {
    QString socketDir;
    int port = 5432;
    QString user;
    int tcpPort = 0; // loopback port with password authentication, 0 when not offered

    static std::optional<PostgresServer> fromEnvironment();
};

// A fresh, empty database on one backend: a SQLite file in a temporary folder, or a new
// PostgreSQL database that is dropped again afterwards.
class ScratchDatabase {
public:
    explicit ScratchDatabase(Backend backend);
    ~ScratchDatabase();

    // Settings that reach the database, for code that opens its own connections.
    ConnectionSettings settings() const { return settings_; }
    QString programDir() const { return dir_.path(); }
    // Opens another connection to the same database.
    std::unique_ptr<Database> connect(const QString& connectionName) const;

private:
    QTemporaryDir dir_;
    ConnectionSettings settings_;
    QString pgDatabase_;
};

// Base of tests that run once per backend.
class DatabaseTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override;
    void TearDown() override;

    Database& db() { return *db_; }
    ScratchDatabase& scratch() { return *scratch_; }

private:
    std::unique_ptr<ScratchDatabase> scratch_;
    std::unique_ptr<Database> db_;
};

std::string backendName(const ::testing::TestParamInfo<Backend>& info);

// Skips (or fails, when PostgreSQL is required) a PostgreSQL case without a server.
bool skipWithoutServer(Backend backend);

// Restarts the test cluster the way an administrator would; false when the test run does not
// say where it is (CL_TEST_PG_CTL, CL_TEST_PG_DATA). Tests that call it run alone (SERIAL).
bool restartTestServer();
bool canRestartTestServer();

// Makes the database refuse every `statement` ("INSERT", "UPDATE" or "DELETE") on `table`, as a
// failing server would; both backends.
void refuseWrites(Database& db, const QString& table, const QString& statement);
// Lets `table` take writes again after refuseWrites().
void allowWrites(Database& db, const QString& table);

} // namespace cl::test

#define CL_INSTANTIATE_FOR_BACKENDS(Suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite, ::testing::Values(cl::Backend::Sqlite, cl::Backend::Postgres), \
                             cl::test::backendName)
