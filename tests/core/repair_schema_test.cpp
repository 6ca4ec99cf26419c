/*
 * Checks the repair-order part of the schema that createNewDatabase builds. Views must answer by
 * the aliases windows and reports select, tables must accept every column the windows write,
 * later-added columns must carry descriptions, and fresh rows must take the defaults the lists
 * compare against. SetUp creates a new database for each test; run, value, text and number execute
 * statements and read single scalars. addOrderWithVehicle and addCatalogueAndStaff seed the rows
 * the join tests share. Each join test then reads its view column by column, including rows with
 * missing or voided parts.
 */
#include "common/schema_catalog.h"
#include "main/core/schema/column_descriptions.h"
#include "main/core/schema/new_database.h"
#include "tests/support/test_database.h"

#include <QSet>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

class RepairSchemaTest : public cl::test::DatabaseTest {
protected:
    void SetUp() override
    {
        cl::test::DatabaseTest::SetUp();
        if (IsSkipped()) return;
        // Every test starts from a freshly created database.
        cl::createNewDatabase(db(), u"pw"_s);
    }

    // Executes the statements in order; a failing statement throws and leaves the rest unrun.
    void run(const QStringList& statements)
    {
        for (const QString& statement : statements)
            db().execute(statement);
    }

    // Returns the first column of the first row. The value is invalid when no row matches, and
    // then reads as an empty string or 0.
    QVariant value(const QString& sql) { return db().scalar(sql); }
    QString text(const QString& sql) { return value(sql).toString(); }
    double number(const QString& sql) { return value(sql).toDouble(); }

    // One order with a vehicle and its client, as reception saves it.
    void addOrderWithVehicle(const QString& entrustId, const QString& order, const QString& plate)
    {
        run({u"INSERT INTO client (clientid, clientname, address) VALUES ('KH%1', '张三%1', '江苏路1号')"_s
                 .arg(entrustId),
             u"INSERT INTO cararchive (cararchiveid, carcode, clientname, enginecode, carbrand, cartype, "
             u"FilesNumber, SSCompany) VALUES ('QCDA%1', '%2', '张三%1', 'EN-%1', '大众', '轿车', 'DA-7', "
             u"'运输公司')"_s.arg(entrustId, plate),
             u"INSERT INTO entrust (entrustid, entrustorder, carcode, maintaintype, regdate) "
             u"VALUES ('%1', '%2', '%3', '保养', '2026-03-01')"_s.arg(entrustId, order, plate)});
    }

    // A labour item priced for one car type, a work group and a worker to dispatch it to.
    void addCatalogueAndStaff()
    {
        run({u"INSERT INTO cartype (cartypeid, cartype) VALUES ('CTP1', '轿车')"_s,
             u"INSERT INTO itemtype (no_id, no_parent, typename, typecode) VALUES (0, NULL, '机修', 'T1')"_s,
             u"INSERT INTO item (itemid, itemname, itemcode, mnemonic, itemtypeid) "
             u"VALUES ('XM1', '更换机油', 'X01', 'GHJY', 'T1')"_s,
             u"INSERT INTO itemsecondary (itemsecondaryid, itemid, cartypeid, hourprice, manhour, itmeprice, "
             u"pushmoney) VALUES ('XMC1', 'XM1', 'CTP1', 80, 1.5, 50, 10)"_s,
             u"INSERT INTO base (id, department) VALUES ('BASE1', '机修一组')"_s,
             u"INSERT INTO worker (workerid, workercode, workername) VALUES ('YG1', 'N1', '李师傅')"_s});
    }
};

// A table or view, with the columns a query must be able to select from it.
struct Relation {
    QString name;
    QStringList columns;
};

