// Time to create a new database, and to start against a current one, on each backend. PostgreSQL runs when
// CL_TEST_PG_SOCKET_DIR names a server (as scripts/run-tests.sh sets it); run through
// bench/run-with-postgres.sh.
#include "common/cl_ini.h"
#include "main/core/schema/new_database.h"
#include "main/core/schema/schema_upgrade.h"
#include "tests/support/test_database.h"

#include <QCoreApplication>
#include <QDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

void createDatabase(benchmark::State& state, cl::Backend backend)
{
    if (backend == cl::Backend::Postgres && !cl::test::PostgresServer::fromEnvironment()) {
        state.SkipWithError("no PostgreSQL server (CL_TEST_PG_SOCKET_DIR)");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto scratch = std::make_unique<cl::test::ScratchDatabase>(backend);
        auto db = scratch->connect(u"bench"_s);
        state.ResumeTiming();
        cl::createNewDatabase(*db, u"bench"_s);
        state.PauseTiming();
        db.reset();
        scratch.reset();
        state.ResumeTiming();
    }
}

// What every start costs once the database is current: the version, the recorded indexes and
// views compared with their declarations, nothing made.
void startAtCurrentVersion(benchmark::State& state, cl::Backend backend)
{
    if (backend == cl::Backend::Postgres && !cl::test::PostgresServer::fromEnvironment()) {
        state.SkipWithError("no PostgreSQL server (CL_TEST_PG_SOCKET_DIR)");
        return;
    }
    cl::test::ScratchDatabase scratch(backend);
    auto db = scratch.connect(u"bench"_s);
    cl::createNewDatabase(*db, u"bench"_s);
    QDir(scratch.programDir()).mkpath(u"clini"_s);
    cl::ClIni ini = cl::ClIni::load(scratch.programDir());
    for (auto _ : state) {
        const cl::SchemaUpgradeOutcome outcome = cl::upgradeSchema(*db, ini);
        if (!outcome.error.isEmpty()) state.SkipWithError(outcome.error.toStdString().c_str());
    }
}

} // namespace

BENCHMARK_CAPTURE(startAtCurrentVersion, sqlite, cl::Backend::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(startAtCurrentVersion, postgres, cl::Backend::Postgres)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(createDatabase, sqlite, cl::Backend::Sqlite)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(createDatabase, postgres, cl::Backend::Postgres)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
