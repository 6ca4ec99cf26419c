/*
 * Tests SaleService, which saves sales either as drafts or as postings. A posting is expected to
 * issue stock from batches, write payment and tender columns and cash rows, and raise change
 * notices. The fixture seeds one goods item with a batch KC1 holding 10 at a cost of 4 and a price
 * of 8. It forbids overselling, allows external goods, and builds the service over the shared
 * database and catalogue. batchLine, externalLine and sale assemble the documents the tests pass
 * to save. Most tests check refused saves by catching Refusal and confirming that stock, headers
 * and cash rows are unchanged.
 */
#include "main/core/sales/sale_service.h"
#include "main/core/services/record_voiding.h"
#include "main/core/services/refusal.h"
#include "tests/core/purchases/trade_fixture.h"

using namespace Qt::StringLiterals;

namespace {

using cl::Document;
using cl::DocumentLine;
using cl::Money;
using cl::Refusal;
using cl::Remainder;
using cl::SaleService;
using cl::SaveKind;

class SaleServiceTest : public cl::test::TradeTest {
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        if (IsSkipped()) return;
        addGoods(u"HP1"_s, u"机油"_s);
        addBatch(u"KC1"_s, u"HP1"_s, u"一号库"_s, u"10"_s, u"4"_s, u"8"_s);
        setStockFlags(false, false); // selling beyond stock is forbidden
        // External goods start allowed. The refusal test turns this flag off and on per case.
        db().execute(u"UPDATE defaultvalue SET externalgoodsflag = 1"_s);
        service = std::make_unique<SaleService>(db(), *catalog);
    }
    // Sells the given quantity from KC1 at 8 with a cost of 4. These match the batch, so the line
    // counts as unchanged in price.
    static DocumentLine batchLine(const char* quantity, const QString& stockId = u"KC1"_s)
    {
        DocumentLine line;
        line.values = {{u"goodsid"_s, u"HP1"_s},
                       {u"goodsname"_s, u"机油"_s},
                       {u"storage"_s, u"一号库"_s},
                       {u"stockid"_s, stockId},
                       {u"workername"_s, u"管理员"_s}};
        line.setNumber(u"saleprice"_s, m("8"));
        line.setNumber(u"salenumber"_s, m(quantity));
        line.setNumber(u"curcost"_s, m("4"));
        return line;
    }
    // The external line has no stockid and uses the external storage name, so posting it must
    // leave the stock table alone.
    static DocumentLine externalLine()
    {
        DocumentLine line;
        line.values = {
            {u"goodsid"_s, u"HP9"_s}, {u"goodsname"_s, u"外购雨刮"_s}, {u"storage"_s, cl::kExternalStorage}};
        line.setNumber(u"saleprice"_s, m("20"));
        line.setNumber(u"salenumber"_s, m("1"));
        line.setNumber(u"curcost"_s, m("12"));
        return line;
    }
    // The payment split (paid, owed or waived) comes from the due and received amounts. Gathering
    // and change come from tenderFor, using received and tendered, where tendered defaults to 0
    // and so gives no change.
    static Document sale(QList<DocumentLine> lines, Money due, const char* received,
                         Remainder remainder = Remainder::Owed, const char* tendered = "0")
    {
        Document d;
        d.header = {{u"saletype"_s, cl::kGoodsSale},
                    {u"clientname"_s, u"普通客户"_s},
                    {u"workername"_s, u"管理员"_s},
                    {u"saledate"_s, u"2026-12-13"_s},
                    {u"paymenttype"_s, u"销售收款"_s}};
        cl::putPayment(d.header, cl::splitPayment(due, m(received), remainder));
        const cl::Tender tender = cl::tenderFor(m(received), m(tendered));
        d.header.insert(u"gathering"_s, QVariant::fromValue(tender.gathering));
        d.header.insert(u"change"_s, QVariant::fromValue(tender.change));
        d.lines = std::move(lines);
        return d;
    }
    QString header(const Document& d, const QString& column)
    {
        return db()
            .scalar(u"SELECT "_s + column + u" FROM saleprimary WHERE saleprimaryid = ?"_s, {d.id})
            .toString();
    }
    // Amounts are read back through Money, so they compare as two-decimal strings such as 44.00.
    QString amount(const Document& d, const QString& column)
    {
        return Money::fromSqlValue(
                   db().scalar(u"SELECT "_s + column + u" FROM saleprimary WHERE saleprimaryid = ?"_s,
                               {d.id}))
            .toString();
    }

    std::unique_ptr<SaleService> service;
};

