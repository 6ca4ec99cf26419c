/*
 * Tests StockPostings, which posts stock documents onto batches in the stock table: receipts,
 * sales, requisitions, transfers, and quantity and cost counts. It also tests averageCost, the
 * rule used when stock arrives in a batch. Each test builds headers, lines and batches with the
 * fixture's SQL helpers, posts them through post or failureOf, and reads quantities, costs and
 * prices back. The shop's two stock flags are set per case because they change the outcome. The
 * last test posts from two threads, each on its own connection, on one batch.
 */
#include "main/core/stock/stock_rows.h"
#include "tests/core/stock/stock_fixture.h"

#include <QThread>
#include <atomic>

using namespace Qt::StringLiterals;

namespace {

using cl::Money;
using cl::StockPostings;

class StockPostingTest : public cl::test::StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        if (IsSkipped()) return;
        addGoods(u"HP1"_s, u"机油"_s); // margin 30, 2 decimals
        // Baseline: prices do not follow costs and issuing below zero is allowed; cases change
        // this where needed.
        setStockFlags(false, true);
    }
    // An unposted receipt header, whose order number is "CGD" plus the id.
    void addReceipt(const QString& id)
    {
        db().execute(
            u"INSERT INTO stockreceiveprimary (stockreceiveprimaryid, stockorder, verify, defeasance) "
            u"VALUES (?, ?, '', '')"_s,
            {id, u"CGD"_s + id});
    }
    // A negative quantity makes the line a purchase return.
    void addReceiptLine(const QString& receiptId, const QString& lineId, const QString& price,
                        const QString& quantity, const QString& storage = u"一号库"_s)
    {
        db().execute(
            u"INSERT INTO stockreceivesecondary (stockreceivesecondaryid, stockreceiveprimaryid, goodsid, "
            u"goodsname, buyprice, number, storage, verify) VALUES (?, ?, 'HP1', '机油', ?, ?, ?, '')"_s,
            {lineId, receiptId, price, quantity, storage});
    }
    void addSale(const QString& id)
    {
        db().execute(
            u"INSERT INTO saleprimary (saleprimaryid, saleorder, verify, defeasance) VALUES (?, ?, '', '')"_s,
            {id, u"XSD"_s + id});
    }
    // An empty batch id stands for goods from outside stock, which a sale posting skips.
    void addSaleLine(const QString& saleId, const QString& lineId, const QString& stockId,
                     const QString& quantity, const QString& storage = u"一号库"_s)
    {
        db().execute(
            u"INSERT INTO salesecondary (salesecondaryid, saleprimaryid, goodsid, goodsname, salenumber, "
            u"storage, stockid) VALUES (?, ?, 'HP1', '机油', ?, ?, ?)"_s,
            {lineId, saleId, quantity, storage, stockId});
    }
    // What the test goods' batches at a location hold together.
    QString stockAt(const QString& storage)
    {
        // With no batch at the location, COALESCE gives 0 rather than NULL.
        return Money::fromSqlValue(db().scalar(u"SELECT COALESCE(SUM(stocknumber), 0) FROM stock "
                                               u"WHERE goodsid = 'HP1' AND storage = ?"_s,
                                               {storage}))
            .toString(3);
    }
    // Every line belongs to entrust WT1. An empty verify marks a line as not yet posted; the tests
    // pass '√' for a posted line.
    void addRequisitionLine(const QString& lineId, const QString& stockId, const QString& quantity,
                            const QString& cost = u"4"_s, const QString& verify = QString())
    {
        db().execute(
            u"INSERT INTO requisition (requisitionid, entrustid, goodsid, goodsname, storage, stockid, "
            u"salenumber, curcost, verify, defeasance) VALUES (?, 'WT1', 'HP1', '机油', '一号库', ?, ?, ?, ?, '')"_s,
            {lineId, stockId, quantity, cost, verify});
    }
};

TEST(AverageCost, RoundsOnceHalvesToEvenAndGivesZeroWhenNothingIsLeft)
{
    // Parses and dereferences, so each text must be a valid amount.
    const auto m = [](const char* text) { return *Money::parse(QString::fromLatin1(text)); };
    // Arguments are held quantity, held cost, incoming quantity, incoming cost and decimals: (10 ×
    // 4 + 10 × 5) / 20 = 4.5.
    EXPECT_EQ(cl::averageCost(m("10"), m("4"), m("10"), m("5"), 2), m("4.5"));
    // 10 - 10 leaves nothing, so the cost is 0.
    EXPECT_EQ(cl::averageCost(m("10"), m("4"), m("-10"), m("5"), 2), m("0"));
    // (1 × 1 + 1 × 1.05) / 2 = 1.025 -> 1.02 (half to even), 1.035 -> 1.04
    EXPECT_EQ(cl::averageCost(m("1"), m("1"), m("1"), m("1.05"), 2), m("1.02"));
    EXPECT_EQ(cl::averageCost(m("1"), m("1"), m("1"), m("1.07"), 2), m("1.04"));
    // 3 at 1 and 3 at 2 with no decimals: 1.5 -> 2
    EXPECT_EQ(cl::averageCost(m("3"), m("1"), m("3"), m("2"), 0), m("2"));
    // (3 × 1 + 0.5 × 2) / 3.5 = 4 / 3.5 = 1.142857..., rounded once to 4 decimals: 1.1429.
    EXPECT_EQ(cl::averageCost(m("3"), m("1"), m("0.5"), m("2"), 4), m("1.1429"));
}

