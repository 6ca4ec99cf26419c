#include "main/core/printing/report_renderer.h"
#include "tests/core/printing/report_fixture.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace cl {
namespace {

using test::pdfPages;
using test::saleData;
using test::samplesDir;
using test::sampleTemplate;
using test::squeezed;

QImage pageImage(const PreparedReport& report, int index)
{
    const QSizeF mm = report.pageSizeMm();
    QImage image(qRound(mm.width() * 4), qRound(mm.height() * 4), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    report.paintPage(painter, index, QRectF(QPointF(0, 0), QSizeF(image.size())));
    return image;
}

TEST(ReportOutput, SampleFormsCarryTheirValuesAndRowsIntoThePdf)
{
    ReportData certificate;
    const QStringList certificateValues{u"澄岚汽车维修有限公司"_s,
                                        u"王五"_s,
                                        u"赵六"_s,
                                        u"浙A12345"_s,
                                        u"大众"_s,
                                        u"DAH20240315-001"_s,
                                        u"大修"_s,
                                        u"2024-03-01"_s,
                                        u"2024-03-15"_s,
                                        u"FP0012345"_s,
                                        u"5000"_s,
                                        u"90"_s,
                                        u"123456"_s,
                                        u"LSVAB123456789012"_s,
                                        u"EA888123"_s,
                                        u"帕萨特"_s};
    const QStringList certificateNames{u"companyname"_s, u"clientname"_s,   u"sendpeople"_s,   u"carcode"_s,
                                       u"carband"_s,     u"entrustorder"_s, u"maintaintype"_s, u"begindate"_s,
                                       u"enddate"_s,     u"fph"_s,          u"gl"_s,           u"ts"_s,
                                       u"nowmil"_s,      u"chassiscode"_s,  u"enginecode"_s,   u"cartype"_s};
    for (int i = 0; i < certificateNames.size(); ++i)
        certificate.setVariable(certificateNames[i], certificateValues[i]);

    const QStringList saleValues{u"澄岚汽车维修有限公司"_s,
                                 u"XSD20240315-007"_s,
                                 u"张三丰"_s,
                                 u"零售"_s,
                                 u"李四"_s,
                                 u"2024-03-15"_s,
                                 u"1,280.50"_s,
                                 u"客户欠款:20.00元"_s,
                                 u"货品0001"_s,
                                 u"货品0003"_s,
                                 u"12.50"_s,
                                 u"25.00"_s};
    // The employee list as its grid hands it over.
    ReportData employees;
    employees.setVariable(u"companyname"_s, u"澄岚汽车维修有限公司"_s);
    employees.setRowSet(1, {{u"员工编号"_s, u"员工姓名"_s, u"性别"_s, u"身份证号"_s, u"职务"_s, u"部门"_s,
                             u"固定电话"_s, u"移动电话"_s, u"权限组"_s, u"状态"_s},
                            {{u"WK888"_s, u"管理员"_s, u""_s, u""_s, u""_s, u"系统管理"_s, u""_s, u""_s,
                              u"管理员"_s, u"正常"_s},
                             {u"W002"_s, u"李四"_s, u"男"_s, u"330100199001011234"_s, u"技师"_s, u"维修部"_s,
                              u""_s, u"13800000000"_s, u"技师组"_s, u"正常"_s}}});
    const QStringList employeeValues{u"员工信息表"_s, u"WK888"_s,       u"系统管理"_s, u"W002"_s,
                                     u"李四"_s,       u"13800000000"_s, u"技师组"_s};
    const struct {
        QString templateName;
        ReportData data;
        QStringList values;
    } cases[] = {
        {u"worker.frf"_s, employees, employeeValues},
        {u"qualified_td.frf"_s, certificate, certificateValues},
        {u"sale.frf"_s, saleData(3), saleValues + QStringList{u"型号-2"_s, u"第1页/共1页"_s}},
        {u"pos_sale.frf"_s, saleData(3), saleValues},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateName.toStdString());
        const PreparedReport report = prepareReport(sampleTemplate(c.templateName), c.data);
        EXPECT_TRUE(report.missingNames().isEmpty()) << report.missingNames().join(u',').toStdString();
        const QString pdfName = QString(c.templateName).replace(u".frf"_s, u".pdf"_s);
        const QStringList pages = pdfPages(report, pdfName);
        ASSERT_EQ(pages.size(), 1);
        const QString text = squeezed(pages.first());
        for (const QString& value : c.values)
            EXPECT_TRUE(text.contains(squeezed(value))) << value.toStdString();
        // Chinese text is embedded: every font of the file is a subset stored inside it.
        const QStringList fonts =
            test::popplerTool(u"pdffonts"_s, pdfName).split(u'\n', Qt::SkipEmptyParts).mid(2);
        ASSERT_FALSE(fonts.isEmpty());
        for (const QString& font : fonts)
            EXPECT_TRUE(font.contains(u" yes "_s)) << font.toStdString();
    }
}

TEST(ReportOutput, ALongReportRepeatsHeaderAndPageNumbersOnEveryPage)
{
    const PreparedReport report = prepareReport(sampleTemplate(u"sale.frf"_s), saleData(1000));
    ASSERT_GT(report.pageCount(), 10);
    const QStringList pages = pdfPages(report, u"sale_1000_lines.pdf"_s);
    ASSERT_EQ(pages.size(), report.pageCount());
    QString all;
    for (int i = 0; i < pages.size(); ++i) {
        const QString page = squeezed(pages[i]);
        SCOPED_TRACE(i + 1);
        EXPECT_TRUE(page.contains(u"第%1页/共%2页"_s.arg(i + 1).arg(pages.size())));
        EXPECT_TRUE(page.contains(u"货品名称规格型号"_s)); // the table's heading row
        EXPECT_TRUE(page.contains(u"澄岚汽车维修有限公司"_s));
        all += page;
    }
    for (int line = 1; line <= 1000; ++line) {
        const QString name = u"货品%1"_s.arg(line, 4, 10, QChar(u'0'));
        ASSERT_EQ(all.count(name), 1) << name.toStdString();
    }
    EXPECT_TRUE(pages.last().contains(u"1,280.50"_s));
}

TEST(ReportOutput, AReceiptIsOnePageEightyMillimetresWideAsLongAsItsContent)
{
    const ReportTemplate receipt = sampleTemplate(u"pos_sale.frf"_s);
    const PreparedReport short_ = prepareReport(receipt, saleData(2));
    const PreparedReport long_ = prepareReport(receipt, saleData(40));
    EXPECT_EQ(short_.pageCount(), 1);
    EXPECT_EQ(long_.pageCount(), 1);
    EXPECT_DOUBLE_EQ(short_.pageSizeMm().width(), 80);
    EXPECT_GT(short_.pageSizeMm().height(), 40);
    EXPECT_LT(short_.pageSizeMm().height(), 150);
    // 38 more lines of two rows each add length, nothing else changes.
    EXPECT_GT(long_.pageSizeMm().height(), short_.pageSizeMm().height() + 38 * 2 * 2.5);

    const QStringList pages = pdfPages(long_, u"pos_sale_40_lines.pdf"_s);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(squeezed(pages.first()).contains(u"货品0040"_s));
    // pdfinfo gives the page in points: 80 mm is 226.77 pt.
    const auto size = QRegularExpression(u"Page size:\\s+([\\d.]+) x ([\\d.]+) pts"_s)
                          .match(test::popplerTool(u"pdfinfo"_s, u"pos_sale_40_lines.pdf"_s));
    ASSERT_TRUE(size.hasMatch());
    EXPECT_NEAR(size.captured(1).toDouble(), 226.77, 0.5); // pdfinfo rounds
    EXPECT_NEAR(size.captured(2).toDouble(), long_.pageSizeMm().height() * 72 / 25.4, 0.5);

    // The last line ends near the bottom of the page: no wasted paper below it.
    const QImage image = pageImage(long_, 0);
    int lastInked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) lastInked = y;
    EXPECT_GT(lastInked, image.height() - 4 * 12); // within 12 mm of the end (the margin and a line)
}