// Every view answers by the aliases the windows, prints and reports read.
TEST_P(RepairSchemaTest, ViewsAnswerByTheirAliases)
{
    // Aliases are Chinese or contain symbols such as (%), so each must be quoted to be selected.
    const QList<Relation> views{
        {u"entrust_st"_s, {u"entrustid"_s,  u"开单类型"_s,   u"估"_s,         u"派"_s,
                           u"领"_s,         u"竣"_s,         u"结"_s,         u"清"_s,
                           u"委托单号"_s,   u"卡号"_s,       u"委托方"_s,     u"车牌号码"_s,
                           u"应付"_s,       u"实付"_s,       u"欠款"_s,       u"优惠"_s,
                           u"收款"_s,       u"找零"_s,       u"发动机号"_s,   u"汽车品牌"_s,
                           u"汽车类型"_s,   u"汽车颜色"_s,   u"保险公司"_s,   u"送修人"_s,
                           u"电话"_s,       u"手机"_s,       u"上次里程"_s,   u"现在里程"_s,
                           u"维修类型"_s,   u"检修概况"_s,   u"预完工时间"_s, u"登记日期"_s,
                           u"操作日期"_s,   u"接车员"_s,     u"操作员"_s,     u"结算员"_s,
                           u"结算日期"_s,   u"已打合格证"_s, u"质保里程"_s,   u"质保天数"_s,
                           u"维修发票号"_s, u"档案号"_s,     u"所属公司"_s,   u"打印合格证日期"_s,
                           u"备注"_s,       u"地址"_s,       u"帐号"_s,       u"会员卡支付"_s,
                           u"作废"_s}},
        {u"maintainhistory_st"_s,
         {u"entrustid"_s, u"竣"_s,       u"结"_s,       u"清"_s,       u"车牌号码"_s, u"委托单号"_s,
          u"委托方"_s,    u"送修人"_s,   u"上次里程"_s, u"现在里程"_s, u"维修类型"_s, u"检修概况"_s,
          u"维修项目"_s,  u"维修配件"_s, u"外加工"_s,   u"服务项目"_s, u"登记日期"_s, u"接车员"_s,
          u"操作员"_s,    u"应付"_s,     u"实付"_s,     u"欠款"_s,     u"优惠"_s,     u"收款"_s,
          u"找零"_s,      u"结算员"_s,   u"结算日期"_s, u"备注"_s,     u"作废"_s}},
        {u"entrustitem_st"_s,
         {u"entrustitemid"_s, u"entrustid"_s, u"itemsecondaryid"_s, u"项目代码"_s, u"项目名称"_s,
          u"计价方式"_s, u"数量"_s, u"原定额"_s, u"折扣率"_s, u"价格"_s, u"金额"_s, u"结算性质"_s,
          u"派工提成(%)"_s, u"备注"_s}},
        {u"entrustgoods_st"_s,
         {u"entrustgoodsid"_s, u"entrustid"_s, u"货品名称"_s, u"规格"_s, u"货品编号"_s, u"单位"_s,
          u"供应商"_s, u"品牌"_s, u"原单价"_s, u"货品折扣"_s, u"价格"_s, u"数量"_s, u"金额"_s, u"结算性质"_s,
          u"备注"_s, u"goodsid"_s, u"stockreceivesecondaryid"_s}},
        {u"entrustoutitem_st"_s,
         {u"entrustoutitemid"_s, u"entrustid"_s, u"项目代码"_s, u"项目名称"_s, u"单位"_s, u"规格"_s,
          u"数量"_s, u"单价"_s, u"金额"_s, u"成本"_s, u"结算性质"_s, u"外加工时间"_s, u"备注"_s, u"作废"_s}},
        {u"entrustotherserver_st"_s,
         {u"entrustotherserverid"_s, u"entrustid"_s, u"名称"_s, u"金额"_s, u"结算性质"_s, u"日期"_s,
          u"备注"_s, u"作废"_s}},
        {u"workcard_st"_s,
         {u"workcardid"_s, u"entrustid"_s, u"itemsecondaryid"_s, u"派工单号"_s, u"项目名称"_s, u"项目类型"_s,
          u"项目代码"_s, u"部门工组"_s, u"维修人员"_s, u"维修金额"_s, u"提成(%)"_s, u"派工金额"_s,
          u"完工时间"_s, u"操作日期"_s, u"作废"_s}},
        {u"gang_st"_s,
         {u"维修工组"_s, u"维修人员"_s, u"项目名称"_s, u"汽车类型"_s, u"维修金额"_s, u"提成(%)"_s,
          u"派工金额"_s, u"确认"_s, u"计价类型"_s, u"派工单号"_s, u"委托单号"_s, u"车牌号码"_s, u"发动机号"_s,
          u"操作日期"_s, u"完工时间"_s, u"作废"_s, u"workcardid"_s}},
        {u"requisition_st"_s,
         {u"requisitionid"_s, u"entrustid"_s, u"stockid"_s,  u"领料单号"_s, u"开单类型"_s,     u"货品编号"_s,
          u"货品名称"_s,      u"品牌"_s,      u"规格"_s,     u"单位"_s,     u"价格"_s,         u"数量"_s,
          u"金额"_s,          u"当时成本"_s,  u"结算性质"_s, u"领料人"_s,   u"货位"_s,         u"领料日期"_s,
          u"委托单号"_s,      u"车牌号码"_s,  u"操作员"_s,   u"汽车品牌"_s, u"配件生产厂家"_s, u"作废"_s,
          u"供应商"_s,        u"采购单号"_s}},
        {u"requisition_tj_st"_s,
         {u"entrustid"_s, u"汽车品牌"_s, u"维修类型"_s, u"当时成本"_s, u"数量"_s, u"作废"_s}},
        {u"item_st"_s,
         {u"itemid"_s, u"itemtypeid"_s, u"项目编号"_s, u"项目名称"_s, u"拼音码"_s, u"项目类型"_s, u"单位"_s,
          u"备注"_s, u"作废"_s}},
        {u"itemsecondary_st"_s,
         {u"itemsecondaryid"_s, u"itemid"_s, u"itemtypeid"_s, u"项目代码"_s, u"项目名称"_s, u"项目类型"_s,
          u"汽车类型"_s, u"工时单价"_s, u"工时"_s, u"金额计价"_s, u"派工提成(%)"_s, u"拼音码"_s, u"作废"_s}},
        {u"itemgroupfather_st"_s, {u"id"_s, u"组合名称"_s}},
        {u"itemgroupsecondary_st"_s,
         {u"id"_s, u"itemgroupfatherid"_s, u"itemsecondaryid"_s, u"组合项目名称"_s, u"项目名称"_s, u"数量"_s,
          u"价格"_s, u"金额"_s, u"计价方式"_s, u"clearingproperty"_s}},
        {u"outitem_st"_s,
         {u"outitemid"_s, u"项目代码"_s, u"项目名称"_s, u"单位"_s, u"规格"_s, u"单价"_s, u"备注"_s,
          u"拼音码"_s}},
        {u"otherserver_st"_s, {u"otherserverid"_s, u"名称"_s, u"金额"_s, u"备注"_s}},
    };
    for (const Relation& view : views) {
        QStringList quoted;
        for (const QString& alias : view.columns)
            quoted << cl::SqlDialect::quoted(alias);
        // Each alias is quoted for the current backend. Selecting them all by name fails if one is
        // missing, and the column count confirms that all came back.
        QSqlQuery query = db().exec(u"SELECT "_s + quoted.join(u", "_s) + u" FROM "_s + view.name);
        EXPECT_EQ(query.record().count(), view.columns.size()) << view.name.toStdString();
    }
}