TEST(AverageCost, NeverAveragesAcrossANegativeQuantityNorGoesBelowZero)
{
    const auto m = [](const char* text) { return *Money::parse(QString::fromLatin1(text)); };
    struct Case {
        const char *name, *held, *heldCost, *incoming, *incomingCost, *expected;
    };
    // A held quantity of 0 or below takes the incoming cost (-8 and 0 both give 4). A result below
    // zero also takes the incoming cost: 2 - 3 = -1 gives 4. A negative value, 10 × 1 - 5 × 5 =
    // -15, gives 0, and so does a result of exactly zero (-8 + 8).
    const Case cases[] = {
        {"into a batch sold 8 beyond stock", "-8", "10", "10", "4", "4"},
        {"into an empty batch", "0", "10", "3", "4", "4"},
        {"a return that leaves the batch short", "2", "10", "-3", "4", "4"},
        {"a return priced above the batch's worth", "10", "1", "-5", "5", "0"},
        {"a negative batch brought back to nothing", "-8", "10", "8", "4", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cl::averageCost(m(c.held), m(c.heldCost), m(c.incoming), m(c.incomingCost), 2),
                  m(c.expected));
    }
}

TEST_P(StockPostingTest, ReceiptAveragesIntoItsOwnBatchAndDerivesPricesOnlyWhenTheShopSaysSo)
{
    struct Case {
        const char* name;
        bool derive;
        QString heldQuantity, heldCost, price, quantity;
        QString quantityAfter, costAfter, saleAfter;
    };
    // Each batch holds 10 at 4, priced 9. A receipt of 10 at 5 makes 20 at (40 + 50) / 20 = 4.50.
    // A return of all 10 leaves 0 at cost 0. The price stays 9 unless the shop derives prices.
    const QList<Case> cases{
        {"into a batch holding 10 at 4.00", false, u"10"_s, u"4"_s, u"5"_s, u"10"_s, u"20.000"_s, u"4.50"_s,
         u"9.00"_s},
        {"a return of all of it", false, u"10"_s, u"4"_s, u"5"_s, u"-10"_s, u"0.000"_s, u"0.00"_s, u"9.00"_s},
        // 4.50 / (1 - 30 %) = 6.428... -> 6.43
        {"prices follow the cost", true, u"10"_s, u"4"_s, u"5"_s, u"10"_s, u"20.000"_s, u"4.50"_s, u"6.43"_s},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New ids each round keep earlier cases' batches and documents out of the way.
        const QString receipt = u"R%1"_s.arg(++n);
        const QString line = receipt + u"L"_s;
        const QString stock = receipt + u"KC"_s;
        setStockFlags(c.derive, true);
        // The batch carries the receipt's line, so the receipt averages into it instead of making
        // a new one.
        addBatch(stock, u"HP1"_s, u"一号库"_s, c.heldQuantity, c.heldCost, u"9"_s, line);
        addReceipt(receipt);
        addReceiptLine(receipt, line, c.price, c.quantity);
        post([&](StockPostings& p) { p.postReceipt(receipt); });
        EXPECT_EQ(batch(stock, u"stocknumber"_s, 3), c.quantityAfter);
        EXPECT_EQ(batch(stock, u"cost"_s), c.costAfter);
        EXPECT_EQ(batch(stock, u"saleprice"_s), c.saleAfter);
        // Posting marks each line with '√' and writes the poster's name on the header.
        EXPECT_EQ(db().scalar(u"SELECT verify FROM stockreceivesecondary WHERE stockreceivesecondaryid = ?"_s,
                              {line})
                      .toString(),
                  u"√"_s);
        EXPECT_EQ(db().scalar(u"SELECT verifyuser FROM stockreceiveprimary WHERE stockreceiveprimaryid = ?"_s,
                              {receipt})
                      .toString(),
                  u"管理员"_s);
    }
    // The goods record the last buying price, 5 from the last receipt.
    EXPECT_EQ(Money::fromSqlValue(db().scalar(u"SELECT lasttimebuyprice FROM goods WHERE goodsid = 'HP1'"_s)),
              *Money::parse(u"5"));
}

TEST_P(StockPostingTest, ReceiptLineOfAnotherPurchaseMakesItsOwnBatch)
{
    setStockFlags(true, true);
    // Linked to a different receipt line, so this receipt cannot average into it.
    addBatch(u"KC1"_s, u"HP1"_s, u"一号库"_s, u"10"_s, u"4"_s, u"9"_s, u"OTHERLINE"_s);
    addReceipt(u"R1"_s);
    addReceiptLine(u"R1"_s, u"R1L"_s, u"7"_s, u"3"_s);
    post([](StockPostings& p) { p.postReceipt(u"R1"_s); });
    // The other purchase's batch is left alone.
    EXPECT_EQ(batch(u"KC1"_s, u"stocknumber"_s, 3), u"10.000"_s);
    QSqlQuery made = db().exec(u"SELECT stocknumber, cost, saleprice, storage FROM stock "
                               u"WHERE stockreceivesecondaryid = 'R1L'"_s);
    ASSERT_TRUE(made.next());
    EXPECT_EQ(Money::fromSqlValue(made.value(0)).toString(3), u"3.000"_s);
    EXPECT_EQ(Money::fromSqlValue(made.value(1)).toString(2), u"7.00"_s);
    EXPECT_EQ(Money::fromSqlValue(made.value(2)).toString(2), u"10.00"_s); // 7 / 0.7
    EXPECT_EQ(made.value(3).toString(), u"一号库"_s);
}

