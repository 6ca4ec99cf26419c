// Inventory and sales: the goods catalogue, stock batches, purchase receipts, retail sales,
// transfers, stock-count corrections, suppliers and opening stock.
//
// Quantities carry three decimals (purchase and opening quantities are entered that way and
// stock rows add them up); prices, costs and amounts are money. Document numbers are unique
// per table: they are drawn from the day's highest number, and the index turns a number drawn
// twice by two workstations at once into a failed save instead of a duplicate. The day's
// numbers are found by a byte-wise range, so their indexes are binary ones.

#include "main/core/schema/definition/schema_parts.h"

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// The goods attributes a document line copies from its goods row or stock batch.
TableBuilder& goodsAttributes(TableBuilder& t)
{
    return t.varchar(u"goodsid"_s)
        .varchar(u"goodsname"_s)
        .varchar(u"spec"_s)
        .varchar(u"unit"_s)
        .varchar(u"code"_s)
        .varchar(u"brand"_s)
        .varchar(u"producingarea"_s);
}

TableBuilder& quantity(TableBuilder& t, const QString& name)
{
    return t.numeric(name, 15, 3, u"0"_s);
}

TableBuilder& flag(TableBuilder& t, const QString& name)
{
    return t.varchar(name, 4, u"''"_s);
}

void addGoods(SchemaDefinition& s)
{
    // One row per article; voided, never deleted, because old documents refer to it.
    TableBuilder goods = s.table(u"goods"_s);
    goods.key(u"goodsid"_s)
        .varchar(u"goodstypeid"_s, 200, u"''"_s) // a type's hierarchical code; '' when none
        .varchar(u"goodsname"_s)
        .varchar(u"code"_s)
        .varchar(u"spec"_s, 50, u"''"_s)
        .varchar(u"unit"_s)
        .varchar(u"brand"_s)
        .varchar(u"producingarea"_s)
        .varchar(u"manufacturer"_s)
        .numeric(u"stocklower"_s, 15, 2, u"0"_s) // compared with stock quantities
        .retype(58, ColumnType::Numeric, 15, 3)
        .money(u"lasttimebuyprice"_s, u"0"_s)
        .money(u"saleprice"_s, u"0"_s)
        .numeric(u"profitmargin"_s, 15, 2, u"30"_s) // the editor's stated default margin
        .integer(u"digit"_s, u"2"_s)                // sale prices to the cent unless told otherwise
        .varchar(u"mnemocode"_s)
        .varchar(u"remark"_s, 500)
        .varchar(u"operater"_s)
        .varchar(u"storage"_s)
        .datetime(u"operatedate"_s);
    flag(goods, u"defeasance"_s);
    goods.numeric(u"referencecost"_s, 15, 2, u"0"_s).since(25, u"参考成本"_s);
    // The type tree lists the goods of a type and its sub-types: SqlDialect::startsWith on goodstypeid.
    s.binaryIndex(u"goods"_s, u"goodstypeid"_s);
    s.index(u"goods"_s, {u"goodsname"_s}); // the goods identity lookup reads by name
    s.index(u"goods"_s, {u"code"_s});
    s.trigramIndex(u"goods"_s, u"mnemocode"_s); // pickers find goods by a few of their initials

    // The goods type tree. no_id is the node key the type editor assigns (highest + 1).
    s.table(u"goodstype"_s)
        .integer(u"no_id"_s)
        .integer(u"no_parent"_s)
        .varchar(u"typecode"_s, 200) // parent's code + "_" + id: grows with the depth
        .varchar(u"typename"_s);
    s.index(u"goodstype"_s, {u"no_id"_s}, true);
    s.index(u"goodstype"_s, {u"typecode"_s});

    // The system goods library, filled from Excel sheets; chk ticks rows for batch entry,
    // chk_y marks rows already turned into catalogue rows. No index on the name: nothing looks a
    // library row up by it, and under a natural-language collation each entry would cost an
    // import of 100,000 rows seconds.
    s.table(u"goods_py"_s)
        .key(u"goodsid"_s)
        .varchar(u"code"_s)
        .varchar(u"goodsname"_s)
        .varchar(u"spec"_s)
        .varchar(u"unit"_s)
        .varchar(u"brand"_s)
        .varchar(u"producingarea"_s)
        .varchar(u"mnemocode"_s)
        .bit(u"chk"_s)
        .bit(u"chk_y"_s)
        .varchar(u"flag"_s);
    s.index(u"goods_py"_s, {u"chk_y"_s});

    // The goods list depends on this column order: its default search field is found by position.
    s.view(u"goods_st"_s, uR"sql(
SELECT goods.goodsid, goods.goodstypeid, goodstype.typename AS "货品类型",
       goods.goodsname AS "货品名称", goods.code AS "编号", goods.unit AS "单位", goods.spec AS "规格",
       goods.producingarea AS "产地", goods.brand AS "品牌", goods.manufacturer AS "生产厂家",
       goods.stocklower AS "库存下限", goods.lasttimebuyprice AS "上次进价", goods.saleprice AS "参考售价",
       goods.remark AS "备注", goods.mnemocode AS "拼音码", goods.operatedate AS "编辑日期",
       goods.profitmargin AS "利润率(%)", goods.operater AS "操作员", goods.defeasance AS "作废",
       goods.referencecost AS "参考成本"
FROM goods LEFT OUTER JOIN goodstype ON goods.goodstypeid = goodstype.typecode)sql"_s);
}

