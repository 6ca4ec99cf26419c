/*
 * Tests the whole-database consistency check against a shop that the demo generator fills through
 * the real services. The first test expects a generated shop to hold every kind of document and to
 * yield no finding. The second breaks many rows of one generated shop, then runs the check once
 * and expects each damage to be reported exactly once, listing the rows involved. The last two
 * tests cover the read snapshot the check relies on, and show that one seed always yields the same
 * shop contents.
 */
#include "common/money.h"
#include "common/read_snapshot.h"
#include "main/core/cash/account_book_service.h"
#include "main/core/check/database_check.h"
#include "main/core/schema/new_database.h"
#include "tests/core/framework/form_fixture.h"
#include "tools/demoshop/demo_shop.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

// A small shop of one month, made by the generator through the services.
class DatabaseCheckTest : public cl::test::FormWindowTest {
protected:
    // The first two figures are the goods and client counts the first test expects from the
    // generator.
    static cl::demo::ShopSize tinyShop() { return {u"tiny"_s, 12, 6, 2, 1, 3}; }
    // A catalog is built for the target database, so the generator can also fill a database other
    // than the fixture's own. The start date is fixed, so every transfer number shares the month
    // prefix the first test checks.
    cl::demo::DemoTotals generate(cl::Database& target, quint32 seed)
    {
        cl::SchemaCatalog targetCatalog(target);
        return cl::demo::DemoShop(target, targetCatalog, seed, tinyShop(), QDate(2025, 3, 1),
                                  {{}, u"test-key"_s})
            .run();
    }
    QStringList rows(const QString& sql)
    {
        QSqlQuery q = db().exec(sql);
        QStringList values;
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i)
                fields << q.value(i).toString();
            values << fields.join(u'|');
        }
        return values;
    }
    // Gives the first column of a query's result as text. These tests use it for counts and for
    // picking the keys of rows to break.
    QString first(const QString& sql) { return db().scalar(sql).toString(); }
    // Writes each finding as "rule: subject / row / row ...". The tests match these lines by their
    // start or by a piece they contain.
    static QStringList described(const QList<cl::CheckFinding>& findings)
    {
        QStringList texts;
        for (const cl::CheckFinding& f : findings)
            texts << f.rule + u": "_s + f.subject + u" / "_s + f.rows.join(u" / "_s);
        return texts;
    }
};

TEST_P(DatabaseCheckTest, AGeneratedShopHasEveryKindOfDocumentAndNoDifference)
{
    const cl::demo::DemoTotals totals = generate(db(), 1);
    EXPECT_EQ(totals.goods, 12);
    EXPECT_EQ(totals.clients, 6);
    // Each of these kinds must appear at least once, or a rule of the check would never meet a row
    // it covers.
    for (const char* kind :
         {"purchase", "sale", "transfer", "quantity count", "account book", "card issue", "card top-up"})
        EXPECT_GT(totals.documents.value(QString::fromLatin1(kind)), 0) << kind;
    EXPECT_GT(totals.documentCount(), 60);
    // No planned document was skipped by the generator.
    EXPECT_EQ(totals.skipped, 0);
    // Each document was posted on its own business day, through the services.
    EXPECT_EQ(first(u"SELECT COUNT(*) FROM flittingprimary WHERE verify = '√'"_s).toInt(),
              totals.documents.value(u"transfer"_s));
    EXPECT_EQ(first(u"SELECT MIN(flittingorder) FROM flittingprimary"_s).left(9), u"TBD202503"_s);
    EXPECT_EQ(first(u"SELECT MAX(flittingorder) FROM flittingprimary"_s).left(9), u"TBD202503"_s);
    // There is one journal row of kind 7 per account-book entry: the generator's entries are
    // neither voided nor given a second row.
    EXPECT_EQ(first(u"SELECT COUNT(*) FROM CashWater WHERE WaterType = 7"_s).toInt(),
              totals.documents.value(u"account book"_s));
    // Purchases and purchase returns share one header table, as do sales and sale returns, so each
    // count adds the two kinds.
    EXPECT_EQ(first(u"SELECT COUNT(*) FROM stockreceiveprimary WHERE verify = '√'"_s).toInt(),
              totals.documents.value(u"purchase"_s) + totals.documents.value(u"purchase return"_s));
    EXPECT_EQ(first(u"SELECT COUNT(*) FROM saleprimary WHERE verify = '√'"_s).toInt(),
              totals.documents.value(u"sale"_s) + totals.documents.value(u"sale return"_s));
    // Member cards were issued on their chips and topped up.
    EXPECT_EQ(first(u"SELECT COUNT(*) FROM ClubCard"_s).toInt(), totals.documents.value(u"card issue"_s));
    EXPECT_EQ(first(u"SELECT COUNT(*) FROM CardSave"_s).toInt(), totals.documents.value(u"card top-up"_s));
    // Sales drew on the batches: some goods now hold less than their opening stock and purchases.
    EXPECT_GT(first(u"SELECT COUNT(*) FROM salesecondary WHERE stockid <> ''"_s).toInt(), 0);
    // A shop made only through the services must give no finding at all.
    EXPECT_EQ(described(cl::checkDatabase(db())), QStringList());
}