// Where the shop does not derive prices from costs, a new batch is still priced: a receipt's at
// the goods' reference price, a transfer's at its source's price.
TEST_P(StockPostingTest, ANewBatchIsPricedWhenTheShopDoesNotDerivePrices)
{
    // The goods' own reference price, used for the new receipt batch while prices are not derived.
    db().execute(u"UPDATE goods SET saleprice = 45 WHERE goodsid = 'HP1'"_s);
    addReceipt(u"R1"_s);
    addReceiptLine(u"R1"_s, u"R1L"_s, u"30"_s, u"10"_s);
    post([](StockPostings& p) { p.postReceipt(u"R1"_s); });
    EXPECT_EQ(Money::fromSqlValue(
                  db().scalar(u"SELECT saleprice FROM stock WHERE stockreceivesecondaryid = 'R1L'"_s))
                  .toString(2),
              u"45.00"_s);
    // The source batch is priced 48, which the new batch in the second location copies.
    addBatch(u"KC1"_s, u"HP1"_s, u"一号库"_s, u"10"_s, u"30"_s, u"48"_s);
    addTransfer(u"T1"_s);
    addTransferLine(u"T1"_s, u"T1A"_s, u"HP1"_s, u"KC1"_s, u"一号库"_s, u"二号库"_s, u"2"_s, u"30"_s);
    post([](StockPostings& p) { p.postTransfer(u"T1"_s); });
    EXPECT_EQ(Money::fromSqlValue(db().scalar(u"SELECT saleprice FROM stock WHERE storage = '二号库'"_s))
                  .toString(2),
              u"48.00"_s);
}

TEST_P(StockPostingTest, IssuesGoBelowZeroOnlyWhereTheShopAllowsIt)
{
    struct Case {
        const char* name;
        bool allowed;
        QString quantity;
        QString failure; // empty: posted
        QString left;
    };
    // Each case runs once as a sale and once as a requisition, each on a new batch of 10 at 4. A
    // return of -3 adds stock even when beyond-stock issues are forbidden.
    const QList<Case> cases{
        {"beyond stock, allowed", true, u"12"_s, {}, u"-2.000"_s},
        {"beyond stock, forbidden", false, u"12"_s, u"对不起,库存中货品数量不足,且不允许零库存出货!"_s,
         u"10.000"_s},
        {"all of it, forbidden", false, u"10"_s, {}, u"0.000"_s},
        {"a return, forbidden", false, u"-3"_s, {}, u"13.000"_s},
    };
    int n = 0;
    for (const Case& c : cases) {
        for (const bool sale : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (sale ? " (sale)" : " (requisition)"));
            const QString id = u"D%1"_s.arg(++n);
            const QString stock = id + u"KC"_s;
            setStockFlags(false, c.allowed);
            addBatch(stock, u"HP1"_s, u"一号库"_s, u"10"_s, u"4"_s);
            if (sale) {
                addSale(id);
                addSaleLine(id, id + u"L"_s, stock, c.quantity);
                EXPECT_EQ(failureOf([&](StockPostings& p) { p.postSale(id); }), c.failure);
            } else {
                // Marks every earlier line as done, so postRequisition of WT1 picks up only this
                // round's line.
                db().execute(u"UPDATE requisition SET verify = 'old' WHERE verify = ''"_s);
                addRequisitionLine(id + u"L"_s, stock, c.quantity);
                EXPECT_EQ(failureOf([&](StockPostings& p) { p.postRequisition(u"WT1"_s); }), c.failure);
            }
            EXPECT_EQ(batch(stock, u"stocknumber"_s, 3), c.left);
            // The batch's sold count moves by the issued quantity, -3 for a return, and stays 0
            // when the posting was refused.
            const QString sold = c.failure.isEmpty() ? Money::parse(c.quantity)->toString(3) : u"0.000"_s;
            EXPECT_EQ(batch(stock, u"salenumber"_s, 3), sold);
        }
    }
}

// A location whose receipt batch holds 10 beside the -10 row its return left: it holds nothing,
// and where the shop forbids issuing beyond stock nothing may leave it, whichever way.
TEST_P(StockPostingTest, WhereTheShopForbidsItNothingLeavesALocationThatHoldsNothing)
{
    struct Case {
        const char* name;
        std::function<void()> make;
        std::function<void(StockPostings&)> posting;
        QString refusal;
        QString detail;
        QString leftWhereAllowed;
    };
    const QList<Case> cases{
        {"a sale from the receipt batch",
         [this] {
             addSale(u"S1"_s);
             addSaleLine(u"S1"_s, u"S1A"_s, u"KC1"_s, u"10"_s);
         },
         [](StockPostings& p) { p.postSale(u"S1"_s); }, u"对不起,库存中货品数量不足,且不允许零库存出货!"_s,
         u"货品为:机油 货位为:一号库"_s, u"-10.000"_s},
        {"a requisition", [this] { addRequisitionLine(u"Q1"_s, u"KC1"_s, u"1"_s); },
         [](StockPostings& p) { p.postRequisition(u"WT1"_s); },
         u"对不起,库存中货品数量不足,且不允许零库存出货!"_s, u"货品名称为:机油 货位为:一号库"_s, u"-1.000"_s},
        {"a purchase return of 3",
         [this] {
             addReceipt(u"R2"_s);
             addReceiptLine(u"R2"_s, u"R2L"_s, u"4"_s, u"-3"_s);
         },
         [](StockPostings& p) { p.postReceipt(u"R2"_s); },
         u"对不起,库存中货品数量不足,且不允许零库存出货,不能退货!"_s,
         u"货品名称为:机油 货位为:一号库 货位库存:0.000"_s, u"-3.000"_s},
        {"a counted loss of 1", [this] { addQuantityCount(u"C1"_s, u"KC1"_s, u"1"_s, u"0"_s); },
         [](StockPostings& p) { p.postQuantityCount(u"C1"_s); },
         u"对不起,库存中货品数量不足,且不允许零库存出货,不能报损!"_s,
         u"货品名称为:机油 货位为:一号库 货位库存:0.000 本批次库存:10.000"_s, u"-1.000"_s},
        {"a transfer out",
         [this] {
             addTransfer(u"T1"_s);
             addTransferLine(u"T1"_s, u"T1A"_s, u"HP1"_s, u"KC1"_s, u"一号库"_s, u"二号库"_s, u"1"_s, u"4"_s);
         },
         [](StockPostings& p) { p.postTransfer(u"T1"_s); },
         u"对不起,调出数量大于库存数量,不能进行库存调拨!"_s, u"货品名称为:机油 货位为:一号库"_s, u"-1.000"_s},
    };
    // The entrust that the requisition lines belong to.
    db().execute(u"INSERT INTO entrust (entrustid, requisitionstate) VALUES ('WT1', '')"_s);
    // KC1 holds 10 and KC9 holds -10, so the first location holds 0 in total.
    addBatch(u"KC1"_s, u"HP1"_s, u"一号库"_s, u"10"_s, u"4"_s, u"9"_s, u"R1L"_s);
    addBatch(u"KC9"_s, u"HP1"_s, u"一号库"_s, u"-10"_s, u"4"_s, u"9"_s, u"R9L"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        // Forbidden only after make, so the document is built the same way for both runs.
        setStockFlags(false, false);
        try {
            post(c.posting);
            ADD_FAILURE() << "posted";
        } catch (const cl::StockPostingFailed& failed) {
            EXPECT_EQ(failed.headline, c.refusal);
            EXPECT_EQ(failed.detail, c.detail);
        }
        // A refused posting leaves the location at 0.
        EXPECT_EQ(stockAt(u"一号库"_s), u"0.000"_s);
        // Where the shop allows it, the same document goes below zero.
        setStockFlags(false, true);
        EXPECT_EQ(failureOf(c.posting), QString());
        // Allowed, the document takes the location below zero, for example 10 - 10 + 0 - 10 = -10
        // for the sale of 10.
        EXPECT_EQ(stockAt(u"一号库"_s), c.leftWhereAllowed);
        // Restores KC1 and deletes any batch the posting made, such as a transfer's target, before
        // the next case.
        db().execute(u"UPDATE stock SET stocknumber = 10 WHERE stockid = 'KC1'"_s);
        db().execute(u"DELETE FROM stock WHERE stockid NOT IN ('KC1', 'KC9')"_s);
    }
}

