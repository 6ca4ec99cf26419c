/*
 * Tests the repair item catalogue services: items with one price row per car type, unique names,
 * rollback and journalling of a failed save, refusal without rights, the id generator shared with
 * car types, item groups and their lines, and outside jobs and other charges. Each fixture test
 * starts from item type T1 and two car types, saves through a fresh service and checks the stored
 * rows with SQL. Refusals are flattened to "headline|detail" text so that whole tables of cases
 * can be compared at once. A last test, outside the fixture, checks labour price rounding and the
 * pricing mode lookups.
 */
#include "main/core/repairitems/item_group_service.h"
#include "main/core/repairitems/repair_item_service.h"
#include "main/core/repairitems/simple_catalogues.h"
#include "main/core/services/refusal.h"
#include "main/core/services/rights_check.h"
#include "main/core/settings/car_types.h"
#include "tests/core/repairitems/catalogue_fixture.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using cl::Money;

// Turns a decimal literal into Money; the tests pass only well-formed literals.
Money m(const char* text)
{
    return *Money::parse(QString::fromLatin1(text));
}

class RepairItemServiceTest : public cl::test::CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        // When the base fixture skips, for example because a backend is unavailable, the inserts
        // below must not run.
        if (IsSkipped()) return;
        db().execute(
            u"INSERT INTO itemtype (no_id, no_parent, typename, typecode) VALUES (0, -1, '维修项目', 'T1')"_s);
        // Two car types, so a new item gets exactly two price rows unless a test adds a third.
        db().execute(u"INSERT INTO cartype (cartypeid, cartype) VALUES ('CT1', '轿车'), ('CT2', '货车')"_s);
    }
    // A new service on each call, so nothing is cached between a test's steps and every read sees
    // the database as it is.
    cl::RepairItemService items() { return cl::RepairItemService(db(), *catalog); }
    QString addItem(const QString& name)
    {
        cl::RepairItem item{{}, name, u"X01"_s, u"T1"_s, u"次"_s, {}};
        // The item's id starts empty and add fills it in, which is why the id is read back
        // afterwards.
        items().add(item, items().priceRows({}));
        return item.id;
    }
    // The refusal's headline and detail, or "saved".
    static QString outcome(const std::function<void()>& save)
    {
        try {
            save();
        } catch (const cl::Refusal& refused) {
            // An empty detail still leaves the separator, giving text such as "组合名称已经存在!不能重复|".
            // Exceptions other than Refusal pass through and fail the test.
            return QString::fromUtf8(refused.what()) + u"|"_s + refused.detail();
        }
        return u"saved"_s;
    }
};

TEST_P(RepairItemServiceTest, ANewItemGetsOnePriceRowPerCarTypeAndLosesThemOnDelete)
{
    QList<cl::ItemPriceRow> rows = items().priceRows({});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].carTypeName, u"货车"_s);
    EXPECT_TRUE(rows[0].id.isEmpty());
    // Rows come back with 货车 first, so index 1 is CT1; its hour price 80 and item price 120 are
    // what the query below reads back.
    rows[1].price = {m("80"), m("1.5"), m("120"), m("10")};
    // A car type added while the editor is open gets its row as well.
    db().execute(u"INSERT INTO cartype (cartypeid, cartype) VALUES ('CT3', '客车')"_s);

    // The surrounding spaces are trimmed before saving, and the mnemonic GHJY is built from the
    // trimmed name.
    cl::RepairItem item{{}, u" 更换机油 "_s, u"X01"_s, u"T1"_s, u"次"_s, u"备注"_s};
    items().add(item, rows);
    EXPECT_TRUE(item.id.startsWith(u"XM"_s));
    EXPECT_EQ(
        column(u"SELECT cartypeid || ':' || CAST(hourprice AS INTEGER) || ':' || CAST(itmeprice AS INTEGER) "
               u"FROM itemsecondary WHERE itemid = ? ORDER BY cartypeid"_s,
               {item.id}),
        (QStringList{u"CT1:80:120"_s, u"CT2:0:0"_s, u"CT3:0:0"_s}));
    // Three rows: CT1 and CT2 from the editor, and CT3, which was added after the rows were read.
    const QStringList ids =
        column(u"SELECT itemsecondaryid FROM itemsecondary WHERE itemid = ?"_s, {item.id});
    EXPECT_EQ(ids.filter(QRegularExpression(u"^XMC\\d+$"_s)).size(), 3);
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 3);
    EXPECT_EQ(column(u"SELECT itemname || ':' || mnemonic FROM item WHERE itemid = ?"_s, {item.id}),
              QStringList{u"更换机油:GHJY"_s});

    // A price row an order line refers to stays, so the old order still reads its item.
    const QList<cl::ItemPriceRow> saved = items().priceRows(item.id);
    // The order line points at the first price row, which keeps that row through the delete.
    db().execute(
        u"INSERT INTO entrustitem (entrustitemid, entrustid, itemsecondaryid) VALUES ('L1', 'W1', ?)"_s,
        {saved[0].id});
    EXPECT_TRUE(items().remove(item.id));
    // The second remove reports false because the item is already marked deleted with √ rather
    // than removed.
    EXPECT_FALSE(items().remove(item.id));
    EXPECT_EQ(column(u"SELECT itemsecondaryid FROM itemsecondary WHERE itemid = ?"_s, {item.id}),
              QStringList{saved[0].id});
    EXPECT_EQ(column(u"SELECT defeasance FROM item WHERE itemid = ?"_s, {item.id}), QStringList{u"√"_s});
    EXPECT_EQ(journalOf(u"项目资料"_s), sorted({u"增加:增加项目更换机油"_s, u"删除:删除项目更换机油"_s}));
}