void addStock(SchemaDefinition& s)
{
    // One row per goods, storage location and purchase batch.
    TableBuilder stock = s.table(u"stock"_s);
    stock.key(u"stockid"_s).varchar(u"goodsid"_s).varchar(u"storage"_s);
    quantity(stock, u"stocknumber"_s); // may go below zero: postings do not test it
    stock.money(u"cost"_s, u"0"_s).money(u"saleprice"_s, u"0"_s);
    quantity(stock, u"salenumber"_s);
    // '' for batches made by transfers and opening stock.
    stock.varchar(u"stockreceivesecondaryid"_s, 50, u"''"_s).since(57, u"采购单从表ID"_s);
    // The order batches of a goods were made in at their location (1, 2, ...): transfers merge
    // into the first one. Ids of one second do not tell it, their random parts sort anyhow.
    stock.bigint(u"batchorder"_s, u"0"_s).since(61, u"批次顺序"_s);
    s.index(u"stock"_s, {u"goodsid"_s});
    s.index(u"stock"_s, {u"storage"_s});
    s.index(u"stock"_s, {u"stockreceivesecondaryid"_s});
    s.index(u"stock"_s, {u"goodsid"_s, u"storage"_s, u"batchorder"_s});

    // Every picker of stock batches reads this view; the purchase line names the supplier.
    s.view(u"stock_st"_s, uR"sql(
SELECT stock.stockid, goods_st."货品类型", goods_st."货品名称", stock.stocknumber AS "库存数量",
       stock.saleprice AS "售价", goods_st."编号", goods_st."规格", goods_st."单位", goods_st."品牌",
       goods_st."产地", stockreceivesecondary_st."供应商", goods_st."库存下限", stock.storage AS "货位",
       stock.cost AS "成本", ROUND(stock.stocknumber * stock.cost, 2) AS "总成本",
       ROUND(stock.stocknumber * stock.saleprice, 2) AS "预售额", stock.salenumber AS "销售数量",
       goods_st."上次进价", goods_st.goodstypeid, goods_st."拼音码", stock.goodsid,
       stockreceivesecondary_st."采购单号", stockreceivesecondary_st."采购日期",
       stock.stockreceivesecondaryid
FROM stock
     LEFT OUTER JOIN stockreceivesecondary_st
         ON stock.stockreceivesecondaryid = stockreceivesecondary_st.stockreceivesecondaryid
     LEFT OUTER JOIN goods_st ON stock.goodsid = goods_st.goodsid)sql"_s);
}