// A location that holds enough over several batches gives from one batch only what it holds.
TEST_P(StockPostingTest, WhereTheShopForbidsItABatchGivesWhatItHoldsAndTheLocationToo)
{
    setStockFlags(false, false);
    // The location holds 3 + 5 = 8 over two batches.
    addBatch(u"KC1"_s, u"HP1"_s, u"一号库"_s, u"3"_s, u"4"_s, u"9"_s, u"R1L"_s);
    addBatch(u"KC2"_s, u"HP1"_s, u"一号库"_s, u"5"_s, u"4"_s, u"9"_s, u"R2L"_s);
    addSale(u"S1"_s);
    addSaleLine(u"S1"_s, u"S1A"_s, u"KC1"_s, u"2"_s);
    addSaleLine(u"S1"_s, u"S1B"_s, u"KC2"_s, u"5"_s);
    // KC2 gives all 5 it holds, and KC1 gives 2 of its 3; the location keeps 1.
    EXPECT_EQ(failureOf([](StockPostings& p) { p.postSale(u"S1"_s); }), QString());
    addReceipt(u"R3"_s);
    addReceiptLine(u"R3"_s, u"R3L"_s, u"4"_s, u"-1"_s);
    // The return of 1 is allowed because the location still holds 1.
    EXPECT_EQ(failureOf([](StockPostings& p) { p.postReceipt(u"R3"_s); }), QString());
    EXPECT_EQ(stockAt(u"一号库"_s), u"0.000"_s);
    // KC1 still holds 1, but the location holds nothing, so a counted loss of 1 is refused.
    addQuantityCount(u"C1"_s, u"KC1"_s, u"1"_s, u"0"_s);
    EXPECT_EQ(failureOf([](StockPostings& p) { p.postQuantityCount(u"C1"_s); }),
              u"对不起,库存中货品数量不足,且不允许零库存出货,不能报损!"_s);
}

TEST_P(StockPostingTest, SaleSkipsExternalGoodsAndNamesTheGoodsOfAMissingBatch)
{
    addBatch(u"KC1"_s, u"HP1"_s, u"一号库"_s, u"10"_s, u"4"_s);
    addSale(u"S1"_s);
    addSaleLine(u"S1"_s, u"S1A"_s, u"KC1"_s, u"2"_s);
    // No batch and an outside location: the line is skipped and the sale posts.
    addSaleLine(u"S1"_s, u"S1B"_s, QString(), u"5"_s, u"外部"_s);
    post([](StockPostings& p) { p.postSale(u"S1"_s); });
    EXPECT_EQ(batch(u"KC1"_s, u"stocknumber"_s, 3), u"8.000"_s);

    addSale(u"S2"_s);
    addSaleLine(u"S2"_s, u"S2A"_s, u"KC1"_s, u"1"_s);
    // A batch id that no longer exists fails the whole sale, including the valid line before it.
    addSaleLine(u"S2"_s, u"S2B"_s, u"GONE"_s, u"1"_s, u"二号库"_s);
    try {
        post([](StockPostings& p) { p.postSale(u"S2"_s); });
        FAIL() << "posted a line whose batch is gone";
    } catch (const cl::StockPostingFailed& failed) {
        EXPECT_EQ(failed.headline, u"库存中没有此记录，部分数据审核不通过，请查看详细信息！"_s);
        EXPECT_EQ(failed.detail, u"货品为:机油 货位为:二号库"_s);
    }
    EXPECT_EQ(batch(u"KC1"_s, u"stocknumber"_s, 3), u"8.000"_s); // nothing of the sale posted
    // The header is not marked as posted.
    EXPECT_EQ(db().scalar(u"SELECT verify FROM saleprimary WHERE saleprimaryid = 'S2'"_s).toString(),
              QString());
}

