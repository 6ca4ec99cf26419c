/*
 * Tests the purchase service against a real database: receipts and returns are saved as drafts,
 * then posted (verified), and each test reads back the stock batches, the header columns and the
 * cash journal rows. SetUp adds goods HP1 and builds one PurchaseService over the fixture's
 * database and catalog. draft() is the usual first step, so most tests save a draft and then post
 * it. The concurrency test builds its own service per thread on separate connections. The other
 * tests reuse the shared service and the TradeTest helpers for documents, rights and queries.
 */
#include "common/program_clock.h"
#include "main/core/purchases/purchase_service.h"
#include "main/core/services/refusal.h"
#include "main/core/services/rights_check.h"
#include "tests/core/purchases/trade_fixture.h"

#include <QThread>
#include <atomic>

using namespace Qt::StringLiterals;

namespace {

using cl::Document;
using cl::Money;
using cl::PurchaseService;
using cl::Refusal;
using cl::Remainder;
using cl::SaveKind;

class PurchaseServiceTest : public cl::test::TradeTest {
protected:
    // Stops after the base setup when that setup marked the test skipped, so goods, flags and
    // service are only prepared for a run that goes ahead.
    void SetUp() override
    {
        TradeTest::SetUp();
        if (IsSkipped()) return;
        addGoods(u"HP1"_s, u"机油"_s); // margin 30, 2 decimals
        setStockFlags(false, true);
        // The service is built last, after the goods it will post exist.
        service = std::make_unique<PurchaseService>(db(), *catalog);
    }
    // A receipt of `quantity` at `price` saved as a draft.
    Document draft(const QString& type, const char* price, const char* quantity, const char* paid = "0",
                   Remainder remainder = Remainder::Owed)
    {
        // The due amount is the line total, price times quantity: "5.5" × "3" gives 16.5.
        // purchase() then splits that total into the paid part and the remainder.
        const Document d = purchase(type, {purchaseLine(price, quantity)},
                                    m(price).multipliedBy(m(quantity), 2), paid, remainder);
        // Returns the document as the service stored it, with the id and number it assigned, so
        // callers can post it next and look up its header by id.
        return service->save(d, SaveKind::Draft).document;
    }
    // Reads one header column of the stored receipt by id as text. A NULL column reads as an empty
    // string, which is how the tests recognise an unverified draft.
    QString header(const Document& d, const QString& column)
    {
        return db()
            .scalar(u"SELECT "_s + column + u" FROM stockreceiveprimary WHERE stockreceiveprimaryid = ?"_s,
                    {d.id})
            .toString();
    }

