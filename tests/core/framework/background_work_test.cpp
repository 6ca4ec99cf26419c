// Lists, exports and reports work on a worker with a connection of its own: the window's own
// connection is not used for them, the outcome comes back later, and a superseded or cancelled
// job delivers nothing.
#include "main/core/framework/export/grid_excel_command.h"
#include "main/core/framework/grid/list_footer.h"
#include "main/core/framework/grid/list_grid.h"
#include "main/core/framework/grid/list_query.h"
#include "main/core/framework/grid/paged_list_model.h"
#include "main/core/framework/report_window.h"
#include "main/core/schema/reference_data.h"
#include "main/core/services/current_operator.h"
#include "main/program/standard_form_context.h"
#include "tests/core/framework/form_fixture.h"
#include "tests/core/framework/zip_member.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

using namespace Qt::StringLiterals;

namespace {

// The cash journal's grid: hidden id, count under 流水单号, sum of 金额.
cl::GridLayout cashLayout()
{
    cl::GridLayout layout;
    layout.idColumn = u"CashWaterid"_s;
    layout.countColumn = u"流水单号"_s;
    layout.sumColumns = {u"金额"_s};
    return layout;
}

constexpr int kWait = 60000; // ms; a bound for a stuck worker, not a pause

// A report over the cash journal whose remark filter the test sets before each run.
class FilteredCashReport : public cl::ReportWindow {
public:
    explicit FilteredCashReport(cl::FormContext context)
        : ReportWindow(context)
        , query_(*context.db, *context.catalog, u"CashWater_st"_s, u"CashWaterid"_s)
    {}
    QString remark;
    cl::ListStatement given; // runs instead when set

protected:
    cl::ListStatement reportStatement(const QDate&, const QDate&) const override
    {
        if (!given.isEmpty()) return given;
        return remark.isEmpty() ? query_.all() : query_.search(u"备注"_s, remark);
    }
    cl::GridLayout reportGridLayout() const override { return cashLayout(); }

private:
    cl::ListQuery query_;
};

class BackgroundWorkTest : public cl::test::FormWindowTest {
protected:
    void SetUp() override
    {
        FormWindowTest::SetUp();
        if (IsSkipped()) return;
        context.tell = [this](const QString& headline, const QString& detail, QWidget*) {
            messages << headline + u": "_s + detail;
        };
        context.askExcelFileName = [this](QWidget*) { return dir.filePath(u"cash"_s); };
    }
    void TearDown() override
    {
        QThreadPool::globalInstance()->waitForDone(); // no worker outlives its database
        FormWindowTest::TearDown();
    }
    // 12,000 rows in list order by 流水单号 (newest first) with many equal values: 8,000 rows "B"
    // (ids ...4001 to ...12000), then 4,000 rows "A". The chunks of an export (5,000 rows) end
    // inside both runs of equal values. Each row's remark is its id.
    void addRowsWithEqualKeys()
    {
        generateCash(12000);
        db().execute(u"UPDATE CashWater SET remark = CashWaterid, "
                     u"OriginalOrder = CASE WHEN CashWaterid > 'C10004000' THEN 'B' ELSE 'A' END"_s);
    }
    // A grid over the cash journal ordered by its document number, shown in `host`.
    cl::ListGrid* openGrid(QWidget& host, const cl::ListStatement& statement)
    {
        auto* grid = new cl::ListGrid(db(), &host);
        grid->setGridLayout(cashLayout());
        grid->open(statement);
        return grid;
    }
    cl::ListQuery byDocumentNumber()
    {
        return cl::ListQuery(db(), *catalog, u"CashWater_st"_s, u"CashWaterid"_s, u"流水单号"_s);
    }
    QString exported() const { return dir.filePath(u"cash.xlsx"_s); }

