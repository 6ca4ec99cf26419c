// Time to create a new database on each backend. PostgreSQL runs when CL_TEST_PG_SOCKET_DIR
// names a server (as scripts/run-tests.sh sets it); run through bench/run-with-postgres.sh.
#include "main/core/schema/new_database.h"
#include "tests/support/test_database.h"

#include <QCoreApplication>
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

} // namespace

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