TEST_P(RepairItemServiceTest, ChangingAnItemKeepsItsRowsAndUpdatesTheirPrices)
{
    const QString id = addItem(u"补胎"_s);
    QList<cl::ItemPriceRow> rows = items().priceRows(id);
    const QString firstRow = rows[0].id;
    rows[0].price.manHour = m("2.5");
    cl::RepairItem item = *items().load(id);
    item.name = u"补胎A"_s;
    items().change(item, rows);
    // Changing the item updates the existing row in place, so its id survives.
    EXPECT_EQ(items().priceRows(id)[0].id, firstRow);
    EXPECT_EQ(items().priceRows(id)[0].price.manHour, m("2.5"));
    EXPECT_EQ(items().priceRows(id).size(), 2);
    // The mnemonic is rebuilt from the new name 补胎A, giving BTA.
    EXPECT_EQ(column(u"SELECT mnemonic FROM item WHERE itemid = ?"_s, {id}), QStringList{u"BTA"_s});

    // A car type the item has no price for yet shows as an unsaved row and is saved with the item.
    db().execute(u"INSERT INTO cartype (cartypeid, cartype) VALUES ('CT3', '客车')"_s);
    rows = items().priceRows(id);
    // CT3 has no saved row for this item yet, so it appears as a third row with an empty id.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[2].carTypeName, u"客车"_s);
    EXPECT_TRUE(rows[2].id.isEmpty());
    rows[2].price.hourPrice = m("70");
    items().change(item, rows);
    EXPECT_EQ(
        column(
            u"SELECT CAST(hourprice AS INTEGER) FROM itemsecondary WHERE itemid = ? AND cartypeid = 'CT3'"_s,
            {id}),
        QStringList{u"70"_s});
}