// The tables hold every column the windows write, including those later schema versions added.
TEST_P(RepairSchemaTest, TablesHoldEveryColumnTheWindowsWrite)
{
    // Real column names, selected unquoted.
    const QList<Relation> tables{
        {u"entrust"_s,
         {u"entrustid"_s,
          u"entrustorder"_s,
          u"ordertype"_s,
          u"entrusstate"_s,
          u"sendstate"_s,
          u"requisitionstate"_s,
          u"completestate"_s,
          u"accountstate"_s,
          u"clearstate"_s,
          u"defeasance"_s,
          u"carcode"_s,
          u"CardNo"_s,
          u"Account"_s,
          u"CardPayment"_s,
          u"sendpeople"_s,
          u"sendpeopletel"_s,
          u"sendpeoplecellphone"_s,
          u"nowmil"_s,
          u"oldmil"_s,
          u"gauge"_s,
          u"maintaintype"_s,
          u"overhauling"_s,
          u"regdate"_s,
          u"completedate"_s,
          u"reception"_s,
          u"operate"_s,
          u"operatedate"_s,
          u"gj"_s,
          u"deal"_s,
          u"fact"_s,
          u"arrearage"_s,
          u"favourable"_s,
          u"gathering"_s,
          u"change"_s,
          u"managementcost"_s,
          u"invoicetype"_s,
          u"invoicevalue"_s,
          u"remark"_s,
          u"balancer"_s,
          u"balancedate"_s,
          u"QualifiedMil"_s,
          u"Qualified_days"_s,
          u"QualifiedInvoice"_s,
          u"QualifiedPrint"_s,
          u"QualifiedDate"_s,
          u"FilesNumber"_s}},
        {u"entrustitem"_s,
         {u"entrustitemid"_s, u"entrustid"_s, u"itemsecondaryid"_s, u"itemname"_s, u"itemnumber"_s,
          u"itemprice"_s, u"itemmoney"_s, u"pricingtype"_s, u"clearingproperty"_s, u"remark"_s,
          u"FormerlyItemPrice"_s, u"DiscountItem"_s}},
        {u"entrustgoods"_s,
         {u"entrustgoodsid"_s, u"entrustid"_s, u"goodsid"_s, u"goodsname"_s, u"unit"_s, u"code"_s, u"spec"_s,
          u"brand"_s, u"producingarea"_s, u"goodsprice"_s, u"goodsnumber"_s, u"goodssum"_s, u"goodscost"_s,
          u"clearingproperty"_s, u"remark"_s, u"DiscountGoods"_s, u"FormerlyGoodsPrice"_s,
          u"stockreceivesecondaryid"_s, u"pricingtype"_s}},
        {u"entrustoutitem"_s,
         {u"entrustoutitemid"_s, u"entrustid"_s, u"itemname"_s, u"itemcode"_s, u"unit"_s, u"spec"_s,
          u"itemnumber"_s, u"itemprice"_s, u"itemssum"_s, u"clearingproperty"_s, u"remark"_s, u"outdate"_s,
          u"defeasance"_s, u"cost"_s}},
        {u"entrustotherserver"_s,
         {u"entrustotherserverid"_s, u"entrustid"_s, u"servername"_s, u"serverprice"_s, u"clearingproperty"_s,
          u"remark"_s, u"operatedate"_s, u"defeasance"_s}},
        {u"workcard"_s,
         {u"workcardid"_s, u"workcardcode"_s, u"entrustid"_s, u"itemsecondaryid"_s, u"departmentid"_s,
          u"workerid"_s, u"itemmoney"_s, u"workcardpushmoney"_s, u"workcardmoney"_s, u"valuationtype"_s,
          u"DiscountItem"_s, u"FormerlyItemPrice"_s, u"operateid"_s, u"operatedate"_s, u"enddate"_s,
          u"defeasance"_s, u"TcConfirm"_s}},
        {u"requisition"_s,
         {u"requisitionid"_s,
          u"requisitioncode"_s,
          u"entrustid"_s,
          u"requisitiontype"_s,
          u"goodsid"_s,
          u"goodsname"_s,
          u"goodscode"_s,
          u"spec"_s,
          u"brand"_s,
          u"unit"_s,
          u"storage"_s,
          u"stockid"_s,
          u"stockreceivesecondaryid"_s,
          u"salenumber"_s,
          u"saleprice"_s,
          u"goodssum"_s,
          u"curcost"_s,
          u"presellprice"_s,
          u"FormerlyGoodsPrice"_s,
          u"DiscountGoods"_s,
          u"clearingproperty"_s,
          u"workername"_s,
          u"operate"_s,
          u"operatedate"_s,
          u"verify"_s,
          u"defeasance"_s}},
        {u"lateclear"_s,
         {u"lateclearid"_s, u"order_"_s, u"clientname"_s, u"deal"_s, u"fact"_s, u"remark"_s, u"clearorder"_s,
          u"cleardate"_s}},
        {u"item"_s,
         {u"itemid"_s, u"itemname"_s, u"itemcode"_s, u"mnemonic"_s, u"itemtypeid"_s, u"unit"_s, u"remark"_s,
          u"operate"_s, u"operatedate"_s, u"defeasance"_s}},
        {u"itemtype"_s, {u"no_id"_s, u"no_parent"_s, u"typename"_s, u"typecode"_s}},
        {u"itemsecondary"_s,
         {u"itemsecondaryid"_s, u"itemid"_s, u"cartypeid"_s, u"hourprice"_s, u"manhour"_s, u"itmeprice"_s,
          u"pushmoney"_s}},
        {u"itemgroupfather"_s, {u"id"_s, u"itemgroupfather"_s}},
        {u"itemgroupsecondary"_s,
         {u"id"_s, u"itemgroupfatherid"_s, u"itemsecondaryid"_s, u"itemname"_s, u"itemnumber"_s,
          u"itemprice"_s, u"itemmoney"_s, u"pricingtype"_s, u"clearingproperty"_s}},
        {u"outitem"_s,
         {u"outitemid"_s, u"outname"_s, u"outcode"_s, u"spec"_s, u"unit"_s, u"price"_s, u"remark"_s,
          u"mnemonic"_s, u"operate"_s, u"operatedate"_s}},
        {u"otherserver"_s,
         {u"otherserverid"_s, u"servername"_s, u"serverprice"_s, u"remark"_s, u"operate"_s,
          u"operatedate"_s}},
    };
    for (const Relation& table : tables) {
        // Plain names: PostgreSQL folds the mixed-case columns (CardNo) like any unquoted name.
        QSqlQuery query = db().exec(u"SELECT "_s + table.columns.join(u", "_s) + u" FROM "_s + table.name);
        // A mismatch names the table in the failure.
        EXPECT_EQ(query.record().count(), table.columns.size()) << table.name.toStdString();
    }
}