TEST_P(StockPostingTest, TransferCreatesOrMergesTheTargetBatchAndNeverMovesMoreThanTheSourceHolds)
{
    setStockFlags(true, true);
    // Source batch of 10 at cost 7, priced 11, with prices following costs.
    addBatch(u"KC1"_s, u"HP1"_s, u"一号库"_s, u"10"_s, u"7"_s, u"11"_s);
    addTransfer(u"T1"_s);
    addTransferLine(u"T1"_s, u"T1A"_s, u"HP1"_s, u"KC1"_s, u"一号库"_s, u"二号库"_s, u"4"_s, u"7"_s);
    post([](StockPostings& p) { p.postTransfer(u"T1"_s); });
    EXPECT_EQ(batch(u"KC1"_s, u"stocknumber"_s, 3), u"6.000"_s);
    EXPECT_EQ(batch(u"KC1"_s, u"saleprice"_s), u"11.00"_s); // the source keeps cost and price
    QSqlQuery made =
        db().exec(u"SELECT stockid, stocknumber, cost, saleprice, stockreceivesecondaryid FROM stock "
                  u"WHERE storage = '二号库'"_s);
    ASSERT_TRUE(made.next());
    const QString target = made.value(0).toString();
    EXPECT_TRUE(target.startsWith(u"KC"_s));
    // The new target batch gets the 4 moved at the source's cost of 7. Its price is derived, 7 /
    // 0.7 = 10, not copied from the source's 11.
    EXPECT_EQ(Money::fromSqlValue(made.value(1)).toString(3), u"4.000"_s);
    EXPECT_EQ(Money::fromSqlValue(made.value(2)).toString(2), u"7.00"_s);
    EXPECT_EQ(Money::fromSqlValue(made.value(3)).toString(2), u"10.00"_s);
    // A batch a transfer makes carries no receipt line.
    EXPECT_EQ(made.value(4).toString(), QString());
    made.finish();

    // Back into the first batch at a corrected cost: 6 at 7 and 2 at 3 average to 6.00, and the
    // price follows.
    db().execute(u"UPDATE stock SET cost = 3 WHERE stockid = ?"_s, {target});
    addTransfer(u"T2"_s);
    addTransferLine(u"T2"_s, u"T2A"_s, u"HP1"_s, target, u"二号库"_s, u"一号库"_s, u"2"_s, u"3"_s);
    post([](StockPostings& p) { p.postTransfer(u"T2"_s); });
    EXPECT_EQ(batch(u"KC1"_s, u"stocknumber"_s, 3), u"8.000"_s);
    EXPECT_EQ(batch(u"KC1"_s, u"cost"_s), u"6.00"_s);
    // Price follows the averaged cost: 6 / 0.7 = 8.571... -> 8.57.
    EXPECT_EQ(batch(u"KC1"_s, u"saleprice"_s), u"8.57"_s);
    EXPECT_EQ(batch(target, u"stocknumber"_s, 3), u"2.000"_s);

    // The batch holds 2 now, whatever the line was made from.
    addTransfer(u"T3"_s);
    // The line asks for 3 while the batch holds 2, so the transfer is refused.
    addTransferLine(u"T3"_s, u"T3A"_s, u"HP1"_s, target, u"二号库"_s, u"三号库"_s, u"3"_s, u"7"_s);
    EXPECT_EQ(failureOf([](StockPostings& p) { p.postTransfer(u"T3"_s); }),
              u"对不起,调出数量大于库存数量,不能进行库存调拨!"_s);
    EXPECT_EQ(batch(target, u"stocknumber"_s, 3), u"2.000"_s);
    // Nothing reached the third location either.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM stock WHERE storage = '三号库'"_s), 0);
}

TEST_P(StockPostingTest, ATransferIntoABatchSoldBeyondStockTakesTheIncomingCost)
{
    setStockFlags(true, true);
    addBatch(u"KC1"_s, u"HP1"_s, u"一号库"_s, u"2"_s, u"10"_s, u"14.29"_s);
    addBatch(u"KC2"_s, u"HP1"_s, u"二号库"_s, u"10"_s, u"4"_s, u"5.71"_s);
    addSale(u"S1"_s);
    // A sale of 10 from a batch of 2 leaves -8.
    addSaleLine(u"S1"_s, u"S1A"_s, u"KC1"_s, u"10"_s);
    post([](StockPostings& p) { p.postSale(u"S1"_s); });
    EXPECT_EQ(batch(u"KC1"_s, u"stocknumber"_s, 3), u"-8.000"_s);
    addTransfer(u"T1"_s);
    addTransferLine(u"T1"_s, u"T1A"_s, u"HP1"_s, u"KC2"_s, u"二号库"_s, u"一号库"_s, u"10"_s, u"4"_s);
    post([](StockPostings& p) { p.postTransfer(u"T1"_s); });
    // -8 + 10 = 2.
    EXPECT_EQ(batch(u"KC1"_s, u"stocknumber"_s, 3), u"2.000"_s);
    // The held quantity was below zero, so the batch takes the incoming cost of 4 instead of an
    // average.
    EXPECT_EQ(batch(u"KC1"_s, u"cost"_s), u"4.00"_s);
    EXPECT_EQ(batch(u"KC1"_s, u"saleprice"_s), u"5.71"_s); // 4 / (1 - 30 %)
}

