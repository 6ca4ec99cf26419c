// A 50-line purchase saved as a draft and then verified (two units of work, as the editor runs
// them: the save, then the verification that re-reads the document under its lock, posts every
// line to its own batch and journals the payment), on a database holding 5,000 goods and 50,000
// batches. PostgreSQL runs when CL_TEST_PG_SOCKET_DIR names a server (run through
// scripts/with-test-postgres.sh). Report the median of the repetitions.
#include "common/schema_catalog.h"
#include "main/core/framework/guarded_application.h"
#include "main/core/purchases/purchase_service.h"
#include "main/core/schema/new_database.h"
#include "main/core/schema/reference_data.h"
#include "main/core/services/current_operator.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// 5,000 goods and 50,000 batches generated once per backend, and 50 lines in each purchase.
constexpr int kGoods = 5'000;
constexpr int kBatches = 50'000;
constexpr int kLines = 50;

// One generated shop database per backend, kept for the whole run; members go in reverse order, so
// the catalog before the connection and the connection before the scratch database.
struct Shop {
    std::unique_ptr<cl::test::ScratchDatabase> scratch;
    std::unique_ptr<cl::Database> db;
    std::unique_ptr<cl::SchemaCatalog> catalog;
};

std::map<cl::Backend, Shop>& shops()
{
    static std::map<cl::Backend, Shop> all;
    return all;
}

// Returns null after marking the benchmark skipped when PostgreSQL is asked for and no server is
// named; otherwise the goods and batches are generated on the first call for that backend only.
Shop* shop(benchmark::State& state, cl::Backend backend)
{
    if (backend == cl::Backend::Postgres && !cl::test::PostgresServer::fromEnvironment()) {
        state.SkipWithError("no PostgreSQL server (CL_TEST_PG_SOCKET_DIR)");
        return nullptr;
    }
    Shop& s = shops()[backend];
    if (!s.db) {
        s.scratch = std::make_unique<cl::test::ScratchDatabase>(backend);
        s.db = s.scratch->connect(backend == cl::Backend::Sqlite ? u"trade-sqlite"_s : u"trade-postgres"_s);
        cl::createNewDatabase(*s.db, u"bench"_s);
        // Goods ids run HP100001 to HP105000; the batch insert below points batch i at goods i %
        // 5000 + 1 and gives it a receipt id of CGDCOLD followed by i.
        s.db->execute(u"INSERT INTO goods (goodsid, goodsname, goodstypeid, mnemocode, profitmargin, digit, "
                      u"defeasance) "
                      u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                      u"SELECT 'HP' || CAST(100000 + i AS TEXT), '机油滤清器' || CAST(i AS TEXT), "
                      u"'T1_' || CAST(i % 20 AS TEXT), 'JYLQQ', 30, 2, '' FROM n"_s,
                      {kGoods});
        s.db->execute(
            u"INSERT INTO stock (stockid, goodsid, storage, stocknumber, cost, saleprice, salenumber, "
            u"stockreceivesecondaryid) "
            u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            u"SELECT 'KC' || CAST(10000000 + i AS TEXT), 'HP' || CAST(100000 + i % ? + 1 AS TEXT), "
            u"'一号库', i % 10, 12.5, 18, 0, 'CGDCOLD' || CAST(i AS TEXT) FROM n"_s,
            {kBatches, kGoods});
        // On PostgreSQL the tables are analysed after the bulk inserts so the planner has
        // statistics before the timed saves.
        if (backend == cl::Backend::Postgres) s.db->execute(u"ANALYZE"_s);
        s.catalog = std::make_unique<cl::SchemaCatalog>(*s.db);
    }
    return &s;
}

// Builds a purchase receipt whose 50 lines move through the goods with each round: goods = (round
// × 50 + i) % 5000 + 1, so round 0 uses goods 1 to 50, round 1 goods 51 to 100, and round 100
// wraps back to 1 to 50.
cl::Document fiftyLines(int round)
{
    cl::Document d;
    d.header = {
        {u"stocktype"_s, cl::kPurchaseReceipt}, {u"provide"_s, u"普通供应商"_s},   {u"buyer"_s, u"管理员"_s},
        {u"receivedate"_s, u"2026-12-13"_s},    {u"paymenttype"_s, u"采购付款"_s}, {u"remark"_s, QString()}};
    cl::Money due;
    for (int i = 0; i < kLines; ++i) {
        cl::DocumentLine line;
        const int goods = (round * kLines + i) % kGoods + 1;
        line.values = {{u"goodsid"_s, u"HP"_s + QString::number(100000 + goods)},
                       {u"goodsname"_s, u"机油滤清器"_s + QString::number(goods)},
                       {u"storage"_s, u"一号库"_s}};
        // Every line has the same price; the parse result is dereferenced at once.
        line.setNumber(u"buyprice"_s, *cl::Money::parse(u"12.35"));
        line.setNumber(u"number"_s, cl::Money::fromInt(i % 7 + 1));
        due += line.number(u"buyprice"_s) * line.number(u"number"_s);
        d.lines << line;
    }
    // The payment is split from the total due, passed as both of the first two arguments with
    // Remainder::Owed, and written into the header.
    cl::putPayment(d.header, cl::splitPayment(due, due, cl::Remainder::Owed));
    return d;
}

void saveAndVerify(benchmark::State& state, cl::Backend backend)
{
    Shop* s = shop(state, backend);
    if (!s) return;
    // The current operator is set before the service saves anything and stays set for the rest of
    // the run.
    cl::CurrentOperator::set({cl::kAdministratorId.toString(), u"管理员"_s});
    cl::PurchaseService service(*s->db, *s->catalog);
    int round = 0;
    for (auto _ : state) {
        // The draft's saved document, as returned by the first save, is what the second save
        // posts, so the verification works on the stored draft.
        const cl::Document draft = service.save(fiftyLines(round++), cl::SaveKind::Draft).document;
        benchmark::DoNotOptimize(service.save(draft, cl::SaveKind::Post).document.locked);
    }
}

} // namespace

// Nine repetitions of ten rounds each; the shop database persists between them, so documents and
// postings from earlier rounds stay in place as later ones run.
BENCHMARK_CAPTURE(saveAndVerify, sqlite, cl::Backend::Sqlite)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(9);
BENCHMARK_CAPTURE(saveAndVerify, postgres, cl::Backend::Postgres)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(9);

// The offscreen platform is chosen unless one is set; the shop databases are closed by clearing
// the map before the application object is destroyed.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    cl::GuardedApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shops().clear();
    return 0;
}