TEST_P(DatabaseCheckTest, EveryBrokenRowIsFoundWithTheRowsInvolved)
{
    // Seed 2 gives a shop of the same size but with different documents from the first test.
    generate(db(), 2);
    const QString batch = first(u"SELECT MIN(stockid) FROM stock"_s);
    const QString goods = first(u"SELECT goodsid FROM stock WHERE stockid = '"_s + batch + u"'"_s);
    const QString entry = first(u"SELECT MIN(AccountBookOrder) FROM AccountBook"_s);
    const QString lastEntry = first(u"SELECT MAX(AccountBookOrder) FROM AccountBook"_s);
    const QString batch2 = first(u"SELECT MAX(stockid) FROM stock"_s);
    const QString batch3 = first(u"SELECT MIN(stockid) FROM stock WHERE stockid > '"_s + batch + u"'"_s);
    const QString goods2 = first(u"SELECT MIN(goodsid) FROM goods WHERE goodsid <> '"_s + goods + u"'"_s);
    const QString purchase = first(u"SELECT MIN(stockorder) FROM stockreceiveprimary WHERE verify = '√'"_s);
    const QString purchase2 = first(u"SELECT MAX(stockorder) FROM stockreceiveprimary WHERE verify = '√'"_s);
    const QString sale = first(u"SELECT MIN(saleorder) FROM saleprimary WHERE verify = '√'"_s);
    const QString sale2 = first(u"SELECT MAX(saleorder) FROM saleprimary WHERE verify = '√'"_s);
    const QString transfer = first(u"SELECT MIN(flittingorder) FROM flittingprimary WHERE verify = '√'"_s);
    const QString transfer2 = first(u"SELECT MAX(flittingorder) FROM flittingprimary WHERE verify = '√'"_s);
    // A concatenation is empty only when both parts are empty. Together with the ASSERT_NE checks
    // below, this makes each pair name two different existing documents, so two damages never land
    // on the same one.
    for (const QString& distinct :
         {batch2 + batch3, purchase + purchase2, sale + sale2, transfer + transfer2})
        ASSERT_FALSE(distinct.isEmpty());
    ASSERT_NE(purchase, purchase2);
    ASSERT_NE(sale, sale2);
    ASSERT_NE(transfer, transfer2);
    ASSERT_NE(entry, lastEntry);
    ASSERT_NE(batch2, batch3);
    const QString topUp = first(u"SELECT MIN(saveorder) FROM CardSave"_s);
    // State 2 marks a closed account, as the closed-account case below shows. The test takes the
    // lowest account not closed, together with its card number.
    const QString account = first(u"SELECT MIN(Account) FROM ClubCard WHERE State <> 2"_s);
    const QString liveCard = first(u"SELECT CardNo FROM ClubCard WHERE Account = "_s + account);
    const QString issue = first(u"SELECT MAX(OpenCardOrder) FROM ClubCard"_s);
    for (const QString& made : {topUp, account, issue})
        ASSERT_FALSE(made.isEmpty());
    // A deleted entry whose reversal went the other way: cash in for a bank-card expense.
    cl::AccountBookService(db(), *catalog)
        .remove(first(u"SELECT AccountBookID FROM AccountBook WHERE AccountBookOrder = '"_s + lastEntry +
                      u"'"_s));
    // The cases run in order against the same database. An empty statement means the previous
    // statement also causes this further finding. An empty expectation means the statement alone
    // must cause no finding, as with the opening stock of -5, which is only reported once its
    // stock row is added.
    const struct {
        QString breaking;
        QString expected; // the start of the finding
    } cases[] = {
        {u"UPDATE stock SET stocknumber = stocknumber + 1 WHERE stockid = '%1'"_s.arg(batch),
         u"stock: goods "_s + goods},
        {u"DELETE FROM CashWater WHERE OriginalOrder = '%1'"_s.arg(entry),
         u"cash journal: account-book entry "_s + entry},
        {u"INSERT INTO stockreceiveprimary (stockreceiveprimaryid, stockorder, verify, defeasance, deal) "
         u"VALUES ('CGDZ1', 'CGD19990301-001', '√', '', 30)"_s,
         u"cash journal: posted purchase CGD19990301-001 has 0 journal rows"_s},
        {u"INSERT INTO stockreceivesecondary (stockreceivesecondaryid, stockreceiveprimaryid, goodsname, "
         u"goodssum, "
         u"verify) VALUES ('CGDC1', 'CGDZ1', 'x', 30, '')"_s,
         u"posting: purchase CGD19990301-001 (CGDZ1) is posted but 1 of its lines are not"_s},
        // A second one: each difference is reported, however many a rule finds.
        {u"INSERT INTO stockreceiveprimary (stockreceiveprimaryid, stockorder, verify, defeasance, deal) "
         u"VALUES ('CGDZ2', 'CGD19990301-002', '√', '', 0)"_s,
         u"cash journal: posted purchase CGD19990301-002 has 0 journal rows"_s},
        {u"INSERT INTO saleprimary (saleprimaryid, saleorder, verify, defeasance, deal) "
         u"VALUES ('XSDZ1', 'XSD19990301-001', '√', '', 12)"_s,
         u"totals: sale XSD19990301-001 (XSDZ1): total 12.00, its lines add up to 0.00"_s},
        {u"INSERT INTO CashWater (CashWaterid, WaterType, OriginalOrder, Cash, defeasance) "
         u"VALUES ('CW1', 3, 'XSD19990301-001', 12, ''), ('CW2', 3, 'XSD19990301-001', 12, '')"_s,
         u"cash journal: posted sale XSD19990301-001 has 2 journal rows"_s},
        {u"INSERT INTO CashWater (CashWaterid, WaterType, OriginalOrder, Cash, defeasance) "
         u"VALUES ('CW3', 2, 'CGD19990101-001', 5, '')"_s,
         u"cash journal: journal row of a purchase names CGD19990101-001"_s},
        {u"INSERT INTO flittingsecondary (flittingsecondaryid, flittingprimaryid) VALUES ('TBDC1', 'CKDB0')"_s,
         u"lines: transfer line without its header CKDB0"_s},
        {u"UPDATE CashWater SET Cash = Cash + 1 WHERE WaterType = 2 AND OriginalOrder = '%1'"_s.arg(purchase),
         u"cash journal: posted purchase %1 was paid"_s.arg(purchase)},
        {u"UPDATE stockreceiveprimary SET fact = fact + 5 WHERE stockorder = '%1'"_s.arg(purchase2),
         u"cash journal: posted purchase %1 was paid"_s.arg(purchase2)},
        {u"UPDATE CashWater SET WaterType = -999 WHERE OriginalOrder = '%1'"_s.arg(sale),
         u"cash journal: posted sale %1 has 0 journal rows"_s.arg(sale)},
        {{}, u"cash journal: journal row of kind -999 and way 0 under %1"_s.arg(sale)},
        {u"UPDATE CashWater SET SettlementWay = -999 WHERE OriginalOrder = '%1'"_s.arg(sale2),
         u"cash journal: posted sale %1 is journalled in settlement way -999"_s.arg(sale2)},
        {{}, u"cash journal: journal row of kind 3 and way -999 under %1"_s.arg(sale2)},
        {u"UPDATE stock SET cost = -1 WHERE stockid = '%1'"_s.arg(batch2),
         u"stock: batch %1 of goods"_s.arg(batch2)},
        {u"UPDATE stock SET salenumber = salenumber + 1 WHERE stockid = '%1'"_s.arg(batch3),
         u"stock: batch %1 of goods"_s.arg(batch3)},
        // Opening stock of -5 in a location of its own: it balances, but holds less than nothing.
        {u"INSERT INTO InitalInventory (InitalInventoryid, goodsid, storage, number) VALUES ('QC1', '%1', '负库', -5)"_s
             .arg(goods2),
         {}},
        {u"INSERT INTO stock (stockid, goodsid, storage, stocknumber, cost, saleprice, salenumber) "
         u"VALUES ('KCNEG', '%1', '负库', -5, 1, 1, 0)"_s.arg(goods2),
         u"stock: goods %1 "_s.arg(goods2)},
        {u"UPDATE flittingprimary SET verify = '' WHERE flittingorder = '%1'"_s.arg(transfer),
         u"posting: transfer %1 "_s.arg(transfer)},
        {u"INSERT INTO flittingsecondary (flittingsecondaryid, flittingprimaryid, goodsname, flittingnumber, "
         u"verify) "
         u"SELECT 'TBDCX', flittingprimaryid, 'x', 0, '' FROM flittingprimary WHERE flittingorder = '%1'"_s
             .arg(transfer2),
         u"posting: transfer %1 "_s.arg(transfer2)},
        {u"UPDATE CashWater SET SettlementWay = 1 - SettlementWay WHERE remark = '删除日常账本'"_s,
         u"cash journal: account-book entry "_s + lastEntry},
        {u"UPDATE CardSave SET balance = balance + 1 WHERE saveorder = '%1'"_s.arg(topUp),
         u"cards: top-up %1: "_s.arg(topUp)},
        {u"UPDATE ClubCard SET balance = balance + 5 WHERE Account = %1"_s.arg(account),
         u"cards: account %1 (card %2) holds"_s.arg(account, liveCard)},
        {u"DELETE FROM CashWater WHERE WaterType = 6 AND OriginalOrder = '%1'"_s.arg(issue),
         u"cards: card issue %1 has 0 journal rows of kind 6"_s.arg(issue)},
        // A closed account that was never closed through a closing.
        {u"INSERT INTO ClubCard (Account, CardNo, State, OpenCardOrder, OpenCardMoney, balance, Foregift) "
         u"VALUES (2, 'ZZ0001', 2, 'BHY19990301-002', 0, 0, 0)"_s,
         u"cards: closed account 2 (card ZZ0001) has 0 closing rows"_s},
        {{}, u"cards: card issue BHY19990301-002 has 0 journal rows of kind 6"_s},
        {{}, u"cards: card issue BHY19990301-002 has 0 journal rows of kind 4"_s},
        // A second account on a card in use, without its opening rows.
        {u"INSERT INTO ClubCard (Account, CardNo, State, OpenCardOrder, OpenCardMoney, balance, Foregift) "
         u"VALUES (1, '%1', 0, 'BHY19990301-001', 0, 0, 0)"_s.arg(liveCard),
         u"cards: card %1 opens 2 accounts"_s.arg(liveCard)},
        {{}, u"cards: card issue BHY19990301-001 has 0 journal rows of kind 6"_s},
        {{}, u"cards: card issue BHY19990301-001 has 0 journal rows of kind 4"_s},
        {u"UPDATE CardGrade SET GradeCode = 100 WHERE GradeName = '普通会员'"_s,
         u"cards: grade 普通会员 (code 100)"_s},
        {u"INSERT INTO CashWater (CashWaterid, WaterType, OriginalOrder, Cash, SettlementWay, defeasance) "
         u"VALUES ('CW9', 0, 'CZD19990301-001', 100, 0, '')"_s,
         u"cards: journal row of kind 0 names CZD19990301-001"_s},
    };
    QStringList expected;
    // All the damage is done before the check runs once, so each rule has to report every row it
    // finds, not just the first.
    for (const auto& c : cases) {
        if (!c.breaking.isEmpty()) db().execute(c.breaking);
        if (!c.expected.isEmpty()) expected << c.expected;
    }
    const QStringList found = described(cl::checkDatabase(db()));
    // Equal counts rule out extra findings. Each expected start must then match exactly one found
    // line, so no damage is reported twice.
    ASSERT_EQ(found.size(), expected.size()) << found.join(u'\n').toStdString();
    for (const QString& start : expected)
        EXPECT_EQ(found.filter(start).size(), 1) << start.toStdString() << "\n"
                                                 << found.join(u'\n').toStdString();
    // The rows involved: the batch and what it holds, the entry's journal as it now stands.
    EXPECT_TRUE(found.filter(u"stock: goods "_s + goods).value(0).contains(u"stock "_s + batch + u": "_s));
    // The entry whose journal row was deleted is reported with its journal as it now stands: no
    // row at all.
    EXPECT_TRUE(found.filter(entry).value(0).endsWith(u"no journal row"_s));
    // The duplicated sale journal lists both rows. CW1 is shown with its amount formatted to two
    // decimals.
    EXPECT_TRUE(found.filter(u"has 2"_s).value(0).contains(u"CashWater CW1: 12.00"_s));
    EXPECT_TRUE(found.filter(u"posting: transfer "_s + transfer2)
                    .value(0)
                    .contains(u"line TBDCX x: posted mark ''"_s));
    // The location holding less than nothing is named once, with its quantity at three decimals.
    EXPECT_EQ(found.filter(u"in 负库 holds -5.000"_s).size(), 1);
    // The reversal whose way was flipped by the update is shown with the way it now has, 0.
    EXPECT_TRUE(found.filter(u"account-book entry "_s + lastEntry).value(0).contains(u"(way 0: "_s));
}