void addPurchases(SchemaDefinition& s)
{
    // Purchase receipts and returns (returns carry negative quantities and amounts).
    TableBuilder primary = s.table(u"stockreceiveprimary"_s);
    primary.key(u"stockreceiveprimaryid"_s)
        .varchar(u"stockorder"_s)
        .varchar(u"stocktype"_s)
        .varchar(u"provide"_s) // the supplier's name
        .varchar(u"buyer"_s)
        .datetime(u"receivedate"_s)
        .varchar(u"paymenttype"_s)
        .money(u"deal"_s, u"0"_s)
        .money(u"fact"_s, u"0"_s)
        .money(u"arrearage"_s, u"0"_s)
        .money(u"favourable"_s, u"0"_s)
        .varchar(u"invoicetype"_s)
        .money(u"invoicevalue"_s, u"0"_s)
        .varchar(u"remark"_s, 500)
        .retype(58, ColumnType::Text) // the collection of later payments appends to it
        .varchar(u"operate"_s)
        .datetime(u"operatedate"_s);
    flag(primary, u"verify"_s);
    primary.varchar(u"verifyuser"_s).datetime(u"verifydate"_s);
    flag(primary, u"clearstate"_s);
    flag(primary, u"defeasance"_s);
    s.binaryIndex(u"stockreceiveprimary"_s, u"stockorder"_s, true);
    s.index(u"stockreceiveprimary"_s, {u"receivedate"_s});
    s.index(u"stockreceiveprimary"_s, {u"verifydate"_s}); // payables report
    s.index(u"stockreceiveprimary"_s, {u"provide"_s});

    TableBuilder secondary = s.table(u"stockreceivesecondary"_s);
    secondary.key(u"stockreceivesecondaryid"_s).varchar(u"stockreceiveprimaryid"_s);
    goodsAttributes(secondary).money(u"buyprice"_s, u"0"_s);
    quantity(secondary, u"number"_s);
    secondary.money(u"goodssum"_s, u"0"_s).varchar(u"storage"_s);
    flag(secondary, u"verify"_s);
    s.index(u"stockreceivesecondary"_s, {u"stockreceiveprimaryid"_s});
    s.index(u"stockreceivesecondary"_s, {u"goodsid"_s});

    // Every document stays in the list whatever became of its supplier: the contact data come
    // from the live supplier of that name, and a voided or renamed one leaves them empty.
    s.view(u"stockreceiveprimary_st"_s, uR"sql(
SELECT stockreceiveprimary.stockreceiveprimaryid, stockreceiveprimary.verify AS "审核否",
       stockreceiveprimary.clearstate AS "清", stockreceiveprimary.stockorder AS "单号",
       stockreceiveprimary.stocktype AS "采购类型", stockreceiveprimary.receivedate AS "采购日期",
       stockreceiveprimary.provide AS "供应商", stockreceiveprimary.buyer AS "采购员",
       stockreceiveprimary.deal AS "应付", stockreceiveprimary.fact AS "实付",
       stockreceiveprimary.arrearage AS "未付", stockreceiveprimary.favourable AS "优惠",
       stockreceiveprimary.invoicetype AS "发票类型", stockreceiveprimary.invoicevalue AS "发票额",
       stockreceiveprimary.operate AS "操作员", stockreceiveprimary.operatedate AS "编辑时间",
       stockreceiveprimary.verifydate AS "审核时间", stockreceiveprimary.verifyuser AS "审核人",
       stockreceiveprimary.remark AS "备注", stockreceiveprimary.defeasance AS "作废",
       provide.tel AS "电话", provide.mobiletelephone AS "手机", provide.address AS "地址",
       provide.openbank AS "开户行", provide.bankaccounts AS "账号"
FROM stockreceiveprimary
     LEFT OUTER JOIN provide ON stockreceiveprimary.provide = provide.name AND provide.defeasance = '')sql"_s);

    // One row per purchase line with its document's number, type, supplier, state and dates:
    // the purchase reports filter on them and the stock views show the batch's supplier.
    s.view(u"stockreceivesecondary_st"_s, uR"sql(
SELECT stockreceivesecondary.stockreceivesecondaryid, stockreceivesecondary.stockreceiveprimaryid,
       stockreceivesecondary.goodsid, stockreceiveprimary.stockorder AS "采购单号",
       stockreceiveprimary.stocktype AS "采购类型", stockreceiveprimary.provide AS "供应商",
       stockreceivesecondary.code AS "货品编号", stockreceivesecondary.goodsname AS "货品名称",
       stockreceivesecondary.spec AS "规格", stockreceivesecondary.brand AS "品牌",
       stockreceivesecondary.producingarea AS "产地", stockreceivesecondary.unit AS "单位",
       stockreceivesecondary.buyprice AS "进价", stockreceivesecondary.number AS "数量",
       stockreceivesecondary.goodssum AS "金额", stockreceivesecondary.storage AS "货位",
       stockreceiveprimary.buyer AS "采购员", stockreceiveprimary.operate AS "操作员",
       stockreceiveprimary.receivedate AS "采购日期", stockreceiveprimary.verify AS "审核否",
       stockreceiveprimary.verifydate AS "审核时间", stockreceiveprimary.defeasance AS "作废"
FROM stockreceivesecondary
     LEFT OUTER JOIN stockreceiveprimary
         ON stockreceivesecondary.stockreceiveprimaryid = stockreceiveprimary.stockreceiveprimaryid)sql"_s);
}

