// Tables, indexes and views of the repair workflow: the work order and its four kinds of
// estimate lines, dispatch, parts requisition, arrears collection and the labour catalogues.
//
// Conventions used throughout: flags ("√" or empty) are varchar(4) defaulting to '' because
// lists compare them with = '' and <> '√'; amounts default to 0 so sums never meet NULL;
// sheet numbers (workcardcode, requisitioncode) have no default because the editors find the
// unsaved lines of a sheet with "IS NULL".

#include "main/core/schema/definition/schema_parts.h"

using namespace Qt::StringLiterals;

namespace cl {

namespace {

const QString kEmpty = u"''"_s; // default of flags and of texts that lists compare or append to
const QString kZero = u"0"_s;
const QString kOne = u"1"_s;

// --- the work order and its estimate lines ---------------------------------------------------

void addWorkOrder(SchemaDefinition& s)
{
    s.table(u"entrust"_s)
        .key(u"entrustid"_s)
        .varchar(u"entrustorder"_s)
        .integer(u"ordertype"_s, kZero)
        .varchar(u"entrusstate"_s, 4, kEmpty)
        .varchar(u"sendstate"_s, 4, kEmpty)
        .varchar(u"requisitionstate"_s, 4, kEmpty)
        .varchar(u"completestate"_s, 4, kEmpty)
        .varchar(u"accountstate"_s, 4, kEmpty)
        .varchar(u"clearstate"_s, 4, kEmpty)
        .varchar(u"defeasance"_s, 4, kEmpty)
        .varchar(u"carcode"_s)
        .varchar(u"sendpeople"_s)
        .varchar(u"sendpeopletel"_s)
        .varchar(u"sendpeoplecellphone"_s)
        .varchar(u"gauge"_s, 10)
        .varchar(u"maintaintype"_s)
        .text(u"overhauling"_s)
        .datetime(u"regdate"_s)
        .datetime(u"completedate"_s)
        .varchar(u"reception"_s)
        .varchar(u"operate"_s)
        .datetime(u"operatedate"_s)
        .money(u"gj"_s, kZero)
        .money(u"deal"_s, kZero)
        .money(u"fact"_s, kZero)
        .money(u"arrearage"_s, kZero)
        .money(u"favourable"_s, kZero)
        .money(u"gathering"_s, kZero)
        .money(u"change"_s, kZero)
        .money(u"managementcost"_s, kZero)
        .varchar(u"invoicetype"_s)
        .money(u"invoicevalue"_s, kZero)
        // Arrears collection appends "_后期收款：..." to the settlement remark each time.
        .varchar(u"remark"_s, 1000, kEmpty)
        .retype(58, ColumnType::Text)
        .varchar(u"balancer"_s)
        .datetime(u"balancedate"_s)
        .numeric(u"nowmil"_s, 15, 2, kZero)
        .since(27, u"当前里程"_s)
        .numeric(u"oldmil"_s, 15, 2, kZero)
        .since(27, u"上次里程"_s)
        .varchar(u"CardNo"_s, 50, kEmpty)
        .since(29, u"会员卡号"_s)
        .varchar(u"Account"_s, 50, kEmpty)
        .since(29, u"帐号"_s)
        // The step that adds it names no description; this is the alias the order list shows.
        .bit(u"CardPayment"_s, kZero)
        .since(29, u"会员卡支付"_s)
        .numeric(u"QualifiedMil"_s, 15, 2, kZero)
        .since(40, u"质保里程"_s)
        .numeric(u"Qualified_days"_s, 15, 2, kZero)
        .since(40, u"质保天数"_s)
        .varchar(u"QualifiedInvoice"_s, 50, kEmpty)
        .since(41, u"发票号"_s)
        .varchar(u"QualifiedPrint"_s, 4, kEmpty)
        .since(41, u"是否打印过合格证"_s)
        .datetime(u"QualifiedDate"_s)
        .since(41, u"打印合格证日期"_s)
        .varchar(u"FilesNumber"_s, 50, kEmpty)
        .since(42, u"档案号"_s);
    // Boards search by plate and number and filter by registration, edit and settlement dates.
    s.index(u"entrust"_s, {u"carcode"_s});
    s.binaryIndex(u"entrust"_s, u"entrustorder"_s, true); // the daily document number
    s.index(u"entrust"_s, {u"regdate"_s});
    s.index(u"entrust"_s, {u"operatedate"_s});
    s.index(u"entrust"_s, {u"balancedate"_s});

    // The client is the vehicle's owner, found by name; only a live client, so that a voided
    // client of the same name cannot list an order twice.
    s.view(u"entrust_st"_s, uR"sql(
SELECT entrust.entrustid, entrust.ordertype AS "开单类型", entrust.entrusstate AS "估",
       entrust.sendstate AS "派", entrust.requisitionstate AS "领",
       entrust.completestate AS "竣", entrust.accountstate AS "结",
       entrust.clearstate AS "清", entrust.entrustorder AS "委托单号", entrust.CardNo AS "卡号",
       cararchive.clientname AS "委托方", entrust.carcode AS "车牌号码", entrust.deal AS "应付",
       entrust.fact AS "实付", entrust.arrearage AS "欠款", entrust.favourable AS "优惠",
       entrust.gathering AS "收款", entrust.change AS "找零",
       cararchive.enginecode AS "发动机号", cararchive.carbrand AS "汽车品牌",
       cararchive.cartype AS "汽车类型", cararchive.carcolor AS "汽车颜色",
       cararchive.insurancecompany AS "保险公司", entrust.sendpeople AS "送修人",
       entrust.sendpeopletel AS "电话", entrust.sendpeoplecellphone AS "手机",
       entrust.oldmil AS "上次里程", entrust.nowmil AS "现在里程",
       entrust.maintaintype AS "维修类型", entrust.overhauling AS "检修概况",
       entrust.completedate AS "预完工时间", entrust.regdate AS "登记日期",
       entrust.operatedate AS "操作日期", entrust.reception AS "接车员",
       entrust.operate AS "操作员", entrust.balancer AS "结算员",
       entrust.balancedate AS "结算日期", entrust.QualifiedPrint AS "已打合格证",
       entrust.QualifiedMil AS "质保里程", entrust.Qualified_days AS "质保天数",
       entrust.QualifiedInvoice AS "维修发票号", cararchive.FilesNumber AS "档案号",
       cararchive.SSCompany AS "所属公司", entrust.QualifiedDate AS "打印合格证日期",
       entrust.remark AS "备注", client.address AS "地址", entrust.Account AS "帐号",
       CASE WHEN entrust.CardPayment = 1 THEN '√' ELSE '' END AS "会员卡支付",
       entrust.defeasance AS "作废"
FROM entrust
     LEFT OUTER JOIN cararchive ON entrust.carcode = cararchive.carcode
     LEFT OUTER JOIN client
         ON client.clientname = cararchive.clientname AND COALESCE(client.defeasance, '') <> '√')sql"_s);
}

void addEstimateLines(SchemaDefinition& s)
{
    // Labour lines of the estimate.
    s.table(u"entrustitem"_s)
        .key(u"entrustitemid"_s)
        .varchar(u"entrustid"_s)
        .varchar(u"itemsecondaryid"_s)
        .varchar(u"itemname"_s)
        .numeric(u"itemnumber"_s, 15, 2, kZero)
        .money(u"itemprice"_s, kZero)
        .money(u"itemmoney"_s, kZero)
        .varchar(u"pricingtype"_s, 20)
        .varchar(u"clearingproperty"_s, 20)
        .varchar(u"remark"_s, 500)
        .money(u"FormerlyItemPrice"_s, kZero)
        .since(29, u"原项目价格"_s)
        .numeric(u"DiscountItem"_s, 15, 2, kOne)
        .since(29, u"折扣率"_s);
    s.index(u"entrustitem"_s, {u"entrustid"_s});
    s.index(u"entrustitem"_s, {u"itemsecondaryid"_s});
    // The catalogue row supplies code and commission percent for dispatching an estimate line.
    s.view(
        u"entrustitem_st"_s,
        u"SELECT entrustitem.entrustitemid, entrustitem.entrustid, entrustitem.itemsecondaryid, "
        u"itemsecondary_st.\"项目代码\", entrustitem.itemname AS \"项目名称\", "
        u"entrustitem.pricingtype AS \"计价方式\", entrustitem.itemnumber AS \"数量\", "
        u"entrustitem.FormerlyItemPrice AS \"原定额\", entrustitem.DiscountItem AS \"折扣率\", "
        u"entrustitem.itemprice AS \"价格\", entrustitem.itemmoney AS \"金额\", "
        u"entrustitem.clearingproperty AS \"结算性质\", "
        u"itemsecondary_st.\"派工提成(%)\", entrustitem.remark AS \"备注\" "
        u"FROM entrustitem "
        u"LEFT OUTER JOIN itemsecondary_st ON entrustitem.itemsecondaryid = itemsecondary_st.itemsecondaryid"_s);

    // Parts lines of the estimate.
    s.table(u"entrustgoods"_s)
        .key(u"entrustgoodsid"_s)
        .varchar(u"entrustid"_s)
        .varchar(u"goodsid"_s)
        .varchar(u"goodsname"_s)
        .varchar(u"unit"_s)
        .varchar(u"code"_s)
        .varchar(u"spec"_s)
        .varchar(u"brand"_s)
        .varchar(u"producingarea"_s)
        .money(u"goodsprice"_s, kZero)
        .numeric(u"goodsnumber"_s, 15, 2, kZero)
        .retype(58, ColumnType::Numeric, 15, 3) // a stock quantity
        .money(u"goodssum"_s, kZero)
        .money(u"goodscost"_s, kZero) // cost of external goods, issued later at this cost
        .varchar(u"clearingproperty"_s, 20)
        .varchar(u"remark"_s, 500)
        .varchar(u"pricingtype"_s, 20)
        .numeric(u"DiscountGoods"_s, 15, 2, kOne)
        .since(29, u"商品折扣"_s)
        .money(u"FormerlyGoodsPrice"_s, kZero)
        .since(29, u"原商品售价"_s)
        .varchar(u"stockreceivesecondaryid"_s, 50, kEmpty)
        .since(57, u"采购单从表ID"_s);
    s.index(u"entrustgoods"_s, {u"entrustid"_s});
    s.index(u"entrustgoods"_s, {u"goodsid"_s});
    s.index(u"entrustgoods"_s, {u"stockreceivesecondaryid"_s});
    s.view(u"entrustgoods_st"_s, uR"sql(
SELECT entrustgoods.entrustgoodsid, entrustgoods.entrustid,
       entrustgoods.goodsname AS "货品名称", goods.spec AS "规格", goods.code AS "货品编号",
       goods.unit AS "单位", stockreceivesecondary_st."供应商", goods.brand AS "品牌",
       entrustgoods.FormerlyGoodsPrice AS "原单价", entrustgoods.DiscountGoods AS "货品折扣",
       entrustgoods.goodsprice AS "价格", entrustgoods.goodsnumber AS "数量",
       entrustgoods.goodssum AS "金额", entrustgoods.clearingproperty AS "结算性质",
       entrustgoods.remark AS "备注", entrustgoods.goodsid, entrustgoods.stockreceivesecondaryid
FROM entrustgoods
     LEFT OUTER JOIN stockreceivesecondary_st
         ON entrustgoods.stockreceivesecondaryid = stockreceivesecondary_st.stockreceivesecondaryid
     LEFT OUTER JOIN goods ON entrustgoods.goodsid = goods.goodsid)sql"_s);

    // Outside processing; charged at settlement as entered here.
    s.table(u"entrustoutitem"_s)
        .key(u"entrustoutitemid"_s)
        .varchar(u"entrustid"_s)
        .varchar(u"itemname"_s)
        .varchar(u"itemcode"_s)
        .varchar(u"unit"_s)
        .varchar(u"spec"_s)
        .numeric(u"itemnumber"_s, 15, 2, kZero)
        .money(u"itemprice"_s, kZero)
        .money(u"itemssum"_s, kZero)
        .varchar(u"clearingproperty"_s, 20)
        .varchar(u"remark"_s, 500)
        .datetime(u"outdate"_s)
        .varchar(u"defeasance"_s, 4, kEmpty)
        .money(u"cost"_s, kZero);
    s.index(u"entrustoutitem"_s, {u"entrustid"_s});
    // 外加工时间 is the date the turnover report sums outside work by.
    s.view(u"entrustoutitem_st"_s, uR"sql(
SELECT entrustoutitemid, entrustid, itemcode AS "项目代码", itemname AS "项目名称",
       unit AS "单位", spec AS "规格", itemnumber AS "数量", itemprice AS "单价",
       itemssum AS "金额", cost AS "成本", clearingproperty AS "结算性质",
       outdate AS "外加工时间", remark AS "备注", defeasance AS "作废"
FROM entrustoutitem)sql"_s);

    // Other charges; charged at settlement as entered here.
    s.table(u"entrustotherserver"_s)
        .key(u"entrustotherserverid"_s)
        .varchar(u"entrustid"_s)
        .varchar(u"servername"_s)
        .money(u"serverprice"_s, kZero)
        .varchar(u"clearingproperty"_s, 20)
        .varchar(u"remark"_s, 500)
        .varchar(u"defeasance"_s, 4, kEmpty)
        // The step that adds it names no description; this is the alias the line list shows.
        .datetime(u"operatedate"_s)
        .since(33, u"日期"_s);
    s.index(u"entrustotherserver"_s, {u"entrustid"_s});
    s.view(u"entrustotherserver_st"_s, uR"sql(
SELECT entrustotherserverid, entrustid, servername AS "名称", serverprice AS "金额",
       clearingproperty AS "结算性质", operatedate AS "日期", remark AS "备注",
       defeasance AS "作废"
FROM entrustotherserver)sql"_s);
}

// --- dispatch and parts requisition: what settlement charges ----------------------------------

void addDispatch(SchemaDefinition& s)
{
    s.table(u"workcard"_s)
        .key(u"workcardid"_s)
        .varchar(u"workcardcode"_s) // NULL until the sheet is saved
        .varchar(u"entrustid"_s)
        .varchar(u"itemsecondaryid"_s)
        .varchar(u"departmentid"_s)
        .varchar(u"workerid"_s)
        .money(u"itemmoney"_s, kZero)
        .numeric(u"workcardpushmoney"_s, 15, 2, kZero)
        .money(u"workcardmoney"_s, kZero)
        .varchar(u"valuationtype"_s, 20)
        .varchar(u"operateid"_s)
        .datetime(u"operatedate"_s)
        .datetime(u"enddate"_s)
        .varchar(u"defeasance"_s, 4, kEmpty)
        .numeric(u"DiscountItem"_s, 15, 2, kOne)
        .since(29, u"折扣率"_s)
        .money(u"FormerlyItemPrice"_s, kZero)
        .since(29, u"原项目价格"_s)
        .varchar(u"TcConfirm"_s, 4, kEmpty)
        .since(47, u"提成确认"_s);
    s.index(u"workcard"_s, {u"entrustid"_s});
    // A sheet number is shared by the sheet's lines, so it is not unique.
    s.binaryIndex(u"workcard"_s, u"workcardcode"_s);
    s.index(u"workcard"_s, {u"itemsecondaryid"_s});
    s.index(u"workcard"_s, {u"workerid"_s});
    s.index(u"workcard"_s, {u"departmentid"_s});
    s.index(u"workcard"_s, {u"operatedate"_s});

    // A dispatch line takes its item's name, type and code from the catalogue price row.
    s.view(u"workcard_st"_s, uR"sql(
SELECT workcard.workcardid, workcard.entrustid, workcard.itemsecondaryid,
       workcard.workcardcode AS "派工单号", itemsecondary_st."项目名称",
       itemsecondary_st."项目类型", itemsecondary_st."项目代码",
       itemsecondary_st."汽车类型", base.department AS "部门工组",
       worker.workername AS "维修人员", workcard.valuationtype AS "计价方式",
       workcard.FormerlyItemPrice AS "原定额", workcard.DiscountItem AS "折扣率",
       workcard.itemmoney AS "维修金额", workcard.workcardpushmoney AS "提成(%)",
       workcard.workcardmoney AS "派工金额", workcard.TcConfirm AS "提成确认",
       workcard.enddate AS "完工时间", workcard.operatedate AS "操作日期",
       workcard.defeasance AS "作废"
FROM workcard
     LEFT OUTER JOIN itemsecondary_st ON workcard.itemsecondaryid = itemsecondary_st.itemsecondaryid
     LEFT OUTER JOIN base ON workcard.departmentid = base.id
     LEFT OUTER JOIN worker ON workcard.workerid = worker.workerid)sql"_s);

    // Commission report of the work groups.
    s.view(u"gang_st"_s, uR"sql(
SELECT base.department AS "维修工组", worker.workername AS "维修人员",
       itemsecondary_st."项目名称", itemsecondary_st."汽车类型",
       workcard.itemmoney AS "维修金额", workcard.workcardpushmoney AS "提成(%)",
       workcard.workcardmoney AS "派工金额", workcard.TcConfirm AS "确认",
       workcard.valuationtype AS "计价类型", workcard.workcardcode AS "派工单号",
       entrust_st."委托单号", entrust_st."车牌号码", entrust_st."发动机号",
       workcard.operatedate AS "操作日期", workcard.enddate AS "完工时间",
       workcard.defeasance AS "作废", workcard.workcardid
FROM workcard
     LEFT OUTER JOIN entrust_st ON workcard.entrustid = entrust_st.entrustid
     LEFT OUTER JOIN itemsecondary_st ON workcard.itemsecondaryid = itemsecondary_st.itemsecondaryid
     LEFT OUTER JOIN worker ON workcard.workerid = worker.workerid
     LEFT OUTER JOIN base ON workcard.departmentid = base.id)sql"_s);
}

void addRequisition(SchemaDefinition& s)
{
    s.table(u"requisition"_s)
        .key(u"requisitionid"_s)
        .varchar(u"requisitioncode"_s) // NULL until the sheet is saved
        .varchar(u"entrustid"_s)
        .varchar(u"requisitiontype"_s, 10)
        .varchar(u"goodsid"_s)
        .varchar(u"goodsname"_s)
        .varchar(u"goodscode"_s)
        .varchar(u"spec"_s)
        .varchar(u"brand"_s)
        .varchar(u"unit"_s)
        .varchar(u"storage"_s)
        .varchar(u"stockid"_s)
        .numeric(u"salenumber"_s, 15, 2, kZero) // negative for returns
        .retype(58, ColumnType::Numeric, 15, 3) // a stock quantity
        .money(u"saleprice"_s, kZero)
        .money(u"goodssum"_s, kZero)
        .money(u"curcost"_s, kZero)
        .money(u"presellprice"_s, kZero)
        .varchar(u"clearingproperty"_s, 20)
        .varchar(u"workername"_s)
        .varchar(u"operate"_s)
        .datetime(u"operatedate"_s)
        .varchar(u"verify"_s, 4, kEmpty) // '', '√' taken from stock, 'del' put back by a void
        .varchar(u"defeasance"_s, 4, kEmpty)
        .numeric(u"DiscountGoods"_s, 15, 2, kOne)
        .since(29, u"商品折扣"_s)
        .money(u"FormerlyGoodsPrice"_s, kZero)
        .since(29, u"原商品售价"_s)
        .varchar(u"stockreceivesecondaryid"_s, 50, kEmpty)
        .since(57, u"采购单从表ID"_s);
    s.index(u"requisition"_s, {u"entrustid"_s});
    s.binaryIndex(u"requisition"_s, u"requisitioncode"_s); // shared by the sheet's lines
    s.index(u"requisition"_s, {u"goodsid"_s});
    s.index(u"requisition"_s, {u"stockid"_s});
    s.index(u"requisition"_s, {u"stockreceivesecondaryid"_s});
    s.index(u"requisition"_s, {u"operatedate"_s});

    s.view(u"requisition_st"_s, uR"sql(
SELECT requisition.requisitionid, requisition.entrustid,
       requisition.requisitioncode AS "领料单号", requisition.requisitiontype AS "开单类型",
       requisition.goodscode AS "货品编号", requisition.goodsname AS "货品名称",
       requisition.brand AS "品牌", requisition.spec AS "规格", requisition.unit AS "单位",
       requisition.saleprice AS "价格", requisition.salenumber AS "数量",
       requisition.goodssum AS "金额", requisition.curcost AS "当时成本",
       requisition.clearingproperty AS "结算性质", requisition.workername AS "领料人",
       requisition.storage AS "货位", requisition.stockid,
       requisition.operatedate AS "领料日期", entrust_st."委托单号", entrust_st."车牌号码",
       requisition.operate AS "操作员", entrust_st."汽车品牌",
       goods.manufacturer AS "配件生产厂家", requisition.defeasance AS "作废",
       stockreceivesecondary_st."供应商", stockreceivesecondary_st."采购单号"
FROM requisition
     LEFT OUTER JOIN stockreceivesecondary_st
         ON requisition.stockreceivesecondaryid = stockreceivesecondary_st.stockreceivesecondaryid
     LEFT OUTER JOIN goods ON requisition.goodsid = goods.goodsid
     LEFT OUTER JOIN entrust_st ON requisition.entrustid = entrust_st.entrustid)sql"_s);

    // Parts cost per car brand for the brand profitability report: live lines of live orders
    // only, with the repair type so that a brand's cost can be split by type without being
    // counted once per row of the brand.
    s.view(
        u"requisition_tj_st"_s,
        u"SELECT requisition.requisitionid, requisition.entrustid, entrust_st.\"委托单号\", "
        u"entrust_st.\"汽车品牌\", entrust_st.\"维修类型\", requisition.goodsname AS \"货品名称\", "
        u"requisition.curcost AS \"当时成本\", requisition.salenumber AS \"数量\", "
        u"requisition.goodssum AS \"金额\", requisition.operatedate AS \"领料日期\", "
        u"COALESCE(requisition.defeasance, '') AS \"作废\" "
        u"FROM requisition "
        u"INNER JOIN entrust_st ON requisition.entrustid = entrust_st.entrustid "
        u"WHERE COALESCE(requisition.defeasance, '') <> '√' AND COALESCE(entrust_st.\"作废\", '') <> '√'"_s);
}

// --- history of an order and later payment of arrears -------------------------------------------

void addHistoryAndArrears(SchemaDefinition& s)
{
    // One row per order; the four texts join the names of its live dispatch lines, parts with
    // a net issued quantity above zero, outside work and other charges.
    s.view(u"maintainhistory_st"_s, [](const SqlDialect& d) {
        // The %1..%4 slots take the dialect's string aggregate; the rest is fixed text.
        return uR"sql(
SELECT entrust.entrustid, entrust.completestate AS "竣", entrust.accountstate AS "结",
       entrust.clearstate AS "清", entrust.carcode AS "车牌号码", entrust.entrustorder AS "委托单号",
       cararchive.clientname AS "委托方", entrust.sendpeople AS "送修人", entrust.oldmil AS "上次里程",
       entrust.nowmil AS "现在里程", entrust.maintaintype AS "维修类型", entrust.overhauling AS "检修概况",
       (SELECT %1 FROM workcard_st w
        WHERE w.entrustid = entrust.entrustid AND COALESCE(w."作废", '') <> '√') AS "维修项目",
       (SELECT %2 FROM (SELECT r."货品名称" AS name FROM requisition_st r
                        WHERE r.entrustid = entrust.entrustid AND COALESCE(r."作废", '') <> '√'
                        GROUP BY r."货品名称" HAVING SUM(r."数量") > 0) g) AS "维修配件",
       (SELECT %3 FROM entrustoutitem_st o
        WHERE o.entrustid = entrust.entrustid AND COALESCE(o."作废", '') <> '√') AS "外加工",
       (SELECT %4 FROM entrustotherserver_st v
        WHERE v.entrustid = entrust.entrustid AND COALESCE(v."作废", '') <> '√') AS "服务项目",
       entrust.regdate AS "登记日期", entrust.reception AS "接车员", entrust.operate AS "操作员",
       entrust.deal AS "应付", entrust.fact AS "实付", entrust.arrearage AS "欠款",
       entrust.favourable AS "优惠", entrust.gathering AS "收款", entrust.change AS "找零",
       entrust.balancer AS "结算员", entrust.balancedate AS "结算日期", entrust.remark AS "备注",
       entrust.defeasance AS "作废"
FROM entrust LEFT OUTER JOIN cararchive ON entrust.carcode = cararchive.carcode)sql"_s.arg(
            d.stringAggregate(u"w.\"项目名称\""_s, u','), d.stringAggregate(u"g.name"_s, u','),
            d.stringAggregate(u"o.\"项目名称\""_s, u','), d.stringAggregate(u"v.\"名称\""_s, u','));
    });

