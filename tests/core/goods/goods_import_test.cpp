/*
 * Checks the goods import from Excel at three levels. readWorkbookSheet turns an .xls or .xlsx
 * file into text rows plus merged ranges. previewImport uses a heading mapping to split those rows
 * into accepted, repeated and rejected rows. importGoodsLibrary, or the Tfrm_exceltogrid window,
 * writes the accepted rows into goods_py. Workbooks are made in temporary directories by the test
 * writers, and some are cut short, emptied or rewritten with libzip to reach the reader's error
 * paths; the database tests run once per backend, and the window tests read results from the
 * messages the fixture's context collects.
 */
#include "main/core/goods/import/goods_import.h"
#include "main/core/goods/import/sheet_reading.h"
#include "main/core/goods/import/tfrm_exceltogrid.h"
#include "main/core/services/rights_check.h"
#include "tests/core/goods/goods_fixture.h"
#include "tests/support/workbook_writer.h"

#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThreadPool>
#include <zip.h>

using namespace Qt::StringLiterals;

namespace {

using cl::ImportField;
using cl::test::WorkbookRows;

// Heading row shared by most workbooks here. mappingFromHeadings finds fields by these texts, so
// the area heading in the sixth column shows as column F in the window's mapping box.
const QVariantList kHeadings{u"货品编号"_s, u"货品名称"_s, u"规格"_s, u"品牌"_s, u"单位"_s, u"产地"_s};

// Returns the SheetError message for path, or an empty string when the file reads; any other
// exception escapes into the test.
QString sheetError(const QString& path)
{
    try {
        cl::readWorkbookSheet(path);
    } catch (const cl::SheetError& e) {
        return e.message();
    }
    return {};
}

TEST(WorkbookSheet, BothFormatsReadTextNumbersDatesAndFormulasAsText)
{
    QTemporaryDir dir;
    // Numbers come back without a trailing .0, so 1001.0 reads as 1001 while 2.5 stays 2.5. Dates
    // come back as yyyy-MM-dd. Empty cells stay as empty entries, so the join of row 2 keeps its
    // two blanks as |||.
    const WorkbookRows rows{kHeadings,
                            {1001.0, u"机油滤芯"_s, 2.5, u"博世"_s, u"个"_s, QDate(2024, 3, 5)},
                            {u"A-7"_s, u"汽油滤清器（进口）"_s, u""_s, u""_s, u"只"_s, u"德国"_s}};
    // Only the .xlsx copy gets the formula row. The loop therefore checks the first three rows of
    // both files, and the last check reads the fourth row of the .xlsx alone; that formula cell
    // must come back as F1, not as formula text.
    WorkbookRows withFormula = rows;
    withFormula.append({u"=\"F\"&\"1\"|F1"_s, u"雨刮片"_s});
    cl::test::writeXlsx(dir.filePath(u"a.xlsx"_s), withFormula);
    cl::test::writeXls(dir.filePath(u"a.xls"_s), rows);
    // The file name is streamed with each failure to tell which format broke.
    for (const QString& file : {u"a.xlsx"_s, u"a.xls"_s}) {
        const cl::Sheet sheet = cl::readWorkbookSheet(dir.filePath(file));
        EXPECT_EQ(sheet.name, u"Sheet1"_s);
        // ASSERT ends the test before rows[2] is indexed on a short sheet.
        ASSERT_GE(sheet.rows.size(), 3) << file.toStdString();
        EXPECT_EQ(sheet.rows[0].join(u'|'), u"货品编号|货品名称|规格|品牌|单位|产地"_s);
        EXPECT_EQ(sheet.rows[1].join(u'|'), u"1001|机油滤芯|2.5|博世|个|2024-03-05"_s) << file.toStdString();
        EXPECT_EQ(sheet.rows[2].join(u'|'), u"A-7|汽油滤清器（进口）|||只|德国"_s) << file.toStdString();
    }
    EXPECT_EQ(cl::readWorkbookSheet(dir.filePath(u"a.xlsx"_s)).rows[3].join(u'|'), u"F1|雨刮片"_s);
}

TEST(WorkbookSheet, BothFormatsTellTheMergedCellsOfTheSheet)
{
    QTemporaryDir dir;
    // Merges are returned as the A1-style ranges written, in the same order. B2:B3 spans data rows
    // 2 and 3, so previewImport refuses the sheet. plain.xls is written without merges and reports
    // none.
    const WorkbookRows rows{kHeadings, {u"A1"_s, u"机油滤芯"_s}, {u"A2"_s}, {u"A3"_s, u"刹车片"_s}};
    const QStringList merged{u"B2:B3"_s, u"D2:E2"_s};
    cl::test::writeXlsx(dir.filePath(u"m.xlsx"_s), rows, u"Sheet1"_s, merged);
    // The fourth argument names the stream the rows are stored in inside the compound file. Here
    // it is the usual workbook stream, so only the merges set this file apart from plain.xls.
    cl::test::writeXls(dir.filePath(u"m.xls"_s), rows, u"Sheet1"_s, u"Workbook"_s, merged);
    cl::test::writeXls(dir.filePath(u"plain.xls"_s), rows);
    for (const QString& file : {u"m.xlsx"_s, u"m.xls"_s}) {
        const cl::Sheet sheet = cl::readWorkbookSheet(dir.filePath(file));
        EXPECT_EQ(sheet.merged, merged) << file.toStdString();
        // Both formats report the same merges, so previewImport throws SheetError for each alike.
        EXPECT_THROW(cl::previewImport(sheet, cl::mappingFromHeadings(sheet.rows[0])), cl::SheetError);
    }
    EXPECT_TRUE(cl::readWorkbookSheet(dir.filePath(u"plain.xls"_s)).merged.isEmpty());
    // A sheet of another name keeps its merges to itself.
    EXPECT_TRUE(cl::xlsMergedRanges(dir.filePath(u"m.xls"_s), u"Sheet2"_s).isEmpty());
}

TEST(WorkbookSheet, BadFilesGiveAClearMessage)
{
    QTemporaryDir dir;
    // Writes raw bytes under the temporary directory and returns the full path. A failed open is
    // recorded as a test failure, but the path is still returned.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    // The two whole files serve only as sources for the truncated copies below.
    const WorkbookRows rows{kHeadings, {u"1"_s, u"机油滤芯"_s}};
    cl::test::writeXlsx(dir.filePath(u"whole.xlsx"_s), rows);
    cl::test::writeXls(dir.filePath(u"whole.xls"_s), rows);
    // An .xls-style compound file whose rows sit in a stream named EncryptedPackage, stored under
    // an .xlsx name. The reader must report it as password-protected rather than as a broken zip,
    // so the file's content, not its extension, decides the case.
    cl::test::writeXls(dir.filePath(u"locked.xlsx"_s), rows, u"Sheet1"_s, u"EncryptedPackage"_s);
    // Returns the first half of a valid file's bytes, giving a truncated copy of each format.
    const auto half = [&](const QString& name) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.read(file.size() / 2);
    };
    struct Case {
        QString path;
        QString message; // the start of it
    };
    // Covers an empty file, comma-separated text named .xls, truncated .xlsx and .xls files, the
    // encrypted file, and a path that does not exist.
    const QList<Case> cases{
        {write(u"empty.xls"_s, {}), u"文件是空的，没有可导入的数据"_s},
        {write(u"text.xls"_s, "货品编号,货品名称\n1,机油滤芯\n"),
         u"这不是Excel文件(.xls或.xlsx)，请选择Excel文件"_s},
        {write(u"cut.xlsx"_s, half(u"whole.xlsx"_s)), u"文件已损坏或不完整"_s},
        {write(u"cut.xls"_s, half(u"whole.xls"_s)), u"文件已损坏或不完整"_s},
        {dir.filePath(u"locked.xlsx"_s), u"文件有密码保护，请先在Excel中取消密码再导入"_s},
        {dir.filePath(u"missing.xls"_s), u"无法打开文件"_s},
    };
    // sheetError runs a second time only to print the full message when the prefix does not match.
    for (const Case& c : cases)
        EXPECT_TRUE(sheetError(c.path).startsWith(c.message))
            << c.path.toStdString() << ": " << sheetError(c.path).toStdString();
}