void addSales(SchemaDefinition& s)
{
    // Retail sales and returns; verify is the settled mark ("结").
    TableBuilder primary = s.table(u"saleprimary"_s);
    primary.key(u"saleprimaryid"_s)
        .varchar(u"saleorder"_s)
        .varchar(u"saletype"_s)
        .varchar(u"clientname"_s)
        .varchar(u"workername"_s)
        .datetime(u"saledate"_s)
        .varchar(u"paymenttype"_s)
        .money(u"deal"_s, u"0"_s)
        .money(u"fact"_s, u"0"_s)
        .money(u"arrearage"_s, u"0"_s)
        .money(u"favourable"_s, u"0"_s)
        .money(u"gathering"_s, u"0"_s)
        .money(u"change"_s, u"0"_s)
        .varchar(u"invoicetype"_s)
        .money(u"invoicevalue"_s, u"0"_s)
        .varchar(u"remark"_s, 500)
        .retype(58, ColumnType::Text) // the collection of later payments appends to it
        .varchar(u"operate"_s)
        .datetime(u"operatedate"_s);
    flag(primary, u"verify"_s);
    primary.varchar(u"verifyuser"_s);
    flag(primary, u"clearstate"_s);
    flag(primary, u"defeasance"_s);
    s.binaryIndex(u"saleprimary"_s, u"saleorder"_s, true);
    s.index(u"saleprimary"_s, {u"saledate"_s});
    s.index(u"saleprimary"_s, {u"clientname"_s});

    TableBuilder secondary = s.table(u"salesecondary"_s);
    secondary.key(u"salesecondaryid"_s).varchar(u"saleprimaryid"_s);
    goodsAttributes(secondary).money(u"saleprice"_s, u"0"_s);
    quantity(secondary, u"salenumber"_s);
    secondary.money(u"goodssum"_s, u"0"_s)
        .varchar(u"storage"_s) // "外部" for external goods, which never touch stock
        .varchar(u"stockid"_s, 50, u"''"_s)
        .money(u"curcost"_s, u"0"_s)
        .varchar(u"workername"_s);
    s.index(u"salesecondary"_s, {u"saleprimaryid"_s});
    s.index(u"salesecondary"_s, {u"goodsid"_s});
    s.index(u"salesecondary"_s, {u"stockid"_s});

    // The customer's contact data for the arrears collection. Customer names are unique only
    // among live customers, so voided ones stay out of the join (they would double the sale).
    // "公司" is the company the customer's vehicles are registered to.
    s.view(u"saleprimary_st"_s, uR"sql(
SELECT saleprimary.saleprimaryid, saleprimary.verify AS "结", saleprimary.clearstate AS "清",
       saleprimary.saleorder AS "单号", saleprimary.saletype AS "销售类型",
       saleprimary.clientname AS "客户名称", saleprimary.workername AS "营业员",
       saleprimary.saledate AS "销售日期", saleprimary.paymenttype AS "支付类型",
       saleprimary.deal AS "应付", saleprimary.fact AS "实付", saleprimary.arrearage AS "未付",
       saleprimary.favourable AS "优惠", saleprimary.gathering AS "收款", saleprimary.change AS "找零",
       saleprimary.invoicetype AS "发票类型", saleprimary.invoicevalue AS "发票额",
       saleprimary.operate AS "操作员", saleprimary.operatedate AS "编辑时间",
       saleprimary.verifyuser AS "结算人", saleprimary.remark AS "备注",
       (SELECT MAX(cararchive.SSCompany) FROM cararchive
        WHERE cararchive.clientname = saleprimary.clientname
          AND COALESCE(cararchive.defeasance, '') <> '√') AS "公司",
       client.address AS "地址", client.tel AS "电话", client.cellphone AS "手机",
       saleprimary.defeasance AS "作废"
FROM saleprimary
     LEFT OUTER JOIN client
         ON saleprimary.clientname = client.clientname AND COALESCE(client.defeasance, '') <> '√')sql"_s);

    // Sale lines with their document's number, type, customer, state and date for the sales
    // reports; the maker comes from the goods catalogue.
    s.view(u"salesecondary_st"_s, uR"sql(
SELECT salesecondary.salesecondaryid, salesecondary.saleprimaryid, salesecondary.goodsid,
       salesecondary.stockid, saleprimary.saleorder AS "销售单号", saleprimary.saletype AS "销售类型",
       saleprimary.clientname AS "客户", saleprimary.clientname AS "客户名称",
       salesecondary.code AS "货品编号", salesecondary.goodsname AS "货品名称", salesecondary.spec AS "规格",
       salesecondary.brand AS "品牌", salesecondary.producingarea AS "产地",
       goods.manufacturer AS "生产厂家", salesecondary.unit AS "单位", salesecondary.curcost AS "当前成本",
       salesecondary.saleprice AS "售价", salesecondary.salenumber AS "数量",
       salesecondary.goodssum AS "金额", salesecondary.storage AS "货位",
       salesecondary.workername AS "营业员", saleprimary.operate AS "操作员",
       saleprimary.saledate AS "销售日期", saleprimary.verify AS "结", saleprimary.defeasance AS "作废"
FROM salesecondary
     LEFT OUTER JOIN saleprimary ON salesecondary.saleprimaryid = saleprimary.saleprimaryid
     LEFT OUTER JOIN goods ON salesecondary.goodsid = goods.goodsid)sql"_s);
}