// A header that lost its posted mark while its lines kept theirs: posting it again would move
// its goods a second time.
TEST_P(StockPostingTest, ADocumentWhoseLinesArePostedIsNotPostedAgain)
{
    addBatch(u"KC1"_s, u"HP1"_s, u"一号库"_s, u"100"_s, u"4"_s);
    addReceipt(u"R1"_s);
    // The receipt line is linked to no batch, so it makes its own batch of 5 in the first
    // location.
    addReceiptLine(u"R1"_s, u"R1L"_s, u"4"_s, u"5"_s);
    addTransfer(u"T1"_s);
    addTransferLine(u"T1"_s, u"T1A"_s, u"HP1"_s, u"KC1"_s, u"一号库"_s, u"二号库"_s, u"4"_s, u"4"_s);
    addQuantityCount(u"C1"_s, u"KC1"_s, u"3"_s, u"0"_s);
    struct Case {
        const char* name;
        QString header, key, id;
        std::function<void(StockPostings&)> posting;
        QString refusal;
    };
    // Each document is posted, its header mark is cleared, and it is posted again. The second
    // attempt is refused because its lines are already marked, and the location totals stay as
    // they were.
    const QList<Case> cases{
        {"receipt", u"stockreceiveprimary"_s, u"stockreceiveprimaryid"_s, u"R1"_s,
         [](StockPostings& p) { p.postReceipt(u"R1"_s); }, u"此单已审核，不能重复审核"_s},
        {"transfer", u"flittingprimary"_s, u"flittingprimaryid"_s, u"T1"_s,
         [](StockPostings& p) { p.postTransfer(u"T1"_s); }, u"此单已调拨，不能重复调拨"_s},
        {"quantity count", u"numberlossoverprimary"_s, u"numberlossoverprimaryid"_s, u"C1"_s,
         [](StockPostings& p) { p.postQuantityCount(u"C1"_s); }, u"此单已审核过，不能重复审核"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf(c.posting), QString());
        const QString stock = stockAt(u"一号库"_s) + u'/' + stockAt(u"二号库"_s);
        // Table and key names are spliced into the SQL; they come only from the cases above.
        db().execute(u"UPDATE %1 SET verify = '' WHERE %2 = ?"_s.arg(c.header, c.key), {c.id});
        EXPECT_EQ(failureOf(c.posting), c.refusal);
        EXPECT_EQ(stockAt(u"一号库"_s) + u'/' + stockAt(u"二号库"_s), stock);
    }
    // 100 + 5 received - 4 transferred - 3 lost
    EXPECT_EQ(stockAt(u"一号库"_s), u"98.000"_s);
    EXPECT_EQ(stockAt(u"二号库"_s), u"4.000"_s);
}

// The source's cost was corrected after the transfer line was drafted at the old one.
TEST_P(StockPostingTest, ATransferMovesTheSourcesCostAsItIsWhenPosted)
{
    addBatch(u"KC1"_s, u"HP1"_s, u"一号库"_s, u"10"_s, u"4"_s, u"9"_s);
    addBatch(u"KC2"_s, u"HP1"_s, u"二号库"_s, u"10"_s, u"8"_s, u"9"_s);
    addTransfer(u"T1"_s);
    addTransferLine(u"T1"_s, u"T1A"_s, u"HP1"_s, u"KC1"_s, u"一号库"_s, u"二号库"_s, u"10"_s, u"4"_s);
    // The line was drafted at cost 4; the source now costs 6.
    db().execute(u"UPDATE stock SET cost = 6 WHERE stockid = 'KC1'"_s);
    post([](StockPostings& p) { p.postTransfer(u"T1"_s); });
    // The transfer merges into the existing batch KC2: (10 × 8 + 10 × 6) / 20 = 7.
    EXPECT_EQ(batch(u"KC2"_s, u"cost"_s), u"7.00"_s); // 10 at 8 and 10 at 6
    QSqlQuery line = db().exec(
        u"SELECT flittingcost, goodssum FROM flittingsecondary WHERE flittingsecondaryid = 'T1A'"_s);
    ASSERT_TRUE(line.next());
    // Posting rewrites the line with the cost it actually moved: 6, and 10 × 6 = 60.
    EXPECT_EQ(Money::fromSqlValue(line.value(0)).toString(2), u"6.00"_s);
    EXPECT_EQ(Money::fromSqlValue(line.value(1)).toString(2), u"60.00"_s);
}

// Two batches made in one second whose ids sort the other way round: a transfer still merges
// into the one made first.
TEST_P(StockPostingTest, ATransferMergesIntoTheBatchMadeFirstWhateverItsId)
{
    {
        cl::UnitOfWork work(db());
        cl::StockRows rows(work);
        // Inserting through StockRows directly. Each id is then renamed, so the first batch (KCZZ)
        // sorts after the second (KC00).
        const QString first =
            rows.insert(u"HP1"_s, u"一号库"_s, u"R1L"_s, Money::fromInt(5), Money::fromInt(4), {});
        db().execute(u"UPDATE stock SET stockid = 'KCZZ' WHERE stockid = ?"_s, {first});
        const QString second =
            rows.insert(u"HP1"_s, u"一号库"_s, u"R2L"_s, Money::fromInt(-2), Money::fromInt(4), {});
        db().execute(u"UPDATE stock SET stockid = 'KC00' WHERE stockid = ?"_s, {second});
        work.commit();
    }
    addBatch(u"KC5"_s, u"HP1"_s, u"二号库"_s, u"10"_s, u"4"_s);
    addTransfer(u"T1"_s);
    addTransferLine(u"T1"_s, u"T1A"_s, u"HP1"_s, u"KC5"_s, u"二号库"_s, u"一号库"_s, u"3"_s, u"4"_s);
    post([](StockPostings& p) { p.postTransfer(u"T1"_s); });
    // 5 + 3 = 8: the transfer went into the batch inserted first.
    EXPECT_EQ(batch(u"KCZZ"_s, u"stocknumber"_s, 3), u"8.000"_s);
    // The later batch keeps its -2.
    EXPECT_EQ(batch(u"KC00"_s, u"stocknumber"_s, 3), u"-2.000"_s);
}

