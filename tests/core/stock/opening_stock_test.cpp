/*
 * Tests OpeningStockService, which adds or removes one opening stock entry at a time. add writes a
 * stock batch and an InitalInventory entry and returns the entry's id; remove takes both back. The
 * tests cover the derived or given sale price, refusals that leave the tables unchanged, closure
 * once any trading document exists, and that remove deletes only the entry's own batch while it is
 * untouched.
 */
#include "main/core/services/rights_check.h"
#include "main/core/stock/opening_stock.h"
#include "tests/core/stock/stock_fixture.h"

using namespace Qt::StringLiterals;

namespace {

using cl::Money;
using cl::OpeningStockEntry;
using cl::OpeningStockService;

class OpeningStockTest : public cl::test::StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        if (IsSkipped()) return;
        addGoods(u"HP1"_s, u"机油"_s); // margin 30, 2 decimals
    }
    // The entry is always for HP1. Each text must parse as Money, since the result is
    // dereferenced. A price of "0" asks the service to derive one from the goods' margin.
    static OpeningStockEntry entry(const QString& storage, const QString& cost, const QString& quantity,
                                   const QString& price = u"0"_s)
    {
        return {u"HP1"_s, storage, *Money::parse(cost), *Money::parse(quantity), *Money::parse(price)};
    }
    // Returns only the headline, for both refusal types; any other exception fails the test.
    QString refusalOf(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const cl::Refusal& refused) {
            return QString::fromStdString(refused.what());
        } catch (const cl::RightRefused& refused) {
            return QString::fromStdString(refused.what());
        }
        return {};
    }
};

TEST_P(OpeningStockTest, EntryMakesABatchWithTheDerivedOrTheGivenPrice)
{
    OpeningStockService service(db(), *catalog);
    // With the default price of 0, the price is derived.
    const QString id = service.add(entry(u"一号库"_s, u"100"_s, u"2.5"_s));
    EXPECT_TRUE(id.startsWith(u"QCKC"_s));
    // A given price of 120 is kept as it stands.
    service.add(entry(u"二号库"_s, u"100"_s, u"1"_s, u"120"_s));
    QSqlQuery rows =
        db().exec(u"SELECT storage, stocknumber, cost, saleprice, stockreceivesecondaryid FROM stock"_s);
    QStringList seen;
    while (rows.next())
        seen << u"%1 %2 %3 %4 [%5]"_s.arg(
            rows.value(0).toString(), Money::fromSqlValue(rows.value(1)).toString(3),
            Money::fromSqlValue(rows.value(2)).toString(2), Money::fromSqlValue(rows.value(3)).toString(2),
            rows.value(4).toString());
    // Ends the query before the database is used again below.
    rows.finish();
    seen.sort(); // a zh_CN collation orders the locations by their reading
    // 100 / (1 - 30 %) = 142.857... -> 142.86
    EXPECT_EQ(seen, (QStringList{u"一号库 2.500 100.00 142.86 []"_s, u"二号库 1.000 100.00 120.00 []"_s}));
    // The entry records the amount 100 × 2.5 = 250.
    EXPECT_EQ(Money::fromSqlValue(
                  db().scalar(u"SELECT goodssum FROM InitalInventory WHERE InitalInventoryid = ?"_s, {id})),
              *Money::parse(u"250"));
}