TEST_P(RepairSchemaTest, ColumnsOfLaterVersionsCarryTheirDescriptions)
{
    struct Case {
        QString table, column, description;
    };
    // Columns added by later schema versions, each with the description it must carry.
    const QList<Case> cases{
        {u"entrust"_s, u"nowmil"_s, u"当前里程"_s},
        {u"entrust"_s, u"QualifiedPrint"_s, u"是否打印过合格证"_s},
        {u"entrustitem"_s, u"DiscountItem"_s, u"折扣率"_s},
        {u"requisition"_s, u"stockreceivesecondaryid"_s, u"采购单从表ID"_s},
        {u"workcard"_s, u"TcConfirm"_s, u"提成确认"_s},
    };
    cl::SchemaCatalog catalog(db());
    for (const Case& c : cases) {
        QString found;
        // Searches the table's described columns; the match ignores case because the backend may
        // report the name folded.
        for (const cl::DescribedColumn& column : cl::describedColumns(db(), catalog, c.table)) {
            if (column.column.compare(c.column, Qt::CaseInsensitive) == 0) found = column.description;
        }
        // found stays empty when the column has no description, and the failure shows
        // table.column.
        EXPECT_EQ(found, c.description) << c.table.toStdString() << '.' << c.column.toStdString();
    }
}

