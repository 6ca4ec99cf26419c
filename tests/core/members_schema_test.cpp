// Settings, members and messaging tables and views of a new database, on both backends.
#include "main/core/schema/definition/schema_parts.h"
#include "main/core/schema/new_database.h"
#include "main/core/schema/upgrade_steps.h"
#include "tests/support/test_database.h"

#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Each test starts from a new database created with the password "pw".
class MembersSchemaTest : public cl::test::DatabaseTest {
protected:
    void SetUp() override
    {
        cl::test::DatabaseTest::SetUp();
        if (IsSkipped()) return;
        cl::createNewDatabase(db(), u"pw"_s);
    }

    // Returns the first column of the first row as text, for counts and single values.
    QString text(const QString& sql) { return db().scalar(sql).toString(); }
};

// A column list for SELECT: plain names as they are, Chinese aliases double-quoted.
QString columnList(const QStringList& names)
{
    // Builds the select list: an ASCII name is used bare, anything else goes through
    // SqlDialect::quoted, so {"clientid", "客户名称"} yields clientid and a quoted 客户名称.
    QStringList quoted;
    for (const QString& name : names) {
        // A name counts as plain only if every character is below 128.
        const bool plain = std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 128; });
        quoted << (plain ? name : cl::SqlDialect::quoted(name));
    }
    return quoted.join(u", "_s);
}

TEST_P(MembersSchemaTest, EveryDeclaredTableHasAllItsColumns)
{
    // Rebuilds the declared settings, members and messaging tables and selects every declared
    // column of each; a missing column or table makes exec throw, and the failure names the table.
    cl::SchemaDefinition schema(cl::upgradeStepNumbers());
    cl::addSettingsSchema(schema);
    cl::addMembersSchema(schema);
    cl::addMessagingSchema(schema);
    ASSERT_FALSE(schema.tables().empty());
    for (const cl::SchemaTable& table : schema.tables()) {
        QStringList columns;
        for (const cl::SchemaColumn& column : table.columns)
            columns << column.def.name;
        EXPECT_NO_THROW(db().exec(u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s + table.name))
            << table.name.toStdString();
    }
}