TEST(ReportOutput, ASavedReportLoadsAndPaintsTheSamePages)
{
    const PreparedReport report = prepareReport(sampleTemplate(u"sale.frf"_s), saleData(60));
    ASSERT_GT(report.pageCount(), 1);
    const QString path = samplesDir() + u"/sale_60_lines.clr"_s;
    ASSERT_FALSE(report.save(path).has_value());
    const auto loaded = PreparedReport::load(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error().toString().toStdString();
    ASSERT_EQ(loaded.value().pageCount(), report.pageCount());
    EXPECT_EQ(loaded.value().pageSizeMm(), report.pageSizeMm());
    for (int i = 0; i < report.pageCount(); ++i)
        EXPECT_EQ(pageImage(loaded.value(), i), pageImage(report, i)) << i;
    // A page that is not there draws nothing.
    EXPECT_EQ(pageImage(report, report.pageCount()).pixel(10, 10), QColor(Qt::white).rgb());
}

TEST(ReportOutput, DamagedOrForeignReportFilesAreRefused)
{
    QFile good(samplesDir() + u"/sale_60_lines.clr"_s);
    const PreparedReport report = prepareReport(sampleTemplate(u"sale.frf"_s), saleData(2));
    ASSERT_FALSE(report.save(good.fileName()).has_value());
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray saved = good.readAll();

    const struct {
        QByteArray content;
        QString reason;
    } cases[] = {
        {saved.left(saved.size() / 2), u"损坏"_s},
        {QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11), u"损坏"_s},
        {QByteArray(), u"损坏"_s},
        {"[1, 2, 3]", u"损坏"_s},
        {R"({"format":"something-else","version":1})", u"不是本软件"_s},
        {QByteArray(saved).replace(R"("version":1)", R"("version":99)"), u"版本 99"_s},
        {QByteArray(saved).replace(R"("body":)", R"("text":)"), u"缺少 body"_s},
        {QByteArray(saved).replace("size=A5", "size=B7"), u"B7"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason.toStdString());
        QFile file(samplesDir() + u"/damaged.clr"_s);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        const auto loaded = PreparedReport::load(file.fileName());
        ASSERT_FALSE(loaded.ok());
        EXPECT_TRUE(loaded.error().reason.contains(c.reason)) << loaded.error().reason.toStdString();
    }
    EXPECT_FALSE(PreparedReport::load(samplesDir() + u"/no-such.clr"_s).ok());
}

} // namespace
} // namespace cl