    // One collected (or paid) line against an order, a sale or a purchase.
    s.table(u"lateclear"_s)
        .key(u"lateclearid"_s)
        .varchar(u"order_"_s)
        .varchar(u"clientname"_s, 100)
        .money(u"deal"_s, kZero)
        .money(u"fact"_s, kZero)
        .varchar(u"remark"_s, 500, kEmpty)
        .varchar(u"clearorder"_s)
        .datetime(u"cleardate"_s);
    s.index(u"lateclear"_s, {u"order_"_s});
    s.binaryIndex(u"lateclear"_s, u"clearorder"_s); // shared by the lines of one collection
    s.index(u"lateclear"_s, {u"cleardate"_s});
}

// --- catalogues: labour items, item groups, outside processing, other charges -----------------

void addLabourCatalogue(SchemaDefinition& s)
{
    // Type tree; type codes are hierarchical prefixes, so they grow with the depth of the tree.
    s.table(u"itemtype"_s)
        .integer(u"no_id"_s)
        .notNull()
        .integer(u"no_parent"_s)
        .varchar(u"typename"_s)
        .varchar(u"typecode"_s, 200);
    s.index(u"itemtype"_s, {u"no_id"_s}, true);
    s.index(u"itemtype"_s, {u"typecode"_s});

    // Names are unique only among items not deleted, so no unique index.
    s.table(u"item"_s)
        .key(u"itemid"_s)
        .varchar(u"itemname"_s)
        .varchar(u"itemcode"_s)
        .varchar(u"mnemonic"_s)
        .varchar(u"itemtypeid"_s, 200)
        .varchar(u"unit"_s)
        .varchar(u"remark"_s, 500)
        .varchar(u"operate"_s)
        .datetime(u"operatedate"_s)
        .varchar(u"defeasance"_s, 4, kEmpty);
    s.index(u"item"_s, {u"itemname"_s});
    // The type tree lists the items of a type and its sub-types: SqlDialect::startsWith on itemtypeid.
    s.binaryIndex(u"item"_s, u"itemtypeid"_s);
    s.view(u"item_st"_s, uR"sql(
SELECT item.itemid, item.itemtypeid, item.itemcode AS "项目编号",
       item.itemname AS "项目名称", item.mnemonic AS "拼音码", itemtype.typename AS "项目类型",
       item.unit AS "单位", item.remark AS "备注", item.operate AS "操作员",
       item.operatedate AS "操作日期", item.defeasance AS "作废"
FROM item LEFT OUTER JOIN itemtype ON item.itemtypeid = itemtype.typecode)sql"_s);

    // The price of an item for one car type (itmeprice is spelled so).
    s.table(u"itemsecondary"_s)
        .key(u"itemsecondaryid"_s)
        .varchar(u"itemid"_s)
        .varchar(u"cartypeid"_s)
        .money(u"hourprice"_s, kZero)
        .numeric(u"manhour"_s, 15, 2, kZero)
        .money(u"itmeprice"_s, kZero)
        .numeric(u"pushmoney"_s, 15, 2, kZero);
    s.index(u"itemsecondary"_s, {u"itemid"_s});
    s.index(u"itemsecondary"_s, {u"cartypeid"_s});
    s.view(u"itemsecondary_st"_s, uR"sql(
SELECT itemsecondary.itemsecondaryid, itemsecondary.itemid, item.itemtypeid,
       itemsecondary.cartypeid, item.itemcode AS "项目代码", item.itemname AS "项目名称",
       itemtype.typename AS "项目类型", cartype.cartype AS "汽车类型",
       itemsecondary.hourprice AS "工时单价", itemsecondary.manhour AS "工时",
       itemsecondary.itmeprice AS "金额计价", itemsecondary.pushmoney AS "派工提成(%)",
       item.unit AS "单位", item.mnemonic AS "拼音码", item.defeasance AS "作废"
FROM itemsecondary
     LEFT OUTER JOIN item ON itemsecondary.itemid = item.itemid
     LEFT OUTER JOIN itemtype ON item.itemtypeid = itemtype.typecode
     LEFT OUTER JOIN cartype ON itemsecondary.cartypeid = cartype.cartypeid)sql"_s);

    // Item groups: a named package of labour lines priced when they were added.
    s.table(u"itemgroupfather"_s).identity(u"id"_s).varchar(u"itemgroupfather"_s);
    s.index(u"itemgroupfather"_s, {u"itemgroupfather"_s}, true);
    s.view(u"itemgroupfather_st"_s, u"SELECT id, itemgroupfather AS \"组合名称\" FROM itemgroupfather"_s);

    s.table(u"itemgroupsecondary"_s)
        .identity(u"id"_s)
        .integer(u"itemgroupfatherid"_s)
        .varchar(u"itemsecondaryid"_s)
        .varchar(u"itemname"_s)
        .numeric(u"itemnumber"_s, 15, 2, kZero)
        .money(u"itemprice"_s, kZero)
        .money(u"itemmoney"_s, kZero)
        .varchar(u"pricingtype"_s, 20)
        .varchar(u"clearingproperty"_s, 20);
    s.index(u"itemgroupsecondary"_s, {u"itemgroupfatherid"_s});
    s.view(u"itemgroupsecondary_st"_s, uR"sql(
SELECT itemgroupsecondary.id, itemgroupsecondary.itemgroupfatherid,
       itemgroupsecondary.itemsecondaryid, itemgroupfather.itemgroupfather AS "组合项目名称",
       itemgroupsecondary.itemname AS "项目名称", itemgroupsecondary.itemnumber AS "数量",
       itemgroupsecondary.itemprice AS "价格", itemgroupsecondary.itemmoney AS "金额",
       itemgroupsecondary.pricingtype AS "计价方式", itemgroupsecondary.clearingproperty
FROM itemgroupsecondary
     LEFT OUTER JOIN itemgroupfather ON itemgroupsecondary.itemgroupfatherid = itemgroupfather.id)sql"_s);
}