// The aliases the windows, reports and other views read.
TEST_P(MembersSchemaTest, ViewsAnswerByTheAliasesOthersReadThem)
{
    const struct {
        QString view;
        QStringList columns;
    } views[] = {
        {u"carbrand_st"_s, {u"汽车品牌"_s}},
        {u"cartype_st"_s, {u"cartypeid"_s, u"汽车类型"_s}},
        {u"client_st"_s,
         {u"clientid"_s, u"客户名称"_s, u"手机"_s, u"电话"_s, u"生日"_s, u"地址"_s, u"照片"_s, u"操作员"_s,
          u"操作日期"_s, u"备注"_s, u"作废"_s}},
        {u"cararchive_st"_s,
         {u"cararchiveid"_s, u"车牌号码"_s, u"档案号"_s, u"客户名称"_s, u"汽车颜色"_s, u"汽车类型"_s,
          u"汽车品牌"_s, u"保险公司"_s, u"保险单号"_s, u"购车日期"_s, u"保养日期"_s, u"上次里程"_s,
          u"本次里程"_s, u"电话"_s, u"手机"_s, u"登记日期"_s, u"作废"_s}},
        {u"CardGrade_St"_s,
         {u"CardGradeId"_s, u"等级编号"_s, u"等级名称"_s, u"服务项目折扣率"_s, u"商品销售折扣率"_s,
          u"积分区间(低)"_s, u"积分区间(高)"_s, u"作废"_s}},
        {u"ClubCard_St"_s,
         {u"帐号"_s,         u"卡号"_s,     u"车牌号"_s,   u"客户名称"_s, u"会员等级"_s, u"卡类型"_s,
          u"余额"_s,         u"积分"_s,     u"项目折扣"_s, u"商品折扣"_s, u"洗车次数"_s, u"洗车有效期"_s,
          u"项目消费限定"_s, u"开户日期"_s, u"有效期限"_s, u"有效期到"_s, u"押金"_s,     u"状态"_s,
          u"办卡人"_s,       u"办卡日期"_s, u"开户单号"_s}},
        {u"CardSave_st"_s,
         {u"cardsaveid"_s, u"单号"_s, u"卡号"_s, u"原余额"_s, u"充值额"_s, u"赠送额"_s, u"现余额"_s,
          u"客户名称"_s, u"车牌号"_s, u"帐号"_s, u"充值日期"_s, u"操作员"_s}},
        {u"CashWater_st"_s,
         {u"CashWaterid"_s, u"流水类型"_s, u"金额"_s, u"流水单号"_s, u"结算方式"_s, u"日期"_s, u"操作员"_s,
          u"备注"_s, u"作废"_s}},
        {u"AccountBook_st"_s,
         {u"单号"_s, u"类型"_s, u"金额"_s, u"事由"_s, u"操作时间"_s, u"操作员"_s, u"作废"_s,
          u"AccountBookID"_s, u"日期"_s}},
        {u"receivable_st"_s, {u"日期"_s, u"流水类型"_s, u"金额"_s, u"结"_s, u"车牌号码"_s, u"作废"_s}},
        {u"carbrand_tj_st"_s,
         {u"汽车品牌"_s, u"entrustid"_s, u"维修类型"_s, u"应付"_s, u"实付"_s, u"欠款"_s, u"优惠"_s,
          u"作废"_s}},
        {u"sms_sendhistory_st"_s,
         {u"id"_s, u"发送日期"_s, u"接收人"_s, u"接收号码"_s, u"状态"_s, u"发送内容"_s, u"备注"_s,
          u"作废"_s}},
        {u"remind_st"_s,
         {u"id"_s, u"提醒日期"_s, u"需提醒"_s, u"提前提醒天数"_s, u"处理结束"_s, u"车牌号码"_s, u"客户名称"_s,
          u"手机"_s, u"提醒事件"_s, u"开始提醒日期"_s, u"作废"_s}},
    };
    // Selecting every alias proves each view exposes it; an alias that is missing makes exec
    // throw, naming the view.
    for (const auto& v : views)
        EXPECT_NO_THROW(db().exec(u"SELECT "_s + columnList(v.columns) + u" FROM "_s + v.view))
            << v.view.toStdString();
}

TEST_P(MembersSchemaTest, LookupViewsListOnlyTheirKind)
{
    // The second base row sets only unit, yet its carbrand ends up as the empty string rather than
    // null, as the count below checks.
    db().execute(u"INSERT INTO base (id, carbrand) VALUES ('BASE1', '大众')"_s);
    db().execute(u"INSERT INTO base (id, unit) VALUES ('BASE2', '个')"_s);
    db().execute(u"INSERT INTO cartype (cartypeid, cartype) VALUES ('CTP1', '轿车')"_s);
    EXPECT_EQ(text(u"SELECT COUNT(*) FROM base WHERE id = 'BASE2' AND carbrand = ''"_s), u"1"_s); // not null
    QSqlQuery brands = db().exec(u"SELECT \"汽车品牌\" FROM carbrand_st"_s);
    ASSERT_TRUE(brands.next());
    EXPECT_EQ(brands.value(0).toString(), u"大众"_s);
    // carbrand_st lists only the row with a brand, leaving out the unit-only row.
    EXPECT_FALSE(brands.next());
    EXPECT_EQ(text(u"SELECT \"汽车类型\" FROM cartype_st WHERE cartypeid = 'CTP1'"_s), u"轿车"_s);
}

TEST_P(MembersSchemaTest, CashJournalSpellsWaterTypesAndSettlementWays)
{
    // The index is the stored WaterType, so value 3 reads as 零售批发.
    const QString types[] = {u"充值"_s, u"维修结算"_s, u"采购结算"_s, u"零售批发"_s,
                             u"押金"_s, u"其它"_s,     u"开户"_s,     u"日常账本"_s};
    for (int type = 0; type < 8; ++type)
        db().execute(
            u"INSERT INTO CashWater (CashWaterid, WaterType, OriginalOrder, Cash, WaterDate, SettlementWay) "
            u"VALUES (?, ?, 'WTD20261212-001', 12.5, '2026-12-12 00:00:00', ?)"_s,
            {u"CW%1"_s.arg(type), type, type % 2});
    QSqlQuery rows = db().exec(
        u"SELECT CashWaterid, \"流水类型\", \"结算方式\", \"金额\", \"流水单号\", \"作废\" FROM CashWater_st ORDER BY CashWaterid"_s);
    for (int type = 0; type < 8; ++type) {
        ASSERT_TRUE(rows.next());
        EXPECT_EQ(rows.value(1).toString(), types[type]);
        EXPECT_EQ(rows.value(2).toString(), type % 2 ? u"银行卡"_s : u"现金"_s);
        EXPECT_DOUBLE_EQ(rows.value(3).toDouble(), 12.5);
        EXPECT_EQ(rows.value(4).toString(), u"WTD20261212-001"_s);
        EXPECT_EQ(rows.value(5).toString(), QString()); // live unless voided
    }
}