void addTransfers(SchemaDefinition& s)
{
    // Transfers between storage locations; verify is the transferred mark ("调").
    TableBuilder primary = s.table(u"flittingprimary"_s);
    primary.key(u"flittingprimaryid"_s)
        .varchar(u"flittingorder"_s)
        .varchar(u"operate"_s)
        .datetime(u"operatedate"_s)
        .varchar(u"remark"_s, 500);
    flag(primary, u"verify"_s);
    primary.varchar(u"verifyuser"_s);
    flag(primary, u"defeasance"_s);
    s.binaryIndex(u"flittingprimary"_s, u"flittingorder"_s, true);
    s.index(u"flittingprimary"_s, {u"operatedate"_s});

    TableBuilder secondary = s.table(u"flittingsecondary"_s);
    secondary.key(u"flittingsecondaryid"_s).varchar(u"flittingprimaryid"_s);
    goodsAttributes(secondary).money(u"flittingcost"_s, u"0"_s);
    quantity(secondary, u"flittingnumber"_s);
    secondary.money(u"goodssum"_s, u"0"_s)
        .varchar(u"flittingoutstorage"_s)
        .varchar(u"flittinginstorage"_s)
        .varchar(u"outstockid"_s)
        .varchar(u"remark"_s, 500);
    flag(secondary, u"verify"_s);
    s.index(u"flittingsecondary"_s, {u"flittingprimaryid"_s});
    s.index(u"flittingsecondary"_s, {u"goodsid"_s});
    s.index(u"flittingsecondary"_s, {u"outstockid"_s});

    s.view(u"flittingprimary_st"_s, uR"sql(
SELECT flittingprimary.flittingprimaryid, flittingprimary.flittingorder AS "单号",
       flittingprimary.operatedate AS "日期", flittingprimary.verify AS "调",
       flittingprimary.operate AS "操作员", flittingprimary.verifyuser AS "调拨人",
       flittingprimary.remark AS "备注", flittingprimary.defeasance AS "作废"
FROM flittingprimary)sql"_s);

    // Transfer lines with their document's number, date and state for the transfer report.
    s.view(u"flittingsecondary_st"_s, uR"sql(
SELECT flittingsecondary.flittingsecondaryid, flittingsecondary.flittingprimaryid,
       flittingsecondary.goodsid, flittingsecondary.outstockid,
       flittingprimary.flittingorder AS "调拨单号", flittingprimary.operatedate AS "调拨日期",
       flittingprimary.verify AS "调", flittingsecondary.goodsname AS "货品名称",
       flittingsecondary.code AS "编号", flittingsecondary.unit AS "单位", flittingsecondary.spec AS "规格",
       flittingsecondary.brand AS "品牌", flittingsecondary.producingarea AS "产地",
       flittingsecondary.flittingcost AS "调出成本", flittingsecondary.flittingnumber AS "调拨数量",
       flittingsecondary.goodssum AS "金额", flittingsecondary.flittingoutstorage AS "调出货位",
       flittingsecondary.flittinginstorage AS "调入货位", flittingsecondary.remark AS "备注",
       flittingprimary.operate AS "操作员", flittingprimary.defeasance AS "作废"
FROM flittingsecondary
     LEFT OUTER JOIN flittingprimary ON flittingsecondary.flittingprimaryid = flittingprimary.flittingprimaryid)sql"_s);
}

