// The stock list over 500,000 batches: time until the first chunk of rows of stock_st (with its
// joins to the goods and purchase lines) is in the grid's model, newest first, with and without
// the filter that hides batches without stock. PostgreSQL runs when CL_TEST_PG_SOCKET_DIR names a
// server (run through scripts/with-test-postgres.sh).
#include "common/schema_catalog.h"
#include "main/core/framework/grid/list_query.h"
#include "main/core/framework/grid/paged_list_model.h"
#include "main/core/framework/guarded_application.h"
#include "main/core/schema/new_database.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// 500,000 stock batches spread over 5,000 goods rows; every batch points at one of these goods.
constexpr int kBatches = 500'000;
constexpr int kGoods = 5'000;

// One generated database per backend with the list query over it; members are destroyed in reverse
// order, so query and catalog go before the connection and the connection before the scratch
// database.
struct BigStock {
    std::unique_ptr<cl::test::ScratchDatabase> scratch;
    std::unique_ptr<cl::Database> db;
    std::unique_ptr<cl::SchemaCatalog> catalog;
    std::unique_ptr<cl::ListQuery> query;
};

// A function-local static map, created on first call and emptied explicitly by main at the end.
std::map<cl::Backend, BigStock>& stocks()
{
    static std::map<cl::Backend, BigStock> all;
    return all;
}

// Returns null after marking the benchmark skipped when PostgreSQL is asked for and no server is
// named; otherwise the database is generated on the first call for that backend and reused by
// later calls.
BigStock* bigStock(benchmark::State& state, cl::Backend backend)
{
    if (backend == cl::Backend::Postgres && !cl::test::PostgresServer::fromEnvironment()) {
        state.SkipWithError("no PostgreSQL server (CL_TEST_PG_SOCKET_DIR)");
        return nullptr;
    }
    BigStock& s = stocks()[backend];
    if (!s.db) {
        s.scratch = std::make_unique<cl::test::ScratchDatabase>(backend);
        // Each backend gets a connection name of its own, so the two connections do not replace
        // each other.
        s.db = s.scratch->connect(backend == cl::Backend::Sqlite ? u"stock-sqlite"_s : u"stock-postgres"_s);
        cl::createNewDatabase(*s.db, u"bench"_s);
        // Goods ids run HP100001 to HP105000 with type ids cycling through 20 values; the batch
        // insert below points batch i at goods i % 5000 + 1, so batch 5,000 points at HP100001 and
        // batch 5,001 at HP100002.
        s.db->execute(u"INSERT INTO goods (goodsid, goodsname, goodstypeid, mnemocode, defeasance) "
                      u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                      u"SELECT 'HP' || CAST(100000 + i AS TEXT), '机油滤清器' || CAST(i AS TEXT), "
                      u"'T1_' || CAST(i % 20 AS TEXT), 'JYLQQ', '' FROM n"_s,
                      {kGoods});
        // Every tenth batch is empty.
        s.db->execute(
            u"INSERT INTO stock (stockid, goodsid, storage, stocknumber, cost, saleprice, salenumber, "
            u"stockreceivesecondaryid) "
            u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            u"SELECT 'KC' || CAST(10000000 + i AS TEXT), 'HP' || CAST(100000 + i % ? + 1 AS TEXT), "
            u"'一号库', i % 10, 12.5, 18, 0, '' FROM n"_s,
            {kBatches, kGoods});
        // On PostgreSQL the whole database is analysed after the bulk inserts, so the planner has
        // statistics for the new rows before anything is timed.
        if (backend == cl::Backend::Postgres) s.db->execute(u"ANALYZE"_s);
        s.catalog = std::make_unique<cl::SchemaCatalog>(*s.db);
        // The list query reads the stock_st view, keyed by stockid.
        s.query = std::make_unique<cl::ListQuery>(*s.db, *s.catalog, u"stock_st"_s, u"stockid"_s);
    }
    return &s;
}

void firstScreen(benchmark::State& state, cl::Backend backend, bool hideEmpty)
{
    BigStock* s = bigStock(state, backend);
    if (!s) return;
    // The fixed conditions are set on the shared query at every run, so the in-stock filter of one
    // case does not carry into the next; with hideEmpty only rows whose stock quantity column is
    // above 0 remain, which drops the 50,000 batches generated with a count of 0.
    s->query->setFixedConditions(
        hideEmpty ? QList<cl::ColumnCondition>{{{u"库存数量"_s}, cl::ColumnCondition::Test::Above, 0}}
                  : QList<cl::ColumnCondition>{});
    // The statement is built once; each iteration times only a fresh model opening it and reaching
    // its first chunk.
    const cl::ListStatement statement = s->query->all();
    for (auto _ : state) {
        cl::PagedListModel model(*s->db);
        model.open(statement);
        benchmark::DoNotOptimize(model.rowCount());
    }
}

} // namespace

// Four cases: each backend with all batches and with only batches in stock.
BENCHMARK_CAPTURE(firstScreen, sqlite_all, cl::Backend::Sqlite, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(firstScreen, sqlite_in_stock, cl::Backend::Sqlite, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(firstScreen, postgres_all, cl::Backend::Postgres, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(firstScreen, postgres_in_stock, cl::Backend::Postgres, true)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application object exists before any benchmark opens a model on its connection.
    cl::GuardedApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Emptying the map closes the databases here, before the application object is destroyed on
    // leaving main.
    stocks().clear();
    return 0;
}