TEST_P(DatabaseCheckTest, TheCheckReadsOneSnapshotWritesNothingAndKeepsNoWriterWaiting)
{
    // A second connection to the same scratch database plays another workstation writing while the
    // check reads.
    std::unique_ptr<cl::Database> other = scratch().connect(u"other"_s);
    {
        cl::ReadSnapshot snapshot(db());
        EXPECT_EQ(first(u"SELECT COUNT(*) FROM CashWater"_s), u"0"_s);
        // The other connection's insert completes while the snapshot is open, so holding the
        // snapshot does not keep a writer waiting.
        other->execute(u"INSERT INTO CashWater (CashWaterid, Cash) VALUES ('CW1', 5)"_s);
        // Reads inside the snapshot still see the state at its start and not the other
        // connection's new row.
        EXPECT_EQ(first(u"SELECT COUNT(*) FROM CashWater"_s), u"0"_s);
        // The connection that holds the snapshot cannot write while it is open.
        EXPECT_THROW(db().execute(u"INSERT INTO CashWater (CashWaterid, Cash) VALUES ('CW2', 5)"_s),
                     cl::DbError);
    }
    // Once the snapshot ends, the other connection's CW1 becomes visible. The refused CW2 was
    // never stored, so the count is 1. Writes work again, as CW3 shows.
    EXPECT_EQ(first(u"SELECT COUNT(*) FROM CashWater"_s), u"1"_s);
    db().execute(u"INSERT INTO CashWater (CashWaterid, Cash) VALUES ('CW3', 5)"_s);
    EXPECT_EQ(first(u"SELECT COUNT(*) FROM CashWater"_s), u"2"_s);
}