// The header of a stock-count document: both families share its shape; verify is "审".
void addCountHeader(SchemaDefinition& s, const QString& family)
{
    const QString table = family + u"primary"_s;
    TableBuilder primary = s.table(table);
    primary.key(table + u"id"_s)
        .varchar(family + u"order"_s)
        .varchar(u"operate"_s)
        .datetime(u"operatedate"_s)
        .varchar(u"remark"_s, 500);
    flag(primary, u"verify"_s);
    primary.varchar(u"verifyuser"_s);
    flag(primary, u"defeasance"_s);
    s.binaryIndex(table, family + u"order"_s, true);
    s.index(table, {u"operatedate"_s});
}

void addCounts(SchemaDefinition& s)
{
    // Quantity gains and losses found by a stock count.
    addCountHeader(s, u"numberlossover"_s);
    TableBuilder numberLines = s.table(u"numberlossoversecondary"_s);
    numberLines.key(u"numberlossoversecondaryid"_s).varchar(u"numberlossoverprimaryid"_s);
    goodsAttributes(numberLines);
    for (const QString& column : {u"beforenumber"_s, u"lossnumber"_s, u"overnumber"_s, u"afternumber"_s})
        quantity(numberLines, column);
    numberLines.varchar(u"storage"_s).varchar(u"stockid"_s).varchar(u"remark"_s, 500);
    flag(numberLines, u"verify"_s);
    s.index(u"numberlossoversecondary"_s, {u"numberlossoverprimaryid"_s});
    s.index(u"numberlossoversecondary"_s, {u"stockid"_s});

    s.view(u"numberlossoverprimary_st"_s, uR"sql(
SELECT numberlossoverprimary.numberlossoverprimaryid, numberlossoverprimary.numberlossoverorder AS "单号",
       numberlossoverprimary.operatedate AS "日期", numberlossoverprimary.verify AS "审",
       numberlossoverprimary.operate AS "操作员", numberlossoverprimary.verifyuser AS "审核人",
       numberlossoverprimary.remark AS "备注", numberlossoverprimary.defeasance AS "作废"
FROM numberlossoverprimary)sql"_s);

    s.view(u"numberlossoversecondary_st"_s, uR"sql(
SELECT numberlossoversecondary.numberlossoversecondaryid, numberlossoversecondary.numberlossoverprimaryid,
       numberlossoversecondary.goodsid, numberlossoversecondary.stockid,
       numberlossoverprimary.numberlossoverorder AS "损溢单号", numberlossoverprimary.operatedate AS "损溢日期",
       numberlossoverprimary.verify AS "审", numberlossoversecondary.goodsname AS "货品名称",
       numberlossoversecondary.code AS "编号", numberlossoversecondary.spec AS "规格",
       numberlossoversecondary.unit AS "单位", numberlossoversecondary.brand AS "品牌",
       numberlossoversecondary.producingarea AS "产地", numberlossoversecondary.storage AS "货位",
       numberlossoversecondary.beforenumber AS "损溢前", numberlossoversecondary.lossnumber AS "损数量",
       numberlossoversecondary.overnumber AS "溢数量", numberlossoversecondary.afternumber AS "损溢后",
       numberlossoversecondary.remark AS "备注", numberlossoverprimary.operate AS "操作员",
       numberlossoverprimary.defeasance AS "作废"
FROM numberlossoversecondary
     LEFT OUTER JOIN numberlossoverprimary
         ON numberlossoversecondary.numberlossoverprimaryid = numberlossoverprimary.numberlossoverprimaryid)sql"_s);

    // Revaluations of a batch's unit cost.
    addCountHeader(s, u"moneylossover"_s);
    TableBuilder moneyLines = s.table(u"moneylossoversecondary"_s);
    moneyLines.key(u"moneylossoversecondaryid"_s).varchar(u"moneylossoverprimaryid"_s);
    goodsAttributes(moneyLines).money(u"beforemoney"_s, u"0"_s);
    quantity(moneyLines, u"lossovernumber"_s);
    moneyLines.money(u"lossmoney"_s, u"0"_s)
        .money(u"overmoney"_s, u"0"_s)
        .money(u"aftermoney"_s, u"0"_s)
        .varchar(u"storage"_s)
        .varchar(u"stockid"_s)
        .varchar(u"remark"_s, 500);
    flag(moneyLines, u"verify"_s);
    s.index(u"moneylossoversecondary"_s, {u"moneylossoverprimaryid"_s});
    s.index(u"moneylossoversecondary"_s, {u"stockid"_s});

    s.view(u"moneylossoverprimary_st"_s, uR"sql(
SELECT moneylossoverprimary.moneylossoverprimaryid, moneylossoverprimary.moneylossoverorder AS "单号",
       moneylossoverprimary.operatedate AS "日期", moneylossoverprimary.verify AS "审",
       moneylossoverprimary.operate AS "操作员", moneylossoverprimary.verifyuser AS "审核人",
       moneylossoverprimary.remark AS "备注", moneylossoverprimary.defeasance AS "作废"
FROM moneylossoverprimary)sql"_s);

    s.view(u"moneylossoversecondary_st"_s, uR"sql(
SELECT moneylossoversecondary.moneylossoversecondaryid, moneylossoversecondary.moneylossoverprimaryid,
       moneylossoversecondary.goodsid, moneylossoversecondary.stockid,
       moneylossoverprimary.moneylossoverorder AS "损溢单号", moneylossoverprimary.operatedate AS "损溢日期",
       moneylossoverprimary.verify AS "审", moneylossoversecondary.goodsname AS "货品名称",
       moneylossoversecondary.code AS "编号", moneylossoversecondary.spec AS "规格",
       moneylossoversecondary.unit AS "单位", moneylossoversecondary.brand AS "品牌",
       moneylossoversecondary.producingarea AS "产地", moneylossoversecondary.storage AS "货位",
       moneylossoversecondary.lossovernumber AS "数量", moneylossoversecondary.beforemoney AS "调价前",
       moneylossoversecondary.aftermoney AS "调价后", moneylossoversecondary.lossmoney AS "损金额",
       moneylossoversecondary.overmoney AS "溢金额", moneylossoversecondary.remark AS "备注",
       moneylossoverprimary.operate AS "操作员", moneylossoverprimary.defeasance AS "作废"
FROM moneylossoversecondary
     LEFT OUTER JOIN moneylossoverprimary
         ON moneylossoversecondary.moneylossoverprimaryid = moneylossoverprimary.moneylossoverprimaryid)sql"_s);
}