    // Created in SetUp for every test that runs; the concurrency test builds its own services
    // instead.
    std::unique_ptr<PurchaseService> service;
};

TEST_P(PurchaseServiceTest, VerifyingPostsEveryLineToStockWithAMovingAverageCost)
{
    // A batch of this goods already holds 10 at 4.00; the receipt's own batch starts empty.
    Document first = draft(cl::kPurchaseReceipt, "4", "10");
    // Posting the first receipt puts 10 into stock, so the second receipt posts onto an existing
    // stock level.
    service->save(first, SaveKind::Post);
    EXPECT_EQ(stockOfGoods(), u"10.000"_s);

    Document receipt = draft(cl::kPurchaseReceipt, "5.5", "3");
    EXPECT_EQ(header(receipt, u"verify"_s), QString()); // a draft moves nothing
    EXPECT_EQ(stockOfGoods(), u"10.000"_s);
    // Posting moves the draft's 3 in, so 10 + 3 = 13, and the returned document comes back locked.
    const Document verified = service->save(receipt, SaveKind::Post).document;
    EXPECT_TRUE(verified.locked);
    EXPECT_EQ(stockOfGoods(), u"13.000"_s);
    const QString lineId = verified.lines.first().id;
    // The new batch is found through the stock row that points at the receipt line. It holds only
    // this receipt's 3 at 5.50, not the older 10.
    const QString batchId =
        db().scalar(u"SELECT stockid FROM stock WHERE stockreceivesecondaryid = ?"_s, {lineId}).toString();
    EXPECT_EQ(batch(batchId, u"stocknumber"_s, 3), u"3.000"_s);
    EXPECT_EQ(batch(batchId, u"cost"_s), u"5.50"_s);
    // The goods' last purchase price follows the posted price, 5.50.
    EXPECT_EQ(Money::fromSqlValue(db().scalar(u"SELECT lasttimebuyprice FROM goods WHERE goodsid = 'HP1'"_s))
                  .toString(),
              u"5.50"_s);
    // Verification stamps the header with the mark, the posting operator and a date, and marks the
    // line too.
    EXPECT_EQ(header(receipt, u"verify"_s), u"√"_s);
    EXPECT_EQ(header(receipt, u"verifyuser"_s), u"管理员"_s);
    EXPECT_FALSE(header(receipt, u"verifydate"_s).isEmpty());
    EXPECT_EQ(
        db().scalar(u"SELECT verify FROM stockreceivesecondary WHERE stockreceivesecondaryid = ?"_s, {lineId})
            .toString(),
        u"√"_s);

    // A return copied from the receipt carries negative quantities and amounts and lowers stock.
    Document giveBack = purchase(cl::kPurchaseReturn, service->copiedLines(receipt.id, cl::kPurchaseReturn),
                                 m("-16.5"), "-16.5");
    // The copied line has no id, so saving writes a new row. Quantity and amount are negated: 3
    // becomes -3, and 3 × 5.5 = 16.5 becomes -16.5.
    ASSERT_EQ(giveBack.lines.size(), 1);
    EXPECT_TRUE(giveBack.lines.first().id.isEmpty());
    EXPECT_EQ(giveBack.lines.first().number(u"number"_s), m("-3"));
    EXPECT_EQ(giveBack.lines.first().number(u"goodssum"_s), m("-16.5"));
    // Posting the return takes the 3 back out, 13 - 3 = 10, and its deal stays negative.
    const Document returned = service->save(giveBack, SaveKind::Post).document;
    EXPECT_EQ(returned.header.value(u"deal"_s).value<Money>(), m("-16.5"));
    EXPECT_EQ(stockOfGoods(), u"10.000"_s);
    // Copying the return into a receipt makes the quantities positive again.
    EXPECT_EQ(service->copiedLines(returned.id, cl::kPurchaseReceipt).first().number(u"number"_s), m("3"));
}

TEST_P(PurchaseServiceTest, VerifyingFixesThePaymentAndJournalsThePaidAmountOnce)
{
    // One posting per case; owed, waived and cleared are the expected arrearage, favourable and
    // clearstate after posting.
    struct Case {
        const char* name;
        const char* type;
        const char* quantity;
        const char* paid;
        Remainder remainder;
        const char* owed;
        const char* waived;
        const char* cleared;
    };
    // Every case prices at 10, so due is 10 × quantity. "part owed" pays 60 of 100 and leaves 40
    // unpaid and uncleared. "rest waived" turns the same 40 into a discount and clears. The return
    // is -2 × 10 = -20, refunded in full.
    const Case cases[] = {
        {"paid in full", "采购收货", "10", "100", Remainder::Owed, "0.00", "0.00", "√"},
        {"part owed", "采购收货", "10", "60", Remainder::Owed, "40.00", "0.00", ""},
        {"rest waived", "采购收货", "10", "60", Remainder::Waived, "0.00", "40.00", "√"},
        {"nothing paid", "采购收货", "10", "0", Remainder::Owed, "100.00", "0.00", ""},
        {"return refunded", "采购退货", "-2", "-20", Remainder::Owed, "0.00", "0.00", "√"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The type comes in as UTF-8 text rather than a constant, so both document types are
        // spelled out in the table.
        const Document d = draft(QString::fromUtf8(c.type), "10", c.quantity, c.paid, c.remainder);
        service->save(d, SaveKind::Post);
        EXPECT_EQ(Money::fromSqlValue(header(d, u"arrearage"_s)).toString(), QLatin1String(c.owed));
        EXPECT_EQ(Money::fromSqlValue(header(d, u"favourable"_s)).toString(), QLatin1String(c.waived));
        EXPECT_EQ(header(d, u"clearstate"_s), QString::fromUtf8(c.cleared));
        // Payments to the supplier are journalled as the amount paid (positive), returns negative.
        EXPECT_EQ(cashRows(d.number), QStringList{u"2 "_s + m(c.paid).toString() + u" 采购单首次付款"_s});
    }
    // One journal row per case, including a 0.00 row for the case that paid nothing, so the five
    // posts leave five rows.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CashWater"_s), 5);
}

TEST_P(PurchaseServiceTest, ASecondVerificationIsRefusedAndChangesNothing)
{
    // A receipt of 10 at 5 with 50 paid.
    const Document d = draft(cl::kPurchaseReceipt, "5", "10", "50");
    const Document verified = service->save(d, SaveKind::Post).document;
    // Another workstation (or a double click) verifies the same draft it still shows.
    try {
        // d is still the draft without the verify mark. The service refuses it rather than posting
        // its stock and payment a second time.
        service->save(d, SaveKind::Post);
        FAIL() << "verified twice";
    } catch (const Refusal& refused) {
        EXPECT_STREQ(refused.what(), "此单已经审核，不能再次审核！");
    }
    // The refused attempt left the first posting's 10 and its single journal row unchanged.
    EXPECT_EQ(stockOfGoods(), u"10.000"_s);
    EXPECT_EQ(cashRows(verified.number), QStringList{u"2 50.00 采购单首次付款"_s});
    // Nor can it be changed or voided any more.
    EXPECT_THROW(service->save(d, SaveKind::Draft), Refusal);
    EXPECT_THROW(cl::RecordVoiding(db(), *catalog)
                     .voidRecord(u"p_stockreceive_edit"_s, PurchaseService::voidTarget(), d.id),
                 cl::Refusal);
    // The refused void did not mark the document voided.
    EXPECT_EQ(header(d, u"defeasance"_s), QString());
}

TEST_P(PurchaseServiceTest, TwoWorkstationsVerifyingTheSameDraftsPostEachOnce)
{
    // Each draft is 2 at 5 with 10 paid; both workstations try to post all eight in the same
    // order.
    constexpr int kDrafts = 8;
    QList<Document> drafts;
    for (int i = 0; i < kDrafts; ++i)
        drafts << draft(cl::kPurchaseReceipt, "5", "2", "10");
    std::atomic<int> verified{0};
    std::atomic<int> refused{0};
    std::atomic<int> failed{0};
    // Each thread opens its own connection and catalog and builds its own service, so the two
    // posts meet only in the database.
    const auto workstation = [&](int w) {
        auto connection = scratch().connect(u"workstation%1"_s.arg(w));
        cl::SchemaCatalog schema(*connection);
        PurchaseService own(*connection, schema);
        for (const Document& d : drafts) {
            // A Refusal counts as losing the race for that draft; any other exception counts as a
            // failure.
            try {
                own.save(d, SaveKind::Post);
                ++verified;
            } catch (const Refusal&) {
                ++refused;
            } catch (...) {
                ++failed;
            }
        }
    };
    // QThread::create runs the lambda on a new thread. Both threads are waited for before they are
    // deleted and before the counters are read.
    QThread* first = QThread::create(workstation, 0);
    QThread* second = QThread::create(workstation, 1);
    first->start();
    second->start();
    first->wait();
    second->wait();
    delete first;
    delete second;
    EXPECT_EQ(failed.load(), 0);
    // Each draft was posted by exactly one workstation and refused by the other: 8 + 8 = 16
    // attempts.
    EXPECT_EQ(verified.load(), kDrafts);
    EXPECT_EQ(refused.load(), kDrafts);
    // Stock is 8 × 2 = 16, with one batch per draft and one payment row for each of the eight
    // documents.
    EXPECT_EQ(stockOfGoods(), u"16.000"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM stock"_s), kDrafts);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CashWater WHERE WaterType = 2"_s), kDrafts);
    EXPECT_EQ(count(u"SELECT COUNT(DISTINCT OriginalOrder) FROM CashWater"_s), kDrafts);
}

TEST_P(PurchaseServiceTest, VerifyingNeedsTheVerifyRightAndLeavesNothingBehindWithoutIt)
{
    // The operator may edit but not verify, so the draft saves and the post is refused.
    logInWithRights({u"p_stockreceive_edit"_s});
    const Document d = draft(cl::kPurchaseReceipt, "5", "10", "50");
    try {
        service->save(d, SaveKind::Post);
        FAIL() << "verified without the right";
    } catch (const cl::RightRefused& refused) {
        EXPECT_STREQ(refused.what(), "对不起,您没权限审核!请与系统管理员联系!");
    }
    // The refused post left no verify mark, no stock (0.000) and no journal row.
    EXPECT_EQ(header(d, u"verify"_s), QString());
    EXPECT_EQ(stockOfGoods(), u"0.000"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CashWater"_s), 0);
    // Without the edit right nothing is saved at all.
    logInWithRights({});
    // With no rights at all, even a draft save is refused.
    EXPECT_THROW(
        service->save(purchase(cl::kPurchaseReceipt, {purchaseLine("1", "1")}, m("1"), "1"), SaveKind::Draft),
        cl::RightRefused);
}

TEST_P(PurchaseServiceTest, SaveRefusesMissingFieldsAndUnknownTypesWithoutWritingAnything)
{
    struct Case {
        const char* column;
        const char* value;
        const char* refusal;
    };
    // Each case breaks one header field of an otherwise complete receipt. A provider of spaces
    // only counts as missing, like the empty buyer and date. The last case uses a purchase type
    // the service does not accept.
    const Case cases[] = {
        {"provide", "  ", "红色字体项目不能为空！"},
        {"buyer", "", "红色字体项目不能为空！"},
        {"receivedate", "", "红色字体项目不能为空！"},
        {"stocktype", "采购调拨", "采购类型非法,请在类型菜单中选择!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        // Starts each case from a valid receipt, 1 at 5 with 5 paid.
        Document d = purchase(cl::kPurchaseReceipt, {purchaseLine("5", "1")}, m("5"), "5");
        d.header.insert(QString::fromLatin1(c.column), QString::fromUtf8(c.value));
        try {
            // Posting the broken receipt must throw the case's refusal text.
            service->save(d, SaveKind::Post);
            ADD_FAILURE() << "saved";
        } catch (const Refusal& refused) {
            EXPECT_STREQ(refused.what(), c.refusal);
        }
    }
    // After all four refusals, neither a header nor a batch row exists.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM stockreceiveprimary"_s), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM stock"_s), 0);
}

TEST_P(PurchaseServiceTest, TheListKeepsDocumentsOfVoidedAndUnknownSuppliersWithTheirDebts)
{
    // The supplier the clerk agreed to add is written by the receipt's own save.
    EXPECT_FALSE(service->supplierExists(u"东风配件"_s));
    Document withNewSupplier = purchase(cl::kPurchaseReceipt, {purchaseLine("5", "10")}, m("50"), "20",
                                        Remainder::Owed, u"东风配件"_s);
    // Marks the supplier as one the clerk agreed to add. The save then reports it as added and
    // sends the supplier-change notice.
    withNewSupplier.addsCounterparty = true;
    const cl::SavedDocument saved = service->save(withNewSupplier, SaveKind::Post);
    EXPECT_TRUE(saved.counterpartyAdded);
    EXPECT_TRUE(notices.contains(u"Report:changeprovide"_s));
    const QString supplierId =
        db().scalar(u"SELECT provideid FROM provide WHERE name = '东风配件'"_s).toString();
    // The generated supplier id carries the GYS prefix.
    EXPECT_TRUE(supplierId.startsWith(u"GYS"_s));
    const Document known = saved.document;
    // This supplier is not added: the draft is saved under a name that has no supplier row.
    const Document unknown = service
                                 ->save(purchase(cl::kPurchaseReceipt, {purchaseLine("5", "2")}, m("10"), "0",
                                                 Remainder::Owed, u"路边店"_s),
                                        SaveKind::Draft)
                                 .document;
    // Voiding the first supplier after saving checks that the list still shows its document.
    db().execute(u"UPDATE provide SET defeasance = '√' WHERE provideid = ?"_s, {supplierId});

    // Numbers are CGD, today's date without dashes, and a counter in save order: -001, then -002.
    const QString today = cl::ProgramClock::todayText().remove(u'-');
    EXPECT_EQ(known.number, u"CGD"_s + today + u"-001"_s);
    EXPECT_EQ(unknown.number, u"CGD"_s + today + u"-002"_s);
    QSqlQuery rows = db().exec(u"SELECT 单号, 供应商, 未付 FROM stockreceiveprimary_st ORDER BY 单号"_s);
    QStringList seen;
    while (rows.next())
        seen << rows.value(0).toString() + u' ' + rows.value(1).toString() + u' ' +
                    Money::fromSqlValue(rows.value(2)).toString();
    // Both documents stay listed with their supplier names and debts: 50 - 20 = 30 owed, and 10 -
    // 0 = 10.
    EXPECT_EQ(seen, (QStringList{known.number + u" 东风配件 30.00"_s, unknown.number + u" 路边店 10.00"_s}));
}

CL_INSTANTIATE_FOR_BACKENDS(PurchaseServiceTest);

} // namespace