TEST(WorkbookSheet, AnXlsxWithoutSharedStringsOrStylesIsRead)
{
    // Some programs write every text inline and leave out the parts they do not need.
    QTemporaryDir dir;
    // Writes a normal workbook, then uses libzip to delete the styles and shared-strings parts and
    // to replace sheet1.xml with one whose texts are all inline strings.
    const QString path = dir.filePath(u"bare.xlsx"_s);
    cl::test::writeXlsx(path, {kHeadings, {1001.0, u"机油滤芯"_s}});
    int error = 0;
    // Flags 0 opens the existing archive. On failure libzip returns null and leaves its error code
    // in error.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), 0, &error);
    ASSERT_TRUE(archive);
    for (const char* part : {"xl/styles.xml", "xl/sharedStrings.xml"}) {
        const zip_int64_t index = zip_name_locate(archive, part, 0);
        ASSERT_GE(index, 0) << part;
        // zip_delete only marks the entry; the archive is rewritten at zip_close.
        zip_delete(archive, zip_uint64_t(index));
    }
    const QByteArray inlineSheet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>货品编号</t></is></c>"
        "<c r=\"B1\" t=\"inlineStr\"><is><t>货品名称</t></is></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>1001</v></c><c r=\"B2\" "
        "t=\"inlineStr\"><is><t>机油滤芯</t></is></c></row>"
        "</sheetData></worksheet>";
    // With freep 0, libzip does not free the buffer and reads it only when zip_close writes the
    // archive, so inlineSheet must stay alive until then.
    zip_source_t* source =
        zip_source_buffer(archive, inlineSheet.constData(), zip_uint64_t(inlineSheet.size()), 0);
    // ZIP_FL_OVERWRITE replaces the existing sheet1.xml entry instead of failing on a name already
    // present.
    ASSERT_GE(zip_file_add(archive, "xl/worksheets/sheet1.xml", source, ZIP_FL_OVERWRITE), 0);
    ASSERT_EQ(zip_close(archive), 0);
    const cl::Sheet sheet = cl::readWorkbookSheet(path);
    // A2 has no t attribute, so it is a plain number and must still read as 1001.
    ASSERT_EQ(sheet.rows.size(), 2);
    EXPECT_EQ(sheet.rows[0].join(u'|'), u"货品编号|货品名称"_s);
    EXPECT_EQ(sheet.rows[1].join(u'|'), u"1001|机油滤芯"_s);
}