// A new order or line written with only its key and owner takes the values the lists expect:
// empty flags, amounts 0, discount factor 1 and no sheet number until a sheet is saved.
TEST_P(RepairSchemaTest, NewRowsTakeTheDefaultsTheListsCompare)
{
    // Only keys and owners are written; everything else comes from column defaults.
    run({u"INSERT INTO entrust (entrustid, carcode) VALUES ('WT1', '苏A12345')"_s,
         u"INSERT INTO entrustitem (entrustitemid, entrustid) VALUES ('WTXM1', 'WT1')"_s,
         u"INSERT INTO workcard (workcardid, entrustid) VALUES ('PGD1', 'WT1')"_s,
         u"INSERT INTO requisition (requisitionid, entrustid) VALUES ('LL1', 'WT1')"_s});

    QSqlQuery order =
        db().exec(u"SELECT \"开单类型\", \"估\", \"结\", \"清\", \"作废\", \"会员卡支付\", \"应付\", "
                  u"\"现在里程\", \"卡号\" FROM entrust_st WHERE entrustid = 'WT1'"_s);
    ASSERT_TRUE(order.next());
    // 开单类型 defaults to 0, and the five flag columns 估, 结, 清, 作废 and 会员卡支付 read empty.
    EXPECT_EQ(order.value(0).toInt(), 0);
    for (int flag = 1; flag <= 5; ++flag)
        EXPECT_EQ(order.value(flag).toString(), QString()) << flag;
    // Amounts and mileage default to 0.
    EXPECT_EQ(order.value(6).toDouble(), 0.0);
    EXPECT_EQ(order.value(7).toDouble(), 0.0);
    // The card number is an empty string, not NULL, so comparisons with '' match it.
    EXPECT_EQ(order.value(8).toString(), QString());
    EXPECT_FALSE(order.value(8).isNull());
    // The list filter on type 0 and an empty void mark finds the new order only because neither
    // default is NULL.
    EXPECT_EQ(text(u"SELECT entrustid FROM entrust_st WHERE 开单类型 = 0 AND 作废 = ''"_s), u"WT1"_s);

    // Discount factors default to 1 and the former price to 0.
    EXPECT_EQ(number(u"SELECT DiscountItem FROM entrustitem"_s), 1.0);
    EXPECT_EQ(number(u"SELECT FormerlyItemPrice FROM entrustitem"_s), 0.0);
    EXPECT_EQ(number(u"SELECT DiscountItem FROM workcard"_s), 1.0);
    EXPECT_EQ(number(u"SELECT DiscountGoods FROM requisition"_s), 1.0);
    // The dispatch and requisition editors find a sheet's unsaved lines by "code IS NULL".
    EXPECT_EQ(
        value(u"SELECT COUNT(*) FROM workcard WHERE entrustid = 'WT1' AND workcardcode IS NULL"_s).toInt(),
        1);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM requisition WHERE entrustid = 'WT1' AND requisitioncode IS NULL"_s)
                  .toInt(),
              1);
    // The commission confirmation mark starts empty.
    EXPECT_EQ(text(u"SELECT TcConfirm FROM workcard"_s), QString());
    // Concatenating with || gives NULL if either part is NULL. The result "|" therefore proves
    // that both the verify mark and the purchase line id default to empty strings.
    EXPECT_EQ(text(u"SELECT verify || '|' || stockreceivesecondaryid FROM requisition"_s), u"|"_s);
}

TEST_P(RepairSchemaTest, OrderListJoinsVehicleAndClientAndShowsCardPayment)
{
    addOrderWithVehicle(u"WT1"_s, u"WTD20260301-001"_s, u"苏A11111"_s);
    // Card payment 1 shows as the √ mark in 会员卡支付, and the account number passes through
    // unchanged.
    run({u"UPDATE entrust SET CardPayment = 1, Account = '100001' WHERE entrustid = 'WT1'"_s,
         // An order whose plate has no vehicle row still lists, with empty vehicle columns.
         u"INSERT INTO entrust (entrustid, entrustorder, carcode) VALUES ('WT2', 'WTD20260301-002', '苏B2')"_s});

    QSqlQuery rows =
        db().exec(u"SELECT entrustid, \"委托方\", \"地址\", \"发动机号\", \"汽车品牌\", \"档案号\", "
                  u"\"所属公司\", \"会员卡支付\", \"帐号\" FROM entrust_st ORDER BY entrustid"_s);
    // WT1 lists the client name and address, engine code, brand, file number and company from the
    // seeded client and vehicle rows.
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(1).toString(), u"张三WT1"_s);
    EXPECT_EQ(rows.value(2).toString(), u"江苏路1号"_s);
    EXPECT_EQ(rows.value(3).toString(), u"EN-WT1"_s);
    EXPECT_EQ(rows.value(4).toString(), u"大众"_s);
    EXPECT_EQ(rows.value(5).toString(), u"DA-7"_s);
    EXPECT_EQ(rows.value(6).toString(), u"运输公司"_s);
    EXPECT_EQ(rows.value(7).toString(), u"√"_s);
    EXPECT_EQ(rows.value(8).toString(), u"100001"_s);
    // WT2 still appears, with a NULL client and an empty card-payment mark.
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toString(), u"WT2"_s);
    EXPECT_TRUE(rows.value(1).isNull());
    EXPECT_EQ(rows.value(7).toString(), QString());
    EXPECT_FALSE(rows.next());
}

