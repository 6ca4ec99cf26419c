// The report engine: a 1,000-line report written to PDF (pages per second), and what a print
// command costs before the preview shows its first page (template read, filled, laid out, page
// one drawn) for a settlement-like A4 form and an 80 mm receipt.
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

cl::ReportTemplate loadTemplate(const QString& fileName)
{
    auto loaded = cl::ReportTemplate::fromFile(QStringLiteral(CL_REPORT_TEMPLATES_DIR) + u'/' + fileName);
    if (!loaded) qFatal("%s", qPrintable(loaded.error().toString()));
    return std::move(loaded).value();
}

cl::ReportData saleData(int lines)
{
    cl::ReportData data;
    for (const QString& name : {u"companyname"_s, u"saleorder"_s, u"clientname"_s, u"saletype"_s, u"worker"_s,
                               u"saledate"_s, u"fact"_s, u"sm"_s})
        data.setVariable(name, u"澄岚汽车维修 "_s + name);
    cl::ReportRowSet set;
    set.columns = {u"序号"_s, u"货品名称"_s, u"规格型号"_s, u"单位"_s, u"单价"_s, u"数量"_s, u"金额"_s};
    for (int i = 1; i <= lines; ++i)
        set.rows.append({QString::number(i), u"全合成机油 5W-30 %1"_s.arg(i), u"SN 4L"_s, u"桶"_s,
                         u"268.00"_s, u"1.000"_s, u"268.00"_s});
    data.setRowSet(1, set);
    return data;
}

// A settlement form: four row sets of a typical repair (labour, parts, outside work, charges).
const QString kSettlementTemplate = uR"(<html><head><meta name="page" content="size=A4; margin=10mm">
<style>td, th { border: 0.6pt solid #444; padding: 3pt; } table { border-collapse: collapse; }</style></head>
<body><header><p align="center"><b>{{companyname}}</b> 结算单 {{entrustorder}}</p></header>
<p>客户：{{clientname}} 车牌：{{carcode}} 进厂：{{begindate}}</p>
<table width="100%"><thead><tr><th>维修项目</th><th>工时</th><th>金额</th></tr></thead>
{{#qry_frp1}}<tr><td>{{维修项目}}</td><td>{{工时}}</td><td>{{金额}}</td></tr>{{/qry_frp1}}</table>
<table width="100%"><thead><tr><th>配件</th><th>数量</th><th>金额</th></tr></thead>
{{#qry_frp2}}<tr><td>{{货品名称}}</td><td>{{数量}}</td><td>{{金额}}</td></tr>{{/qry_frp2}}</table>
<table width="100%">{{#qry_frp3}}<tr><td>{{外加工项目}}</td><td>{{金额}}</td></tr>{{/qry_frp3}}</table>
<table width="100%">{{#qry_frp4}}<tr><td>{{服务项目}}</td><td>{{金额}}</td></tr>{{/qry_frp4}}</table>
<p>应收：{{deal}} 实收：{{fact}}（{{dx_fact}}）{{sm}}</p>
<footer><p align="center">第 {{page}} 页 / 共 {{pages}} 页</p></footer></body></html>)"_s;

cl::ReportData settlementData()
{
    cl::ReportData data;
    for (const QString& name : {u"companyname"_s, u"entrustorder"_s, u"clientname"_s, u"carcode"_s,
                               u"begindate"_s, u"deal"_s, u"fact"_s, u"dx_fact"_s, u"sm"_s})
        data.setVariable(name, u"值 "_s + name);
    const QStringList first{u"维修项目"_s, u"货品名称"_s, u"外加工项目"_s, u"服务项目"_s};
    const int rows[] = {12, 25, 3, 4};
    for (int n = 1; n <= 4; ++n) {
        cl::ReportRowSet set{{first[n - 1], u"工时"_s, u"数量"_s, u"金额"_s}, {}};
        for (int i = 0; i < rows[n - 1]; ++i)
            set.rows.append({u"更换前刹车片 %1"_s.arg(i), u"1.5"_s, u"2"_s, u"180.00"_s});
        data.setRowSet(n, set);
    }
    return data;
}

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
    state.counters["pages"] =
        benchmark::Counter(static_cast<double>(pages) / static_cast<double>(state.iterations()));
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
}
BENCHMARK(writeThousandLinePdf)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the template text to the first page drawn on a preview-sized image.
void firstPageShown(benchmark::State& state, const cl::ReportTemplate& report, const cl::ReportData& data)
{
    QImage screen(900, 1270, QImage::Format_RGB32);
    for (auto _ : state) {
        auto loaded = cl::ReportTemplate::fromText(report.text());
        const cl::PreparedReport prepared = cl::prepareReport(loaded.value(), data);
        screen.fill(Qt::white);
        QPainter painter(&screen);
        prepared.paintPage(painter, 0, QRectF(0, 0, 900, 900 * prepared.pageSizeMm().height() / 210));
    }
}

void settlementFormShown(benchmark::State& state)
{
    firstPageShown(state, cl::ReportTemplate::fromText(kSettlementTemplate).value(), settlementData());
}
BENCHMARK(settlementFormShown)->Unit(benchmark::kMillisecond)->UseRealTime();

void receiptShown(benchmark::State& state)
{
    firstPageShown(state, loadTemplate(u"pos_sale.frf"_s), saleData(15));
}
BENCHMARK(receiptShown)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
