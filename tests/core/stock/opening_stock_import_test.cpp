/*
 * Tests the import of an opening stock sheet. Rows are written to an xlsx workbook in a temporary
 * directory, read back into OpeningSheetLine values, and passed to OpeningStockImport::run against
 * the fixture's database and catalogue. The fixture seeds goods type T1 and goods HP1, whose
 * number, name and spec match kOil, so kOil is known and kPads is new. Each test checks the table
 * counts (goods, stock, InitalInventory) as well as the outcome. This shows that a refused,
 * failing or cancelled import leaves the database exactly as it found it.
 */
#include "main/core/services/rights_check.h"
#include "main/core/stock/opening_stock_import.h"
#include "tests/core/stock/stock_fixture.h"
#include "tests/support/workbook_writer.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

using cl::Money;
using cl::test::WorkbookRows;

// Heading row that each sheet starts with. The refusals in the bad-rows test show the column
// indexes: 0 is the type ID, 2 the name, 7 the cost, 8 the quantity, 10 the sale price and 11 the
// location.
const QVariantList kHeadings{u"货品类型ID"_s, u"货品编号"_s, u"货品名称"_s, u"规格"_s, u"品牌"_s, u"单位"_s,
                             u"产地"_s,       u"成本"_s,     u"数量"_s,     u"金额"_s, u"售价"_s, u"货位"_s};
// The goods the catalogue has, as a sheet row names it.
const QVariantList kOil{u"T1"_s,   u"A-1"_s, u"机油"_s, u"5W"_s, u"壳牌"_s, u"桶"_s,
                        u"英国"_s, 100.0,    2.5,       250.0,   0.0,       u"一号库"_s};
// Goods the catalogue does not have yet.
const QVariantList kPads{u"T1"_s,   u"B-7"_s, u"刹车片"_s, u"前轮"_s, u"博世"_s, u"套"_s,
                         u"德国"_s, 80.0,     4.0,         320.0,     120.0,     u"二号库"_s};