TEST_P(DatabaseCheckTest, OneSeedMakesTheSameShop)
{
    // Numbers, goods, quantities, targets, parties, amounts and plates, as each shop holds them.
    const QStringList statements{
        u"SELECT h.flittingorder, l.goodsname, l.flittingnumber, l.flittinginstorage FROM flittingprimary h "
        u"JOIN flittingsecondary l ON l.flittingprimaryid = h.flittingprimaryid ORDER BY 1"_s,
        u"SELECT AccountBookOrder, remark, AccountMoney, AccountType FROM AccountBook ORDER BY 1"_s,
        u"SELECT h.stockorder, l.goodsname, l.number, h.provide FROM stockreceiveprimary h "
        u"JOIN stockreceivesecondary l ON l.stockreceiveprimaryid = h.stockreceiveprimaryid ORDER BY 1, 2, 3"_s,
        u"SELECT h.saleorder, l.goodsname, l.salenumber, h.clientname FROM saleprimary h "
        u"JOIN salesecondary l ON l.saleprimaryid = h.saleprimaryid ORDER BY 1, 2, 3"_s,
        u"SELECT carcode, clientname, 0, carbrand FROM cararchive ORDER BY 1"_s,
    };
    std::vector<QStringList> shops;
    // Seed 5 is generated twice and seed 6 once. Each run gets its own scratch database on the
    // test's backend, so no run sees another's rows.
    for (const quint32 seed : {5u, 5u, 6u}) {
        cl::test::ScratchDatabase fresh(GetParam());
        std::unique_ptr<cl::Database> target = fresh.connect(u"shop"_s);
        // The new database gets its schema first, because the generator writes only through the
        // services.
        cl::createNewDatabase(*target, u"pw"_s);
        generate(*target, seed);
        QStringList contents;
        for (const QString& statement : statements) {
            QSqlQuery q = target->exec(statement);
            while (q.next())
                contents << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' +
                                cl::Money::fromSqlValue(q.value(2)).toString(2) + u'|' +
                                q.value(3).toString();
        }
        shops.push_back(contents);
    }
    // More than 50 rows makes the comparison meaningful. The same seed must reproduce every row,
    // and another seed must give different contents.
    EXPECT_GT(shops[0].size(), 50);
    EXPECT_EQ(shops[0], shops[1]);
    EXPECT_NE(shops[0], shops[2]);
}

CL_INSTANTIATE_FOR_BACKENDS(DatabaseCheckTest);

} // namespace