TEST_P(MembersSchemaTest, MemberCardViewsJoinGradeVehicleAndTopUps)
{
    // Only the item discount is set; the view is expected to show 1.0 for the goods discount.
    db().execute(
        u"INSERT INTO CardGrade (CardGradeId, GradeName, GradeCode, DiscountItem) VALUES ('HYK1', '金卡', 1, 0.9)"_s);
    db().execute(
        u"INSERT INTO client (clientid, clientname, cellphone) VALUES ('KH1', '张三', '13800000000')"_s);
    db().execute(
        u"INSERT INTO cararchive (cararchiveid, carcode, clientname) VALUES ('QCDA1', '苏A12345', '张三')"_s);
    const QString states[] = {u"可用"_s, u"挂失"_s, u"撤户"_s, u"停用"_s};
    // State values 0 to 3 read as 可用, 挂失, 撤户 and 停用; accounts run 26121208000010 to
    // 26121208000013.
    for (int state = 0; state < 4; ++state)
        db().execute(
            u"INSERT INTO ClubCard (Account, CardNo, cararchiveid, CardGradeID, State, OpenCardOrder, "
            u"LimitConsumptionItem) VALUES (?, ?, 'QCDA1', 'HYK1', ?, ?, 1)"_s,
            {qlonglong(26121208000010) + state, u"NO%1"_s.arg(state), state, u"BHY-%1"_s.arg(state)});
    // Defaults of a bare card: usable, no balance, no validity limit, not limited to items.
    db().execute(u"INSERT INTO ClubCard (Account, OpenCardOrder) VALUES (26121208000099, 'BHY-9')"_s);

    QSqlQuery cards = db().exec(
        u"SELECT \"帐号\", \"状态\", \"会员等级\", \"项目折扣\", \"商品折扣\", \"车牌号\", "
        u"\"客户名称\", \"项目消费限定\", \"有效期限\", \"余额\" FROM ClubCard_St ORDER BY \"帐号\""_s);
    for (int state = 0; state < 4; ++state) {
        ASSERT_TRUE(cards.next());
        EXPECT_EQ(cards.value(1).toString(), states[state]);
        EXPECT_EQ(cards.value(2).toString(), u"金卡"_s);
        EXPECT_DOUBLE_EQ(cards.value(3).toDouble(), 0.9);
        EXPECT_DOUBLE_EQ(cards.value(4).toDouble(), 1.0);
        EXPECT_EQ(cards.value(5).toString(), u"苏A12345"_s);
        EXPECT_EQ(cards.value(6).toString(), u"张三"_s);
        // LimitConsumptionItem 1 reads as √.
        EXPECT_EQ(cards.value(7).toString(), u"√"_s);
    }
    // The bare card has the largest account number, so it sorts last.
    ASSERT_TRUE(cards.next());
    EXPECT_EQ(cards.value(0).toLongLong(), 26121208000099);
    EXPECT_EQ(cards.value(1).toString(), u"可用"_s);
    EXPECT_EQ(cards.value(7).toString(), QString());
    // A bare card shows no limit mark and no validity limit, and its balance reads as 0.
    EXPECT_EQ(cards.value(8).toString(), QString());
    EXPECT_DOUBLE_EQ(cards.value(9).toDouble(), 0.0);

    // A top-up keeps the account as text; its view finds the card by it.
    db().execute(u"INSERT INTO CardSave (cardsaveid, saveorder, account, savemoney, balance) "
                 u"VALUES ('KH9', 'CZD20261212-001', '26121208000011', 100, 100)"_s);
    QSqlQuery saves = db().exec(u"SELECT \"卡号\", \"客户名称\", \"车牌号\", \"充值额\" FROM CardSave_st"_s);
    ASSERT_TRUE(saves.next());
    EXPECT_EQ(saves.value(0).toString(), u"NO1"_s);
    EXPECT_EQ(saves.value(1).toString(), u"张三"_s);
    EXPECT_EQ(saves.value(2).toString(), u"苏A12345"_s);
    EXPECT_DOUBLE_EQ(saves.value(3).toDouble(), 100.0);
    EXPECT_FALSE(saves.next());
}

