// The goods catalogue: importing a goods sheet into the system goods library (file read, rows
// checked, one transaction) from .xlsx (100,000 rows) and .xls (65,535 rows, the most one .xls
// sheet holds below its headings), and the goods picker over 200,000 goods from a typed initial
// to its first screen. PostgreSQL runs when CL_TEST_PG_SOCKET_DIR names a server (run through
// scripts/with-test-postgres.sh).
#include "common/schema_catalog.h"
#include "main/core/framework/grid/list_grid.h"
#include "main/core/framework/grid/paged_list_model.h"
#include "main/core/framework/guarded_application.h"
#include "main/core/framework/picker/picker_catalogue.h"
#include "main/core/framework/picker/picker_widget.h"
#include "main/core/goods/import/goods_import.h"
#include "main/core/schema/new_database.h"
#include "main/core/schema/reference_data.h"
#include "main/core/services/current_operator.h"
#include "tests/support/test_database.h"
#include "tests/support/workbook_writer.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSheetRows = 100'000;
constexpr int kXlsRows = 65'535;
constexpr int kGoods = 200'000;

// One backend's database, built once and reused by every benchmark on that backend; goodsFilled
// records that the picker's goods are already inserted.
struct Shop {
    std::unique_ptr<cl::test::ScratchDatabase> scratch;
    std::unique_ptr<cl::Database> db;
    std::unique_ptr<cl::SchemaCatalog> catalog;
    bool goodsFilled = false;
};

std::map<cl::Backend, Shop>& shops()
{
    // A function-local static built on first use; main clears it while the application object
    // still exists.
    static std::map<cl::Backend, Shop> all;
    return all;
}

Shop* openShop(benchmark::State& state, cl::Backend backend)
{
    // PostgreSQL benchmarks are skipped unless the environment names a test server; SQLite needs
    // no such check.
    if (backend == cl::Backend::Postgres && !cl::test::PostgresServer::fromEnvironment()) {
        state.SkipWithError("no PostgreSQL server (CL_TEST_PG_SOCKET_DIR)");
        return nullptr;
    }
    Shop& shop = shops()[backend];
    // The database is created on the first call for a backend and kept, so creating the schema is
    // never inside a timed loop.
    if (!shop.db) {
        shop.scratch = std::make_unique<cl::test::ScratchDatabase>(backend);
        shop.db =
            shop.scratch->connect(backend == cl::Backend::Sqlite ? u"goods-sqlite"_s : u"goods-postgres"_s);
        cl::createNewDatabase(*shop.db, u"bench"_s);
        shop.catalog = std::make_unique<cl::SchemaCatalog>(*shop.db);
        // Sets the current operator to the administrator, once, when the first database is made.
        cl::CurrentOperator::set({cl::kAdministratorId.toString(), u"管理员"_s});
    }
    return &shop;
}

QTemporaryDir& sheetDir()
{
    // One temporary folder for the whole process, so a sheet written by the first benchmark is
    // found by the later ones.
    static QTemporaryDir dir;
    return dir;
}

// Goods sheets with a different article in every row, written once.
QString sheetFile(bool xlsx)
{
    const QString path = sheetDir().filePath(xlsx ? u"goods.xlsx"_s : u"goods.xls"_s);
    // A sheet already on disk is reused, so each sheet is written once however many benchmarks
    // read it.
    if (QFile::exists(path)) return path;
    // The first row holds the headings from which mappingFromHeadings builds the column mapping
    // below.
    cl::test::WorkbookRows rows{{u"货品编号"_s, u"货品名称"_s, u"规格"_s, u"品牌"_s, u"单位"_s, u"产地"_s}};
    const int count = xlsx ? kSheetRows : kXlsRows;
    // Article numbers start at 100001, so each row is a different article; the size cycles through
    // 30 values, e.g. row 31 gives "1W-40".
    for (int i = 1; i <= count; ++i)
        rows.append({double(100000 + i), u"机油滤清器%1号"_s.arg(i), u"%1W-40"_s.arg(i % 30), u"博世"_s,
                     u"个"_s, u"德国"_s});
    if (xlsx)
        cl::test::writeXlsx(path, rows);
    else
        cl::test::writeXls(path, rows);
    return path;
}

