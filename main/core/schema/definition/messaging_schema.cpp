#include "main/core/schema/definition/schema_parts.h"

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// The day a reminder starts to be due: its date less the days of advance notice.
QString firstReminderDay(const SqlDialect& d)
{
    if (d.backend() == Backend::Sqlite)
        return u"date(remind.reminddate, (-COALESCE(remind.InAdvance, 0)) || ' days')"_s;
    return u"CAST(remind.reminddate AS DATE) - COALESCE(remind.InAdvance, 0)"_s;
}

} // namespace

void addMessagingSchema(SchemaDefinition& s)
{
    // SMS outbox, one row per recipient. The relay sends the queued (state 0) rows of a batch
    // and reports outcomes by row number, so the number is assigned by the database.
    s.table(u"sms_sendhistory"_s)
        .identity(u"id"_s)
        .varchar(u"sms_id"_s)
        .varchar(u"sendname"_s)
        .varchar(u"sendtel"_s)
        .varchar(u"sendtext"_s, 1000)
        .integer(u"state"_s, u"0"_s)
        .varchar(u"remarks"_s, 500)
        .datetime(u"senddate"_s)
        .varchar(u"defeasance"_s, 4, u"''"_s)
        .datetime(u"sendtiming"_s)
        .since(39, u"定时发送时间"_s);
    s.index(u"sms_sendhistory"_s, {u"sms_id"_s});
    s.index(u"sms_sendhistory"_s, {u"state"_s});
    s.view(
        u"sms_sendhistory_st"_s,
        u"SELECT sms_sendhistory.id, sms_sendhistory.senddate AS \"发送日期\", "
        u"sms_sendhistory.sendname AS \"接收人\", sms_sendhistory.sendtel AS \"接收号码\", "
        u"CASE WHEN sms_sendhistory.state = 0 THEN '已提交' WHEN sms_sendhistory.state = 1 THEN '发送成功' "
        u"ELSE '发送失败' END AS \"状态\", "
        u"sms_sendhistory.sendtext AS \"发送内容\", sms_sendhistory.remarks AS \"备注\", "
        u"sms_sendhistory.defeasance AS \"作废\" FROM sms_sendhistory"_s);

    // Internal messages between operators; each operator's box lists what he sent or received.
    s.table(u"message"_s)
        .identity(u"id"_s)
        .varchar(u"receiver"_s)
        .varchar(u"sender"_s)
        .varchar(u"msg"_s, 1000)
        .datetime(u"senddate"_s)
        .varchar(u"isread"_s, 10, u"'未读'"_s)
        .datetime(u"readdate"_s);
    s.index(u"message"_s, {u"receiver"_s});
    s.index(u"message"_s, {u"sender"_s});

    // Dated follow-ups about a customer or vehicle. A new reminder is armed ('√') with three
    // days' notice unless the editor says otherwise.
    s.table(u"remind"_s)
        .identity(u"id"_s)
        .varchar(u"carcode"_s, 50, u"''"_s)
        .varchar(u"clientname"_s, 50, u"''"_s)
        .varchar(u"cellphone"_s, 50, u"''"_s)
        .datetime(u"reminddate"_s)
        .integer(u"InAdvance"_s, u"3"_s)
        .varchar(u"remind"_s, 1000, u"''"_s)
        .varchar(u"needremindflag"_s, 4, u"'√'"_s)
        .varchar(u"RemindFlag"_s, 4, u"''"_s)
        .varchar(u"ProcessingResult"_s, 1000, u"''"_s)
        .varchar(u"ProcessingOperate"_s)
        .datetime(u"ProcessingTime"_s)
        .varchar(u"operate"_s)
        .datetime(u"operatedate"_s)
        .varchar(u"defeasance"_s, 4, u"''"_s);
    s.index(u"remind"_s, {u"reminddate"_s});
    s.index(u"remind"_s, {u"carcode"_s});
    // "开始提醒日期" lets the pop-up after login ask for due reminders without date arithmetic
    // of its own, which differs between the backends.
    s.view(u"remind_st"_s, [](const SqlDialect& d) {
        return u"SELECT remind.id, remind.reminddate AS \"提醒日期\", remind.needremindflag AS \"需提醒\", "
               u"remind.InAdvance AS \"提前提醒天数\", remind.RemindFlag AS \"处理结束\", "
               u"remind.carcode AS \"车牌号码\", remind.clientname AS \"客户名称\", remind.cellphone AS "
               u"\"手机\", "
               u"remind.remind AS \"提醒事件\", remind.ProcessingResult AS \"处理结果\", "
               u"remind.ProcessingOperate AS \"处理人\", remind.ProcessingTime AS \"处理时间\", "
               u"remind.operate AS \"操作员\", remind.operatedate AS \"操作日期\", "_s +
               firstReminderDay(d) + u" AS \"开始提醒日期\", remind.defeasance AS \"作废\" FROM remind"_s;
    });
}

} // namespace cl