TEST_P(RepairSchemaTest, DispatchViewsNameItemGroupWorkerAndOrder)
{
    addOrderWithVehicle(u"WT1"_s, u"WTD20260301-001"_s, u"苏A11111"_s);
    addCatalogueAndStaff();
    // A dispatch line for the seeded order, price row, group and worker: 108 with 10 percent
    // commission gives 10.8. The matching estimate line is 1.5 hours at 72 = 108.
    run({u"INSERT INTO workcard (workcardid, workcardcode, entrustid, itemsecondaryid, departmentid, "
         u"workerid, "
         u"itemmoney, workcardpushmoney, workcardmoney, valuationtype, operatedate) VALUES ('PG1', "
         u"'PGD20260301-001', 'WT1', 'XMC1', 'BASE1', 'YG1', 108, 10, 10.8, '标准工时', '2026-03-01')"_s,
         u"INSERT INTO entrustitem (entrustitemid, entrustid, itemsecondaryid, itemname, itemnumber, "
         u"itemprice, "
         u"itemmoney) VALUES ('WTXM1', 'WT1', 'XMC1', '更换机油', 1.5, 72, 108)"_s});

    // The dispatch view names the item, its type, its code, the group and the worker through the
    // ids on the line, and passes both amounts through.
    QSqlQuery line =
        db().exec(u"SELECT \"项目名称\", \"项目类型\", \"项目代码\", \"部门工组\", \"维修人员\", "
                  u"\"维修金额\", \"派工金额\" FROM workcard_st WHERE \"派工单号\" = 'PGD20260301-001'"_s);
    ASSERT_TRUE(line.next());
    EXPECT_EQ(line.value(0).toString(), u"更换机油"_s);
    EXPECT_EQ(line.value(1).toString(), u"机修"_s);
    EXPECT_EQ(line.value(2).toString(), u"X01"_s);
    EXPECT_EQ(line.value(3).toString(), u"机修一组"_s);
    EXPECT_EQ(line.value(4).toString(), u"李师傅"_s);
    EXPECT_DOUBLE_EQ(line.value(5).toDouble(), 108.0);
    EXPECT_DOUBLE_EQ(line.value(6).toDouble(), 10.8);

    // The group view adds car type, order number, plate and engine code. 确认 reads empty while
    // TcConfirm is unset, and the void filter compares against the √ mark.
    QSqlQuery gang =
        db().exec(u"SELECT \"维修工组\", \"维修人员\", \"汽车类型\", \"委托单号\", \"车牌号码\", "
                  u"\"发动机号\", \"确认\" FROM gang_st WHERE workcardid = 'PG1' AND \"作废\" <> '√'"_s);
    ASSERT_TRUE(gang.next());
    EXPECT_EQ(gang.value(0).toString(), u"机修一组"_s);
    EXPECT_EQ(gang.value(1).toString(), u"李师傅"_s);
    EXPECT_EQ(gang.value(2).toString(), u"轿车"_s);
    EXPECT_EQ(gang.value(3).toString(), u"WTD20260301-001"_s);
    EXPECT_EQ(gang.value(4).toString(), u"苏A11111"_s);
    EXPECT_EQ(gang.value(5).toString(), u"EN-WT1"_s);
    EXPECT_EQ(gang.value(6).toString(), QString());

    // Dispatching an estimate line takes the commission percent of its catalogue row.
    EXPECT_DOUBLE_EQ(number(u"SELECT \"派工提成(%)\" FROM entrustitem_st WHERE entrustid = 'WT1'"_s), 10.0);
    // The order editor's catalogue search: by car type and live items only.
    EXPECT_EQ(text(u"SELECT itemsecondaryid FROM itemsecondary_st WHERE \"汽车类型\" LIKE '%轿车%' "
                   u"AND \"作废\" = '' AND \"拼音码\" LIKE '%GHJY%'"_s),
              u"XMC1"_s);
    // Voiding the parent item hides its priced row from the search for live rows; value() is
    // invalid because no row matches.
    run({u"UPDATE item SET defeasance = '√' WHERE itemid = 'XM1'"_s});
    EXPECT_FALSE(value(u"SELECT itemsecondaryid FROM itemsecondary_st WHERE \"作废\" = ''"_s).isValid());
}

