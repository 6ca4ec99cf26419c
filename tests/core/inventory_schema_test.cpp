// The inventory and sales schema of a new database: every table with the columns its windows
// write, every view with the Chinese names its windows and reports read, and the joins and
// computed columns of the views checked on small fixtures.

#include "main/core/schema/new_database.h"
#include "tests/support/test_database.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

// Each test starts on a freshly created database. createNewDatabase runs after the base setup, and
// not at all when that setup skipped the backend.
class InventorySchemaTest : public cl::test::DatabaseTest {
protected:
    void SetUp() override
    {
        cl::test::DatabaseTest::SetUp();
        if (IsSkipped()) return;
        cl::createNewDatabase(db(), u"pw"_s);
    }

    // Runs a query that must return exactly one row and returns it.
    QSqlRecord onlyRow(const QString& sql)
    {
        QSqlQuery query = db().exec(sql);
        // A query with no row records a failure and still returns a record, whose values are then
        // not valid.
        EXPECT_TRUE(query.next()) << sql.toStdString();
        // The record is taken before the second next(), which moves past the only row.
        QSqlRecord row = query.record();
        EXPECT_FALSE(query.next()) << "more than one row: " << sql.toStdString();
        return row;
    }
};

// Quotes each name with the dialect's identifier quoting, so Chinese names and ones like 利润率(%)
// work as column names, then joins them with commas.
QString quotedList(const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted << cl::SqlDialect::quoted(name);
    return quoted.join(u", "_s);
}

// A table or view together with the columns a test selects from it.
struct Relation {
    QString name;
    QStringList columns;
};