TEST_P(MembersSchemaTest, VehicleIsListedOnceWithItsLiveOwnersPhones)
{
    // A voided customer's name may be taken again by a new customer.
    db().execute(
        u"INSERT INTO client (clientid, clientname, cellphone, defeasance) VALUES ('KH1', '李四', '111', '√')"_s);
    db().execute(
        u"INSERT INTO client (clientid, clientname, cellphone, tel) VALUES ('KH2', '李四', '222', '025')"_s);
    db().execute(
        u"INSERT INTO cararchive (cararchiveid, carcode, clientname, nowmil) VALUES ('QCDA1', '苏A1', '李四', 1200)"_s);
    QSqlQuery rows =
        db().exec(u"SELECT \"手机\", \"电话\", \"本次里程\", \"上次里程\", \"作废\" FROM cararchive_st"_s);
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toString(), u"222"_s);
    EXPECT_EQ(rows.value(1).toString(), u"025"_s);
    EXPECT_DOUBLE_EQ(rows.value(2).toDouble(), 1200.0);
    // The last mileage was never set and reads as 0.
    EXPECT_DOUBLE_EQ(rows.value(3).toDouble(), 0.0);
    EXPECT_EQ(rows.value(4).toString(), QString());
    EXPECT_FALSE(rows.next());
}

TEST_P(MembersSchemaTest, ReceivablesAndBrandFiguresCoverSettledOrdersOnly)
{
    db().execute(
        u"INSERT INTO cararchive (cararchiveid, carcode, clientname, carbrand) VALUES ('QCDA1', 'A1', '王五', '大众')"_s);
    db().execute(
        u"INSERT INTO cararchive (cararchiveid, carcode, clientname, carbrand) VALUES ('QCDA2', 'A2', '赵六', '丰田')"_s);
    const struct {
        QString id, car, settled, voided;
    } orders[] = {
        {u"WT1"_s, u"A1"_s, u"√"_s, u""_s}, // settled, paid in two parts
        {u"WT2"_s, u"A2"_s, u"√"_s, u""_s}, // settled, nothing received yet
        {u"WT3"_s, u"A1"_s, u""_s, u""_s},  // not settled
        {u"WT4"_s, u"A1"_s, u"√"_s, u"√"_s} // voided
    };
    // Every order is a 保养 with deal 300; only WT1 and WT2 are settled and not voided.
    for (const auto& o : orders)
        db().execute(u"INSERT INTO entrust (entrustid, entrustorder, carcode, accountstate, defeasance, "
                     u"maintaintype, deal) "
                     u"VALUES (?, ?, ?, ?, ?, '保养', 300)"_s,
                     {o.id, u"WTD-"_s + o.id, o.car, o.settled, o.voided});
    const struct {
        QString id, order;
        int cash;
    } receipts[] = {{u"CW1"_s, u"WTD-WT1"_s, 200},
                    {u"CW2"_s, u"WTD-WT1"_s, 100},
                    {u"CW3"_s, u"WTD-WT3"_s, 50},
                    {u"CW4"_s, u"WTD-WT4"_s, 70}};
    // WaterType 1 reads as 维修结算; the receipts for WT3 (not settled) and WT4 (voided) must not
    // reach receivable_st.
    for (const auto& r : receipts)
        db().execute(u"INSERT INTO CashWater (CashWaterid, WaterType, OriginalOrder, Cash, WaterDate) "
                     u"VALUES (?, 1, ?, ?, '2026-12-01 00:00:00')"_s,
                     {r.id, r.order, r.cash});

    QSqlQuery perVehicle =
        db().exec(u"SELECT \"车牌号码\", COUNT(*), COUNT(\"金额\"), SUM(\"金额\"), MAX(\"流水类型\") "
                  u"FROM receivable_st GROUP BY \"车牌号码\" ORDER BY \"车牌号码\""_s);
    ASSERT_TRUE(perVehicle.next());
    EXPECT_EQ(perVehicle.value(0).toString(), u"A1"_s);
    // A1 has only WT1's two receipts, 200 and 100, so two rows summing to 300.
    EXPECT_EQ(perVehicle.value(1).toInt(), 2);
    EXPECT_DOUBLE_EQ(perVehicle.value(3).toDouble(), 300.0);
    EXPECT_EQ(perVehicle.value(4).toString(), u"维修结算"_s);
    ASSERT_TRUE(perVehicle.next()); // an order without receipts still shows, with no amount
    EXPECT_EQ(perVehicle.value(0).toString(), u"A2"_s);
    EXPECT_EQ(perVehicle.value(1).toInt(), 1);
    // A2's single row carries a null amount, so COUNT of the amount is 0 while COUNT(*) is 1.
    EXPECT_EQ(perVehicle.value(2).toInt(), 0);
    EXPECT_FALSE(perVehicle.next());

    QSqlQuery brands =
        db().exec(u"SELECT entrustid, \"汽车品牌\", \"作废\" FROM carbrand_tj_st ORDER BY entrustid"_s);
    // carbrand_tj_st lists the settled orders WT1, WT2 and the voided WT4, but not the unsettled
    // WT3.
    for (const QString& expected : {u"WT1 大众"_s, u"WT2 丰田"_s, u"WT4 大众"_s}) {
        ASSERT_TRUE(brands.next());
        EXPECT_EQ(brands.value(0).toString() + u' ' + brands.value(1).toString(), expected);
    }
    // The cursor is still on WT4 after the loop, so this reads its void mark.
    EXPECT_EQ(brands.value(2).toString(), u"√"_s); // the report filters voided orders itself
    EXPECT_FALSE(brands.next());
}