TEST(WorkbookSheet, AnXlsSheetOfTheMostRowsTheFormatHoldsIsReadWhole)
{
    QTemporaryDir dir;
    // 65536 rows is the most an .xls sheet holds. The heading plus 65535 data rows fill it, and
    // the last row must still arrive, so a reader stopping one row short fails here.
    WorkbookRows rows{kHeadings};
    for (int i = 1; i < 65536; ++i)
        rows.append({double(i), u"货品%1"_s.arg(i)});
    cl::test::writeXls(dir.filePath(u"full.xls"_s), rows);
    const cl::Sheet sheet = cl::readWorkbookSheet(dir.filePath(u"full.xls"_s));
    ASSERT_EQ(sheet.rows.size(), 65536);
    EXPECT_EQ(sheet.rows.last().join(u'|'), u"65535|货品65535"_s);
}

TEST(ImportPreview, GoodRowsOnceAndTheOthersWithTheirReason)
{
    cl::Sheet sheet;
    // Sheet rows count from 1 with the headings at 1, so rows[1] is sheet row 2. Row 2 is kept
    // with its name trimmed, and row 4 differs from it only by an empty spec, so it is kept too.
    // Row 5 equals the trimmed row 2 and only raises repeatedRows, while blank row 8 is neither
    // kept nor rejected. Names and codes are measured in GBK bytes against 50: 26 two-byte
    // characters make 52, 51 digits make 51, and U+20000 has no GBK code at all.
    sheet.rows = {
        {u"规格"_s, u"货品名称"_s, u"货品编号"_s}, // any order of the headings
        {u"10W"_s, u" 机油滤芯 "_s, u"A1"_s},
        {u"10W"_s, u""_s, u"A2"_s},
        {u""_s, u"机油滤芯"_s, u"A1"_s},              // not the same spec: a row of its own
        {u"10W"_s, u"机油滤芯"_s, u"A1"_s},           // a repeat of row 2
        {u""_s, QString(26, QChar(0x6EE4)), u"A3"_s}, // 52 bytes
        {u""_s, u"滤芯"_s + QString::fromUcs4(U"\U00020000"), u"A4"_s},
        {}, // blank rows are passed over
        {u""_s, u"刹车片"_s, QString(51, u'9')},
    };
    // Headings are found by text, not position. The code heading is third here, giving column 2,
    // and a field with no heading maps to -1.
    const cl::ImportMapping mapping = cl::mappingFromHeadings(sheet.rows[0]);
    EXPECT_EQ(mapping.column(ImportField::Code), 2);
    EXPECT_EQ(mapping.column(ImportField::Brand), -1);
    const cl::ImportPreview preview = cl::previewImport(sheet, mapping);
    ASSERT_EQ(preview.rows.size(), 2);
    EXPECT_EQ(preview.rows[0].sheetRow, 2);
    EXPECT_EQ(preview.rows[0].value(ImportField::Name), u"机油滤芯"_s);
    EXPECT_EQ(preview.rows[1].sheetRow, 4);
    EXPECT_EQ(preview.repeatedRows, 1);
    QStringList rejected;
    for (const cl::RejectedRow& row : preview.rejected)
        rejected << u"%1 %2"_s.arg(row.sheetRow).arg(row.reason);
    EXPECT_EQ(rejected, (QStringList{u"3 缺少货品名称"_s, u"6 货品名称超过50个字节"_s,
                                     u"7 货品名称含有GBK中没有的字符"_s, u"9 货品编号超过50个字节"_s}));

    // B3:B4 joins two data rows and makes the preview throw. An empty mapping is refused as well.
    sheet.merged = {u"B3:B4"_s};
    EXPECT_THROW(cl::previewImport(sheet, mapping), cl::SheetError);
    sheet.merged = {u"A1:C1"_s}; // a merged heading takes no data apart
    EXPECT_NO_THROW(cl::previewImport(sheet, mapping));
    EXPECT_THROW(cl::previewImport(sheet, cl::ImportMapping{}), cl::SheetError);
}

