#include "tests/core/printing/report_fixture.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace cl::test {

ReportData saleData(int lines)
{
    ReportData data;
    data.setVariable(u"companyname"_s, u"澄岚汽车维修有限公司"_s);
    data.setVariable(u"saleorder"_s, u"XSD20240315-007"_s);
    data.setVariable(u"clientname"_s, u"张三丰"_s);
    data.setVariable(u"saletype"_s, u"零售"_s);
    data.setVariable(u"worker"_s, u"李四"_s);
    data.setVariable(u"saledate"_s, u"2024-03-15"_s);
    data.setVariable(u"fact"_s, u"1,280.50"_s);
    data.setVariable(u"sm"_s, u"客户欠款:20.00元"_s);
    ReportRowSet set;
    set.columns = {u"序号"_s, u"货品名称"_s, u"规格型号"_s, u"单位"_s, u"单价"_s, u"数量"_s, u"金额"_s};
    for (int i = 1; i <= lines; ++i)
        set.rows.append({QString::number(i), u"货品%1"_s.arg(i, 4, 10, QChar(u'0')), u"型号-%1"_s.arg(i),
                         u"个"_s, u"12.50"_s, u"2.000"_s, u"25.00"_s});
    data.setRowSet(1, set);
    return data;
}

ReportTemplate sampleTemplate(const QString& fileName)
{
    auto loaded = ReportTemplate::fromFile(QStringLiteral(CL_REPORT_TEMPLATES_DIR) + u'/' + fileName);
    if (!loaded) ADD_FAILURE() << fileName.toStdString() << ": " << loaded.error().toString().toStdString();
    return std::move(loaded).value();
}

QString samplesDir()
{
    const QString dir = QStringLiteral(CL_REPORT_SAMPLES_DIR);
    QDir().mkpath(dir);
    return dir;
}

QString popplerTool(const QString& tool, const QString& fileName)
{
    QProcess process;
    QStringList args{samplesDir() + u'/' + fileName};
    if (tool == u"pdftotext") args = QStringList{u"-layout"_s} + args + QStringList{u"-"_s};
    process.start(tool, args);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString() << " failed on " << fileName.toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList pdfPages(const PreparedReport& report, const QString& fileName)
{
    const auto error = report.writePdf(samplesDir() + u'/' + fileName, fileName);
    if (error) {
        ADD_FAILURE() << error->toString().toStdString();
        return {};
    }
    QStringList pages = popplerTool(u"pdftotext"_s, fileName).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// Collapses the layout's spacing so that texts can be searched for as written. Qt's PDF writer
// maps a glyph shared by an ideograph and a radical back to the radical (车 reads as ⻋); the
// Kangxi radicals fold back under NFKC, the simplified ones of the supplement by this table.
QString squeezed(QString text)
{
    text.replace(u'⼾', u'户'); // NFKC would give the traditional 戶
    text = text.normalized(QString::NormalizationForm_KC);
    const QString radicals = u"⻋⻚⻓⻔⻅⻉⻜⻢⻥⻦⻮⻆⻘"_s;
    const QString ideographs = u"车页长门见贝飞马鱼鸟齐角青"_s;
    for (qsizetype i = 0; i < radicals.size(); ++i)
        text.replace(radicals[i], ideographs[i]);
    return text.remove(QRegularExpression(u"\\s+"_s));
}

} // namespace cl::test
