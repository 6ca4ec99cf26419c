#include "main/core/schema/definition/schema_parts.h"

using namespace Qt::StringLiterals;

namespace cl {

namespace {

void addClients(SchemaDefinition& s)
{
    // Customers. Names are unique among live rows only: a voided customer's name may be used again.
    s.table(u"client"_s)
        .key(u"clientid"_s)
        .varchar(u"clientname"_s)
        .varchar(u"sex"_s, 4)
        .varchar(u"idcard"_s)
        .datetime(u"birthday"_s)
        .varchar(u"carcode"_s)
        .varchar(u"carbrand"_s)
        .varchar(u"tel"_s)
        .varchar(u"cellphone"_s)
        .varchar(u"address"_s, 200)
        .varchar(u"postcode"_s)
        .varchar(u"email"_s, 100)
        .varchar(u"openbank"_s)
        .varchar(u"accountnumber"_s)
        .varchar(u"nip"_s)
        .varchar(u"sendpeople"_s) // copied onto work orders as the person bringing the vehicle
        .varchar(u"remark"_s, 500)
        .blob(u"photo"_s)
        .bit(u"chk"_s) // ticked only in memory by the address-book export
        .varchar(u"operate"_s)
        .datetime(u"operatedate"_s)
        .varchar(u"defeasance"_s, 4, u"''"_s)
        .varchar(u"py"_s, 50, u"''"_s) // pinyin initials of the name, for searching by them
        .since(60, u"拼音码"_s);
    s.index(u"client"_s, {u"clientname"_s});
    // Two workstations checking the same new name at once cannot both save it.
    s.uniqueAmongLive(u"client"_s, u"clientname"_s);
    // The in-memory tick `chk` stays out of the view: it is never saved.
    s.view(
        u"client_st"_s,
        u"SELECT client.clientid, client.clientname AS \"客户名称\", client.sex AS \"性别\", "
        u"client.idcard AS \"证件号\", client.birthday AS \"生日\", client.carcode AS \"车牌号码\", "
        u"client.carbrand AS \"汽车品牌\", client.tel AS \"电话\", client.cellphone AS \"手机\", "
        u"client.address AS \"地址\", client.postcode AS \"邮编\", client.email AS \"电子邮件\", "
        u"client.openbank AS \"开户行\", client.accountnumber AS \"银行账号\", client.nip AS \"税号\", "
        u"client.sendpeople AS \"送修人\", client.remark AS \"备注\", client.photo AS \"照片\", "
        u"client.operate AS \"操作员\", client.operatedate AS \"操作日期\", client.defeasance AS \"作废\", "
        u"client.py AS \"拼音码\" FROM client"_s);

    // Vehicles; the owner is named by the customer's name. A registration number is unique
    // over all rows, voided ones included (a voided vehicle is restored, never re-entered).
    s.table(u"cararchive"_s)
        .key(u"cararchiveid"_s)
        .varchar(u"carcode"_s)
        .varchar(u"clientname"_s)
        .varchar(u"carbrand"_s)
        .varchar(u"cartype"_s)
        .varchar(u"carcolor"_s)
        .varchar(u"insurancecompany"_s)
        .varchar(u"insuranceorder"_s)
        .datetime(u"buycardate"_s)
        .varchar(u"enginecode"_s)
        .varchar(u"gearboxcode"_s)
        .varchar(u"chassiscode"_s)
        .numeric(u"oldmil"_s, 15, 2, u"0"_s)
        .numeric(u"nowmil"_s, 15, 2, u"0"_s)
        .varchar(u"operate"_s)
        .datetime(u"operatedate"_s)
        .varchar(u"defeasance"_s, 4, u"''"_s)
        .varchar(u"SSCompany"_s, 50, u"''"_s)
        .since(42, u"所属公司"_s)
        .varchar(u"FilesNumber"_s, 50, u"''"_s)
        .since(43, u"档案号"_s)
        .datetime(u"KeepDate"_s)
        .since(44, u"保养日期"_s)
        .varchar(u"py"_s, 50, u"''"_s) // pinyin initials of the owner's name
        .since(60, u"拼音码"_s);
    s.index(u"cararchive"_s, {u"carcode"_s}, true);
    s.index(u"cararchive"_s, {u"clientname"_s});
    // Phones come from the live customer of that name: a voided customer may share the name
    // with a live one, and joining both would list the vehicle twice.
    s.view(u"cararchive_st"_s,
           u"SELECT cararchive.cararchiveid, cararchive.carcode AS \"车牌号码\", "
           u"cararchive.FilesNumber AS \"档案号\", cararchive.clientname AS \"客户名称\", "
           u"cararchive.carcolor AS \"汽车颜色\", cararchive.cartype AS \"汽车类型\", "
           u"cararchive.carbrand AS \"汽车品牌\", cararchive.insurancecompany AS \"保险公司\", "
           u"cararchive.insuranceorder AS \"保险单号\", cararchive.buycardate AS \"购车日期\", "
           u"cararchive.KeepDate AS \"保养日期\", cararchive.oldmil AS \"上次里程\", "
           u"cararchive.nowmil AS \"本次里程\", client.tel AS \"电话\", client.cellphone AS \"手机\", "
           u"cararchive.operatedate AS \"登记日期\", cararchive.defeasance AS \"作废\", "
           u"cararchive.py AS \"拼音码\" FROM cararchive LEFT OUTER JOIN client "
           u"ON cararchive.clientname = client.clientname AND COALESCE(client.defeasance, '') <> '√'"_s);
}

void addMemberCards(SchemaDefinition& s)
{
    // Member grades: discounts applied at settlement, written on the chip.
    s.table(u"CardGrade"_s, 29)
        .key(u"CardGradeId"_s)
        .varchar(u"GradeName"_s, 20, u"''"_s)
        .floating(u"DiscountItem"_s, u"1"_s)
        .floating(u"DiscountGoods"_s, u"1"_s)
        .floating(u"IntegralLow"_s, u"0"_s)
        .floating(u"IntegralHigh"_s, u"0"_s)
        .varchar(u"operate"_s, 20)
        .datetime(u"operatedate"_s)
        .varchar(u"defeasance"_s, 4, u"''"_s)
        .integer(u"GradeCode"_s, u"0"_s);
    s.view(u"CardGrade_St"_s,
           u"SELECT CardGrade.CardGradeId, CardGrade.GradeCode AS \"等级编号\", CardGrade.GradeName AS "
           u"\"等级名称\", "
           u"CardGrade.DiscountItem AS \"服务项目折扣率\", CardGrade.DiscountGoods AS \"商品销售折扣率\", "
           u"CardGrade.IntegralLow AS \"积分区间(低)\", CardGrade.IntegralHigh AS \"积分区间(高)\", "
           u"CardGrade.defeasance AS \"作废\" FROM CardGrade"_s);

    // Card accounts. The account number is the key; declared NOT NULL with a unique index
    // because the schema's keys are texts and this one is a 14-digit number.
    s.table(u"ClubCard"_s, 29)
        .bigint(u"Account"_s)
        .notNull()
        .varchar(u"OriginalCardID"_s, 50, u"''"_s)
        .varchar(u"CardNo"_s, 50, u"''"_s)
        .varchar(u"cararchiveid"_s, 50, u"''"_s)
        .varchar(u"CardGradeID"_s, 50, u"''"_s)
        .varchar(u"CardType"_s, 50, u"''"_s)
        .datetime(u"OpenDate"_s)
        .datetime(u"EndDate"_s)
        .varchar(u"ClientID"_s, 50, u"''"_s)
        .money(u"OpenCardMoney"_s, u"0"_s)
        .floating(u"Integral"_s, u"0"_s)
        .varchar(u"pwd"_s, 200, u"''"_s)
        .money(u"balance"_s, u"0"_s)
        .money(u"TotalConsumption"_s, u"0"_s)
        .integer(u"ConsumptionNumber"_s, u"0"_s)
        .money(u"Foregift"_s, u"0"_s)
        .money(u"AmountFull"_s, u"0"_s)
        .money(u"GivingFull"_s, u"0"_s)
        .integer(u"State"_s, u"0"_s)
        .bit(u"LimitConsumptionItem"_s)
        .varchar(u"remark"_s, 1000, u"''"_s)
        .varchar(u"operate"_s, 50, u"''"_s)
        .varchar(u"defeasance"_s, 10, u"''"_s)
        .datetime(u"operatedate"_s)
        .varchar(u"OpenCardOrder"_s, 50, u"''"_s)
        .bit(u"EndDateCheck"_s)
        .varchar(u"ClubCardOrder"_s, 50, u"''"_s)
        .integer(u"WashingNumber"_s, u"0"_s)
        .since(52, u"洗车次数"_s)
        .datetime(u"WashingPeriodOfValidity"_s)
        .since(52, u"洗车有效期"_s);
    s.index(u"ClubCard"_s, {u"Account"_s}, true);
    s.index(u"ClubCard"_s, {u"CardNo"_s});
    s.index(u"ClubCard"_s, {u"cararchiveid"_s});
    s.index(u"ClubCard"_s, {u"CardGradeID"_s});
    // The issue number is drawn by the daily document number. ClubCardOrder is reserved and
    // stays '' on every card, so it must not be unique.
    s.binaryIndex(u"ClubCard"_s, u"OpenCardOrder"_s, true);
    s.view(u"ClubCard_St"_s,
           u"SELECT ClubCard.Account AS \"帐号\", ClubCard.CardNo AS \"卡号\", cararchive.carcode AS "
           u"\"车牌号\", "
           u"cararchive.clientname AS \"客户名称\", CardGrade.GradeName AS \"会员等级\", "
           u"ClubCard.CardType AS \"卡类型\", ClubCard.balance AS \"余额\", ClubCard.Integral AS \"积分\", "
           u"CardGrade.DiscountItem AS \"项目折扣\", CardGrade.DiscountGoods AS \"商品折扣\", "
           u"ClubCard.WashingNumber AS \"洗车次数\", ClubCard.WashingPeriodOfValidity AS \"洗车有效期\", "
           u"CASE WHEN ClubCard.LimitConsumptionItem = 1 THEN '√' ELSE '' END AS \"项目消费限定\", "
           u"ClubCard.OpenDate AS \"开户日期\", "
           u"CASE WHEN ClubCard.EndDateCheck = 1 THEN '√' ELSE '' END AS \"有效期限\", "
           u"ClubCard.EndDate AS \"有效期到\", ClubCard.Foregift AS \"押金\", "
           u"CASE ClubCard.State WHEN 0 THEN '可用' WHEN 1 THEN '挂失' WHEN 2 THEN '撤户' WHEN 3 THEN '停用' "
           u"END "
           u"AS \"状态\", "
           u"ClubCard.operate AS \"办卡人\", ClubCard.operatedate AS \"办卡日期\", "
           u"ClubCard.OpenCardOrder AS \"开户单号\" "
           u"FROM ClubCard LEFT OUTER JOIN CardGrade ON ClubCard.CardGradeID = CardGrade.CardGradeId "
           u"LEFT OUTER JOIN cararchive ON ClubCard.cararchiveid = cararchive.cararchiveid"_s);

    // Top-ups. `defeasance` is a one-character column as the step that created it made it.
    s.table(u"CardSave"_s, 29)
        .key(u"cardsaveid"_s)
        .varchar(u"saveorder"_s, 50, u"''"_s)
        .varchar(u"account"_s, 50, u"''"_s)
        .money(u"originalmoney"_s, u"0"_s)
        .money(u"savemoney"_s, u"0"_s)
        .money(u"givemoney"_s, u"0"_s)
        .money(u"balance"_s, u"0"_s)
        .varchar(u"defeasance"_s, 1, u"''"_s)
        .datetime(u"operatedate"_s)
        .varchar(u"operate"_s, 50, u"''"_s);
    s.binaryIndex(u"CardSave"_s, u"saveorder"_s, true);
    s.index(u"CardSave"_s, {u"account"_s});
    // The account is kept as text here and as a number on the card: compare as text, so a
    // malformed text never breaks the query.
    s.view(u"CardSave_st"_s,
           u"SELECT CardSave.cardsaveid, CardSave.saveorder AS \"单号\", ClubCard_St.\"卡号\", "
           u"CardSave.originalmoney AS \"原余额\", CardSave.savemoney AS \"充值额\", "
           u"CardSave.givemoney AS \"赠送额\", CardSave.balance AS \"现余额\", ClubCard_St.\"客户名称\", "
           u"ClubCard_St.\"车牌号\", CardSave.account AS \"帐号\", CardSave.operatedate AS \"充值日期\", "
           u"CardSave.operate AS \"操作员\" "
           u"FROM CardSave LEFT OUTER JOIN ClubCard_St "
           u"ON CardSave.account = CAST(ClubCard_St.\"帐号\" AS VARCHAR(50))"_s);

    // Closed accounts: what was handed back.
    s.table(u"Repeal"_s, 29)
        .key(u"RepealId"_s)
        .varchar(u"RepealOrder"_s, 50, u"''"_s)
        .varchar(u"account"_s, 50, u"''"_s)
        .varchar(u"cardNo"_s, 50, u"''"_s)
        .money(u"Foregift"_s, u"0"_s)
        .money(u"balance"_s, u"0"_s)
        .money(u"ReturnForegift"_s, u"0"_s)
        .money(u"ReturnBalance"_s, u"0"_s)
        .datetime(u"operatedate"_s)
        .varchar(u"operate"_s, 50, u"''"_s);
    s.binaryIndex(u"Repeal"_s, u"RepealOrder"_s, true);
    s.index(u"Repeal"_s, {u"account"_s});
}

void addCashJournal(SchemaDefinition& s)
{
    // Every movement of money; found by business date and by the causing document's number.
    s.table(u"CashWater"_s, 29)
        .key(u"CashWaterid"_s)
        .integer(u"WaterType"_s, u"0"_s)
        .varchar(u"OriginalOrder"_s, 50, u"''"_s)
        .money(u"Cash"_s, u"0"_s)
        .datetime(u"WaterDate"_s)
        .datetime(u"operatedate"_s)
        .varchar(u"operate"_s, 50, u"''"_s)
        .varchar(u"remark"_s, 500, u"''"_s)
        .integer(u"SettlementWay"_s, u"0"_s)
        .varchar(u"defeasance"_s, 4, u"''"_s);
    s.index(u"CashWater"_s, {u"WaterDate"_s});
    s.index(u"CashWater"_s, {u"OriginalOrder"_s});
    s.view(u"CashWater_st"_s,
           u"SELECT CashWater.CashWaterid, "
           u"CASE WHEN CashWater.WaterType = 0 THEN '充值' WHEN CashWater.WaterType = 1 THEN '维修结算' "
           u"WHEN CashWater.WaterType = 2 THEN '采购结算' WHEN CashWater.WaterType = 3 THEN '零售批发' "
           u"WHEN CashWater.WaterType = 4 THEN '押金' WHEN CashWater.WaterType = 5 THEN '其它' "
           u"WHEN CashWater.WaterType = 6 THEN '开户' WHEN CashWater.WaterType = 7 THEN '日常账本' END "
           u"AS \"流水类型\", "
           u"CashWater.Cash AS \"金额\", CashWater.OriginalOrder AS \"流水单号\", "
           u"CASE WHEN CashWater.SettlementWay = 0 THEN '现金' WHEN CashWater.SettlementWay = 1 THEN "
           u"'银行卡' END "
           u"AS \"结算方式\", "
           u"CashWater.WaterDate AS \"日期\", CashWater.operate AS \"操作员\", CashWater.remark AS \"备注\", "
           u"CashWater.defeasance AS \"作废\" FROM CashWater"_s);

    // Everyday income (positive) and expenses (negative); each entry also lands in the journal.
    s.table(u"AccountBook"_s, 37)
        .key(u"AccountBookID"_s)
        .varchar(u"AccountBookOrder"_s, 50, u"''"_s)
        .varchar(u"AccountType"_s, 10, u"''"_s)
        .floating(u"AccountMoney"_s, u"0"_s)
        .datetime(u"operatedate"_s)
        .varchar(u"operate"_s, 50, u"''"_s)
        .varchar(u"defeasance"_s, 4, u"''"_s)
        .varchar(u"remark"_s, 1000, u"''"_s)
        .datetime(u"HappenDate"_s);
    s.binaryIndex(u"AccountBook"_s, u"AccountBookOrder"_s, true);
    s.index(u"AccountBook"_s, {u"HappenDate"_s});
    s.view(
        u"AccountBook_st"_s,
        u"SELECT AccountBook.AccountBookOrder AS \"单号\", AccountBook.AccountType AS \"类型\", "
        u"AccountBook.AccountMoney AS \"金额\", AccountBook.remark AS \"事由\", "
        u"AccountBook.operatedate AS \"操作时间\", AccountBook.operate AS \"操作员\", "
        u"AccountBook.defeasance AS \"作废\", AccountBook.AccountBookID, AccountBook.HappenDate AS \"日期\" "
        u"FROM AccountBook"_s);
}

void addCarWash(SchemaDefinition& s)
{
    // Wash top-ups sold at the card desk.
    s.table(u"Washingsave"_s, 53)
        .key(u"Washingsaveid"_s)
        .varchar(u"WashingsaveOrder"_s, 50, u"''"_s)
        .varchar(u"account"_s, 50, u"''"_s)
        .money(u"OriginalBalance"_s, u"0"_s)
        .integer(u"originalNumber"_s, u"0"_s)
        .datetime(u"originalPeriodOfValidity"_s)
        .integer(u"saveNumber"_s, u"0"_s)
        .money(u"balance"_s, u"0"_s)
        .varchar(u"defeasance"_s, 2, u"''"_s)
        .datetime(u"operatedate"_s)
        .varchar(u"operate"_s, 12, u"''"_s)
        .integer(u"PeriodOfValidityNumber"_s, u"0"_s);
    s.binaryIndex(u"Washingsave"_s, u"WashingsaveOrder"_s, true);
    s.index(u"Washingsave"_s, {u"account"_s});

    // Wash consumptions; the live ones waiting or being washed form the queue, in the order
    // the cards were presented.
    s.table(u"Metering"_s, 54)
        .key(u"id"_s)
        .varchar(u"meteringOrder"_s, 50, u"''"_s)
        .varchar(u"cardcode"_s, 50, u"''"_s)
        .integer(u"originalNumber"_s, u"0"_s)
        .integer(u"consumptionNumber"_s, u"0"_s)
        .integer(u"CurrentNumber"_s, u"0"_s)
        .datetime(u"consumptionDate"_s)
        .varchar(u"defeasance"_s, 2, u"''"_s)
        .integer(u"state"_s, u"0"_s)
        .datetime(u"swipingcardDateTime"_s)
        .bigint(u"Account"_s, u"0"_s)
        .integer(u"washingType"_s, u"0"_s);
    s.binaryIndex(u"Metering"_s, u"meteringOrder"_s, true);
    s.index(u"Metering"_s, {u"swipingcardDateTime"_s});
    s.index(u"Metering"_s, {u"consumptionDate"_s});
    s.index(u"Metering"_s, {u"Account"_s});
}

} // namespace

void addMembersSchema(SchemaDefinition& s)
{
    addClients(s);
    addMemberCards(s);
    addCashJournal(s);
    addCarWash(s);
}

} // namespace cl