void addSuppliers(SchemaDefinition& s)
{
    // Purchase documents name their supplier by `name`, unique among live suppliers.
    TableBuilder provide = s.table(u"provide"_s);
    provide.key(u"provideid"_s)
        .varchar(u"name"_s)
        .varchar(u"tel"_s)
        .varchar(u"mobiletelephone"_s)
        .varchar(u"fax"_s)
        .varchar(u"address"_s, 200)
        .varchar(u"mailnumber"_s)
        .varchar(u"email"_s, 100)
        .varchar(u"openbank"_s, 100)
        .varchar(u"bankaccounts"_s)
        .varchar(u"area"_s)
        .varchar(u"remark"_s, 500)
        .varchar(u"operate"_s)
        .datetime(u"operatedate"_s);
    flag(provide, u"defeasance"_s);
    provide.varchar(u"py"_s, 50, u"''"_s).since(59, u"拼音码"_s); // initials of the name, for the search
    s.index(u"provide"_s, {u"name"_s});

    s.view(u"provide_st"_s, uR"sql(
SELECT provide.provideid, provide.name AS "供应商名称", provide.area AS "地区", provide.tel AS "电话",
       provide.mobiletelephone AS "手机", provide.fax AS "传真", provide.mailnumber AS "邮编",
       provide.email AS "电子邮件", provide.address AS "地址", provide.openbank AS "开户行",
       provide.bankaccounts AS "账号", provide.remark AS "备注", provide.operate AS "操作员",
       provide.operatedate AS "日期", provide.py AS "拼音码", provide.defeasance AS "作废"
FROM provide)sql"_s);
}

void addOpeningStock(SchemaDefinition& s)
{
    // The goods on the shelves when the system went into service; one entry per goods and location.
    TableBuilder opening = s.table(u"InitalInventory"_s);
    opening.key(u"InitalInventoryid"_s).varchar(u"goodsid"_s).varchar(u"storage"_s).money(u"cost"_s, u"0"_s);
    quantity(opening, u"number"_s);
    opening.money(u"goodssum"_s, u"0"_s)
        .money(u"saleprice"_s, u"0"_s) // 0: derive the price from the goods margin
        .varchar(u"operate"_s)
        .datetime(u"operatedate"_s);
    s.index(u"InitalInventory"_s, {u"goodsid"_s, u"storage"_s});
}

} // namespace

void addInventorySchema(SchemaDefinition& s)
{
    addGoods(s);
    addStock(s);
    addPurchases(s);
    addSales(s);
    addTransfers(s);
    addCounts(s);
    addSuppliers(s);
    addOpeningStock(s);
}

} // namespace cl
