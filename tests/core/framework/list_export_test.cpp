/*
 * Exports the cash journal view with exportList to CSV and to an xlsx workbook in a temporary
 * directory. Both use one layout of three columns, with 金额 at three decimals, a count under 流水单号
 * and a sum under 金额. The seeded rows cover quoting, a leading formula sign, an embedded newline
 * and a voided row that is left out.
 */
#include "main/core/framework/export/list_export.h"
#include "main/core/framework/grid/list_query.h"
#include "tests/core/framework/form_fixture.h"
#include "tests/core/framework/zip_member.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The cash journal's remark, amount (three decimals) and document number, counted and summed.
class ListExportTest : public cl::test::FormDatabaseTest {
protected:
    void SetUp() override
    {
        FormDatabaseTest::SetUp();
        if (IsSkipped()) return;
        // A quote, an apostrophe and a comma in one text test CSV quoting.
        addCash(u"C1"_s, u"12.35"_s, u"O'Brien's car, \"big\""_s);
        // A text starting with = must not turn into a formula.
        addCash(u"C2"_s, u"0.1"_s, u"=HYPERLINK(\"x\")"_s);
        addCash(u"C3"_s, u"-0.2"_s, u"轮胎\n两条"_s);
        // This row is voided and not exported, so the count is 3 and the sum is 12.35 + 0.1 - 0.2
        // = 12.25.
        addCash(u"C4"_s, u"100"_s, u"voided"_s, true);
        layout.columns = {u"备注"_s, u"金额"_s, u"流水单号"_s};
        layout.formats.insert(u"金额"_s, {cl::CellKind::Decimal, 3});
        layout.countColumn = u"流水单号"_s;
        layout.sumColumns = {u"金额"_s};
    }
    qint64 exportTo(const QString& name, cl::ExportFormat format)
    {
        layout.format = format;
        const cl::ListQuery query(db(), *catalog, u"CashWater_st"_s, u"CashWaterid"_s);
        // A chunk size of 2 spreads the three rows over two chunks; the return value is the number
        // of rows exported.
        return cl::exportList(db(), query.all(), layout, dir.filePath(name), {}, 2); // two rows a chunk
    }

    cl::ExportLayout layout;
    QTemporaryDir dir;
};

TEST_P(ListExportTest, CsvHoldsCaptionsTheGridsTextsAndTheFooter)
{
    EXPECT_EQ(exportTo(u"cash.csv"_s, cl::ExportFormat::Csv), 3);
    QFile file(dir.filePath(u"cash.csv"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")); // spreadsheets read the Chinese captions as UTF-8
    // Texts with quotes, commas or newlines are quoted with doubled inner quotes, and the formula
    // gets a leading apostrophe. The footer puts the sum under 金额 and the count under 流水单号.
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)),
              u"备注,金额,流水单号\r\n"
              u"\"轮胎\n两条\",-0.200,\r\n"
              u"\"'=HYPERLINK(\"\"x\"\")\",0.100,\r\n" // a formula stays a text
              u"\"O'Brien's car, \"\"big\"\"\",12.350,\r\n"
              u",12.250,记录数：3\r\n"_s);
    // No .part file is left beside the finished export.
    EXPECT_FALSE(QFile::exists(dir.filePath(u"cash.csv.part"_s)));
}

TEST_P(ListExportTest, WorkbookWritesNumbersWithTheColumnsDecimalsAndAFooterRow)
{
    EXPECT_EQ(exportTo(u"cash.xlsx"_s, cl::ExportFormat::Xlsx), 3);
    const QString path = dir.filePath(u"cash.xlsx"_s);
    const QString sheet = QString::fromUtf8(cl::test::readZipMember(path, "xl/worksheets/sheet1.xml"));
    ASSERT_FALSE(sheet.isEmpty());
    EXPECT_EQ(sheet.count(u"<row "_s), 5); // captions, three rows, the footer
    // Numbers are stored plainly, and the three decimals come from the number format in
    // styles.xml.
    for (const QString& value : {u"<v>12.35</v>"_s, u"<v>0.1</v>"_s, u"<v>-0.2</v>"_s, u"<v>12.25</v>"_s})
        EXPECT_TRUE(sheet.contains(value)) << value.toStdString();
    EXPECT_TRUE(sheet.contains(u"记录数：3"_s));
    EXPECT_TRUE(sheet.contains(u"=HYPERLINK"_s)); // as a text cell: no <f> formula
    EXPECT_FALSE(sheet.contains(u"<f>"_s));
    const QString styles = QString::fromUtf8(cl::test::readZipMember(path, "xl/styles.xml"));
    EXPECT_TRUE(styles.contains(u"formatCode=\"0.000\""_s));
}

CL_INSTANTIATE_FOR_BACKENDS(ListExportTest);

} // namespace