// Document numbers drawn by the daily counter: two workstations drawing the same number at
// the same moment must not both save it.
TEST_P(MembersSchemaTest, DocumentNumbersAndRegistrationNumbersAreUnique)
{
    // Each row names a table, its key column and the number column that must reject a duplicate.
    const struct {
        QString table, key, number;
    } numbered[] = {
        {u"CardSave"_s, u"cardsaveid"_s, u"saveorder"_s},
        {u"Repeal"_s, u"RepealId"_s, u"RepealOrder"_s},
        {u"AccountBook"_s, u"AccountBookID"_s, u"AccountBookOrder"_s},
        {u"Washingsave"_s, u"Washingsaveid"_s, u"WashingsaveOrder"_s},
        {u"Metering"_s, u"id"_s, u"meteringOrder"_s},
        {u"cararchive"_s, u"cararchiveid"_s, u"carcode"_s},
    };
    for (const auto& n : numbered) {
        const QString insert =
            u"INSERT INTO "_s + n.table + u" ("_s + n.key + u", "_s + n.number + u") VALUES (?, ?)"_s;
        db().execute(insert, {u"ID1"_s, u"XXX20261212-001"_s});
        db().execute(insert, {u"ID2"_s, u"XXX20261212-002"_s});
        // The third insert has a new key but repeats the first number, so only the uniqueness of
        // the number can make it throw.
        EXPECT_THROW(db().execute(insert, {u"ID3"_s, u"XXX20261212-001"_s}), cl::DbError)
            << n.table.toStdString();
    }

    db().execute(u"INSERT INTO ClubCard (Account, OpenCardOrder) VALUES (1, 'BHY20261212-001')"_s);
    // A repeated account throws, and so does a repeated OpenCardOrder under a new account.
    EXPECT_THROW(
        db().execute(u"INSERT INTO ClubCard (Account, OpenCardOrder) VALUES (1, 'BHY20261212-002')"_s),
        cl::DbError);
    EXPECT_THROW(
        db().execute(u"INSERT INTO ClubCard (Account, OpenCardOrder) VALUES (2, 'BHY20261212-001')"_s),
        cl::DbError);
    // The reserved ClubCardOrder stays '' on every card.
    EXPECT_NO_THROW(
        db().execute(u"INSERT INTO ClubCard (Account, OpenCardOrder) VALUES (3, 'BHY20261212-003')"_s));
    // Accounts 1 and 3 both hold '' here, and the second insert succeeded, so ClubCardOrder has no
    // unique constraint.
    EXPECT_EQ(text(u"SELECT COUNT(*) FROM ClubCard WHERE ClubCardOrder = ''"_s), u"2"_s);
}