TEST_P(RepairItemServiceTest, ItemNamesAreUniqueAmongItemsInUse)
{
    const QString kept = addItem(u"换机油"_s);
    const QString other = addItem(u"补胎"_s);
    const QString gone = addItem(u"旧项目"_s);
    ASSERT_TRUE(items().remove(gone));
    // Each case is built now and run only inside outcome, so every save happens inside the try.
    const auto adding = [this](const QString& name) { return [this, name] { addItem(name); }; };
    const auto renaming = [this](const QString& id, const QString& name) {
        return [this, id, name] {
            cl::RepairItem item = *items().load(id);
            item.name = name;
            items().change(item, items().priceRows(id));
        };
    };
    const struct {
        const char* what;
        std::function<void()> save;
        QString expected;
    } cases[] = {
        {"same name added", adding(u"换机油"_s), u"此项目名已存在|项目名不能重复"_s},
        {"renamed onto another", renaming(other, u"换机油"_s), u"此项目名已存在|项目名不能重复"_s},
        {"no name", adding(u" "_s), u"请完整输入|红色字体为必填项"_s},
        {"own name kept", renaming(kept, u"换机油"_s), u"saved"_s},
        {"name of a deleted item", adding(u"旧项目"_s), u"saved"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(outcome(c.save), c.expected);
    }
}

TEST_P(RepairItemServiceTest, AFailedSaveLeavesNothingAndIsJournalledAsAFailure)
{
    // The item row is written before its price rows, so this makes the save fail partway through.
    refuseWrites(u"itemsecondary"_s, u"INSERT"_s);
    cl::RepairItem item{{}, u"换机油"_s, {}, u"T1"_s, {}, {}};
    EXPECT_THROW(items().add(item, items().priceRows({})), cl::DbError);
    EXPECT_TRUE(item.id.isEmpty());
    // No item row is left, so the item insert was rolled back along with the failed price rows.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM item"_s).toInt(), 0);
    EXPECT_EQ(journalOf(u"项目资料"_s), QStringList{u"失败:异常"_s});

    logInWithoutRights();
    // The rights check refuses before any data is read, so XM1 need not exist.
    EXPECT_THROW(items().add(item, {}), cl::RightRefused);
    EXPECT_THROW(items().remove(u"XM1"_s), cl::RightRefused);
}

TEST_P(RepairItemServiceTest, CarTypesAndItemsShareOneIdGenerator)
{
    for (int i = 0; i < 5; ++i)
        addItem(u"项目%1"_s.arg(i));
    cl::CarTypes(db(), *catalog).add(u"客车"_s);
    // Five items with two rows each is 10, and the new car type adds one row to each item, 5 more,
    // for 15; the distinct count shows the two services drew no id twice.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM itemsecondary"_s).toInt(), 15);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(DISTINCT itemsecondaryid) FROM itemsecondary"_s).toInt(), 15);
}

TEST_P(RepairItemServiceTest, DeletingAGroupTakesItsLines)
{
    cl::ItemGroupService groups(db(), *catalog);
    const int oil = groups.addGroup(u"保养套餐"_s);
    const int tyre = groups.addGroup(u"轮胎套餐"_s);
    // Group names are compared after trimming, so " 保养套餐 " clashes with 保养套餐.
    EXPECT_EQ(outcome([&] { groups.addGroup(u" 保养套餐 "_s); }), u"组合名称已经存在!不能重复|"_s);
    cl::LabourQuote quote;
    quote.mode = cl::PricingMode::ByAmount;
    quote.quantity = m("1");
    quote.price = m("88.5");
    quote.amount = m("88.5");
    quote.clearingProperty = u"客户自理"_s;
    groups.addLine(oil, {u"XMC1"_s, u"换机油"_s, quote});
    const int second = groups.addLine(oil, {u"XMC2"_s, u"换机滤"_s, quote});
    groups.addLine(tyre, {u"XMC3"_s, u"补胎"_s, quote});
    // The _st view shows ByAmount as 金额计价 and joins in the group's name.
    EXPECT_EQ(column(u"SELECT \"项目名称\" || ':' || \"计价方式\" || ':' || \"组合项目名称\" FROM "
                     u"itemgroupsecondary_st "
                     u"WHERE itemgroupfatherid = ? ORDER BY id"_s,
                     {oil}),
              (QStringList{u"换机油:金额计价:保养套餐"_s, u"换机滤:金额计价:保养套餐"_s}));

    EXPECT_TRUE(groups.removeLine(second));
    // Removing the group also removes its remaining line 换机油, which leaves only the tyre group's
    // line.
    EXPECT_TRUE(groups.removeGroup(oil));
    EXPECT_FALSE(groups.removeGroup(oil));
    EXPECT_EQ(column(u"SELECT itemname FROM itemgroupsecondary ORDER BY id"_s), QStringList{u"补胎"_s});
    EXPECT_EQ(outcome([&] {
                  // The oil group no longer exists, so a line cannot be added to it.
                  groups.addLine(oil, {u"XMC1"_s, u"换机油"_s, quote});
              }),
              u"请选择一个组合项目名称|"_s);
}

TEST_P(RepairItemServiceTest, OutsideJobsAndOtherChargesHaveUniqueNamesAndAreDeletedOutright)
{
    cl::OutsideJobService jobs(db(), *catalog);
    cl::OutsideJob job{{}, u"喷漆"_s, u"W1"_s, u"整车"_s, u"次"_s, m("300"), {}};
    jobs.add(job);
    EXPECT_TRUE(job.id.startsWith(u"WJG"_s));
    cl::OtherChargeService charges(db(), *catalog);
    cl::OtherCharge charge{{}, u"拖车费"_s, m("50"), {}};
    charges.add(charge);
    EXPECT_TRUE(charge.id.startsWith(u"QTFW"_s));

    const auto addJob = [&](const QString& name) {
        // The inner lambda copies the name but refers to the services, which outlive the loop
        // below.
        return [&, name] {
            cl::OutsideJob j{{}, name, {}, {}, {}, {}, {}};
            jobs.add(j);
        };
    };
    const auto addCharge = [&](const QString& name) {
        return [&, name] {
            cl::OtherCharge c{{}, name, {}, {}};
            charges.add(c);
        };
    };
    const struct {
        const char* what;
        std::function<void()> save;
        QString expected;
    } cases[] = {
        {"job name taken", addJob(u"喷漆"_s), u"此外加工项目数据库中已经存在！|"_s},
        {"job name empty", addJob(u""_s), u"红色字体必须填写！|"_s},
        {"26 Chinese characters", addJob(QString(26, u'漆')),
         u"项目名称长度超过规定值！|项目名称只能是25个汉字或50个字符！"_s},
        {"25 Chinese characters", addJob(QString(25, u'漆')), u"saved"_s},
        {"charge name taken", addCharge(u"拖车费"_s), u"此服务项目数据库中已经存在！|"_s},
        {"charge name empty", addCharge(u" "_s), u"红色项目为必填项|"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(outcome(c.save), c.expected);
    }
    // Pinyin initials of 拖车费 and 喷漆.
    EXPECT_EQ(column(u"SELECT \"拼音码\" FROM otherserver_st WHERE otherserverid = ?"_s, {charge.id}),
              QStringList{u"TCF"_s});
    EXPECT_EQ(column(u"SELECT \"拼音码\" FROM outitem_st WHERE outitemid = ?"_s, {job.id}),
              QStringList{u"PQ"_s});
    EXPECT_TRUE(jobs.remove(job.id));
    EXPECT_TRUE(charges.remove(charge.id));
    // Unlike items, jobs and charges leave no rows behind once removed.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM outitem WHERE outitemid = ?"_s, {job.id}).toInt(), 0);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM otherserver"_s).toInt(), 0);
}

// Runs every fixture test above once for each database backend.
CL_INSTANTIATE_FOR_BACKENDS(RepairItemServiceTest);

TEST(LabourPricingTest, PricesAndAmountsRoundHalvesToEven)
{
    const struct {
        const char *base, *discount, *price;
    } prices[] = {{"100", "0.85", "85.00"},
                  {"10.05", "0.5", "5.02"},
                  {"10.15", "0.5", "5.08"},
                  {"99.99", "1", "99.99"}};
    for (const auto& p : prices)
        EXPECT_EQ(cl::executionPrice(m(p.base), m(p.discount)).toString(), QString::fromLatin1(p.price))
            << p.base;
    // 1.5 × 33.33 = 49.995 rounds up to 50.00, and 0.5 × 2.25 = 1.125 rounds down to 1.12, each to
    // its even neighbour.
    EXPECT_EQ(cl::lineAmount(m("1.5"), m("33.33")).toString(), u"50.00"_s);
    EXPECT_EQ(cl::lineAmount(m("0.5"), m("2.25")).toString(), u"1.12"_s);
    // 维修项目 is priced by standard hours, while 钣金喷漆 is priced by amount.
    EXPECT_EQ(cl::pricingModeForItemType(u"维修项目"_s), cl::PricingMode::StandardHours);
    EXPECT_EQ(cl::pricingModeForItemType(u"钣金喷漆"_s), cl::PricingMode::ByAmount);
    EXPECT_EQ(cl::pricingModeOf(u"金额计价"_s), cl::PricingMode::ByAmount);
    EXPECT_EQ(cl::clearingProperties().first(), u"客户自理"_s);
}

} // namespace