class GoodsImportTest : public cl::test::GoodsTest {
protected:
    // Puts a row straight into goods_py with empty brand and area, unit 个 and both chk flags 0,
    // bypassing the import under test.
    void addLibraryRow(const QString& id, const QString& code, const QString& name, const QString& spec)
    {
        db().execute(
            u"INSERT INTO goods_py (goodsid, code, goodsname, spec, brand, unit, producingarea, chk, chk_y) "
            u"VALUES (?, ?, ?, ?, '', '个', '', 0, 0)"_s,
            {id, code, name, spec});
    }
    // Builds ImportRows from cell lists in field order. Missing cells become empty through
    // QStringList::value, and sheetRow starts at 2 as if a heading row came first, so the third
    // list gets sheet row 4.
    static QList<cl::ImportRow> rowsOf(const QList<QStringList>& cells)
    {
        QList<cl::ImportRow> rows;
        for (const QStringList& c : cells) {
            cl::ImportRow row;
            row.sheetRow = int(rows.size()) + 2;
            for (int f = 0; f < cl::kImportFieldCount; ++f)
                row.values[size_t(f)] = c.value(f);
            rows << row;
        }
        return rows;
    }
    // Per-test temporary directory for the workbooks, removed with the fixture.
    QTemporaryDir dir;
};

TEST_P(GoodsImportTest, RowsEqualToTheOneLibraryRowOfTheirNameAreDroppedOthersAppended)
{
    // A row is dropped only when its name has exactly one library row and all six fields match it.
    // 机油滤芯 has one equal row and is dropped. 火花塞 has two, so its equal row is still appended. The
    // first 刹车片 row finds no library row and is appended; the second then finds that one row,
    // differs in brand and is appended too. Three library rows plus four saved gives 7.
    addLibraryRow(u"P1"_s, u"A1"_s, u"机油滤芯"_s, u"10W"_s);
    addLibraryRow(u"P2"_s, u"B1"_s, u"火花塞"_s, u"K6"_s);
    addLibraryRow(u"P3"_s, u"B2"_s, u"火花塞"_s, u"K7"_s);
    const QList<cl::ImportRow> rows = rowsOf({
        {u"A1"_s, u"机油滤芯"_s, u"10W"_s, u""_s, u"个"_s, u""_s}, // equal: dropped
        {u"B1"_s, u"火花塞"_s, u"K6"_s, u""_s, u"个"_s, u""_s},    // two rows of that name: appended
        {u"C1"_s, u"刹车片"_s, u"前"_s, u""_s, u"套"_s, u""_s},
        {u"C1"_s, u"刹车片"_s, u"前"_s, u"博世"_s, u"套"_s, u""_s}, // its name now has one row, not equal
        {u"D\"1"_s, u"卡箍{大,小}"_s, u"3/4\" \\ NULL"_s, u""_s, u"个"_s, u""_s}, // stored as typed
    });
    const cl::ImportOutcome outcome = cl::importGoodsLibrary(db(), *catalog, rows);
    EXPECT_EQ(outcome.saved, 4);
    EXPECT_EQ(outcome.dropped,
              QStringList{u"机油滤芯[货品名称 编号 规格 单位 品牌 产地同时相同]\r系统自动删除!"_s});
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM goods_py"_s), 7);
    EXPECT_EQ(
        db().scalar(u"SELECT code || '|' || spec FROM goods_py WHERE goodsname = ?"_s, {u"卡箍{大,小}"_s}),
        u"D\"1|3/4\" \\ NULL"_s);
    // Both 刹车片 rows get pinyin initials as mnemocode, zeroed chk flags and an id beginning with
    // HP.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM goods_py WHERE goodsname = '刹车片' AND mnemocode = 'SCP' "
                    u"AND chk = 0 AND chk_y = 0 AND goodsid LIKE 'HP%'"_s),
              2);
}