TEST_P(StockPostingTest, CountsApplyToTheBatchAsItIsNow)
{
    addBatch(u"KC1"_s, u"HP1"_s, u"一号库"_s, u"10"_s, u"4"_s, u"9"_s);
    addQuantityCount(u"C1"_s, u"KC1"_s, u"2"_s, u"0"_s); // a loss of 2 counted while 10 were there
    addSale(u"S1"_s);
    addSaleLine(u"S1"_s, u"S1A"_s, u"KC1"_s, u"3"_s);
    // The sale posts first and leaves 7.
    post([](StockPostings& p) { p.postSale(u"S1"_s); });
    post([](StockPostings& p) { p.postQuantityCount(u"C1"_s); });
    // The loss of 2 is taken from the 7 now held, giving 5, not 10 - 2 = 8.
    EXPECT_EQ(batch(u"KC1"_s, u"stocknumber"_s, 3), u"5.000"_s);

    db().execute(
        u"INSERT INTO moneylossoverprimary (moneylossoverprimaryid, moneylossoverorder, verify, defeasance) "
        u"VALUES ('M1', 'JSD1', '', '')"_s);
    // The cost count sets the batch from 4 to 3.5.
    db().execute(
        u"INSERT INTO moneylossoversecondary (moneylossoversecondaryid, moneylossoverprimaryid, goodsid, "
        u"goodsname, storage, stockid, beforemoney, aftermoney, verify) "
        u"VALUES ('M1A', 'M1', 'HP1', '机油', '一号库', 'KC1', 4, 3.5, '')"_s);
    post([](StockPostings& p) { p.postCostCount(u"M1"_s); });
    EXPECT_EQ(batch(u"KC1"_s, u"cost"_s), u"3.50"_s);
    // The price stays 9: prices are not derived in this fixture's baseline.
    EXPECT_EQ(batch(u"KC1"_s, u"saleprice"_s), u"9.00"_s);
    EXPECT_EQ(batch(u"KC1"_s, u"stocknumber"_s, 3), u"5.000"_s);
    EXPECT_EQ(db().scalar(u"SELECT verify FROM moneylossoverprimary WHERE moneylossoverprimaryid = 'M1'"_s)
                  .toString(),
              u"√"_s);
}

TEST_P(StockPostingTest, ASecondPostingOfTheSameDocumentIsRefusedAndChangesNothing)
{
    addBatch(u"KC1"_s, u"HP1"_s, u"一号库"_s, u"100"_s, u"4"_s);
    addTransfer(u"T1"_s);
    addTransferLine(u"T1"_s, u"T1A"_s, u"HP1"_s, u"KC1"_s, u"一号库"_s, u"二号库"_s, u"1"_s, u"4"_s);
    addQuantityCount(u"C1"_s, u"KC1"_s, u"1"_s, u"0"_s);
    addSale(u"S1"_s);
    addSaleLine(u"S1"_s, u"S1A"_s, u"KC1"_s, u"1"_s);
    addReceipt(u"R1"_s);
    // The receipt line makes a batch of its own, so KC1 is unaffected by it.
    addReceiptLine(u"R1"_s, u"R1L"_s, u"4"_s, u"1"_s);
    db().execute(
        u"INSERT INTO moneylossoverprimary (moneylossoverprimaryid, moneylossoverorder, verify, defeasance) "
        u"VALUES ('M1', 'JSD1', '', '')"_s);
    struct Case {
        const char* name;
        std::function<void(StockPostings&)> posting;
        QString refusal;
    };
    // Each document posts once. Its second posting gets the refusal given, and neither KC1 nor the
    // number of batches changes.
    const QList<Case> cases{
        {"transfer", [](StockPostings& p) { p.postTransfer(u"T1"_s); }, u"此单已调拨，不能重复调拨"_s},
        {"quantity count", [](StockPostings& p) { p.postQuantityCount(u"C1"_s); },
         u"此单已审核过，不能重复审核"_s},
        {"cost count", [](StockPostings& p) { p.postCostCount(u"M1"_s); }, u"此单已审核过，不能重复审核"_s},
        {"sale", [](StockPostings& p) { p.postSale(u"S1"_s); }, u"此单已结算，不能重复结算"_s},
        {"receipt", [](StockPostings& p) { p.postReceipt(u"R1"_s); }, u"此单已审核，不能重复审核"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf(c.posting), QString());
        const QString before = batch(u"KC1"_s, u"stocknumber"_s, 3);
        const int batches = count(u"SELECT COUNT(*) FROM stock"_s);
        EXPECT_EQ(failureOf(c.posting), c.refusal);
        EXPECT_EQ(batch(u"KC1"_s, u"stocknumber"_s, 3), before);
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM stock"_s), batches);
    }
    // 100 - 1 transferred - 1 lost - 1 sold; the receipt made its own batch.
    EXPECT_EQ(batch(u"KC1"_s, u"stocknumber"_s, 3), u"97.000"_s);

    // A voided document is not posted either.
    addTransfer(u"T2"_s);
    addTransferLine(u"T2"_s, u"T2A"_s, u"HP1"_s, u"KC1"_s, u"一号库"_s, u"二号库"_s, u"1"_s, u"4"_s);
    // '√' in defeasance marks the transfer as voided.
    db().execute(u"UPDATE flittingprimary SET defeasance = '√' WHERE flittingprimaryid = 'T2'"_s);
    EXPECT_EQ(failureOf([](StockPostings& p) { p.postTransfer(u"T2"_s); }), u"此单已作废，不能审核"_s);
}