TEST(Tender, ChangeIsWhatTheTenderedCashLeavesOverTheReceivedAmount)
{
    const auto m = [](const char* text) { return *Money::parse(QString::fromLatin1(text)); };
    // 100 tendered against 86.5 received leaves 13.5 change. Tendering 80 gives -6.5, so a
    // shortfall is kept as negative change rather than clamped.
    EXPECT_EQ(cl::tenderFor(m("86.5"), m("100")).change, m("13.5"));
    EXPECT_EQ(cl::tenderFor(m("86.5"), m("100")).gathering, m("100"));
    EXPECT_EQ(cl::tenderFor(m("86.5"), m("0")).change, m("0")); // nothing tendered: no change
    EXPECT_EQ(cl::tenderFor(m("86.5"), m("80")).change, m("-6.5"));
}

TEST_P(SaleServiceTest, TemporarySaveMovesNoStockAndSettlingIssuesTheBatchesButNotExternalGoods)
{
    // The due amount is 3 × 8 + 1 × 20 = 44. Saved as a draft, the stock stays at 10, the verify
    // flag stays empty and no cash row is written.
    const Document draft =
        service
            ->save(sale({batchLine("3"), externalLine()}, m("44"), "44", Remainder::Owed, "50"),
                   SaveKind::Draft)
            .document;
    EXPECT_EQ(batch(u"KC1"_s, u"stocknumber"_s, 3), u"10.000"_s);
    EXPECT_EQ(header(draft, u"verify"_s), QString());
    EXPECT_TRUE(cashRows(draft.number).isEmpty());

    // The cash is tendered at the settlement.
    Document toSettle = draft;
    // The tender is replaced before posting: 50 handed over against 44 leaves 6 change.
    toSettle.header.insert(u"gathering"_s, QVariant::fromValue(m("50")));
    toSettle.header.insert(u"change"_s, QVariant::fromValue(m("6")));
    const Document settled = service->save(toSettle, SaveKind::Post).document;
    EXPECT_TRUE(settled.locked);
    // Posting issues 3 from the batch (10 − 3 = 7) and records 3 sold.
    EXPECT_EQ(batch(u"KC1"_s, u"stocknumber"_s, 3), u"7.000"_s);
    EXPECT_EQ(batch(u"KC1"_s, u"salenumber"_s, 3), u"3.000"_s);
    EXPECT_EQ(batch(u"KC1"_s, u"cost"_s), u"4.00"_s);     // issues never change the cost
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM stock"_s), 1); // the external line touched no stock
    EXPECT_EQ(header(draft, u"verify"_s), u"√"_s);
    EXPECT_EQ(amount(draft, u"deal"_s), u"44.00"_s);
    EXPECT_EQ(amount(draft, u"gathering"_s), u"50.00"_s);
    EXPECT_EQ(amount(draft, u"change"_s), u"6.00"_s);
    EXPECT_EQ(cashRows(settled.number), QStringList{u"3 44.00 销售单首次付款"_s});
}