TEST_P(RepairSchemaTest, HistoryJoinsTheNamesOfLiveLinesAndNetIssuedParts)
{
    addOrderWithVehicle(u"WT1"_s, u"WTD20260301-001"_s, u"苏A11111"_s);
    addOrderWithVehicle(u"WT2"_s, u"WTD20260301-002"_s, u"苏A22222"_s);
    addCatalogueAndStaff();
    // WT1 gets one live and one voided dispatch line, four requisition lines, one outside job, and
    // two services of which one is voided. WT2 gets no lines.
    run({u"INSERT INTO item (itemid, itemname, itemtypeid) VALUES ('XM2', '四轮定位', 'T1')"_s,
         u"INSERT INTO itemsecondary (itemsecondaryid, itemid, cartypeid) VALUES ('XMC2', 'XM2', 'CTP1')"_s,
         u"INSERT INTO workcard (workcardid, entrustid, itemsecondaryid) VALUES ('PG1', 'WT1', 'XMC1')"_s,
         u"INSERT INTO workcard (workcardid, entrustid, itemsecondaryid, defeasance) "
         u"VALUES ('PG2', 'WT1', 'XMC2', '√')"_s,
         // Filter issued 2 and returned 2 nets out; a voided line does not count.
         u"INSERT INTO requisition (requisitionid, entrustid, goodsname, salenumber) "
         u"VALUES ('LL1', 'WT1', '机滤', 2)"_s,
         u"INSERT INTO requisition (requisitionid, entrustid, goodsname, salenumber) "
         u"VALUES ('LL2', 'WT1', '机滤', -2)"_s,
         u"INSERT INTO requisition (requisitionid, entrustid, goodsname, salenumber) "
         u"VALUES ('LL3', 'WT1', '机油', 4)"_s,
         u"INSERT INTO requisition (requisitionid, entrustid, goodsname, salenumber, defeasance) "
         u"VALUES ('LL4', 'WT1', '雨刮', 1, '√')"_s,
         u"INSERT INTO entrustoutitem (entrustoutitemid, entrustid, itemname) VALUES ('WJG1', 'WT1', '镀铬')"_s,
         u"INSERT INTO entrustotherserver (entrustotherserverid, entrustid, servername) "
         u"VALUES ('QT1', 'WT1', '拖车')"_s,
         u"INSERT INTO entrustotherserver (entrustotherserverid, entrustid, servername, defeasance) "
         u"VALUES ('QT2', 'WT1', '代驾', '√')"_s});

    QSqlQuery rows =
        db().exec(u"SELECT entrustid, \"委托方\", \"维修项目\", \"维修配件\", \"外加工\", \"服务项目\" "
                  u"FROM maintainhistory_st ORDER BY entrustid"_s);
    // WT1's history lists only the live dispatch item and 机油: the filter nets 2 - 2 = 0 and the
    // wiper line is voided. It also lists the outside job and the live service.
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(1).toString(), u"张三WT1"_s);
    EXPECT_EQ(rows.value(2).toString(), u"更换机油"_s);
    EXPECT_EQ(rows.value(3).toString(), u"机油"_s);
    EXPECT_EQ(rows.value(4).toString(), u"镀铬"_s);
    EXPECT_EQ(rows.value(5).toString(), u"拖车"_s);
    // An order without lines shows NULL, not empty text, in all four name columns.
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toString(), u"WT2"_s);
    // Columns 2 to 5 are the item, part, outside-job and service name lists.
    for (int column = 2; column <= 5; ++column)
        EXPECT_TRUE(rows.value(column).isNull()) << column;
    EXPECT_FALSE(rows.next());

    // Two live dispatch lines are joined with a comma, in either order.
    run({u"UPDATE workcard SET defeasance = '' WHERE workcardid = 'PG2'"_s});
    // The names are split on the comma and compared as a set, since the join order is not fixed.
    const QStringList items =
        text(u"SELECT \"维修项目\" FROM maintainhistory_st WHERE entrustid = 'WT1'"_s).split(u',');
    EXPECT_EQ(QSet<QString>(items.begin(), items.end()), (QSet<QString>{u"更换机油"_s, u"四轮定位"_s}));
}