TEST_P(StockPostingTest, RequisitionPostsOnlyUnmarkedLinesAndAVoidPutsThemBack)
{
    setStockFlags(true, true);
    db().execute(u"INSERT INTO entrust (entrustid, requisitionstate) VALUES ('WT1', '')"_s);
    addBatch(u"KC1"_s, u"HP1"_s, u"一号库"_s, u"10"_s, u"4"_s, u"9"_s);
    // Q1 takes 3, Q2 takes 2 later, and the third posting finds no unmarked line, so KC1 holds 10
    // - 3 - 2 = 5.
    addRequisitionLine(u"Q1"_s, u"KC1"_s, u"3"_s);
    post([](StockPostings& p) { p.postRequisition(u"WT1"_s); });
    addRequisitionLine(u"Q2"_s, u"KC1"_s, u"2"_s, u"4"_s);
    post([](StockPostings& p) { p.postRequisition(u"WT1"_s); });
    post([](StockPostings& p) { p.postRequisition(u"WT1"_s); });
    EXPECT_EQ(batch(u"KC1"_s, u"stocknumber"_s, 3), u"5.000"_s);
    EXPECT_EQ(batch(u"KC1"_s, u"salenumber"_s, 3), u"5.000"_s);
    EXPECT_EQ(batch(u"KC1"_s, u"saleprice"_s), u"9.00"_s); // issuing leaves the price alone
    // Posting the requisition marks the entrust as well.
    EXPECT_EQ(db().scalar(u"SELECT requisitionstate FROM entrust WHERE entrustid = 'WT1'"_s).toString(),
              u"√"_s);

    // The parts cost 4 and the batch costs 2 now: 5 at 2 and 5 back at 4 average to 3.
    db().execute(u"UPDATE stock SET cost = 2 WHERE stockid = 'KC1'"_s);
    // A line already marked as posted, whose batch no longer exists.
    addRequisitionLine(u"Q3"_s, u"GONE"_s, u"1"_s, u"4"_s, u"√"_s);
    post([](StockPostings& p) { p.reverseRequisition(u"WT1"_s); });
    // 5 + 5 returned: only Q1 and Q2 went back to KC1.
    EXPECT_EQ(batch(u"KC1"_s, u"stocknumber"_s, 3), u"10.000"_s);
    EXPECT_EQ(batch(u"KC1"_s, u"salenumber"_s, 3), u"0.000"_s);
    EXPECT_EQ(batch(u"KC1"_s, u"cost"_s), u"3.00"_s);
    // Price follows the new cost: (5 × 2 + 5 × 4) / 10 = 3, and 3 / 0.7 = 4.2857... -> 4.29.
    EXPECT_EQ(batch(u"KC1"_s, u"saleprice"_s), u"4.29"_s);
    // All three lines, Q3 included, are marked 'del'.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM requisition WHERE verify = 'del'"_s), 3);
}

// Two workstations, each on a connection of its own, post counts on one batch at the same time:
// every movement arrives, and a document both try to post is posted once.
TEST_P(StockPostingTest, TwoConnectionsPostingOnOneBatchLoseNothingAndPostADocumentOnce)
{
    addBatch(u"KC1"_s, u"HP1"_s, u"一号库"_s, u"1000"_s, u"4"_s);
    constexpr int kPerWorker = 15;
    // Worker 0 gets 15 counts each losing 1; worker 1 gets 15 counts each gaining 3.
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < kPerWorker; ++i)
            addQuantityCount(u"W%1C%2"_s.arg(w).arg(i), u"KC1"_s, w == 0 ? u"1"_s : u"0"_s,
                             w == 0 ? u"0"_s : u"3"_s);
    // A loss of 7 that both workers try to post.
    addQuantityCount(u"SHARED"_s, u"KC1"_s, u"7"_s, u"0"_s);
    std::atomic<int> posted{0};
    std::atomic<int> refused{0};
    std::atomic<int> failed{0};
    const auto worker = [&](int w) {
        // Each thread opens its own connection and schema catalogue; the shared fixture connection
        // is not used.
        auto connection = scratch().connect(u"worker%1"_s.arg(w));
        cl::SchemaCatalog schema(*connection);
        const auto postOne = [&](const QString& id) {
            try {
                // Each count in its own unit of work, committed only when the posting succeeds.
                cl::UnitOfWork work(*connection);
                StockPostings(work, schema, u"管理员"_s).postQuantityCount(id);
                work.commit();
                ++posted;
            } catch (const cl::StockPostingFailed& f) {
                // The already-posted refusal is counted apart, because one is expected for the
                // shared count; any other failure fails the test.
                if (f.headline == u"此单已审核过，不能重复审核"_s)
                    ++refused;
                else
                    ++failed;
            } catch (...) {
                ++failed;
            }
        };
        for (int i = 0; i < kPerWorker; ++i) {
            postOne(u"W%1C%2"_s.arg(w).arg(i));
            // Both workers reach the shared count midway, so their two attempts can overlap.
            if (i == kPerWorker / 2) postOne(u"SHARED"_s);
        }
    };
    QThread* first = QThread::create(worker, 0);
    QThread* second = QThread::create(worker, 1);
    first->start();
    second->start();
    first->wait();
    second->wait();
    delete first;
    delete second;
    EXPECT_EQ(failed.load(), 0);
    // 30 own counts plus the shared one, posted once.
    EXPECT_EQ(posted.load(), 2 * kPerWorker + 1);
    EXPECT_EQ(refused.load(), 1);
    // 1000 - 15 × 1 + 15 × 3 - 7
    EXPECT_EQ(batch(u"KC1"_s, u"stocknumber"_s, 3), u"1023.000"_s);
}

CL_INSTANTIATE_FOR_BACKENDS(StockPostingTest);

} // namespace