// Each table must answer a SELECT of every column its documents write. The shared lists are
// appended to the line tables and count headers that carry them.
TEST_P(InventorySchemaTest, EveryTableHasTheColumnsItsDocumentsWrite)
{
    // Goods columns that each document line stores with the goods it names.
    const QStringList goodsLine{u"goodsid"_s, u"goodsname"_s, u"spec"_s,         u"unit"_s,
                                u"code"_s,    u"brand"_s,     u"producingarea"_s};
    // Header columns shared by the transfer and loss/over documents.
    const QStringList countHeader{u"operate"_s, u"operatedate"_s, u"remark"_s,
                                  u"verify"_s,  u"verifyuser"_s,  u"defeasance"_s};
    const QList<Relation> tables{
        {u"goods"_s,
         {u"goodsid"_s,
          u"goodstypeid"_s,
          u"goodsname"_s,
          u"code"_s,
          u"spec"_s,
          u"unit"_s,
          u"brand"_s,
          u"producingarea"_s,
          u"manufacturer"_s,
          u"stocklower"_s,
          u"lasttimebuyprice"_s,
          u"saleprice"_s,
          u"referencecost"_s,
          u"profitmargin"_s,
          u"digit"_s,
          u"mnemocode"_s,
          u"remark"_s,
          u"operater"_s,
          u"storage"_s,
          u"operatedate"_s,
          u"defeasance"_s}},
        {u"goodstype"_s, {u"no_id"_s, u"no_parent"_s, u"typecode"_s, u"typename"_s}},
        {u"goods_py"_s,
         {u"goodsid"_s, u"code"_s, u"goodsname"_s, u"spec"_s, u"unit"_s, u"brand"_s, u"producingarea"_s,
          u"mnemocode"_s, u"chk"_s, u"chk_y"_s, u"flag"_s}},
        {u"stock"_s,
         {u"stockid"_s, u"goodsid"_s, u"storage"_s, u"stockreceivesecondaryid"_s, u"stocknumber"_s, u"cost"_s,
          u"saleprice"_s, u"salenumber"_s}},
        {u"stockreceiveprimary"_s,
         {u"stockreceiveprimaryid"_s,
          u"stockorder"_s,
          u"stocktype"_s,
          u"provide"_s,
          u"buyer"_s,
          u"receivedate"_s,
          u"paymenttype"_s,
          u"deal"_s,
          u"fact"_s,
          u"arrearage"_s,
          u"favourable"_s,
          u"invoicetype"_s,
          u"invoicevalue"_s,
          u"remark"_s,
          u"operate"_s,
          u"operatedate"_s,
          u"verify"_s,
          u"verifyuser"_s,
          u"verifydate"_s,
          u"clearstate"_s,
          u"defeasance"_s}},
        {u"stockreceivesecondary"_s,
         QStringList{u"stockreceivesecondaryid"_s, u"stockreceiveprimaryid"_s, u"buyprice"_s, u"number"_s,
                     u"goodssum"_s, u"storage"_s, u"verify"_s} +
             goodsLine},
        {u"saleprimary"_s,
         {u"saleprimaryid"_s, u"saleorder"_s,   u"saletype"_s,    u"clientname"_s,  u"workername"_s,
          u"saledate"_s,      u"paymenttype"_s, u"deal"_s,        u"fact"_s,        u"arrearage"_s,
          u"favourable"_s,    u"gathering"_s,   u"change"_s,      u"invoicetype"_s, u"invoicevalue"_s,
          u"remark"_s,        u"operate"_s,     u"operatedate"_s, u"verify"_s,      u"verifyuser"_s,
          u"clearstate"_s,    u"defeasance"_s}},
        {u"salesecondary"_s,
         QStringList{u"salesecondaryid"_s, u"saleprimaryid"_s, u"saleprice"_s, u"salenumber"_s, u"goodssum"_s,
                     u"storage"_s, u"stockid"_s, u"curcost"_s, u"workername"_s} +
             goodsLine},
        {u"flittingprimary"_s, QStringList{u"flittingprimaryid"_s, u"flittingorder"_s} + countHeader},
        {u"flittingsecondary"_s,
         QStringList{u"flittingsecondaryid"_s, u"flittingprimaryid"_s, u"flittingcost"_s, u"flittingnumber"_s,
                     u"goodssum"_s, u"flittingoutstorage"_s, u"flittinginstorage"_s, u"outstockid"_s,
                     u"remark"_s, u"verify"_s} +
             goodsLine},
        {u"numberlossoverprimary"_s,
         QStringList{u"numberlossoverprimaryid"_s, u"numberlossoverorder"_s} + countHeader},
        {u"numberlossoversecondary"_s,
         QStringList{u"numberlossoversecondaryid"_s, u"numberlossoverprimaryid"_s, u"beforenumber"_s,
                     u"lossnumber"_s, u"overnumber"_s, u"afternumber"_s, u"storage"_s, u"stockid"_s,
                     u"remark"_s, u"verify"_s} +
             goodsLine},
        {u"moneylossoverprimary"_s,
         QStringList{u"moneylossoverprimaryid"_s, u"moneylossoverorder"_s} + countHeader},
        {u"moneylossoversecondary"_s,
         QStringList{u"moneylossoversecondaryid"_s, u"moneylossoverprimaryid"_s, u"beforemoney"_s,
                     u"lossovernumber"_s, u"lossmoney"_s, u"overmoney"_s, u"aftermoney"_s, u"storage"_s,
                     u"stockid"_s, u"remark"_s, u"verify"_s} +
             goodsLine},
        {u"provide"_s,
         {u"provideid"_s, u"name"_s, u"tel"_s, u"mobiletelephone"_s, u"fax"_s, u"address"_s, u"mailnumber"_s,
          u"email"_s, u"openbank"_s, u"bankaccounts"_s, u"area"_s, u"remark"_s, u"operate"_s,
          u"operatedate"_s, u"defeasance"_s}},
        {u"InitalInventory"_s,
         {u"InitalInventoryid"_s, u"goodsid"_s, u"storage"_s, u"cost"_s, u"number"_s, u"goodssum"_s,
          u"saleprice"_s, u"operate"_s, u"operatedate"_s}},
    };
    for (const Relation& table : tables) {
        SCOPED_TRACE(table.name.toStdString());
        // A missing table or column makes the SELECT throw, reported under the table's name. These
        // names are plain identifiers and go unquoted, unlike the view columns.
        EXPECT_NO_THROW(db().exec(u"SELECT "_s + table.columns.join(u", "_s) + u" FROM "_s + table.name));
    }
}