TEST_P(SaleServiceTest, SettlementClearsTheSaleWhenNothingIsOwedOrTheRestIsWaived)
{
    struct Case {
        const char* name;
        const char* received;
        Remainder remainder;
        const char* owed;
        const char* waived;
        const char* cleared;
    };
    // The due amount is 2 × 8 = 16. Receiving 10 leaves 6, which is either owed (so the sale is
    // not cleared) or waived (so it is cleared). Paying 16 in full clears it with nothing owed.
    const Case cases[] = {
        {"paid in full", "16", Remainder::Owed, "0.00", "0.00", "√"},
        {"customer owes", "10", Remainder::Owed, "6.00", "0.00", ""},
        {"we waive", "10", Remainder::Waived, "0.00", "6.00", "√"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Document d =
            service->save(sale({batchLine("2")}, m("16"), c.received, c.remainder), SaveKind::Post).document;
        EXPECT_EQ(amount(d, u"arrearage"_s), QLatin1String(c.owed));
        EXPECT_EQ(amount(d, u"favourable"_s), QLatin1String(c.waived));
        EXPECT_EQ(header(d, u"clearstate"_s), QString::fromUtf8(c.cleared));
        EXPECT_EQ(cashRows(d.number), QStringList{u"3 "_s + m(c.received).toString() + u" 销售单首次付款"_s});
    }
}

TEST_P(SaleServiceTest, TooLittleStockIsRefusedWhenTheShopForbidsItAlsoWhenTheBatchShrankMeanwhile)
{
    // What the line dialog asks when a line is added.
    EXPECT_TRUE(service->stockAllows(m("10"), m("10")));
    EXPECT_FALSE(service->stockAllows(m("10"), m("10.001")));
    EXPECT_TRUE(service->stockAllows(m("0"), m("-2"))); // a return brings goods back
    setStockFlags(false, true);
    // With the second flag set, selling 5 from 1 in stock is allowed.
    EXPECT_TRUE(service->stockAllows(m("1"), m("5")));
    setStockFlags(false, false);

    // The line was added while the batch held 10; another workstation sold 4 since.
    const Document draft = service->save(sale({batchLine("7")}, m("56"), "56"), SaveKind::Draft).document;
    // Simulates the batch shrinking after the draft was saved. The 7 on the line now exceeds the 6
    // in stock, so posting must re-check stock rather than trust the draft.
    db().execute(u"UPDATE stock SET stocknumber = 6 WHERE stockid = 'KC1'"_s);
    try {
        service->save(draft, SaveKind::Post);
        FAIL() << "sold beyond stock";
    } catch (const cl::Refusal& refused) {
        EXPECT_STREQ(refused.what(), "库存处理失败！");
        EXPECT_TRUE(refused.detail().startsWith(cl::kShortStockText)) << refused.detail().toStdString();
    }
    // The refused posting leaves the batch, the verify flag and the cash table as they were.
    EXPECT_EQ(batch(u"KC1"_s, u"stocknumber"_s, 3), u"6.000"_s);
    EXPECT_EQ(header(draft, u"verify"_s), QString());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CashWater"_s), 0);

    // Where the shop allows it the same settlement drives the batch below zero.
    setStockFlags(false, true);
    service->save(draft, SaveKind::Post);
    // With overselling allowed, 6 − 7 drives the batch to −1.
    EXPECT_EQ(batch(u"KC1"_s, u"stocknumber"_s, 3), u"-1.000"_s);
}

TEST_P(SaleServiceTest, ASecondSettlementIsRefusedAndDeductsNothing)
{
    // The draft for 4 is posted once, which takes the stock from 10 to 6.
    const Document draft = service->save(sale({batchLine("4")}, m("32"), "32"), SaveKind::Draft).document;
    service->save(draft, SaveKind::Post);
    try {
        service->save(draft, SaveKind::Post);
        FAIL() << "settled twice";
    } catch (const Refusal& refused) {
        EXPECT_STREQ(refused.what(), "此单已结算，不能再修改");
    }
    // The refused second posting deducts nothing more and writes no second cash row.
    EXPECT_EQ(batch(u"KC1"_s, u"stocknumber"_s, 3), u"6.000"_s);
    EXPECT_EQ(cashRows(draft.number), QStringList{u"3 32.00 销售单首次付款"_s});
    // A posted sale cannot be voided either, and its void column stays empty.
    EXPECT_THROW(
        cl::RecordVoiding(db(), *catalog).voidRecord(u"p_sale_edit"_s, SaleService::voidTarget(), draft.id),
        cl::Refusal);
    EXPECT_EQ(header(draft, u"defeasance"_s), QString());
}

TEST_P(SaleServiceTest, SaveRefusesMissingFieldsAndUnknownTypes)
{
    struct Case {
        const char* column;
        const char* value;
        const char* refusal;
    };
    // A client name of a single space is refused like an empty one, so blanks do not count as a
    // value. An unknown sale type gets its own message.
    const Case cases[] = {
        {"clientname", " ", "红色字体项目不能为空！"},
        {"workername", "", "红色字体项目不能为空！"},
        {"saletype", "批发", "销售类型非法,请在类型下拉菜单中选择!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        Document d = sale({batchLine("1")}, m("8"), "8");
        d.header.insert(QString::fromLatin1(c.column), QString::fromUtf8(c.value));
        try {
            service->save(d, SaveKind::Post);
            ADD_FAILURE() << "saved";
        } catch (const Refusal& refused) {
            EXPECT_STREQ(refused.what(), c.refusal);
        }
    }
    // None of the refused saves left a sale header behind.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM saleprimary"_s), 0);
}

// A customer the clerk agreed to add is written by the sale's own save: a settlement that fails
// leaves no customer behind, one that commits adds it once and tells the client lists.
TEST_P(SaleServiceTest, ANewCustomerIsAddedInTheSalesUnitOfWork)
{
    // Posting 11 from a batch of 10 fails, and the new customer from the same save must not
    // survive that failure.
    Document d = sale({batchLine("11")}, m("88"), "88"); // more than the batch holds
    // The padded name is stored without its surrounding spaces, and the quote in it goes into the
    // name unchanged.
    d.header.insert(u"clientname"_s, u" 王'五 "_s);
    d.addsCounterparty = true;
    EXPECT_FALSE(service->clientExists(u"王'五"_s));
    EXPECT_ANY_THROW(service->save(d, SaveKind::Post));
    EXPECT_FALSE(service->clientExists(u"王'五"_s));
    EXPECT_TRUE(notices.isEmpty());

    d.lines = {batchLine("1")};
    cl::putPayment(d.header, cl::splitPayment(m("8"), m("8"), Remainder::Owed));
    const cl::SavedDocument saved = service->save(d, SaveKind::Post);
    EXPECT_TRUE(saved.counterpartyAdded);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM client WHERE clientname = ?"_s, {u"王'五"_s}), 1);
    // The client notice comes before the stock and sale notices.
    EXPECT_EQ(notices,
              (QStringList{u"Report:changeclient"_s, u"Report:changestock"_s, u"Report:changesale"_s}));

    // Named again, the customer is there: nothing is added.
    d = sale({batchLine("1")}, m("8"), "8");
    d.header.insert(u"clientname"_s, u"王'五"_s);
    d.addsCounterparty = true;
    // Naming an existing customer adds nothing, even on a draft that asks to add a counterparty.
    EXPECT_FALSE(service->save(d, SaveKind::Draft).counterpartyAdded);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM client WHERE clientname = ?"_s, {u"王'五"_s}), 1);
}

// What the editor hides is refused by the service too: external goods where the shop does not
// allow them, a batch sold at another price by an operator without the right to change it.
TEST_P(SaleServiceTest, ExternalGoodsAndChangedPricesAreRefusedWithoutTheSettingOrTheRight)
{
    // Selling at 0.01 instead of the batch's 8 counts as a changed price. Five units make the due
    // amount 0.05.
    DocumentLine cheap = batchLine("5");
    cheap.setNumber(u"saleprice"_s, m("0.01"));
    struct Case {
        const char* name;
        bool externalAllowed;
        QStringList rights;
        DocumentLine line;
        QString refusal; // empty: settled
        QString detail;
    };
    const QList<Case> cases{
        {"external goods, not allowed",
         false,
         {u"p_sale_edit"_s},
         externalLine(),
         u"对不起,不允许添加外部货品"_s,
         u"如有问题请联系管理员"_s},
        {"external goods, allowed", true, {u"p_sale_edit"_s}, externalLine(), {}, {}},
        {"a price changed without the right",
         true,
         {u"p_sale_edit"_s},
         cheap,
         u"对不起,您没权限修改售价!请与系统管理员联系!"_s,
         u"货品名称为:机油 售价:8.00 单据售价:0.01"_s},
        {"a price changed with the right", true, {u"p_sale_edit"_s, u"p_modsaleprice_edit"_s}, cheap, {}, {}},
        {"the batch's price without the right", true, {u"p_sale_edit"_s}, batchLine("1"), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().execute(u"UPDATE defaultvalue SET externalgoodsflag = ?"_s, {c.externalAllowed ? 1 : 0});
        logInWithRights(c.rights);
        // The due amount is price × quantity rounded to two places. Receiving 0 leaves all of it
        // owed, which the service accepts.
        const Money due = c.line.number(u"saleprice"_s).multipliedBy(c.line.number(u"salenumber"_s), 2);
        const QString before = batch(u"KC1"_s, u"stocknumber"_s, 3);
        try {
            service->save(sale({c.line}, due, "0"), SaveKind::Post);
            EXPECT_TRUE(c.refusal.isEmpty()) << "settled";
        } catch (const cl::Refusal& refused) {
            EXPECT_EQ(QString::fromUtf8(refused.what()), c.refusal);
            EXPECT_EQ(refused.detail(), c.detail);
            // A refused case must not have issued any stock.
            EXPECT_EQ(batch(u"KC1"_s, u"stocknumber"_s, 3), before);
        }
    }
    // Three of the five cases have no refusal, so exactly three sales were saved.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM saleprimary"_s), 3);
}

// The cash tendered and its change belong to a settlement: a temporary save (after a settlement
// that failed, say) stores none.
TEST_P(SaleServiceTest, OnlyASettlementWritesTheTenderedCashAndItsChange)
{
    const Document draft =
        service->save(sale({batchLine("2")}, m("16"), "16", Remainder::Owed, "20"), SaveKind::Draft).document;
    // The draft was built with 20 tendered, yet gathering and change are stored as zero.
    EXPECT_EQ(amount(draft, u"gathering"_s), u"0.00"_s);
    EXPECT_EQ(amount(draft, u"change"_s), u"0.00"_s);
    Document again = draft;
    again.header.insert(u"gathering"_s, QVariant::fromValue(m("50")));
    again.header.insert(u"change"_s, QVariant::fromValue(m("34")));
    service->save(again, SaveKind::Draft);
    EXPECT_EQ(amount(draft, u"gathering"_s), u"0.00"_s);
    EXPECT_EQ(amount(draft, u"change"_s), u"0.00"_s);
    // Only the posting writes the replaced tender: 50 handed over and 34 change.
    service->save(again, SaveKind::Post);
    EXPECT_EQ(amount(draft, u"gathering"_s), u"50.00"_s);
    EXPECT_EQ(amount(draft, u"change"_s), u"34.00"_s);
}

// Instantiates the sale service tests once per backend.
CL_INSTANTIATE_FOR_BACKENDS(SaleServiceTest);

} // namespace