void addOtherCatalogues(SchemaDefinition& s)
{
    // Outside-processing items; deleted physically, so the name can be unique outright.
    s.table(u"outitem"_s)
        .key(u"outitemid"_s)
        .varchar(u"outname"_s)
        .varchar(u"outcode"_s)
        .varchar(u"spec"_s)
        .varchar(u"unit"_s)
        .money(u"price"_s, kZero)
        .varchar(u"remark"_s, 500)
        .varchar(u"mnemonic"_s)
        .varchar(u"operate"_s)
        .datetime(u"operatedate"_s);
    s.index(u"outitem"_s, {u"outname"_s}, true);
    s.view(u"outitem_st"_s, uR"sql(
SELECT outitemid, outcode AS "项目代码", outname AS "项目名称", unit AS "单位",
       spec AS "规格", price AS "单价", remark AS "备注", mnemonic AS "拼音码",
       operate AS "操作员", operatedate AS "操作日期"
FROM outitem)sql"_s);

    // Other charges; deleted physically as well.
    s.table(u"otherserver"_s)
        .key(u"otherserverid"_s)
        .varchar(u"servername"_s)
        .money(u"serverprice"_s, kZero)
        .varchar(u"remark"_s, 500)
        .varchar(u"operate"_s)
        .datetime(u"operatedate"_s)
        .varchar(u"py"_s, 50, kEmpty)
        .since(59, u"拼音码"_s); // initials of the name, for the search
    s.index(u"otherserver"_s, {u"servername"_s}, true);
    s.view(u"otherserver_st"_s, uR"sql(
SELECT otherserverid, servername AS "名称", serverprice AS "金额", remark AS "备注",
       py AS "拼音码", operate AS "操作员", operatedate AS "操作日期"
FROM otherserver)sql"_s);
}

} // namespace

void addRepairSchema(SchemaDefinition& s)
{
    addWorkOrder(s);
    addEstimateLines(s);
    addDispatch(s);
    addRequisition(s);
    addHistoryAndArrears(s);
    addLabourCatalogue(s);
    addOtherCatalogues(s);
}

} // namespace cl