// Each view must answer a SELECT of every alias its readers use; a missing or misspelt alias makes
// the query throw.
TEST_P(InventorySchemaTest, EveryViewAnswersByTheNamesItsReadersUse)
{
    const QList<Relation> views{
        {u"goods_st"_s, {u"goodsid"_s,  u"goodstypeid"_s, u"货品类型"_s, u"货品名称"_s, u"编号"_s,
                         u"单位"_s,     u"规格"_s,        u"产地"_s,     u"品牌"_s,     u"生产厂家"_s,
                         u"库存下限"_s, u"上次进价"_s,    u"参考售价"_s, u"备注"_s,     u"拼音码"_s,
                         u"编辑日期"_s, u"利润率(%)"_s,   u"操作员"_s,   u"作废"_s,     u"参考成本"_s}},
        {u"stock_st"_s, {u"stockid"_s,  u"货品类型"_s, u"货品名称"_s,    u"库存数量"_s,
                         u"售价"_s,     u"编号"_s,     u"规格"_s,        u"单位"_s,
                         u"品牌"_s,     u"产地"_s,     u"供应商"_s,      u"库存下限"_s,
                         u"货位"_s,     u"成本"_s,     u"总成本"_s,      u"预售额"_s,
                         u"销售数量"_s, u"上次进价"_s, u"goodstypeid"_s, u"拼音码"_s,
                         u"goodsid"_s,  u"采购单号"_s, u"采购日期"_s,    u"stockreceivesecondaryid"_s}},
        {u"stockreceiveprimary_st"_s,
         {u"stockreceiveprimaryid"_s,
          u"审核否"_s,
          u"清"_s,
          u"单号"_s,
          u"采购类型"_s,
          u"采购日期"_s,
          u"供应商"_s,
          u"采购员"_s,
          u"应付"_s,
          u"实付"_s,
          u"未付"_s,
          u"优惠"_s,
          u"发票类型"_s,
          u"发票额"_s,
          u"操作员"_s,
          u"编辑时间"_s,
          u"审核时间"_s,
          u"审核人"_s,
          u"备注"_s,
          u"作废"_s,
          u"电话"_s,
          u"手机"_s,
          u"地址"_s,
          u"开户行"_s,
          u"账号"_s}},
        {u"stockreceivesecondary_st"_s,
         {u"stockreceivesecondaryid"_s,
          u"stockreceiveprimaryid"_s,
          u"goodsid"_s,
          u"采购单号"_s,
          u"采购类型"_s,
          u"供应商"_s,
          u"货品编号"_s,
          u"货品名称"_s,
          u"规格"_s,
          u"品牌"_s,
          u"产地"_s,
          u"单位"_s,
          u"进价"_s,
          u"数量"_s,
          u"金额"_s,
          u"货位"_s,
          u"采购员"_s,
          u"操作员"_s,
          u"采购日期"_s,
          u"审核否"_s,
          u"审核时间"_s,
          u"作废"_s}},
        {u"saleprimary_st"_s,
         {u"saleprimaryid"_s, u"单号"_s,   u"销售日期"_s, u"结"_s,       u"清"_s,     u"销售类型"_s,
          u"客户名称"_s,      u"营业员"_s, u"支付类型"_s, u"应付"_s,     u"实付"_s,   u"未付"_s,
          u"优惠"_s,          u"收款"_s,   u"找零"_s,     u"发票类型"_s, u"发票额"_s, u"操作员"_s,
          u"编辑时间"_s,      u"结算人"_s, u"备注"_s,     u"公司"_s,     u"地址"_s,   u"电话"_s,
          u"手机"_s,          u"作废"_s}},
        {u"salesecondary_st"_s,
         {u"salesecondaryid"_s,
          u"saleprimaryid"_s,
          u"goodsid"_s,
          u"stockid"_s,
          u"销售单号"_s,
          u"销售类型"_s,
          u"客户"_s,
          u"客户名称"_s,
          u"货品编号"_s,
          u"货品名称"_s,
          u"规格"_s,
          u"品牌"_s,
          u"产地"_s,
          u"生产厂家"_s,
          u"单位"_s,
          u"当前成本"_s,
          u"售价"_s,
          u"数量"_s,
          u"金额"_s,
          u"货位"_s,
          u"营业员"_s,
          u"操作员"_s,
          u"销售日期"_s,
          u"结"_s,
          u"作废"_s}},
        {u"flittingprimary_st"_s,
         {u"flittingprimaryid"_s, u"单号"_s, u"日期"_s, u"调"_s, u"操作员"_s, u"备注"_s, u"作废"_s}},
        {u"flittingsecondary_st"_s,
         {u"flittingsecondaryid"_s,
          u"flittingprimaryid"_s,
          u"goodsid"_s,
          u"outstockid"_s,
          u"调拨单号"_s,
          u"调拨日期"_s,
          u"调"_s,
          u"货品名称"_s,
          u"编号"_s,
          u"单位"_s,
          u"规格"_s,
          u"品牌"_s,
          u"产地"_s,
          u"调出成本"_s,
          u"调拨数量"_s,
          u"金额"_s,
          u"调出货位"_s,
          u"调入货位"_s,
          u"备注"_s,
          u"作废"_s}},
        {u"numberlossoverprimary_st"_s,
         {u"numberlossoverprimaryid"_s, u"单号"_s, u"日期"_s, u"审"_s, u"操作员"_s, u"备注"_s, u"作废"_s}},
        {u"numberlossoversecondary_st"_s,
         {u"numberlossoversecondaryid"_s, u"numberlossoverprimaryid"_s, u"stockid"_s, u"损溢单号"_s,
          u"损溢日期"_s, u"审"_s, u"货品名称"_s, u"编号"_s, u"规格"_s, u"单位"_s, u"品牌"_s, u"产地"_s,
          u"货位"_s, u"损溢前"_s, u"损数量"_s, u"溢数量"_s, u"损溢后"_s, u"备注"_s, u"作废"_s}},
        {u"moneylossoverprimary_st"_s,
         {u"moneylossoverprimaryid"_s, u"单号"_s, u"日期"_s, u"审"_s, u"操作员"_s, u"备注"_s, u"作废"_s}},
        {u"moneylossoversecondary_st"_s,
         {u"moneylossoversecondaryid"_s,
          u"moneylossoverprimaryid"_s,
          u"stockid"_s,
          u"损溢单号"_s,
          u"损溢日期"_s,
          u"审"_s,
          u"货品名称"_s,
          u"编号"_s,
          u"规格"_s,
          u"单位"_s,
          u"品牌"_s,
          u"产地"_s,
          u"货位"_s,
          u"数量"_s,
          u"调价前"_s,
          u"调价后"_s,
          u"损金额"_s,
          u"溢金额"_s,
          u"备注"_s,
          u"作废"_s}},
        {u"provide_st"_s,
         {u"provideid"_s, u"供应商名称"_s, u"地区"_s, u"电话"_s, u"手机"_s, u"传真"_s, u"邮编"_s, u"地址"_s,
          u"开户行"_s, u"账号"_s, u"备注"_s, u"操作员"_s, u"日期"_s, u"拼音码"_s, u"作废"_s}},
    };
    for (const Relation& view : views) {
        SCOPED_TRACE(view.name.toStdString());
        // Quoted, since the aliases are not plain identifiers.
        EXPECT_NO_THROW(db().exec(u"SELECT "_s + quotedList(view.columns) + u" FROM "_s + view.name));
    }
}