// Each test gets a database with one goods type and one catalogue goods, plus a temporary
// directory for the workbooks it writes.
class OpeningStockImportTest : public cl::test::StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        // When the base set-up skipped the test, there is no database to seed.
        if (IsSkipped()) return;
        // Type T1 must exist for rows naming it; a row naming T9 is refused as an unknown type.
        db().execute(
            u"INSERT INTO goodstype (no_id, no_parent, typecode, typename) VALUES (1, 0, 'T1', '油品')"_s);
        // Code, name and spec match kOil, so that row resolves to HP1 and needs no new catalogue
        // row. The margin of 30 drives the derived price: 100 / (1 - 0.30) = 142.86.
        db().execute(
            u"INSERT INTO goods (goodsid, goodstypeid, goodsname, code, spec, unit, brand, "
            u"profitmargin, digit, defeasance) VALUES ('HP1', 'T1', '机油', 'A-1', '5W', '桶', '壳牌', "
            u"30, 2, '')"_s);
    }
    QList<cl::OpeningSheetLine> linesOf(const WorkbookRows& rows)
    {
        // The counter gives every call its own file name, so sheets written earlier in the same
        // test are not overwritten.
        const QString path = dir.filePath(u"opening%1.xlsx"_s.arg(++files));
        cl::test::writeXlsx(path, rows);
        // Reading drops the heading row and also the repeated row, as the first test shows. Rows
        // that fail checks still come back as lines; they are refused later, by run.
        return cl::readOpeningSheet(cl::readWorkbookSheet(path));
    }
    cl::OpeningImportOutcome import(const QList<cl::OpeningSheetLine>& lines)
    {
        // A fresh importer per call; run either returns an outcome or throws.
        return cl::OpeningStockImport(db(), *catalog).run(lines);
    }
    // The refusal's headline and detail joined by "|"; empty when the import went through.
    QString refusalOf(const QList<cl::OpeningSheetLine>& lines)
    {
        // Only the two refusal types are caught. Any other exception leaves the test and fails it.
        try {
            import(lines);
        } catch (const cl::Refusal& refused) {
            // Refusal carries a detail with one line per named sheet row; RightRefused has only
            // its headline.
            return QString::fromStdString(refused.what()) + u'|' + refused.detail();
        } catch (const cl::RightRefused& refused) {
            return QString::fromStdString(refused.what());
        }
        return {};
    }
    // Goods, stock rows and entries, counted.
    QString counts()
    {
        // Counts as "goods stock entries". Comparing them before and after a call shows whether
        // anything was written.
        return u"%1 %2 %3"_s.arg(count(u"SELECT COUNT(*) FROM goods"_s))
            .arg(count(u"SELECT COUNT(*) FROM stock"_s))
            .arg(count(u"SELECT COUNT(*) FROM InitalInventory"_s));
    }
    QStringList stockRows()
    {
        // Joins each batch to its goods and to the entry for the same goods and location. A batch
        // without an entry, such as one added straight with addBatch, drops out.
        QSqlQuery q =
            db().exec(u"SELECT g.goodsname, s.storage, s.stocknumber, s.cost, s.saleprice, i.goodssum, "
                      u"i.saleprice FROM stock s JOIN goods g ON g.goodsid = s.goodsid "
                      u"JOIN InitalInventory i ON i.goodsid = s.goodsid AND i.storage = s.storage"_s);
        QStringList rows;
        while (q.next())
            rows << u"%1 %2 %3 %4 %5 [%6 %7]"_s.arg(
                q.value(0).toString(), q.value(1).toString(), Money::fromSqlValue(q.value(2)).toString(3),
                Money::fromSqlValue(q.value(3)).toString(2), Money::fromSqlValue(q.value(4)).toString(2),
                Money::fromSqlValue(q.value(5)).toString(2), Money::fromSqlValue(q.value(6)).toString(2));
        // Sorted, so the expected list does not depend on the order the database returns.
        rows.sort();
        return rows;
    }

    QTemporaryDir dir;
    int files = 0;
};

TEST_P(OpeningStockImportTest, ImportsKnownAndNewGoodsAddingOnlyTheMissingCatalogueRow)
{
    // The sheet holds four rows: the heading, kOil and kPads twice.
    const QList<cl::OpeningSheetLine> lines = linesOf({kHeadings, kOil, kPads, kPads}); // a repeated row
    ASSERT_EQ(lines.size(), 2);
    const cl::OpeningImportOutcome outcome = import(lines);
    EXPECT_EQ(outcome.entries, 2);
    // Only kPads needed a catalogue row; kOil matched HP1.
    EXPECT_EQ(outcome.goodsCreated, 1);
    // Two goods (HP1 and the new one), two batches and two entries: one each for the two distinct
    // rows.
    EXPECT_EQ(counts(), u"2 2 2"_s);
    // The known goods at 100 / (1 - 30 %) = 142.86; the new one at the price the sheet gives.
    EXPECT_EQ(stockRows(), (QStringList{u"刹车片 二号库 4.000 80.00 120.00 [320.00 120.00]"_s,
                                        u"机油 一号库 2.500 100.00 142.86 [250.00 0.00]"_s}));
    // The catalogue row the import made for kPads, read back column by column.
    QSqlQuery added =
        db().exec(u"SELECT goodsid, goodstypeid, code, spec, unit, brand, producingarea, mnemocode, "
                  u"referencecost, saleprice, defeasance FROM goods WHERE goodsname = '刹车片'"_s);
    ASSERT_TRUE(added.next());
    // The new id follows the seeded HP1 in its prefix.
    EXPECT_TRUE(added.value(0).toString().startsWith(u"HP"_s));
    QStringList attributes;
    // Columns 1 to 7 are goodstypeid through mnemocode, joined by "|" below.
    for (int c = 1; c <= 7; ++c)
        attributes << added.value(c).toString();
    EXPECT_EQ(attributes.join(u'|'), u"T1|B-7|前轮|套|博世||SCP"_s);
    // The goods' own reference cost and sale price stay zero. The sheet's cost and price go only
    // to the batch and the entry.
    EXPECT_EQ(Money::fromSqlValue(added.value(8)), Money());
    EXPECT_EQ(Money::fromSqlValue(added.value(9)), Money());
    EXPECT_EQ(added.value(10).toString(), QString());
}

