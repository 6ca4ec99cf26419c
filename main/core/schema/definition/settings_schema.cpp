#include "main/core/schema/definition/schema_parts.h"

using namespace Qt::StringLiterals;

namespace cl {

void addSettingsSchema(SchemaDefinition& s)
{
    // Generic lookups. A row holds one value in exactly one kind's column; the lookup editor
    // inserts the key and that one column, so the others default to '' and every list reads
    // "where <kind> <> ''" (an inequality: no index helps it).
    TableBuilder base = s.table(u"base"_s);
    base.key(u"id"_s);
    for (const QString& kind :
         {u"area"_s, u"unit"_s, u"brand"_s, u"manufacturer"_s, u"storage"_s, u"invoicetype"_s, u"carcolor"_s,
          u"carbrand"_s, u"maintaintype"_s, u"insurancecompany"_s, u"department"_s, u"w_position"_s})
        base.varchar(kind, 50, u"''"_s);
    s.view(u"carbrand_st"_s,
           u"SELECT base.id, base.carbrand AS \"汽车品牌\" FROM base WHERE base.carbrand <> ''"_s);

    // Vehicle types; repair-item prices are kept per type.
    s.table(u"cartype"_s).key(u"cartypeid"_s).varchar(u"cartype"_s);
    s.index(u"cartype"_s, {u"cartype"_s}); // a new type is checked for an existing name
    s.view(u"cartype_st"_s, u"SELECT cartype.cartypeid, cartype.cartype AS \"汽车类型\" FROM cartype"_s);

    // Emptied with the other basic data by the database initialisation, which names it beside
    // the lookups; departments themselves are the `department` kind of `base`.
    s.table(u"department"_s).key(u"departmentid"_s).varchar(u"department"_s, 50, u"''"_s);

    // The shop's settings: the single row defaultvalueid = 1, written explicitly (hence a
    // plain integer kept unique, not a database-assigned key). Bits read back as True/False.
    s.table(u"defaultvalue"_s)
        .integer(u"defaultvalueid"_s)
        .notNull()
        .varchar(u"carprefix"_s, 50, u"''"_s)
        .bit(u"salepricechangeflg"_s)
        .bit(u"externalgoodsflag"_s)
        .bit(u"zerostockflag"_s)
        .varchar(u"SmsID"_s, 50, u"''"_s)
        .varchar(u"SmsAccount"_s, 50, u"''"_s)
        .varchar(u"SmsPwd"_s, 50, u"''"_s) // the gateway expects the password as entered
        .varchar(u"s_companyname"_s, 50, u"''"_s)
        .bit(u"SmsCon"_s)
        .bit(u"startremindflag"_s)
        .since(24, u"程序启动时如有提醒弹出窗口"_s)
        .bit(u"StartStockAlarmFlag"_s)
        .since(26, u"程序启动时充许库存预警窗口弹出"_s)
        .bit(u"CardGradeAutoUpdate"_s)
        .since(29, u"会员等级自动升级"_s)
        .integer(u"IntegralMoney"_s, u"0"_s)
        .since(29, u"多少元积一分"_s)
        .bit(u"BalancePwd"_s, u"1"_s)
        .since(29, u"结算时是否需要输密码"_s)
        .bit(u"MustTackCard"_s, u"1"_s)
        .since(29, u"必须带卡消费"_s)
        .bit(u"NoCardChangeInformation"_s)
        .since(30, u"无卡时变更信息"_s)
        .bit(u"ZeroStockHidden"_s)
        .since(31, u"0库存隐藏"_s)
        .bit(u"CompletionReminds"_s)
        .since(35, u"开委托单时同一车辆有历史委托单没竣工则提醒"_s)
        .integer(u"VersionNumber"_s, u"0"_s)
        .since(47, u"版本号"_s)
        .bit(u"CertificatePrinted"_s)
        .since(48, u"欠款车辆允许打印合格证"_s)
        .money(u"washingmoney"_s, u"0"_s)
        .since(53, u"单次充值金额"_s)
        .integer(u"washingnumber"_s, u"0"_s)
        .since(53, u"洗车次数"_s)
        .integer(u"PeriodOfValidity"_s, u"0"_s)
        .since(53, u"有效天数"_s)
        .bit(u"washingnumberPeriodClear"_s)
        .since(53, u"洗车过期次数在下次充值时清零"_s)
        .varchar(u"Ledstr_F"_s, 50, u"''"_s)
        .since(54, u"LED屏显示前缀"_s)
        .varchar(u"Ledstr_B"_s, 50, u"''"_s)
        .since(54, u"LED屏显示后缀"_s)
        .bit(u"showLED"_s)
        .since(54, u"洗车信息是否显示到LED屏"_s)
        .bigint(u"SwitchCarcId"_s, u"0"_s) // the switch card's chip serial number, in decimal
        .since(54, u"开关卡号"_s)
        .integer(u"WashingTime"_s, u"0"_s)
        .since(55, u"洗车刷卡有效时间"_s)
        .integer(u"WashingSate"_s, u"0"_s)
        .since(55, u"洗车位数量"_s);
    s.index(u"defaultvalue"_s, {u"defaultvalueid"_s}, true);

    // Company details printed on forms: one row. The company name is not kept here.
    s.table(u"company"_s)
        .key(u"companyid"_s)
        .varchar(u"address"_s, 200)
        .varchar(u"tel"_s)
        .varchar(u"netaddress"_s, 100)
        .varchar(u"email"_s, 100)
        .varchar(u"remark"_s, 500)
        .varchar(u"fax"_s)
        .varchar(u"openbank"_s, 50, u"''"_s)
        .since(56, u"开户行"_s)
        .varchar(u"accountnumber"_s, 50, u"''"_s)
        .since(56, u"银行账号"_s);

    // Scratch rows of the period repair report: label and figure, refilled on every run.
    s.table(u"temp"_s).varchar(u"field1"_s).numeric(u"field2"_s);

    // One row per settled work order with its vehicle's brand, for the brand profitability
    // report (figures are realised at settlement; orders without a brand group under '').
    s.view(u"carbrand_tj_st"_s,
           u"SELECT entrust_st.entrustid, COALESCE(entrust_st.\"汽车品牌\", '') AS \"汽车品牌\", "
           u"entrust_st.\"维修类型\", entrust_st.\"应付\", entrust_st.\"实付\", entrust_st.\"欠款\", "
           u"entrust_st.\"优惠\", entrust_st.\"结算日期\", entrust_st.\"作废\" "
           u"FROM entrust_st WHERE entrust_st.\"结\" = '√'"_s);

    // Receipts per settled, live work order: every cash journal row whose document number is
    // the order's; an order without receipts still gives one row with empty amounts.
    s.view(u"receivable_st"_s,
           u"SELECT CashWater_st.\"日期\", CashWater_st.\"流水类型\", CashWater_st.\"金额\", "
           u"entrust_st.\"结\", entrust_st.\"车牌号码\", entrust_st.\"作废\" "
           u"FROM CashWater_st RIGHT OUTER JOIN entrust_st ON CashWater_st.\"流水单号\" = "
           u"entrust_st.\"委托单号\" "
           u"WHERE entrust_st.\"结\" = '√' AND entrust_st.\"作废\" <> '√' "
           u"ORDER BY entrust_st.\"委托单号\", CashWater_st.\"日期\""_s);
}

} // namespace cl