TEST_P(InventorySchemaTest, GoodsViewKeepsTheListsColumnOrderAndShowsNewGoodsAsLive)
{
    // The goods list finds its default search field by position, and shows rows with 作废 = ''.
    db().execute(u"INSERT INTO goods (goodsid, goodsname) VALUES ('HP1', '火花塞')"_s);
    // A goods row given only an id and a name must already read as live here, and onlyRow confirms
    // the view shows it once.
    const QSqlRecord row = onlyRow(u"SELECT * FROM goods_st WHERE \"作废\" = ''"_s);
    const QStringList expected{u"goodsid"_s,  u"goodstypeid"_s, u"货品类型"_s, u"货品名称"_s, u"编号"_s,
                               u"单位"_s,     u"规格"_s,        u"产地"_s,     u"品牌"_s,     u"生产厂家"_s,
                               u"库存下限"_s, u"上次进价"_s,    u"参考售价"_s, u"备注"_s,     u"拼音码"_s,
                               u"编辑日期"_s, u"利润率(%)"_s,   u"操作员"_s,   u"作废"_s,     u"参考成本"_s};
    QStringList actual;
    // Field names in record order, which is the view's column order; the comparison below fails if
    // any column moves.
    for (int i = 0; i < row.count(); ++i)
        actual << row.fieldName(i);
    EXPECT_EQ(actual, expected);
    // Goods without a type or spec hold '' (type searches use LIKE and lookups compare them).
    EXPECT_EQ(row.value(u"goodstypeid"_s).toString(), QString());
    EXPECT_FALSE(row.value(u"goodstypeid"_s).isNull());
    EXPECT_FALSE(row.value(u"规格"_s).isNull());
    // 参考成本 reads 0 for goods inserted without a reference cost.
    EXPECT_DOUBLE_EQ(row.value(u"参考成本"_s).toDouble(), 0.0);
}