    QTemporaryDir dir;
};

TEST_P(BackgroundWorkTest, ExportWritesEveryRowInListOrderAcrossChunkBorders)
{
    addRowsWithEqualKeys();
    QWidget host;
    cl::ListGrid* grid = openGrid(host, byDocumentNumber().all());
    cl::GridExport* exporting = cl::runGridExcelCommand(context, *grid, &host);
    ASSERT_NE(exporting, nullptr);
    QSignalSpy progressed(exporting, &cl::GridExport::progressed);
    QSignalSpy finished(exporting, &cl::GridExport::finished);
    EXPECT_FALSE(QFile::exists(exported())); // the window goes on; the file comes later

    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, kWait))
        << messages.join(u'\n').toStdString() << " progress signals: " << progressed.size();
    EXPECT_EQ(finished.first().first().toLongLong(), 12000);
    QList<qint64> counts;
    for (const QList<QVariant>& signal : progressed)
        counts << signal.first().toLongLong();
    EXPECT_EQ(counts, (QList<qint64>{5000, 10000, 12000}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(exported() + u".part"_s));

    const QString sheet = QString::fromUtf8(cl::test::readZipMember(exported(), "xl/worksheets/sheet1.xml"));
    EXPECT_EQ(sheet.count(u"<row "_s), 12002); // the header, every row and the footer
    QStringList remarks;
    static const QRegularExpression id(u"C1\\d{7}"_s);
    for (auto match = id.globalMatch(sheet); match.hasNext();)
        remarks << match.next().captured();
    QStringList expected;
    for (int i = 12000; i >= 1; --i) // "B" then "A", each newest id first
        expected << u"C%1"_s.arg(10000000 + i);
    EXPECT_EQ(remarks, expected); // none lost or repeated at the chunk borders
}

TEST_P(BackgroundWorkTest, CancelledExportLeavesNoFileAndReportsNothing)
{
    addRowsWithEqualKeys();
    QWidget host;
    cl::ListGrid* grid = openGrid(host, byDocumentNumber().all());
    cl::GridExport* exporting = cl::runGridExcelCommand(context, *grid, &host);
    ASSERT_NE(exporting, nullptr);
    QSignalSpy finished(exporting, &cl::GridExport::finished);
    QSignalSpy cancelled(exporting, &cl::GridExport::cancelled);
    auto* progress = host.findChild<QProgressDialog*>(u"excelProgress"_s);
    ASSERT_NE(progress, nullptr);
    auto* cancel = progress->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), u"取消"_s);
    cancel->click(); // long before 12,000 rows are written

    ASSERT_TRUE(QTest::qWaitFor([&] { return !cancelled.isEmpty(); }, kWait));
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(exported()));
    EXPECT_FALSE(QFile::exists(exported() + u".part"_s));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(host.findChild<QProgressDialog*>(u"excelProgress"_s), nullptr);
}

// A view made on the window's connection only: the worker's own connection cannot see it, so
// the footer's worker fails while the grid's rows show. Had the window's connection been used
// for the footer, the count would be there.
TEST_P(BackgroundWorkTest, FooterFailureOfTheWorkerIsReportedNotRetriedOnTheWindowsConnection)
{
    addCash(u"C1"_s, u"1.50"_s);
    addCash(u"C2"_s, u"2.50"_s);
    db().execute(u"CREATE TEMP VIEW cash_here AS SELECT * FROM CashWater_st"_s);
    QWidget host;
    auto* grid = new cl::ListGrid(db(), &host);
    QSignalSpy failed(grid, &cl::ListGrid::failed);
    grid->setGridLayout(cashLayout());
    grid->open({u"SELECT * FROM cash_here"_s, {}, {}, {}});
    EXPECT_EQ(grid->model()->rowCount(), 2);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !failed.isEmpty(); }, kWait));
    EXPECT_EQ(failed.first().first().toString(), u"读取数据失败!"_s);
    EXPECT_TRUE(failed.first().at(1).toString().contains(u"cash_here"_s, Qt::CaseInsensitive))
        << failed.first().at(1).toString().toStdString();
    EXPECT_FALSE(grid->totalsPending());
    const int countColumn = grid->model()->columnIndex(u"流水单号"_s);
    EXPECT_EQ(grid->footer()->textOf(countColumn), u"记录数：?"_s);
    EXPECT_EQ(grid->footer()->textOf(grid->model()->columnIndex(u"金额"_s)), QString());
    grid->ensureTotals(); // nothing is due any more
    EXPECT_EQ(grid->footer()->textOf(countColumn), u"记录数：?"_s);
    EXPECT_EQ(failed.size(), 1);
}

