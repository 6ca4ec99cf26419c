// Exporting 100,000 rows of the cash journal to .xlsx as the Excel command does: a worker with a
// connection of its own reads the list chunk by chunk and writes the file while the UI thread
// runs its event loop. Reports rows per second and the worst lateness of a 10 ms timer on the UI
// thread during the export. PostgreSQL runs when CL_TEST_PG_SOCKET_DIR names a server (run
// through scripts/with-test-postgres.sh).
#include "common/schema_catalog.h"
#include "main/core/framework/export/grid_excel_command.h"
#include "main/core/framework/export/list_export.h"
#include "main/core/framework/grid/list_query.h"
#include "main/core/framework/guarded_application.h"
#include "main/core/schema/new_database.h"
#include "tests/support/test_database.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <map>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 100'000;

struct Journal {
    std::unique_ptr<cl::test::ScratchDatabase> scratch;
    std::unique_ptr<cl::Database> db;
    std::unique_ptr<cl::SchemaCatalog> catalog;
    std::unique_ptr<cl::ListQuery> query;
};

std::map<cl::Backend, Journal>& journals()
{
    static std::map<cl::Backend, Journal> all;
    return all;
}

Journal* openJournal(benchmark::State& state, cl::Backend backend)
{
    if (backend == cl::Backend::Postgres && !cl::test::PostgresServer::fromEnvironment()) {
        state.SkipWithError("no PostgreSQL server (CL_TEST_PG_SOCKET_DIR)");
        return nullptr;
    }
    Journal& journal = journals()[backend];
    if (!journal.db) {
        journal.scratch = std::make_unique<cl::test::ScratchDatabase>(backend);
        journal.db = journal.scratch->connect(backend == cl::Backend::Sqlite ? u"export-sqlite"_s
                                                                             : u"export-postgres"_s);
        cl::createNewDatabase(*journal.db, u"bench"_s);
        journal.db->execute(
            u"INSERT INTO CashWater (CashWaterid, WaterType, Cash, OriginalOrder, remark, defeasance) "
            u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            u"SELECT 'C' || CAST(10000000 + i AS TEXT), i % 8, 1.25, 'JZD' || CAST(i AS TEXT), "
            u"'generated', '' FROM n"_s,
            {kRows});
        if (backend == cl::Backend::Postgres) journal.db->execute(u"ANALYZE CashWater"_s);
        journal.catalog = std::make_unique<cl::SchemaCatalog>(*journal.db);
        journal.query = std::make_unique<cl::ListQuery>(*journal.db, *journal.catalog, u"CashWater_st"_s,
                                                        u"CashWaterid"_s);
    }
    return &journal;
}

void exportToXlsx(benchmark::State& state, cl::Backend backend)
{
    Journal* journal = openJournal(state, backend);
    if (!journal) return;
    cl::FormContext context;
    context.db = journal->db.get();
    QString failure;
    context.tell = [&failure](const QString& headline, const QString& detail, QWidget*) {
        failure = headline + u' ' + detail;
    };
    cl::ExportLayout layout;
    layout.columns = journal->query->columns();
    layout.columns.removeAll(journal->query->idColumn());
    layout.formats.insert(u"金额"_s, {cl::CellKind::Decimal, 2});
    layout.sumColumns = {u"金额"_s};
    QTemporaryDir dir;
    QWidget window;
    qint64 worstLateMs = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        auto* exporting = new cl::GridExport(context, &window, dir.filePath(u"cash.xlsx"_s));
        QEventLoop loop;
        QObject::connect(exporting, &QObject::destroyed, &loop, &QEventLoop::quit);
        QObject::connect(exporting, &cl::GridExport::finished, [&rows](qint64 written) { rows = written; });
        // The UI thread's pulse: a 10 ms timer and how late its ticks come.
        QTimer pulse;
        pulse.setTimerType(Qt::PreciseTimer);
        pulse.setInterval(10);
        QElapsedTimer sinceTick;
        QObject::connect(&pulse, &QTimer::timeout,
                         [&] { worstLateMs = qMax(worstLateMs, sinceTick.restart() - 10); });
        sinceTick.start();
        pulse.start();
        exporting->start(journal->query->all(), layout, kRows);
        loop.exec();
        pulse.stop();
    }
    if (!failure.isEmpty() || rows != kRows) state.SkipWithError(qPrintable(u"export failed: "_s + failure));
    state.counters["rows_per_s"] =
        benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["ui_late_max_ms"] = double(worstLateMs);
}

} // namespace

BENCHMARK_CAPTURE(exportToXlsx, sqlite, cl::Backend::Sqlite)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(exportToXlsx, postgres, cl::Backend::Postgres)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    cl::GuardedApplication app(argc, argv); // waits for the export workers at the end
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    journals().clear(); // connections close while the application still exists
    return 0;
}