TEST_P(InventorySchemaTest, StockViewShowsGoodsSupplierOfTheBatchAndRoundedTotals)
{
    // Fixture rows are inserted parents first: type, goods, supplier, purchase header, purchase
    // line, then two stock batches.
    for (const QString& sql : {
             u"INSERT INTO goodstype (no_id, typecode, typename) VALUES (1, 'T1', '滤清器')"_s,
             u"INSERT INTO goods (goodsid, goodstypeid, goodsname, code, spec, unit, brand, producingarea, "
             u"stocklower, lasttimebuyprice, mnemocode) "
             u"VALUES ('HP1', 'T1', '机油滤芯', 'JL-01', '大号', '个', '博世', '德国', 5, 4, 'JYLX')"_s,
             u"INSERT INTO provide (provideid, name) VALUES ('GYS1', '恒通配件')"_s,
             u"INSERT INTO stockreceiveprimary (stockreceiveprimaryid, stockorder, provide, receivedate, "
             u"verify) "
             u"VALUES ('CGDZ1', 'CGD20260105-001', '恒通配件', '2026-01-05 00:00:00', '√')"_s,
             u"INSERT INTO stockreceivesecondary (stockreceivesecondaryid, stockreceiveprimaryid, goodsid) "
             u"VALUES ('CGDC1', 'CGDZ1', 'HP1')"_s,
             u"INSERT INTO stock (stockid, goodsid, storage, stockreceivesecondaryid, stocknumber, cost, "
             u"saleprice) "
             u"VALUES ('KC1', 'HP1', '一号库', 'CGDC1', 2.5, 4.123, 7.333)"_s,
             // A batch made by a transfer or opening stock: no purchase line.
             u"INSERT INTO stock (stockid, goodsid, storage) VALUES ('KC2', 'HP1', '二号库')"_s,
         })
        db().execute(sql);

    // For KC1 the view goes from batch to purchase line to purchase header for the supplier, order
    // number and date. It also goes from batch to goods to goods type, matching goodstypeid to
    // typecode, for the type name.
    const QSqlRecord bought = onlyRow(u"SELECT * FROM stock_st WHERE stockid = 'KC1'"_s);
    EXPECT_EQ(bought.value(u"货品类型"_s).toString(), u"滤清器"_s);
    EXPECT_EQ(bought.value(u"货品名称"_s).toString(), u"机油滤芯"_s);
    EXPECT_EQ(bought.value(u"编号"_s).toString(), u"JL-01"_s);
    EXPECT_EQ(bought.value(u"拼音码"_s).toString(), u"JYLX"_s);
    EXPECT_EQ(bought.value(u"goodstypeid"_s).toString(), u"T1"_s);
    EXPECT_EQ(bought.value(u"货位"_s).toString(), u"一号库"_s);
    EXPECT_EQ(bought.value(u"供应商"_s).toString(), u"恒通配件"_s);
    EXPECT_EQ(bought.value(u"采购单号"_s).toString(), u"CGD20260105-001"_s);
    EXPECT_TRUE(bought.value(u"采购日期"_s).toString().startsWith(u"2026-01-05"_s));
    EXPECT_DOUBLE_EQ(bought.value(u"库存下限"_s).toDouble(), 5.0);
    EXPECT_DOUBLE_EQ(bought.value(u"上次进价"_s).toDouble(), 4.0);
    // Totals are rounded to two decimals, so 10.3075 gives 10.31 and 18.3325 gives 18.33.
    EXPECT_NEAR(bought.value(u"总成本"_s).toDouble(), 10.31, 1e-9); // 2.5 × 4.123 = 10.3075
    EXPECT_NEAR(bought.value(u"预售额"_s).toDouble(), 18.33, 1e-9); // 2.5 × 7.333 = 18.3325

    // KC2 has no purchase line yet still appears once. Its supplier is NULL, its purchase-line id
    // reads '' rather than NULL, and its quantity and totals read 0.
    const QSqlRecord opening = onlyRow(u"SELECT * FROM stock_st WHERE stockid = 'KC2'"_s);
    EXPECT_EQ(opening.value(u"货品名称"_s).toString(), u"机油滤芯"_s);
    EXPECT_TRUE(opening.value(u"供应商"_s).isNull());
    EXPECT_EQ(opening.value(u"stockreceivesecondaryid"_s).toString(), QString());
    EXPECT_FALSE(opening.value(u"stockreceivesecondaryid"_s).isNull());
    EXPECT_DOUBLE_EQ(opening.value(u"库存数量"_s).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(opening.value(u"总成本"_s).toDouble(), 0.0);
}

// Documents name their supplier: one voided, renamed or never recorded must not hide them.
TEST_P(InventorySchemaTest, PurchaseListKeepsDocumentsWhateverBecameOfTheirSupplier)
{
    // GYS1 and GYS2 share a name, but only GYS1 is live. GYS3 is voided, and the third document
    // names no recorded supplier.
    for (
        const QString& sql : {
            u"INSERT INTO provide (provideid, name, tel, defeasance) VALUES ('GYS1', '恒通配件', '111', '')"_s,
            // A voided supplier of the same name must neither hide nor double the document.
            u"INSERT INTO provide (provideid, name, tel, defeasance) VALUES ('GYS2', '恒通配件', '999', '√')"_s,
            u"INSERT INTO provide (provideid, name, defeasance) VALUES ('GYS3', '旧供应商', '√')"_s,
            u"INSERT INTO stockreceiveprimary (stockreceiveprimaryid, stockorder, provide) "
            u"VALUES ('CGDZ1', 'CGD20260105-001', '恒通配件')"_s,
            u"INSERT INTO stockreceiveprimary (stockreceiveprimaryid, stockorder, provide) "
            u"VALUES ('CGDZ2', 'CGD20260105-002', '旧供应商')"_s,
            u"INSERT INTO stockreceiveprimary (stockreceiveprimaryid, stockorder, provide) "
            u"VALUES ('CGDZ3', 'CGD20260105-003', '无此供应商')"_s,
        })
        db().execute(sql);

    // Ordered by id so the three documents compare in a fixed order.
    QSqlQuery rows = db().exec(u"SELECT stockreceiveprimaryid, \"电话\" FROM stockreceiveprimary_st "
                               u"ORDER BY stockreceiveprimaryid"_s);
    QStringList seen;
    while (rows.next())
        seen << rows.value(0).toString() + u"/"_s + rows.value(1).toString();
    // Each document appears exactly once. The phone comes from the live supplier only, so CGDZ1
    // shows 111, not 999, and the other two show none.
    EXPECT_EQ(seen, (QStringList{u"CGDZ1/111"_s, u"CGDZ2/"_s, u"CGDZ3/"_s}));
}

// Sale header and line views are checked on one sale whose customer name matches a live client, a
// voided client and a car archive entry.
TEST_P(InventorySchemaTest, SaleViewsJoinTheLiveCustomerAndTheGoodsMaker)
{
    for (
        const QString& sql : {
            // KH1 and KH2 share the client name, but only KH1 is live; the car archive ties the
            // same name to a company.
            u"INSERT INTO client (clientid, clientname, address, tel, cellphone, defeasance) "
            u"VALUES ('KH1', '张三', '东街1号', '222', '13800000000', '')"_s,
            u"INSERT INTO client (clientid, clientname, address, defeasance) VALUES ('KH2', '张三', '旧址', '√')"_s,
            u"INSERT INTO cararchive (cararchiveid, carcode, clientname, SSCompany, defeasance) "
            u"VALUES ('QCDA1', '粤A12345', '张三', '顺达物流', '')"_s,
            u"INSERT INTO goods (goodsid, goodsname, manufacturer) VALUES ('HP1', '刹车片', '博世工厂')"_s,
            u"INSERT INTO saleprimary (saleprimaryid, saleorder, saletype, clientname, saledate, deal) "
            u"VALUES ('XSDZ1', 'XSD20260105-001', '货品销售', '张三', '2026-01-05 00:00:00', 100)"_s,
            u"INSERT INTO salesecondary (salesecondaryid, saleprimaryid, goodsid, goodsname, salenumber, "
            u"curcost, saleprice, goodssum, workername) "
            u"VALUES ('XSDC1', 'XSDZ1', 'HP1', '刹车片', 2, 30, 50, 100, '李四')"_s,
        })
        db().execute(sql);

    // The header view takes the address and mobile of the live client, not the voided one, and the
    // company from the car archive matched on the client name. onlyRow also shows the second 张三
    // does not double the sale.
    const QSqlRecord sale = onlyRow(u"SELECT * FROM saleprimary_st"_s);
    EXPECT_EQ(sale.value(u"单号"_s).toString(), u"XSD20260105-001"_s);
    EXPECT_EQ(sale.value(u"地址"_s).toString(), u"东街1号"_s);
    EXPECT_EQ(sale.value(u"手机"_s).toString(), u"13800000000"_s);
    EXPECT_EQ(sale.value(u"公司"_s).toString(), u"顺达物流"_s);
    EXPECT_DOUBLE_EQ(sale.value(u"应付"_s).toDouble(), 100.0);

    // The line view takes the number, sale type, customer and date from its header, the maker from
    // goods.manufacturer, and the salesperson from the line itself.
    const QSqlRecord line = onlyRow(u"SELECT * FROM salesecondary_st"_s);
    EXPECT_EQ(line.value(u"销售单号"_s).toString(), u"XSD20260105-001"_s);
    EXPECT_EQ(line.value(u"销售类型"_s).toString(), u"货品销售"_s);
    EXPECT_EQ(line.value(u"客户"_s).toString(), u"张三"_s);
    EXPECT_EQ(line.value(u"生产厂家"_s).toString(), u"博世工厂"_s);
    EXPECT_EQ(line.value(u"营业员"_s).toString(), u"李四"_s);
    EXPECT_TRUE(line.value(u"销售日期"_s).toString().startsWith(u"2026-01-05"_s));
    EXPECT_DOUBLE_EQ(line.value(u"当前成本"_s).toDouble(), 30.0);
}

// A document family: its header, the view of its list, the flag the list shows as its state,
// and its lines with the view the reports read.
struct DocumentFamily {
    QString header;
    QString insertHeader; // binds the key and the document number
    QString headerView;
    QString stateAlias;
    QString line;
    QString lineView;
    // Column of the line view that repeats the header's document number.
    QString lineNumberAlias;
};

// For every document kind, a new header is listed as live with an empty state flag, a second
// header with the same number fails, and a line shows its header's number through the line view.
TEST_P(InventorySchemaTest, DocumentsStartLiveAndUnverifiedWithUniqueNumbersThatTheirLinesShow)
{
    db().execute(u"INSERT INTO provide (provideid, name) VALUES ('GYS1', '恒通配件')"_s);
    const QList<DocumentFamily> families{
        {u"stockreceiveprimary"_s,
         u"INSERT INTO stockreceiveprimary (stockreceiveprimaryid, stockorder, provide) "
         u"VALUES (?, ?, '恒通配件')"_s,
         u"stockreceiveprimary_st"_s, u"审核否"_s, u"stockreceivesecondary"_s, u"stockreceivesecondary_st"_s,
         u"采购单号"_s},
        {u"saleprimary"_s, u"INSERT INTO saleprimary (saleprimaryid, saleorder) VALUES (?, ?)"_s,
         u"saleprimary_st"_s, u"结"_s, u"salesecondary"_s, u"salesecondary_st"_s, u"销售单号"_s},
        {u"flittingprimary"_s,
         u"INSERT INTO flittingprimary (flittingprimaryid, flittingorder) VALUES (?, ?)"_s,
         u"flittingprimary_st"_s, u"调"_s, u"flittingsecondary"_s, u"flittingsecondary_st"_s, u"调拨单号"_s},
        {u"numberlossoverprimary"_s,
         u"INSERT INTO numberlossoverprimary (numberlossoverprimaryid, numberlossoverorder) VALUES (?, ?)"_s,
         u"numberlossoverprimary_st"_s, u"审"_s, u"numberlossoversecondary"_s,
         u"numberlossoversecondary_st"_s, u"损溢单号"_s},
        {u"moneylossoverprimary"_s,
         u"INSERT INTO moneylossoverprimary (moneylossoverprimaryid, moneylossoverorder) VALUES (?, ?)"_s,
         u"moneylossoverprimary_st"_s, u"审"_s, u"moneylossoversecondary"_s, u"moneylossoversecondary_st"_s,
         u"损溢单号"_s},
    };
    // The same keys H1 and L1 and the same number serve every family, since each family writes its
    // own tables.
    for (const DocumentFamily& f : families) {
        SCOPED_TRACE(f.header.toStdString());
        const QString number = u"DOC20260105-001"_s;
        // Binds H1 as the key and the daily number as the document number.
        db().execute(f.insertHeader, {u"H1"_s, number});

        // The list shows live documents (作废 = '') and reads the state flag as '' until posted.
        const QSqlRecord listed = onlyRow(u"SELECT \"单号\", "_s + cl::SqlDialect::quoted(f.stateAlias) +
                                          u" FROM "_s + f.headerView + u" WHERE \"作废\" = ''"_s);
        // Only H1 exists so far, so onlyRow also shows the list view neither hides nor doubles it.
        EXPECT_EQ(listed.value(0).toString(), number);
        EXPECT_EQ(listed.value(1).toString(), QString());
        EXPECT_FALSE(listed.value(1).isNull());

        // Two workstations drawing the same daily number: the second save fails.
        EXPECT_THROW(db().execute(f.insertHeader, {u"H2"_s, number}), cl::DbError);

        // Key columns follow the pattern of table name plus id, so the line's own key and its
        // header key are built from f.line and f.header.
        db().execute(u"INSERT INTO "_s + f.line + u" ("_s + f.line + u"id, "_s + f.header +
                     u"id) VALUES ('L1', 'H1')"_s);
        // The line view joins back to the header and shows its number.
        const QSqlRecord line =
            onlyRow(u"SELECT "_s + cl::SqlDialect::quoted(f.lineNumberAlias) + u" FROM "_s + f.lineView);
        EXPECT_EQ(line.value(0).toString(), number);
    }
}

// Runs the schema tests once per backend.
CL_INSTANTIATE_FOR_BACKENDS(InventorySchemaTest);

} // namespace
