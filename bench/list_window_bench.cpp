// Opening a list over 1,000,000 rows of the cash journal: time until the first chunk of rows is
// in the grid's model, against the bare query of those rows, and the footer's count and sum over
// the whole list, and a refresh that returns to a record deep in the list. PostgreSQL runs when
// CL_TEST_PG_SOCKET_DIR names a server (run through scripts/with-test-postgres.sh).
#include "common/schema_catalog.h"
#include "main/core/framework/grid/list_grid.h"
#include "main/core/framework/grid/list_query.h"
#include "main/core/framework/grid/paged_list_model.h"
#include "main/core/framework/guarded_application.h"
#include "main/core/schema/new_database.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>
#include <map>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 1'000'000;
constexpr int kScreenRows = 30; // rows a list window shows at once

// One generated database per backend, made on first use and kept for the run.
struct BigList {
    std::unique_ptr<cl::test::ScratchDatabase> scratch;
    std::unique_ptr<cl::Database> db;
    std::unique_ptr<cl::SchemaCatalog> catalog;
    std::unique_ptr<cl::ListQuery> query;
};

std::map<cl::Backend, BigList>& lists()
{
    static std::map<cl::Backend, BigList> all;
    return all;
}

BigList* bigList(benchmark::State& state, cl::Backend backend)
{
    if (backend == cl::Backend::Postgres && !cl::test::PostgresServer::fromEnvironment()) {
        state.SkipWithError("no PostgreSQL server (CL_TEST_PG_SOCKET_DIR)");
        return nullptr;
    }
    BigList& list = lists()[backend];
    if (!list.db) {
        list.scratch = std::make_unique<cl::test::ScratchDatabase>(backend);
        // A connection name of each backend's own: a shared one would hand both the last connection.
        list.db =
            list.scratch->connect(backend == cl::Backend::Sqlite ? u"bench-sqlite"_s : u"bench-postgres"_s);
        cl::createNewDatabase(*list.db, u"bench"_s);
        // One statement, one transaction.
        list.db->execute(
            u"INSERT INTO CashWater (CashWaterid, WaterType, Cash, OriginalOrder, remark, defeasance) "
            u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            u"SELECT 'C' || CAST(10000000 + i AS TEXT), i % 8, 1.25, 'JZD' || CAST(i AS TEXT), "
            u"'generated', '' FROM n"_s,
            {kRows});
        if (backend == cl::Backend::Postgres) list.db->execute(u"ANALYZE CashWater"_s);
        list.catalog = std::make_unique<cl::SchemaCatalog>(*list.db);
        list.query =
            std::make_unique<cl::ListQuery>(*list.db, *list.catalog, u"CashWater_st"_s, u"CashWaterid"_s);
    }
    return &list;
}

// The grid's model opens the list statement: its first chunk is on hand for the first screen.
void firstScreenInModel(benchmark::State& state, cl::Backend backend)
{
    BigList* list = bigList(state, backend);
    if (!list) return;
    const cl::ListStatement statement = list->query->all();
    for (auto _ : state) {
        cl::PagedListModel model(*list->db);
        model.open(statement);
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["rows"] = cl::PagedListModel::kDefaultChunk; // the bare query reads kScreenRows
}

// The least any list can do: the same statement, only the first screen's rows, read and dropped.
void bareFirstScreenQuery(benchmark::State& state, cl::Backend backend)
{
    BigList* list = bigList(state, backend);
    if (!list) return;
    const cl::ListStatement statement = list->query->all();
    for (auto _ : state) {
        QSqlQuery query = list->db->exec(statement.sql + u" LIMIT "_s + QString::number(kScreenRows));
        int rows = 0;
        while (query.next())
            rows += query.value(0).isValid() ? 1 : 0;
        benchmark::DoNotOptimize(rows);
    }
}

// The footer: the true count and the money sum over all the list's rows.
void footerTotals(benchmark::State& state, cl::Backend backend)
{
    BigList* list = bigList(state, backend);
    if (!list) return;
    const cl::ListStatement statement = list->query->all();
    const QStringList sums{list->query->gridColumn(u"金额"_s)};
    for (auto _ : state)
        benchmark::DoNotOptimize(cl::readListTotals(*list->db, statement, sums).count);
}

// The grid of a list window: first chunk and columns laid out; the footer follows later.
void openGrid(benchmark::State& state, cl::Backend backend)
{
    BigList* list = bigList(state, backend);
    if (!list) return;
    const cl::ListStatement statement = list->query->all();
    cl::GridLayout layout;
    layout.idColumn = list->query->idColumn();
    layout.countColumn = list->query->gridColumn(u"流水单号"_s);
    layout.sumColumns = {list->query->gridColumn(u"金额"_s)};
    for (auto _ : state) {
        cl::ListGrid grid(*list->db);
        grid.setGridLayout(layout);
        grid.open(statement);
        benchmark::DoNotOptimize(grid.model()->rowCount());
    }
}

// A notice reaches a list whose remembered record is row 50,000: the model reads the list again
// and returns to that record with a chunk above it, as the grid's refresh does. The counter
// "queries" is the statements each refresh ran.
void refreshDeepInTheList(benchmark::State& state, cl::Backend backend)
{
    constexpr int kRemembered = 50'000;
    BigList* list = bigList(state, backend);
    if (!list) return;
    cl::PagedListModel model(*list->db);
    model.open(list->query->all());
    int row = model.reloadAt(kRemembered); // positions the window; the record is then loaded
    const int before = model.queryCount();
    for (auto _ : state) {
        row = model.reloadAt(row);
        model.fetchAbove();
        benchmark::DoNotOptimize(model.rowCount());
    }
    if (row != kRemembered || model.rowsAbove() != kRemembered - cl::PagedListModel::kDefaultChunk)
        state.SkipWithError("did not return to the remembered row");
    state.counters["queries"] = double(model.queryCount() - before) / double(state.iterations());
}

} // namespace

BENCHMARK_CAPTURE(firstScreenInModel, sqlite, cl::Backend::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bareFirstScreenQuery, sqlite, cl::Backend::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(footerTotals, sqlite, cl::Backend::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openGrid, sqlite, cl::Backend::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(refreshDeepInTheList, sqlite, cl::Backend::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(firstScreenInModel, postgres, cl::Backend::Postgres)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bareFirstScreenQuery, postgres, cl::Backend::Postgres)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(footerTotals, postgres, cl::Backend::Postgres)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openGrid, postgres, cl::Backend::Postgres)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(refreshDeepInTheList, postgres, cl::Backend::Postgres)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    cl::GuardedApplication app(argc, argv); // waits for the grids' totals workers at the end
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    lists().clear(); // connections close while the application still exists
    return 0;
}