TEST_P(GoodsImportTest, ACancelledOrRefusedImportLeavesTheLibraryUnchanged)
{
    addLibraryRow(u"P1"_s, u"A1"_s, u"机油滤芯"_s, u"10W"_s);
    QList<QStringList> cells;
    for (int i = 0; i < 5100; ++i) // more than one INSERT's worth of rows on either backend
        cells << QStringList{QString::number(i), u"货品%1"_s.arg(i)};
    // The progress callback throws on its 5050th call, past the first INSERT's worth of rows, and
    // the exception leaves importGoodsLibrary as thrown. The library still holding only P1 shows
    // that rows written before the throw were not kept.
    const QList<cl::ImportRow> rows = rowsOf(cells);
    struct Cancelled {};
    int seen = 0;
    EXPECT_THROW(cl::importGoodsLibrary(db(), *catalog, rows,
                                        [&seen] {
                                            if (++seen == 5050) throw Cancelled{};
                                        }),
                 Cancelled);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM goods_py"_s), 1);

    // An operator without the edit right is refused before anything is written.
    cl::CurrentOperator::set({u"YG-none"_s, u"无权限"_s});
    EXPECT_THROW(cl::importGoodsLibrary(db(), *catalog, rows), cl::RightRefused);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM goods_py"_s), 1);
}

TEST_P(GoodsImportTest, WindowImportsExactlyTheGoodRowsAndListsTheBad)
{
    const QString path = dir.filePath(u"goods.xlsx"_s);
    // Sheet row 3 lacks a name and is rejected, and the two A3 rows collapse into one, so the
    // opening message counts 2 rows to import.
    cl::test::writeXlsx(path, {kHeadings,
                               {u"A1"_s, u"机油滤芯"_s, u"10W"_s, u"博世"_s, u"个"_s, u"德国"_s},
                               {u"A2"_s, u""_s, u"5W"_s},
                               {u"A3"_s, u"刹车片"_s},
                               {u"A3"_s, u"刹车片"_s}});
    cl::Tfrm_exceltogrid window(context);
    window.show();
    ASSERT_TRUE(window.openFile(path));
    EXPECT_EQ(messages, QStringList{u"去除重复记录后成功导入2条记录"_s});
    ASSERT_EQ(window.rejectedList()->rowCount(), 1);
    EXPECT_EQ(window.rejectedList()->item(0, 0)->text(), u"3"_s);
    EXPECT_EQ(window.rejectedList()->item(0, 1)->text(), u"缺少货品名称"_s);
    // Mapping boxes show the column letter together with its heading.
    EXPECT_EQ(window.mappingBox(ImportField::Area)->currentText(), u"F: 产地"_s);

    messages.clear();
    // The save signals importFinished later rather than during the click, so the test waits up to
    // 30 s for it.
    QSignalSpy finished(&window, &cl::Tfrm_exceltogrid::importFinished);
    window.saveButton()->click();
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(messages, QStringList{u"2条数据被保存!"_s});
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM goods_py"_s), 2);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM goods_py WHERE goodsname = '机油滤芯' AND producingarea = '德国' "
                    u"AND brand = '博世' AND mnemocode = 'JYLX'"_s),
              1);
    // After a successful import the save button is disabled.
    EXPECT_FALSE(window.saveButton()->isEnabled());
}