TEST_P(OpeningStockImportTest, BadRowsAreAllNamedAndNothingIsImported)
{
    // Copies kPads and replaces one column, so each row below has exactly one fault.
    const auto with = [](int column, const QVariant& value) {
        QVariantList row = kPads;
        row[column] = value;
        return row;
    };
    // Sheet rows count from 1 with the heading, so kOil is row 2 and the first bad row is row 3.
    // The last name is 26 characters, under 50 characters but over 50 bytes at two or more bytes
    // each, so the limit is on bytes.
    const QList<cl::OpeningSheetLine> lines =
        linesOf({kHeadings, kOil, with(7, u"abc"_s), with(8, u"2箱"_s), with(10, u"面议"_s), with(2, u""_s),
                 with(11, u""_s), with(0, u"T9"_s), with(8, 0.0), with(7, -5.0),
                 with(2, QString(26, QChar(0x6EE4)))});
    // Every one of the nine bad rows is named in one refusal, in sheet order. The valid kOil row
    // is not imported either.
    EXPECT_EQ(refusalOf(lines), u"表格中有9行不能导入,没有导入任何数据|"
                                u"第3行：成本“abc”不是数字\n"
                                u"第4行：数量“2箱”不是数字\n"
                                u"第5行：售价“面议”不是数字\n"
                                u"第6行：缺少货品名称\n"
                                u"第7行：缺少货位\n"
                                u"第8行：货品类型ID“T9”不存在\n"
                                u"第9行：数量必须大于0\n"
                                u"第10行：成本不能是负数\n"
                                u"第11行：货品名称超过50个字节"_s);
    // Only the seeded goods remains: no batch, no entry and no new catalogue row.
    EXPECT_EQ(counts(), u"1 0 0"_s);
}

TEST_P(OpeningStockImportTest, RefusedSheetsChangeNothing)
{
    import(linesOf({kHeadings, kOil}));
    // Stock of the new goods that a transfer left in the second location.
    const QList<cl::OpeningSheetLine> again = linesOf({kHeadings, kPads, kOil});
    // Each case may run set-up first, then imports its lines and expects the given refusal. The
    // set-up steps accumulate: nothing undoes them between cases.
    struct Case {
        const char* name;
        std::function<void()> before;
        QList<cl::OpeningSheetLine> lines;
        QString refusal;
    };
    // The rights case comes last, after the sale header from the trading case is already in place.
    // It still gets the rights refusal, so rights are checked before trading. In the duplicate
    // case, kPads comes before the repeated kOil; the refusal names row 3 and kPads is not
    // imported.
    const QList<Case> cases{
        {"an empty sheet", {}, {}, u"没有记录,不能录入!|"_s},
        {"the same goods and location again",
         {},
         again,
         u"该货品在当前仓库中已经存在!不能重复添加|第3行：机油(一号库)"_s},
        {"a location that already holds the goods",
         [this] { addBatch(u"KCT"_s, u"HP1"_s, u"三号库"_s, u"4"_s, u"9"_s); },
         linesOf({kHeadings, kPads,
                  [] {
                      // kOil moved to the third location, where the set-up put an HP1 batch
                      // outside any entry.
                      QVariantList row = kOil;
                      row[11] = u"三号库"_s;
                      return row;
                  }()}),
         u"该货品在当前仓库中已有库存,不能再录入期初库存!|第3行：机油(三号库)"_s},
        {"once trading has begun",
         [this] {
             // A single sale header is enough to close opening stock entry.
             db().execute(u"INSERT INTO saleprimary (saleprimaryid, saleorder) VALUES ('S1', 'XSD1')"_s);
         },
         linesOf({kHeadings, kPads}), u"产生过交易记录后就不能再进行期初库存录入|"_s},
        {"without the stock editing right",
         [this] { db().execute(u"UPDATE operatemanage SET p_stock_edit = 0"_s); },
         linesOf({kHeadings, kPads}), u"对不起,您没权限编辑!请与系统管理员联系!"_s},
    };
    // Counts are taken after set-up, so only the import's own writes would show.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before) c.before();
        const QString before = counts();
        EXPECT_EQ(refusalOf(c.lines), c.refusal);
        EXPECT_EQ(counts(), before);
        // The new goods was never written, not even when its row passed the checks.
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM goods WHERE goodsname = '刹车片'"_s), 0);
    }
    // Only the first import's entry remains. The batch added in the third location has no entry,
    // so the join leaves it out.
    EXPECT_EQ(stockRows(), QStringList{u"机油 一号库 2.500 100.00 142.86 [250.00 0.00]"_s});
}