TEST_P(BackgroundWorkTest, ReportShowsOnlyTheResultOfItsLatestRun)
{
    addCash(u"C1"_s, u"12.35"_s, u"O'Brien's car"_s);
    addCash(u"C2"_s, u"0.10"_s, u"tyres"_s);
    addCash(u"C3"_s, u"0.20"_s, u"o'brien again"_s);
    FilteredCashReport report(context);
    report.show();
    auto* find = report.findChild<QPushButton*>(u"btn_search"_s);
    QSignalSpy shown(report.grid()->model(), &QAbstractItemModel::modelReset);

    report.remark = u"tyres"_s;
    report.runQuery();
    EXPECT_TRUE(report.isQueryRunning());
    EXPECT_FALSE(find->isEnabled());
    EXPECT_EQ(report.statusBar()->currentMessage(), u"正在查询…"_s);
    EXPECT_EQ(report.grid()->model()->rowCount(), 0); // nothing read on the window's connection

    report.remark = u"brien"_s;
    report.runQuery(); // supersedes the first run
    ASSERT_TRUE(QTest::qWaitFor([&] { return !report.isQueryRunning(); }, kWait));
    QThreadPool::globalInstance()->waitForDone(); // the first run's outcome is queued by now
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(report.grid()->model()->rowCount(), 2);
    EXPECT_EQ(report.grid()->footer()->textOf(report.grid()->model()->columnIndex(u"金额"_s)), u"12.55"_s);
    EXPECT_EQ(report.grid()->footer()->textOf(report.grid()->model()->columnIndex(u"流水单号"_s)),
              u"记录数：2"_s);
    EXPECT_TRUE(find->isEnabled());
    EXPECT_TRUE(report.statusBar()->currentMessage().isEmpty());

    // Closing the window drops a run that is still going.
    report.remark.clear();
    report.runQuery();
    report.close();
    EXPECT_FALSE(report.isQueryRunning());
    EXPECT_TRUE(find->isEnabled());
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(report.grid()->model()->rowCount(), 2);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

// As with the footer: a view only the window's connection sees makes the worker fail.
TEST_P(BackgroundWorkTest, ReportFailureIsToldAndTheQueryCanRunAgain)
{
    addCash(u"C1"_s, u"1"_s, u"x"_s);
    db().execute(u"CREATE TEMP VIEW cash_here AS SELECT * FROM CashWater_st"_s);
    FilteredCashReport report(context);
    report.show();
    report.given = {u"SELECT * FROM cash_here"_s, {}, {}, {}};
    report.runQuery();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !report.isQueryRunning(); }, kWait));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(u"查询失败!: "_s)) << messages.first().toStdString();
    EXPECT_TRUE(messages.first().contains(u"cash_here"_s, Qt::CaseInsensitive))
        << messages.first().toStdString();
    EXPECT_EQ(report.grid()->model()->rowCount(), 0);
    EXPECT_TRUE(report.findChild<QPushButton*>(u"btn_search"_s)->isEnabled());

    report.given = {};
    report.runQuery();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !report.isQueryRunning(); }, kWait));
    EXPECT_EQ(report.grid()->model()->rowCount(), 1);
    EXPECT_EQ(messages.size(), 1);
}

CL_INSTANTIATE_FOR_BACKENDS(BackgroundWorkTest);

} // namespace