TEST_P(GoodsImportTest, AFailedImportSaysSoAndImportsNothing)
{
    const QString path = dir.filePath(u"goods.xls"_s);
    cl::test::writeXls(path, {kHeadings, {u"A1"_s, u"机油滤芯"_s}, {u"A2"_s, u"刹车片"_s}});
    // Inserts into goods_py now fail, so the whole import fails.
    refuseInserts(u"goods_py"_s);
    cl::Tfrm_exceltogrid window(context);
    window.show();
    ASSERT_TRUE(window.openFile(path));
    messages.clear();
    QSignalSpy finished(&window, &cl::Tfrm_exceltogrid::importFinished);
    window.startImport();
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(messages, QStringList{u"导入失败，没有导入任何数据"_s});
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM goods_py"_s), 0);
    EXPECT_TRUE(window.saveButton()->isEnabled()); // the rows are still there to try again

    messages.clear();
    // A file that cannot be read makes openFile return false, shows the error headline and clears
    // the rows, so saving is disabled again.
    EXPECT_FALSE(window.openFile(dir.filePath(u"none.xls"_s)));
    EXPECT_EQ(messages, QStringList{u"当前表格断裂处错误，"_s});
    EXPECT_FALSE(window.saveButton()->isEnabled());
}

TEST_P(GoodsImportTest, TheWorkbookIsReadOnAWorkerAndACancelKeepsTheSheetShown)
{
    QStringList details;
    // Replaces the fixture's tell with one that also keeps the detail line of each message.
    context.tell = [this, &details](const QString& headline, const QString& detail, QWidget*) {
        messages << headline;
        details << detail;
    };
    const QString first = dir.filePath(u"first.xlsx"_s);
    cl::test::writeXlsx(first, {kHeadings, {u"A1"_s, u"机油滤芯"_s}, {u"A2"_s, u"刹车片"_s}});
    const QString second = dir.filePath(u"second.xls"_s);
    cl::test::writeXls(second, {kHeadings, {u"B1"_s, u"火花塞"_s}});
    cl::Tfrm_exceltogrid window(context);
    // askFileName supplies the path the open button reads, so no file dialog opens.
    window.askFileName = [&first](QWidget*) { return first; };
    window.show();
    // Clicking open starts a background read: the window reports that it is reading, and the grid
    // stays empty until waitForEnd delivers the rows.
    window.findChild<QPushButton*>(u"btn_open"_s)->click();
    EXPECT_TRUE(window.sheetReading()->isReading());
    EXPECT_EQ(window.previewGrid()->model()->rowCount(), 0);
    window.sheetReading()->waitForEnd();
    EXPECT_EQ(window.previewGrid()->model()->rowCount(), 2);
    EXPECT_EQ(messages, QStringList{u"去除重复记录后成功导入2条记录"_s});

    // startReading on the second file shows a progress dialog whose cancel button stops the read.
    window.startReading(second);
    ASSERT_TRUE(window.sheetReading()->progress());
    auto* cancel = window.sheetReading()->progress()->findChild<QPushButton*>();
    ASSERT_TRUE(cancel);
    cancel->click();
    QThreadPool::globalInstance()->waitForDone(); // what the worker read arrives nowhere
    // Flushes queued events so that any late result from the worker would have reached the window
    // before the checks.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.sheetReading()->isReading());
    // After the cancel, the first file's two rows are still the preview and can still be saved.
    ASSERT_EQ(window.preview().rows.size(), 2);
    EXPECT_EQ(window.preview().rows[1].value(ImportField::Name), u"刹车片"_s);
    EXPECT_TRUE(window.saveButton()->isEnabled());

    // openFile reads synchronously and replaces the preview with the second file's single row.
    ASSERT_TRUE(window.openFile(second));
    ASSERT_EQ(window.preview().rows.size(), 1);
    EXPECT_EQ(window.preview().rows[0].value(ImportField::Name), u"火花塞"_s);
    // An unreadable file names the reader's reason under the message.
    EXPECT_FALSE(window.openFile(dir.filePath(u"none.xls"_s)));
    EXPECT_EQ(messages.last(), u"当前表格断裂处错误，"_s);
    EXPECT_TRUE(details.last().startsWith(u"无法打开文件"_s)) << details.last().toStdString();
    // The failed read also empties the grid.
    EXPECT_EQ(window.previewGrid()->model()->rowCount(), 0);
}

// Runs each TEST_P of the fixture once per database backend.
CL_INSTANTIATE_FOR_BACKENDS(GoodsImportTest);

} // namespace
