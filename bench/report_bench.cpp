// The report engine: a 1,000-line report written to PDF (pages per second), and what a print
// command costs before the preview shows its first page (template read, filled, laid out, page
// one drawn) for the A4 settlement form and its 80 mm receipt.
// Run: QT_QPA_PLATFORM=offscreen build-ci/bench/report_bench
#include "main/core/printing/report_renderer.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Reads a template from the folder named by CL_REPORT_TEMPLATES_DIR at build time. A failed read
// ends the whole run through qFatal with the error's text, because no benchmark in this file can
// run without its template.
cl::ReportTemplate loadTemplate(const QString& fileName)
{
    auto loaded = cl::ReportTemplate::fromFile(QStringLiteral(CL_REPORT_TEMPLATES_DIR) + u'/' + fileName);
    if (!loaded) qFatal("%s", qPrintable(loaded.error().toString()));
    return std::move(loaded).value();
}

// Builds the data of a sale form: eight header variables, each a fixed prefix followed by its own
// name, and one row set of identical goods rows whose first column counts from 1, so
// saleData(1000) numbers them "1" to "1000".
cl::ReportData saleData(int lines)
{
    cl::ReportData data;
    for (const QString& name : {u"companyname"_s, u"saleorder"_s, u"clientname"_s, u"saletype"_s, u"worker"_s,
                                u"saledate"_s, u"fact"_s, u"sm"_s})
        data.setVariable(name, u"澄岚汽车维修 "_s + name);
    cl::ReportRowSet set;
    set.columns = {u"序号"_s, u"货品名称"_s, u"规格型号"_s, u"单位"_s, u"单价"_s, u"数量"_s, u"金额"_s};
    // The bound is inclusive, so `lines` rows are appended; with 0 the set keeps its columns and
    // has no rows.
    for (int i = 1; i <= lines; ++i)
        set.rows.append({QString::number(i), u"全合成机油 5W-30 %1"_s.arg(i), u"SN 4L"_s, u"桶"_s,
                         u"268.00"_s, u"1.000"_s, u"268.00"_s});
    // The sale rows go under number 1; settlementData below fills numbers 1 to 4.
    data.setRowSet(1, set);
    return data;
}

// A settlement of a typical repair: labour, parts, outside work and other charges, each row set
// carrying every column the settlement forms read.
cl::ReportData settlementData()
{
    cl::ReportData data;
    for (const QString& name : {u"companyname"_s, u"entrustorder"_s, u"clientname"_s, u"carcode"_s,
                                u"cartype"_s, u"carband"_s, u"chassiscode"_s, u"color"_s, u"tel"_s,
                                u"begindate"_s, u"nowmil"_s, u"maintaintype"_s, u"sendpeople"_s, u"sm"_s})
        data.setVariable(name, u"澄岚 "_s + name);
    for (const QString& money : {u"deal"_s, u"fact"_s, u"managementcost"_s, u"sumgoodsmoney"_s,
                                 u"sumitemmoney"_s, u"sumotherservermoney"_s, u"sumoutitemmoney"_s})
        data.setVariable(money, u"1,900.00"_s);
    data.setVariable(u"dx_fact"_s, u"壹仟玖佰元整"_s);
    // All four row sets share this one column list, so every set carries every column whichever
    // set a form reads it from.
    const QStringList columns{u"项目名称"_s, u"项目类型"_s, u"维修人员"_s, u"部门工组"_s, u"计价方式"_s,
                              u"维修金额"_s, u"结算性质"_s, u"完工时间"_s, u"货品编号"_s, u"货品名称"_s,
                              u"规格"_s,     u"品牌"_s,     u"单位"_s,     u"单价"_s,     u"数量"_s,
                              u"金额"_s,     u"名称"_s,     u"价格"_s,     u"日期"_s};
    // Row counts of sets 1 to 4 in order, read as rows[n - 1] because the sets are numbered from
    // 1: set 2 gets 25 rows, set 3 gets 3.
    const int rows[] = {12, 25, 3, 4};
    for (int n = 1; n <= 4; ++n) {
        cl::ReportRowSet set{columns, {}};
        for (int i = 0; i < rows[n - 1]; ++i) {
            QStringList row;
            // Each cell is its column name followed by the row index counted from 0, so the fourth
            // row of any set has cells ending in "3".
            for (const QString& column : columns)
                row << column + QString::number(i);
            set.rows.append(row);
        }
        data.setRowSet(n, set);
    }
    return data;
}

// Template loading and data building stay outside the timed loop; each iteration prepares the
// 1,000-line report anew and writes it to the same file name in a temporary folder, replacing the
// previous round's file.
void writeThousandLinePdf(benchmark::State& state)
{
    const cl::ReportTemplate sale = loadTemplate(u"sale.frf"_s);
    const cl::ReportData data = saleData(1000);
    QTemporaryDir dir;
    qint64 pages = 0;
    for (auto _ : state) {
        const cl::PreparedReport report = cl::prepareReport(sale, data);
        if (report.writePdf(dir.filePath(u"sale.pdf"_s))) state.SkipWithError("PDF not written");
        pages += report.pageCount();
    }
    // "pages" is the average page count per iteration; "pages/s" hands the library the total and
    // kIsRate makes it divide by the elapsed time.
    state.counters["pages"] =
        benchmark::Counter(static_cast<double>(pages) / static_cast<double>(state.iterations()));
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
}
// UseRealTime makes both the timing and the pages/s rate use wall-clock time.
BENCHMARK(writeThousandLinePdf)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the template text to the first page drawn on a preview-sized image.
void firstPageShown(benchmark::State& state, const cl::ReportTemplate& report, const cl::ReportData& data)
{
    // One image serves every iteration; the white fill below clears the previous round's page.
    QImage screen(900, 1270, QImage::Format_RGB32);
    for (auto _ : state) {
        // Parsing the template's text again in each round puts the template read inside the timed
        // loop, while the file itself was read once before the loop began.
        auto loaded = cl::ReportTemplate::fromText(report.text());
        const cl::PreparedReport prepared = cl::prepareReport(loaded.value(), data);
        screen.fill(Qt::white);
        // The painter lives only for this iteration, so its painting on the image ends before the
        // next round fills it.
        QPainter painter(&screen);
        // Page 0 is drawn into a rectangle 900 pixels wide whose height scales with the page
        // height over 210 mm: an A4 page of 297 mm gives 900 × 297 / 210 ≈ 1272.9 pixels.
        prepared.paintPage(painter, 0, QRectF(0, 0, 900, 900 * prepared.pageSizeMm().height() / 210));
    }
}

void settlementFormShown(benchmark::State& state)
{
    // Template and data are built as arguments before firstPageShown enters its loop, so neither
    // is timed.
    firstPageShown(state, loadTemplate(u"balance.frf"_s), settlementData());
}
BENCHMARK(settlementFormShown)->Unit(benchmark::kMillisecond)->UseRealTime();

void receiptShown(benchmark::State& state)
{
    // The same settlement data as the A4 form, drawn through the receipt template.
    firstPageShown(state, loadTemplate(u"Pos_balance.frf"_s), settlementData());
}
BENCHMARK(receiptShown)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Unless QT_QPA_PLATFORM is already set, the offscreen platform is chosen so the run needs no
// display; the QGuiApplication exists before any benchmark paints text onto an image.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