TEST_P(OpeningStockImportTest, AFailingWriteKeepsNothingOfTheSheet)
{
    // The known goods first, so that a failure at the new one has earlier rows to undo.
    const QList<cl::OpeningSheetLine> lines = linesOf({kHeadings, kOil, kPads});
    // Each case makes INSERTs into one table fail and expects the refusal that names the failing
    // row.
    struct Case {
        QString table;
        QString refusal; // headline and the first line of the detail
    };
    // Known goods write no catalogue row, so the goods failure is first hit at row 3, the new
    // goods. Stock and entry inserts already fail at row 2, kOil.
    const QList<Case> cases{
        {u"goods"_s, u"您所添加的外部货品出错!数据录入失败!|第3行：刹车片(二号库)"_s},
        {u"stock"_s, u"机油入库处理失败!|第2行：机油(一号库)"_s},
        {u"InitalInventory"_s, u"加入期初库存表失败!|第2行：机油(一号库)"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        // Writes to the table are refused until allowWrites below, which runs before the next case
        // so that only one table fails at a time.
        cl::test::refuseWrites(db(), c.table, u"INSERT"_s);
        // Only the headline and the first detail line are compared.
        EXPECT_EQ(refusalOf(lines).section(u'\n', 0, 0), c.refusal);
        // "1 0 0" after each failure. Even in the goods case, where kOil's batch and entry were
        // written before row 3 failed, those writes are undone.
        EXPECT_EQ(counts(), u"1 0 0"_s);
        cl::test::allowWrites(db(), c.table);
    }
    // A cancel after the first line (the worker's check before each line) undoes it too.
    struct Cancelled {};
    QList<int> seen;
    // The second argument is a progress callback given (lines done, total lines). Its exception is
    // thrown on out of run.
    EXPECT_THROW(cl::OpeningStockImport(db(), *catalog)
                     .run(lines,
                          [&seen](int done, int total) {
                              seen << done << total;
                              if (done == 1) throw Cancelled{};
                          }),
                 Cancelled);
    // Called with 0 of 2 before the first line and 1 of 2 after it. The throw at 1 stops the
    // import before the second line.
    EXPECT_EQ(seen, (QList<int>{0, 2, 1, 2}));
    // The first line, already written when the callback threw, is undone as well.
    EXPECT_EQ(counts(), u"1 0 0"_s);
    // The same sheet imports cleanly afterwards: the cancelled run left nothing to trip the
    // duplicate checks.
    EXPECT_EQ(import(lines).entries, 2);
    EXPECT_EQ(counts(), u"2 2 2"_s);
}

CL_INSTANTIATE_FOR_BACKENDS(OpeningStockImportTest);

} // namespace