TEST_P(RepairSchemaTest, RequisitionViewsJoinOrderVehicleAndGoods)
{
    addOrderWithVehicle(u"WT1"_s, u"WTD20260301-001"_s, u"苏A11111"_s);
    addOrderWithVehicle(u"WT2"_s, u"WTD20260301-002"_s, u"苏A22222"_s);
    // LL1 is a live line on a live order; LL2 is voided; LL3 belongs to WT2, which is voided
    // afterwards.
    run({u"INSERT INTO goods (goodsid, goodsname, manufacturer) VALUES ('HP1', '机油', '壳牌')"_s,
         u"INSERT INTO requisition (requisitionid, requisitioncode, entrustid, goodsid, goodsname, "
         u"salenumber, "
         u"curcost) VALUES ('LL1', 'LLD20260301-001', 'WT1', 'HP1', '机油', 4, 30)"_s,
         u"INSERT INTO requisition (requisitionid, entrustid, goodsname, salenumber, curcost, defeasance) "
         u"VALUES ('LL2', 'WT1', '雨刮', 1, 20, '√')"_s,
         u"INSERT INTO requisition (requisitionid, entrustid, goodsname, salenumber, curcost) "
         u"VALUES ('LL3', 'WT2', '刹车片', 1, 200)"_s,
         u"UPDATE entrust SET defeasance = '√' WHERE entrustid = 'WT2'"_s});

    // The requisition view joins the order number and plate, the vehicle brand and the goods'
    // manufacturer, and keeps the sheet number.
    QSqlQuery line =
        db().exec(u"SELECT \"委托单号\", \"车牌号码\", \"汽车品牌\", \"配件生产厂家\", \"领料单号\" "
                  u"FROM requisition_st WHERE requisitionid = 'LL1'"_s);
    ASSERT_TRUE(line.next());
    EXPECT_EQ(line.value(0).toString(), u"WTD20260301-001"_s);
    EXPECT_EQ(line.value(1).toString(), u"苏A11111"_s);
    EXPECT_EQ(line.value(2).toString(), u"大众"_s);
    EXPECT_EQ(line.value(3).toString(), u"壳牌"_s);
    EXPECT_EQ(line.value(4).toString(), u"LLD20260301-001"_s);

    // Brand cost counts live lines of live orders only: 4 × 30.
    QSqlQuery cost = db().exec(u"SELECT \"汽车品牌\", \"维修类型\", SUM(\"当时成本\" * \"数量\") "
                               u"FROM requisition_tj_st GROUP BY \"汽车品牌\", \"维修类型\""_s);
    // Only one brand and repair-type group remains; the voided line and the line on the voided
    // order add nothing.
    ASSERT_TRUE(cost.next());
    EXPECT_EQ(cost.value(0).toString(), u"大众"_s);
    EXPECT_EQ(cost.value(1).toString(), u"保养"_s);
    EXPECT_DOUBLE_EQ(cost.value(2).toDouble(), 120.0);
    EXPECT_FALSE(cost.next());
}

TEST_P(RepairSchemaTest, CatalogueNamesAreUniqueWhereRowsAreDeletedPhysically)
{
    // Seeds one name in each catalogue, plus two labour items with the same name, the first of
    // them marked deleted.
    run({u"INSERT INTO outitem (outitemid, outname) VALUES ('WJG1', '镀铬')"_s,
         u"INSERT INTO otherserver (otherserverid, servername, serverprice) VALUES ('QTFW1', '拖车', 100)"_s,
         u"INSERT INTO itemgroupfather (itemgroupfather) VALUES ('小保养')"_s,
         // Labour items are only marked deleted, so a deleted item's name may be used again.
         u"INSERT INTO item (itemid, itemname, defeasance) VALUES ('XM1', '补胎', '√')"_s,
         u"INSERT INTO item (itemid, itemname) VALUES ('XM2', '补胎')"_s});
    // Outside jobs, services and group heads reject a second row with the same name, so the insert
    // throws DbError.
    EXPECT_THROW(db().execute(u"INSERT INTO outitem (outitemid, outname) VALUES ('WJG2', '镀铬')"_s),
                 cl::DbError);
    EXPECT_THROW(
        db().execute(u"INSERT INTO otherserver (otherserverid, servername) VALUES ('QTFW2', '拖车')"_s),
        cl::DbError);
    EXPECT_THROW(db().execute(u"INSERT INTO itemgroupfather (itemgroupfather) VALUES ('小保养')"_s),
                 cl::DbError);

    // A group line refers to its head by the head's database-assigned id.
    const int head = value(u"SELECT id FROM itemgroupfather_st WHERE \"组合名称\" = '小保养'"_s).toInt();
    db().execute(
        u"INSERT INTO itemgroupsecondary (itemgroupfatherid, itemname, itemnumber, itemprice, itemmoney, "
        u"pricingtype, clearingproperty) VALUES (?, '换机油', 1, 50, 50, '金额计价', '客户自理')"_s,
        {head});
    // The group line view shows its head's name next to the line's own columns.
    QSqlQuery line = db().exec(u"SELECT \"组合项目名称\", \"项目名称\", \"金额\", clearingproperty "
                               u"FROM itemgroupsecondary_st WHERE itemgroupfatherid = ?"_s,
                               {head});
    ASSERT_TRUE(line.next());
    EXPECT_EQ(line.value(0).toString(), u"小保养"_s);
    EXPECT_EQ(line.value(1).toString(), u"换机油"_s);
    EXPECT_DOUBLE_EQ(line.value(2).toDouble(), 50.0);
    EXPECT_EQ(line.value(3).toString(), u"客户自理"_s);
    // The service view shows serverprice as 金额.
    EXPECT_DOUBLE_EQ(number(u"SELECT \"金额\" FROM otherserver_st WHERE \"名称\" = '拖车'"_s), 100.0);
}

CL_INSTANTIATE_FOR_BACKENDS(RepairSchemaTest);

} // namespace