TEST_P(MembersSchemaTest, OutboxSpellsStatesAndNumbersItsRows)
{
    // States 0, 1 and -1 read as 已提交, 发送成功 and 发送失败.
    for (const int state : {0, 1, -1})
        db().execute(u"INSERT INTO sms_sendhistory (sms_id, sendname, sendtel, sendtext, state) "
                     u"VALUES ('sms1', '张三', '13800000000', '您好', ?)"_s,
                     {state});
    // A row with no state reads as 已提交, as the last expected state shows.
    db().execute(u"INSERT INTO sms_sendhistory (sms_id, sendtel) VALUES ('sms1', '13900000000')"_s); // queued
    QSqlQuery rows = db().exec(u"SELECT id, \"状态\", \"作废\" FROM sms_sendhistory_st ORDER BY id"_s);
    QStringList states;
    QSet<int> ids;
    while (rows.next()) {
        states << rows.value(1).toString();
        ids << rows.value(0).toInt();
        EXPECT_EQ(rows.value(2).toString(), QString());
    }
    EXPECT_EQ(states, (QStringList{u"已提交"_s, u"发送成功"_s, u"发送失败"_s, u"已提交"_s}));
    // All four rows share sms_id 'sms1' yet get four distinct ids, so id is numbered per row.
    EXPECT_EQ(ids.size(), 4);

    db().execute(u"INSERT INTO message (receiver, sender, msg) VALUES ('管理员', '张三', '下午开会')"_s);
    // A new message is unread by default.
    EXPECT_EQ(text(u"SELECT isread FROM message WHERE receiver = '管理员'"_s), u"未读"_s);
}

TEST_P(MembersSchemaTest, NewReminderIsArmedAndDueItsNoticeDaysEarly)
{
    // The first reminder has no InAdvance; it is expected to default to 3 days and to need
    // reminding, so 2026-12-12 starts reminding on 2026-12-09.
    db().execute(
        u"INSERT INTO remind (carcode, remind, reminddate) VALUES ('苏A1', '保养', '2026-12-12 00:00:00')"_s);
    db().execute(
        u"INSERT INTO remind (carcode, remind, reminddate, InAdvance) VALUES ('苏A2', '年检', '2026-03-01 00:00:00', 5)"_s);
    QSqlQuery rows =
        db().exec(u"SELECT \"需提醒\", \"提前提醒天数\", \"处理结束\", \"开始提醒日期\", \"作废\" "
                  u"FROM remind_st ORDER BY \"车牌号码\""_s);
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toString(), u"√"_s);
    EXPECT_EQ(rows.value(1).toInt(), 3);
    EXPECT_EQ(rows.value(2).toString(), QString());
    EXPECT_EQ(rows.value(3).toDate(), QDate(2026, 12, 9));
    EXPECT_EQ(rows.value(4).toString(), QString());
    ASSERT_TRUE(rows.next());
    // 2026-03-01 less 5 days crosses into February, giving 2026-02-24.
    EXPECT_EQ(rows.value(3).toDate(), QDate(2026, 2, 24)); // across a month end
    // The pop-up's question: which reminders are due on a given day.
    EXPECT_EQ(
        text(u"SELECT COUNT(*) FROM remind_st WHERE \"需提醒\" = '√' AND \"开始提醒日期\" <= '2026-12-09'"_s),
        u"2"_s);
    // One day earlier, only the February reminder has started.
    EXPECT_EQ(text(u"SELECT COUNT(*) FROM remind_st WHERE \"开始提醒日期\" <= '2026-12-08'"_s), u"1"_s);
}

CL_INSTANTIATE_FOR_BACKENDS(MembersSchemaTest);

} // namespace