void importSheet(benchmark::State& state, cl::Backend backend, bool xlsx)
{
    Shop* shop = openShop(state, backend);
    if (!shop) return;
    const QString path = sheetFile(xlsx);
    qint64 imported = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The goods library is emptied outside the timing, so each iteration imports every row as
        // new rather than meeting the rows of the previous one.
        shop->db->execute(u"DELETE FROM goods_py"_s);
        state.ResumeTiming();
        // The timed part covers reading the file and building the preview as well as the database
        // write.
        const cl::Sheet sheet = cl::readWorkbookSheet(path);
        const cl::ImportPreview preview =
            cl::previewImport(sheet, cl::mappingFromHeadings(sheet.rows.value(0)));
        imported = cl::importGoodsLibrary(*shop->db, *shop->catalog, preview.rows).saved;
    }
    const int expected = xlsx ? kSheetRows : kXlsRows;
    // Checked only against the count of the last iteration.
    if (imported != expected) state.SkipWithError("not every row was imported");
    // kIsRate divides the total by the elapsed time, e.g. 2 iterations of 100,000 rows over 4 s
    // gives 50,000 rows per second.
    state.counters["rows_per_s"] =
        benchmark::Counter(double(imported) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void pickByInitials(benchmark::State& state, cl::Backend backend, const QString& typed)
{
    Shop* shop = openShop(state, backend);
    if (!shop) return;
    // Filled once per backend; each row gets a three-letter code from a 22-letter alphabet, e.g. i
    // = 23 gives (23 % 22) = 1, (23 / 22) % 22 = 1 and (23 / 484) % 22 = 0, so "BBA".
    if (!shop->goodsFilled) {
        // Initials from three letters that vary with the row, so a typed letter matches a share.
        shop->db->execute(u"INSERT INTO goods (goodsid, goodsname, goodstypeid, mnemocode, defeasance) "
                          u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                          u"SELECT 'HP' || CAST(1000000 + i AS TEXT), '货品' || CAST(i AS TEXT), 'T1', "
                          u"substr('ABCDEFGHJKLMNPQRSTWXYZ', (i % 22) + 1, 1) || "
                          u"substr('ABCDEFGHJKLMNPQRSTWXYZ', ((i / 22) % 22) + 1, 1) || "
                          u"substr('ABCDEFGHJKLMNPQRSTWXYZ', ((i / 484) % 22) + 1, 1), '' FROM n"_s,
                          {kGoods});
        // Refreshes PostgreSQL's statistics after the bulk insert so its plans for the searches
        // reflect the filled table.
        if (backend == cl::Backend::Postgres) shop->db->execute(u"ANALYZE goods"_s);
        shop->goodsFilled = true;
    }
    cl::FormContext context;
    context.db = shop->db.get();
    context.catalog = shop->catalog.get();
    cl::PickerWidget picker(context, cl::goodsPicker());
    picker.resize(800, 600);
    picker.show();
    // The picker is built, shown and opened once outside the loop, so only the search is timed.
    picker.open();
    qint64 shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Clearing is not timed, so every timed setText starts from an empty search box.
        picker.searchBox()->clear();
        state.ResumeTiming();
        picker.searchBox()->setText(typed); // searches at once, as typing does
        // Counts the rows the model holds after the search; only the last iteration's count is
        // reported.
        shown = picker.grid()->model()->rowCount();
    }
    if (shown == 0) state.SkipWithError("the search found nothing");
    state.counters["rows_on_screen"] = double(shown);
}

} // namespace

BENCHMARK_CAPTURE(importSheet, xlsx_sqlite, cl::Backend::Sqlite, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK_CAPTURE(importSheet, xls_sqlite, cl::Backend::Sqlite, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK_CAPTURE(importSheet, xlsx_postgres, cl::Backend::Postgres, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK_CAPTURE(importSheet, xls_postgres, cl::Backend::Postgres, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
// No fixed iteration count here: the benchmark library decides how many searches to time.
BENCHMARK_CAPTURE(pickByInitials, one_letter_sqlite, cl::Backend::Sqlite, u"Q"_s)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pickByInitials, three_letters_sqlite, cl::Backend::Sqlite, u"QXL"_s)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pickByInitials, one_letter_postgres, cl::Backend::Postgres, u"Q"_s)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pickByInitials, three_letters_postgres, cl::Backend::Postgres, u"QXL"_s)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Uses the offscreen platform unless another one is set, so the picker can be shown without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    cl::GuardedApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shops().clear(); // connections close while the application still exists
    return 0;
}