TEST_P(OpeningStockTest, RefusalsChangeNothing)
{
    OpeningStockService service(db(), *catalog);
    service.add(entry(u"一号库"_s, u"10"_s, u"1"_s));
    // A batch that a transfer made in the second location.
    addBatch(u"KCT"_s, u"HP1"_s, u"二号库"_s, u"4"_s, u"9"_s);
    struct Case {
        const char* name;
        std::function<void()> before;
        OpeningStockEntry entry;
        QString refusal;
    };
    // Set-up steps are cumulative, so the rights case comes last.
    const QList<Case> cases{
        {"the same goods and location again",
         {},
         entry(u"一号库"_s, u"10"_s, u"1"_s),
         u"该货品在当前仓库中已经存在!不能重复添加"_s},
        {"a location that already holds the goods",
         {},
         entry(u"二号库"_s, u"10"_s, u"1"_s),
         u"该货品在当前仓库中已有库存,不能再录入期初库存!"_s},
        {"no location", {}, entry(u""_s, u"10"_s, u"1"_s), u"请选择货位!"_s},
        {"without the stock editing right",
         [this] { db().execute(u"UPDATE operatemanage SET p_stock_edit = 0"_s); },
         entry(u"三号库"_s, u"10"_s, u"1"_s), u"对不起,您没权限编辑!请与系统管理员联系!"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before) c.before();
        EXPECT_EQ(refusalOf([&] { service.add(c.entry); }), c.refusal);
        // One entry and two batches, the entry's and the transfer's, after every refusal.
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM InitalInventory"_s), 1);
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM stock"_s), 2);
        // The transfer's batch keeps its 4 in every case.
        EXPECT_EQ(batch(u"KCT"_s, u"stocknumber"_s, 3), u"4.000"_s);
    }
}

TEST_P(OpeningStockTest, ClosedOnceTradingHasBegun)
{
    OpeningStockService service(db(), *catalog);
    const QString id = service.add(entry(u"一号库"_s, u"10"_s, u"1"_s));
    // Not closed while the database has no trading documents.
    EXPECT_FALSE(service.isClosed());
    // A purchase receipt header is enough to close entry.
    db().execute(
        u"INSERT INTO stockreceiveprimary (stockreceiveprimaryid, stockorder) VALUES ('R1', 'CGD1')"_s);
    EXPECT_TRUE(service.isClosed());
    EXPECT_EQ(refusalOf([&] { service.add(entry(u"二号库"_s, u"10"_s, u"1"_s)); }),
              u"产生过交易记录后就不能再进行期初库存录入"_s);
    // Removing an existing entry is refused once closed, just like adding.
    EXPECT_EQ(refusalOf([&] { service.remove(id); }), u"产生过交易记录后就不能再进行期初库存录入"_s);
    // The first entry's batch is still there.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM stock"_s), 1);
}

TEST_P(OpeningStockTest, DeletingAnEntryTakesOnlyItsOwnUntouchedBatch)
{
    OpeningStockService service(db(), *catalog);
    const QString first = service.add(entry(u"一号库"_s, u"10"_s, u"5"_s));
    const QString second = service.add(entry(u"二号库"_s, u"10"_s, u"5"_s));
    // Batches of the same goods and location that purchases made stay where they are.
    addBatch(u"KCZ1"_s, u"HP1"_s, u"一号库"_s, u"3"_s, u"8"_s, u"0"_s, u"PURCHASELINE"_s);
    // The purchase batch KCZ1 shares goods and location with the first entry's batch, yet only the
    // entry's batch goes.
    service.remove(first);
    // The one batch left in the first location is KCZ1.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM stock WHERE storage = '一号库'"_s), 1);
    EXPECT_EQ(batch(u"KCZ1"_s, u"stocknumber"_s, 3), u"3.000"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM InitalInventory"_s), 1);

    // A batch that has since been moved by a transfer is refused, and the entry stays.
    const QString moved = db().scalar(u"SELECT stockid FROM stock WHERE storage = '二号库'"_s).toString();
    // The batch drops from the 5 it was entered with to 3, as it would after a movement, so remove
    // refuses.
    db().execute(u"UPDATE stock SET stocknumber = 3 WHERE stockid = ?"_s, {moved});
    EXPECT_EQ(refusalOf([&] { service.remove(second); }), u"该期初库存已有调拨或损溢,不能删除!"_s);
    // The second entry is still there.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM InitalInventory"_s), 1);
    EXPECT_EQ(batch(moved, u"stocknumber"_s, 3), u"3.000"_s);
}

CL_INSTANTIATE_FOR_BACKENDS(OpeningStockTest);

} // namespace
