/*
 * Renders each sample report template with one shared set of variables and one row set, exports it
 * to PDF, and checks the page text. reportData supplies the variables every report gets.
 * detailListCases and documentListCases give each template its columns, rows, expected header
 * texts and any extra master-row variables, and the first test runs all 33 of them. Further tests
 * cover an empty search text and a 300-row report spread over several pages. The last test checks
 * the brand grid's column order and alignment, using word positions read through pdftotext -bbox
 * by placedWords and wordOf.
 */
#include "main/core/printing/report_renderer.h"
#include "tests/core/printing/report_fixture.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace cl {
namespace {

using test::pdfPages;
using test::samplesDir;
using test::sampleTemplate;
using test::squeezed;

// The variables every report window hands over: the period and, in the detail lists, the
// search field and text.
ReportData reportData(const QStringList& columns, const QList<QStringList>& rows)
{
    // The data starts with the shared variables, and the rows go into row set 1. A test can still
    // override any variable afterwards with setVariable, as the empty-search test does with zhi.
    ReportData data;
    data.setVariable(u"companyname"_s, u"澄岚汽车维修有限公司"_s);
    data.setVariable(u"begindate"_s, u"2024-03-01"_s);
    data.setVariable(u"enddate"_s, u"2024-03-31"_s);
    // tj and zhi together produce the condition line in kCondition. Clearing zhi removes that
    // whole line, as TheSearchConditionIsLeftOutWithoutASearchText checks.
    data.setVariable(u"tj"_s, u"货品名称"_s);
    data.setVariable(u"zhi"_s, u"机油"_s);
    // Row set 1 is the only table filled here, so every template under test must read its rows
    // from that slot.
    data.setRowSet(1, {columns, rows});
    return data;
}

// These are the header lines the templates are expected to build from begindate/enddate and from
// tj/zhi. Tests pass them through squeezed before searching, so their spacing does not have to
// match the PDF.
const QString kPeriod = u"日期：2024-03-01至2024-03-31"_s;
const QString kCondition = u"查询条件：货品名称包含“机油”"_s;

// One template under test. The columns pair by position with the values of each row in rows, and
// printed lists the extra texts that must appear on the single page.
struct TemplateCase {
    QString file;
    QStringList columns;
    QList<QStringList> rows;
    QStringList printed;                        // texts beside the row values the page must show
    // This defaults to empty, so cases written with four members need no master variables. Only
    // order_cggystj and order_xskhtj set it.
    QList<QPair<QString, QString>> master = {}; // variables of the chosen master row
};

// kStateColumns pairs by position with kStateValues, and kTypeSums pairs with kTypeSumValues. Both
// pairs are concatenated into several document-list cases, so each pair must keep the same length
// and order.
const QStringList kStateColumns{u"车牌号码"_s, u"发动机号"_s, u"委托方"_s,  u"维修状态"_s,
                                u"维修类型"_s, u"委托单号"_s, u"汽车品牌"_s};
const QStringList kStateValues{u"浙A12345"_s, u"EA888123"_s,  u"王五"_s, u"结"_s,
                               u"小修"_s,     u"WT0315-01"_s, u"大众"_s};
const QStringList kTypeSums{u"辆数"_s,     u"工时费"_s, u"材料费"_s, u"外加工费"_s, u"其它服务费"_s,
                            u"维修总额"_s, u"欠款"_s,   u"优惠"_s,   u"实收"_s,     u"总成本"_s};
const QStringList kTypeSumValues{u"12"_s,        u"3,600.00"_s, u"8,250.50"_s, u"400.00"_s,    u"150.00"_s,
                                 u"12,400.50"_s, u"600.00"_s,   u"100.00"_s,   u"11,700.50"_s, u"6,020.00"_s};

// There are 19 detail-list cases. Most expect both the period and the condition line. The two kcpj
// cases expect only the condition, and detaillist_ysktj replaces the period with a cut-off-date
// line.
QList<TemplateCase> detailListCases()
{
    // Prepending each title to both gives a printed list such as title, period, condition.
    const QStringList both{kPeriod, kCondition};
    // Every cell value listed here is searched for on a single page in the first test. Each case
    // must therefore fit on one page.
    return {
        {u"detaillist_requisition_mx.frf"_s,
         {u"领料单号"_s, u"开单类型"_s, u"车牌号码"_s, u"货品编号"_s, u"货品名称"_s, u"品牌"_s, u"单位"_s,
          u"当时成本"_s, u"价格"_s, u"数量"_s, u"金额"_s, u"结算性质"_s, u"领料人"_s, u"货位"_s,
          u"领料日期"_s, u"配件生产厂家"_s, u"供应商"_s, u"采购单号"_s},
         {{u"LL0315-01"_s, u"维修"_s, u"浙A12345"_s, u"HP0001"_s, u"机油"_s, u"壳牌"_s, u"桶"_s, u"180.00"_s,
           u"260.00"_s, u"2"_s, u"520.00"_s, u"自费"_s, u"李四"_s, u"A-01"_s, u"2024-03-15"_s, u"壳牌"_s,
           u"华东汽配"_s, u"CG0301-02"_s},
          {u"LL0316-03"_s, u"返工"_s, u"浙B67890"_s, u"HP0002"_s, u"机滤"_s, u"曼牌"_s, u"个"_s, u"25.00"_s,
           u"45.00"_s, u"1"_s, u"45.00"_s, u"保险"_s, u"赵六"_s, u"B-02"_s, u"2024-03-16"_s, u"曼胡默尔"_s,
           u"华东汽配"_s, u"CG0301-02"_s}},
         QStringList{u"维修领料明细"_s} + both},
        {u"detaillist_requisition_hz.frf"_s,
         {u"货品编号"_s, u"货品名称"_s, u"品牌"_s, u"单位"_s, u"领料价"_s, u"货位"_s, u"数量"_s, u"金额"_s},
         {{u"HP0001"_s, u"机油"_s, u"壳牌"_s, u"桶"_s, u"260.00"_s, u"A-01"_s, u"14"_s, u"3,640.00"_s}},
         QStringList{u"维修领料明细（汇总）"_s} + both},
        {u"detaillist_stockreceive_mx.frf"_s,
         {u"采购单号"_s, u"采购类型"_s, u"供应商"_s, u"货品编号"_s, u"货品名称"_s, u"规格"_s, u"品牌"_s,
          u"产地"_s, u"单位"_s, u"进价"_s, u"数量"_s, u"金额"_s, u"货位"_s, u"采购员"_s, u"操作员"_s,
          u"采购日期"_s},
         {{u"CG0301-02"_s, u"采购收货"_s, u"华东汽配"_s, u"HP0001"_s, u"机油"_s, u"5W-30"_s, u"壳牌"_s,
           u"上海"_s, u"桶"_s, u"180.00"_s, u"20"_s, u"3,600.00"_s, u"A-01"_s, u"孙七"_s, u"管理员"_s,
           u"2024-03-01"_s}},
         QStringList{u"采购入库明细"_s} + both},
        {u"detaillist_stockreceive_hz.frf"_s,
         {u"货品编号"_s, u"货品名称"_s, u"规格"_s, u"品牌"_s, u"产地"_s, u"单位"_s, u"进价"_s, u"货位"_s,
          u"数量"_s, u"金额"_s},
         {{u"HP0003"_s, u"刹车片"_s, u"前轮"_s, u"博世"_s, u"苏州"_s, u"套"_s, u"150.00"_s, u"C-03"_s,
           u"-2"_s, u"-300.00"_s}},
         QStringList{u"采购入库明细（汇总）"_s} + both},
        {u"detaillist_sale_mx.frf"_s,
         {u"销售单号"_s, u"销售类型"_s, u"客户"_s, u"货品编号"_s, u"货品名称"_s, u"规格"_s, u"品牌"_s,
          u"产地"_s, u"生产厂家"_s, u"单位"_s, u"当前成本"_s, u"售价"_s, u"数量"_s, u"金额"_s, u"利润"_s,
          u"货位"_s, u"营业员"_s, u"操作员"_s, u"销售日期"_s},
         {{u"XS0315-07"_s, u"零售"_s, u"张三丰"_s, u"HP0004"_s, u"雨刮"_s, u"24寸"_s, u"博世"_s, u"苏州"_s,
           u"博世"_s, u"支"_s, u"35.00"_s, u"68.00"_s, u"2"_s, u"136.00"_s, u"66.00"_s, u"D-04"_s, u"钱八"_s,
           u"管理员"_s, u"2024-03-15"_s}},
         QStringList{u"货品销售明细"_s} + both},
        {u"detaillist_sale_hz.frf"_s,
         {u"货品编号"_s, u"货品名称"_s, u"规格"_s, u"品牌"_s, u"产地"_s, u"生产厂家"_s, u"单位"_s, u"售价"_s,
          u"货位"_s, u"数量"_s, u"金额"_s},
         {{u"HP0004"_s, u"雨刮"_s, u"24寸"_s, u"博世"_s, u"苏州"_s, u"博世"_s, u"支"_s, u"68.00"_s, u"D-04"_s,
           u"9"_s, u"612.00"_s}},
         QStringList{u"货品销售明细（汇总）"_s} + both},
        {u"detaillist_kcpj_syhw.frf"_s,
         {u"货品编号"_s, u"货品名称"_s, u"规格"_s, u"品牌"_s, u"单位"_s, u"库存数量"_s, u"销售领料数量"_s},
         {{u"HP0001"_s, u"机油"_s, u"5W-30"_s, u"壳牌"_s, u"桶"_s, u"36"_s, u"14"_s}},
         {u"库存品种统计（所有货位）"_s, kCondition}},
        {u"detaillist_kcpj_hwfz.frf"_s,
         {u"货位"_s, u"货品编号"_s, u"货品名称"_s, u"规格"_s, u"品牌"_s, u"单位"_s, u"库存数量"_s,
          u"销售领料数量"_s},
         {{u"A-01"_s, u"HP0001"_s, u"机油"_s, u"5W-30"_s, u"壳牌"_s, u"桶"_s, u"30"_s, u"12"_s},
          {u"A-02"_s, u"HP0001"_s, u"机油"_s, u"5W-30"_s, u"壳牌"_s, u"桶"_s, u"6"_s, u"2"_s}},
         {u"库存品种统计（按货位分组）"_s, kCondition}},
        {u"detaillist_xfph_khfl.frf"_s,
         {u"委托方"_s, u"送修人"_s, u"消费次数"_s, u"维修金额"_s, u"实收金额"_s, u"欠款"_s, u"优惠"_s,
          u"总成本"_s, u"毛利"_s, u"地址"_s, u"电话"_s},
         {{u"王五"_s, u"赵六"_s, u"5"_s, u"4,800.00"_s, u"4,500.00"_s, u"200.00"_s, u"100.00"_s,
           u"2,100.00"_s, u"2,700.00"_s, u"杭州市西湖区"_s, u"0571-8888"_s}},
         QStringList{u"消费排行榜（按客户分类）"_s} + both},
        {u"detaillist_xfph_clfl.frf"_s,
         {u"车牌号码"_s, u"委托方"_s, u"送修人"_s, u"消费次数"_s, u"维修金额"_s, u"实收金额"_s, u"欠款"_s,
          u"优惠"_s, u"总成本"_s, u"毛利"_s, u"汽车品牌"_s, u"发动机号"_s, u"汽车类型"_s, u"保险公司"_s,
          u"电话"_s},
         {{u"浙A12345"_s, u"王五"_s, u"赵六"_s, u"3"_s, u"2,900.00"_s, u"2,900.00"_s, u"0.00"_s, u"0.00"_s,
           u"1,300.00"_s, u"1,600.00"_s, u"大众"_s, u"EA888123"_s, u"轿车"_s, u"平安"_s, u"0571-8888"_s}},
         QStringList{u"消费排行榜（按车辆分类）"_s} + both},
        {u"detaillist_flitting_mx.frf"_s,
         {u"调拨单号"_s, u"调拨日期"_s, u"调"_s, u"货品名称"_s, u"编号"_s, u"单位"_s, u"规格"_s, u"品牌"_s,
          u"产地"_s, u"调出成本"_s, u"调拨数量"_s, u"金额"_s, u"调出货位"_s, u"调入货位"_s, u"备注"_s,
          u"操作员"_s},
         {{u"DB0310-01"_s, u"2024-03-10"_s, u"√"_s, u"机油"_s, u"HP0001"_s, u"桶"_s, u"5W-30"_s, u"壳牌"_s,
           u"上海"_s, u"180.00"_s, u"6"_s, u"1,080.00"_s, u"A-01"_s, u"A-02"_s, u"补货"_s, u"管理员"_s}},
         QStringList{u"库存调拨明细"_s} + both},
        {u"detaillist_flitting_hz.frf"_s,
         {u"调"_s, u"货品名称"_s, u"编号"_s, u"单位"_s, u"规格"_s, u"品牌"_s, u"产地"_s, u"调出成本"_s,
          u"调出货位"_s, u"调入货位"_s, u"调拨数量"_s},
         {{u"√"_s, u"机油"_s, u"HP0001"_s, u"桶"_s, u"5W-30"_s, u"壳牌"_s, u"上海"_s, u"180.00"_s, u"A-01"_s,
           u"A-02"_s, u"6"_s}},
         QStringList{u"库存调拨明细（汇总）"_s} + both},
        {u"detaillist_numberlossover_mx.frf"_s,
         {u"损溢单号"_s, u"损溢日期"_s, u"审"_s, u"货品名称"_s, u"编号"_s, u"规格"_s, u"单位"_s, u"品牌"_s,
          u"产地"_s, u"货位"_s, u"损溢前"_s, u"损数量"_s, u"溢数量"_s, u"损溢后"_s, u"备注"_s, u"操作员"_s},
         {{u"SY0320-01"_s, u"2024-03-20"_s, u"√"_s, u"机滤"_s, u"HP0002"_s, u"W712"_s, u"个"_s, u"曼牌"_s,
           u"德国"_s, u"B-02"_s, u"40"_s, u"2"_s, u"0"_s, u"38"_s, u"盘亏"_s, u"管理员"_s}},
         QStringList{u"库存数量损溢明细"_s} + both},
        {u"detaillist_moneylossover_mx.frf"_s,
         {u"损溢单号"_s, u"损溢日期"_s, u"审"_s, u"货品名称"_s, u"编号"_s, u"规格"_s, u"单位"_s, u"品牌"_s,
          u"产地"_s, u"货位"_s, u"数量"_s, u"调价前"_s, u"调价后"_s, u"损金额"_s, u"溢金额"_s, u"备注"_s,
          u"操作员"_s},
         {{u"TJ0321-01"_s, u"2024-03-21"_s, u"√"_s, u"刹车片"_s, u"HP0003"_s, u"前轮"_s, u"套"_s, u"博世"_s,
           u"苏州"_s, u"C-03"_s, u"10"_s, u"150.00"_s, u"140.00"_s, u"100.00"_s, u"0.00"_s, u"降价"_s,
           u"管理员"_s}},
         QStringList{u"库存金额损溢明细"_s} + both},
        {u"detaillist_ysk_mx.frf"_s,
         {u"结算日期"_s, u"委托方"_s, u"维修总款"_s, u"已收"_s, u"未收"_s, u"优惠"_s, u"委托单号"_s,
          u"车牌号码"_s, u"送修人"_s, u"电话"_s, u"手机"_s, u"维修类型"_s, u"登记日期"_s, u"接车员"_s,
          u"结算员"_s, u"备注"_s},
         {{u"2024-03-18"_s, u"王五"_s, u"2,400.00"_s, u"2,000.00"_s, u"400.00"_s, u"0.00"_s, u"WT0315-01"_s,
           u"浙A12345"_s, u"赵六"_s, u"0571-8888"_s, u"13800000000"_s, u"小修"_s, u"2024-03-15"_s, u"李四"_s,
           u"周九"_s, u"月底结清"_s}},
         QStringList{u"阶段应收款查询"_s, u"只统计已结算的欠款单子"_s} + both},
        {u"detaillist_ysk_hz.frf"_s,
         {u"委托方"_s, u"应收款"_s},
         {{u"王五"_s, u"400.00"_s}, {u"杭州顺达物流"_s, u"12,350.00"_s}},
         QStringList{u"阶段应收款查询（汇总）"_s} + both},
        {u"detaillist_yfk_mx.frf"_s,
         {u"审核时间"_s, u"供应商"_s, u"采购总款"_s, u"实付"_s, u"未付"_s, u"优惠"_s, u"采购单号"_s,
          u"采购类型"_s, u"电话"_s, u"手机"_s, u"开户行"_s, u"账号"_s, u"采购日期"_s, u"操作员"_s, u"备注"_s},
         {{u"2024-03-02 09:30:00"_s, u"华东汽配"_s, u"3,600.00"_s, u"3,000.00"_s, u"600.00"_s, u"0.00"_s,
           u"CG0301-02"_s, u"采购收货"_s, u"0571-6666"_s, u"13900000000"_s, u"工商银行"_s, u"62220001"_s,
           u"2024-03-01"_s, u"管理员"_s, u"月结"_s}},
         QStringList{u"应付款查询"_s} + both},
        {u"detaillist_yfk_hz.frf"_s,
         {u"供应商"_s, u"应付款"_s},
         {{u"华东汽配"_s, u"600.00"_s}},
         QStringList{u"应付款查询（汇总）"_s} + both},
        {u"detaillist_ysktj.frf"_s,
         {u"委托方"_s, u"车牌号码"_s, u"维修总额"_s, u"已收款"_s, u"应收款"_s},
         {{u"王五"_s, u"浙A12345"_s, u"7,300.00"_s, u"6,900.00"_s, u"400.00"_s},
          {u"杭州顺达物流"_s, u"浙B67890"_s, u"15,000.00"_s, u""_s, u""_s}},
         // Receivables at a point in time: only the end of the period counts.
         {u"时间点应收款查询"_s, u"只统计已结算单子"_s, u"截至日期：2024-03-31"_s, kCondition}},
    };
}

// There are 14 document-list cases; most expect only the period beside their title. order_ppyltj
// expects neither the period nor the condition. order_cggystj and order_xskhtj also expect summary
// lines filled from their master variables.
QList<TemplateCase> documentListCases()
{
    const QStringList period{kPeriod};
    return {
        {u"order_requisition.frf"_s,
         {u"委托单号"_s, u"领料单号"_s, u"开单类型"_s, u"车牌号码"_s, u"领料日期"_s, u"领料人"_s, u"操作员"_s,
          u"金额"_s},
         {{u"WT0315-01"_s, u"LL0315-01"_s, u"维修"_s, u"浙A12345"_s, u"2024-03-15"_s, u"李四"_s, u"管理员"_s,
           u"565.00"_s}},
         QStringList{u"领料单查询"_s} + period},
        {u"order_stockreceive.frf"_s,
         {u"审核否"_s, u"采购单号"_s, u"采购类型"_s, u"供应商"_s, u"采购日期"_s, u"采购员"_s, u"操作员"_s,
          u"审核人"_s, u"金额"_s, u"已付"_s, u"未付"_s},
         {{u"√"_s, u"CG0301-02"_s, u"采购收货"_s, u"华东汽配"_s, u"2024-03-01"_s, u"孙七"_s, u"管理员"_s,
           u"周九"_s, u"3,600.00"_s, u"3,000.00"_s, u"600.00"_s}},
         QStringList{u"采购单查询"_s} + period},
        {u"order_sale.frf"_s,
         {u"结"_s, u"清"_s, u"销售单号"_s, u"销售类型"_s, u"客户名称"_s, u"销售日期"_s, u"操作员"_s,
          u"金额"_s, u"已付"_s, u"未付"_s},
         {{u"√"_s, u""_s, u"XS0315-07"_s, u"零售"_s, u"张三丰"_s, u"2024-03-15"_s, u"管理员"_s, u"1,300.50"_s,
           u"1,280.50"_s, u"20.00"_s}},
         QStringList{u"销售单查询"_s} + period},
        {u"order_yyecblr.frf"_s,
         kStateColumns + QStringList{u"工时费"_s, u"材料费"_s, u"外加工费"_s, u"其它服务费"_s, u"管理费"_s,
                                     u"维修总额"_s, u"欠款"_s, u"优惠"_s, u"实收"_s, u"总成本"_s, u"毛利"_s,
                                     u"接车员"_s, u"结算员"_s, u"结算日期"_s, u"登记日期"_s},
         {kStateValues + QStringList{u"800.00"_s, u"565.00"_s, u"300.00"_s, u"50.00"_s, u"20.00"_s,
                                     u"1,735.00"_s, u"200.00"_s, u"35.00"_s, u"1,500.00"_s, u"205.00"_s,
                                     u"1,495.00"_s, u"李四"_s, u"周九"_s, u"2024-03-18"_s, u"2024-03-15"_s}},
         QStringList{u"营业额/成本/利润查询"_s} + period},
        {u"order_llcblr.frf"_s,
         kStateColumns + QStringList{u"材料费"_s, u"材料成本"_s, u"材料毛利"_s, u"接车员"_s, u"结算员"_s,
                                     u"结算日期"_s, u"登记日期"_s},
         {kStateValues + QStringList{u"565.00"_s, u"205.00"_s, u"360.00"_s, u"李四"_s, u"周九"_s,
                                     u"2024-03-18"_s, u"2024-03-15"_s}},
         QStringList{u"领料成本利润查询"_s} + period},
        {u"order_gzpgetj.frf"_s,
         {u"维修工组"_s, u"维修人员"_s, u"项目名称"_s, u"汽车类型"_s, u"维修金额"_s, u"提成(%)"_s,
          u"派工金额"_s, u"确认"_s, u"计价类型"_s, u"派工单号"_s, u"委托单号"_s, u"车牌号码"_s, u"发动机号"_s,
          u"操作日期"_s, u"完工时间"_s},
         {{u"机修一组"_s, u"吴十"_s, u"更换机油"_s, u"轿车"_s, u"80.00"_s, u"30"_s, u"24.00"_s, u"√"_s,
           u"按项目"_s, u"PG0315-01"_s, u"WT0315-01"_s, u"浙A12345"_s, u"EA888123"_s, u"2024-03-15"_s,
           u"2024-03-15"_s}},
         QStringList{u"工组派工额统计"_s} + period},
        {u"order_wxlxtj.frf"_s,
         QStringList{u"维修类型"_s, u"维修状态"_s} + kTypeSums,
         {QStringList{u"小修"_s, u"结"_s} + kTypeSumValues},
         QStringList{u"按维修类型统计"_s} + period},
        {u"order_jcyyjtj.frf"_s,
         QStringList{u"接车员"_s, u"维修状态"_s} + kTypeSums,
         {QStringList{u"李四"_s, u"竣"_s} + kTypeSumValues},
         QStringList{u"接车员业绩统计"_s} + period},
        {u"order_gzcztj.frf"_s,
         {u"维修工组"_s, u"辆数"_s, u"派工金额"_s, u"总工时费"_s, u"所占比例"_s},
         {{u"机修一组"_s, u"18"_s, u"1,080.00"_s, u"3,600.00"_s, u"30.00"_s},
          {u"钣喷组"_s, u"0"_s, u"0.00"_s, u"0.00"_s, u"0"_s}},
         QStringList{u"工组产值统计"_s} + period},
        {u"order_cgpztj.frf"_s,
         {u"货品编号"_s, u"货品名称"_s, u"规格"_s, u"品牌"_s, u"产地"_s, u"单位"_s, u"进货数量"_s,
          u"进货金额"_s, u"退货数量"_s, u"退货金额"_s, u"实际进货数量"_s, u"实际进货金额"_s},
         {{u"HP0003"_s, u"刹车片"_s, u"前轮"_s, u"博世"_s, u"苏州"_s, u"套"_s, u"10"_s, u"1,500.00"_s,
           u"-2"_s, u"-300.00"_s, u"8"_s, u"1,200.00"_s}},
         QStringList{u"采购(品种)统计"_s, u"审核过的采购单"_s} + period},
        {u"order_xspztj.frf"_s,
         {u"货品编号"_s, u"货品名称"_s, u"规格"_s, u"品牌"_s, u"单位"_s, u"销售数量"_s, u"销售金额"_s,
          u"退货数量"_s, u"退货金额"_s, u"实际销售数量"_s, u"实际销售金额"_s},
         {{u"HP0004"_s, u"雨刮"_s, u"24寸"_s, u"博世"_s, u"支"_s, u"9"_s, u"612.00"_s, u"-1"_s, u"-68.00"_s,
           u"8"_s, u"544.00"_s}},
         QStringList{u"销售品种统计"_s} + period},
        {u"order_ppyltj.frf"_s,
         {u"汽车品牌"_s, u"小修车辆数"_s, u"小修维修金额"_s, u"小修实收金额"_s, u"小修欠款金额"_s,
          u"小修优惠金额"_s, u"小修成本"_s, u"小修毛利"_s},
         {{u"大众"_s, u"14"_s, u"9,800.00"_s, u"9,500.00"_s, u"200.00"_s, u"100.00"_s, u"4,100.00"_s,
           u"5,700.00"_s}},
         {u"品牌盈利统计"_s}},
        {u"order_cggystj.frf"_s,
         {u"货品编号"_s, u"货品名称"_s, u"规格"_s, u"品牌"_s, u"产地"_s, u"单位"_s, u"进价"_s, u"进货数量"_s,
          u"进货金额"_s},
         {{u"HP0001"_s, u"机油"_s, u"5W-30"_s, u"壳牌"_s, u"上海"_s, u"桶"_s, u"180.00"_s, u"20"_s,
           u"3,600.00"_s}},
         {u"采购供应商统计"_s, u"2024-03-01到2024-03-31从[华东汽配]处进货表"_s, u"应付货款：3,600.00"_s,
          u"已付：3,000.00"_s, u"未付：600.00"_s},
         {{u"provide"_s, u"华东汽配"_s},
          {u"pay"_s, u"3,600.00"_s},
          {u"yf"_s, u"3,000.00"_s},
          {u"wf"_s, u"600.00"_s}}},
        {u"order_xskhtj.frf"_s,
         {u"货品编号"_s, u"货品名称"_s, u"规格"_s, u"品牌"_s, u"单位"_s, u"销售数量"_s, u"销售金额"_s},
         {{u"HP0004"_s, u"雨刮"_s, u"24寸"_s, u"博世"_s, u"支"_s, u"2"_s, u"136.00"_s}},
         {u"销售客户统计"_s, u"2024-03-01到2024-03-31[张三丰]消费表"_s, u"客户名称：张三丰"_s,
          u"应收货款：1,300.50"_s, u"优惠：20.00"_s, u"实收：1,280.50"_s, u"未收：0.00"_s, u"成本：700.00"_s,
          u"利润：580.50"_s},
         {{u"client"_s, u"张三丰"_s},
          {u"ys"_s, u"1,300.50"_s},
          {u"yh"_s, u"20.00"_s},
          {u"ss"_s, u"1,280.50"_s},
          {u"ws"_s, u"0.00"_s},
          {u"cb"_s, u"700.00"_s},
          {u"lr"_s, u"580.50"_s}}},
    };
}

// Added to the 19 detail cases, these give the 33 that the first test runs.
TEST(ReportTemplates, EveryReportPrintsItsTitlePeriodConditionAndRows)
{
    const QList<TemplateCase> cases = detailListCases() + documentListCases();
    // The count guards against a case being lost from either list: 19 detail cases plus 14
    // document cases.
    ASSERT_EQ(cases.size(), 33);
    for (const TemplateCase& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        ReportData data = reportData(c.columns, c.rows);
        // Master variables are set after reportData, so they add to or replace the shared
        // variables for that case only.
        for (const auto& [name, value] : c.master)
            data.setVariable(name, value);
        const PreparedReport report = prepareReport(sampleTemplate(c.file), data);
        // missingNames lists names the template uses but the data does not supply. On failure the
        // names are printed joined by commas.
        EXPECT_TRUE(report.missingNames().isEmpty()) << report.missingNames().join(u',').toStdString();
        // The PDF name comes from the template name, e.g. detaillist_yfk_hz.frf becomes
        // detaillist_yfk_hz.pdf. pdfPages returns one text per page.
        const QStringList pages = pdfPages(report, QString(c.file).replace(u".frf"_s, u".pdf"_s));
        // Exactly one page is required, which is also what makes the footer check for page 1 of 1
        // valid.
        ASSERT_EQ(pages.size(), 1);
        // Both the page text and every expected string go through squeezed, so the comparison
        // happens in one normalized form.
        const QString text = squeezed(pages.first());
        // The company name and the one-page footer are expected on every report, in addition to
        // the case's own texts.
        for (const QString& printed : c.printed + QStringList{u"澄岚汽车维修有限公司"_s, u"第1页/共1页"_s})
            EXPECT_TRUE(text.contains(squeezed(printed))) << printed.toStdString() << "\n"
                                                          << text.toStdString();
        // Every cell of every row must appear somewhere on the page, though the order of cells is
        // not checked here.
        for (const QStringList& row : c.rows)
            for (const QString& value : row)
                EXPECT_TRUE(text.contains(squeezed(value))) << value.toStdString();
    }
}

// With zhi cleared, the period must still print, while the condition line and the field name taken
// from tj must both disappear.
TEST(ReportTemplates, TheSearchConditionIsLeftOutWithoutASearchText)
{
    ReportData data = reportData({u"委托方"_s, u"应收款"_s}, {{u"王五"_s, u"400.00"_s}});
    data.setVariable(u"zhi"_s, QString());
    // missingNames must stay empty, so an empty zhi still counts as a provided name.
    const PreparedReport report = prepareReport(sampleTemplate(u"detaillist_ysk_hz.frf"_s), data);
    EXPECT_TRUE(report.missingNames().isEmpty());
    // All pages are joined with form feeds so the checks cover the whole output. The _all file
    // name keeps this PDF apart from the one the first test writes for the same template.
    const QString text = squeezed(pdfPages(report, u"detaillist_ysk_hz_all.pdf"_s).join(u'\f'));
    EXPECT_TRUE(text.contains(squeezed(kPeriod)));
    EXPECT_FALSE(text.contains(u"查询条件"_s));
    EXPECT_FALSE(text.contains(u"货品名称"_s));
}

// A long report: the title, the column headings and the page number on every page, every row
// exactly once; for a named-column template and for one that prints whatever columns it gets.
TEST(ReportTemplates, ALongReportRepeatsItsHeadingsOnEveryPage)
{
    // Two cases: one template that names its columns and one that prints whatever columns it is
    // given. Each heading is written exactly as it should read after squeezing.
    const struct {
        QString file;
        QStringList columns;
        QString heading; // the heading row as it reads
    } cases[] = {
        {u"detaillist_yfk_hz.frf"_s, {u"供应商"_s, u"应付款"_s}, u"供应商应付款"_s},
        {u"detaillist_numberlossover_mx.frf"_s,
         {u"损溢单号"_s, u"货品名称"_s, u"损数量"_s},
         u"损溢单号货品名称损数量"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        QList<QStringList> rows;
        // Each row is labelled with a zero-padded index and carries i*7 as its number. For
        // example, i = 7 gives 行007号 and 49, and i = 300 gives 行300号 and 2100.
        for (int i = 1; i <= 300; ++i) {
            QStringList row{u"行%1号"_s.arg(i, 3, 10, QChar(u'0')), QString::number(i * 7)};
            // The three-column case gets a fixed middle cell, so row 7 becomes 行007号, 机滤, 49.
            if (c.columns.size() == 3) row.insert(1, u"机滤"_s);
            rows << row;
        }
        const PreparedReport report = prepareReport(sampleTemplate(c.file), reportData(c.columns, rows));
        // More than three pages ensures at least one middle page, where only repeated headings can
        // supply the title, heading row and period.
        ASSERT_GT(report.pageCount(), 3);
        const QStringList pages = pdfPages(report, QString(c.file).replace(u".frf"_s, u"_300.pdf"_s));
        // The PDF must have as many pages as the prepared report reports itself.
        ASSERT_EQ(pages.size(), report.pageCount());
        QString all;
        for (int i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const QString page = squeezed(pages[i]);
            // c.heading is not squeezed here, so it must already be written the way the squeezed
            // page reads.
            EXPECT_TRUE(page.contains(c.heading));
            EXPECT_TRUE(page.contains(squeezed(kPeriod)));
            // The footer on page i+1 of n reads 第(i+1)页/共n页, e.g. 第2页/共5页 on the second of five
            // pages.
            EXPECT_TRUE(page.contains(u"第%1页/共%2页"_s.arg(i + 1).arg(pages.size())));
            all += page;
        }
        // Counting each label across all pages catches both rows lost at a page break and rows
        // printed twice. Each label must appear exactly once.
        for (int i = 1; i <= 300; ++i)
            ASSERT_EQ(all.count(u"行%1号"_s.arg(i, 3, 10, QChar(u'0'))), 1) << i;
    }
}

// The words of a PDF page with their left and right edges, from pdftotext's bounding boxes.
struct PlacedWord {
    QString text;
    // These are the xMin and xMax that pdftotext reports for the word, in its page coordinates.
    double left = 0;
    double right = 0;
};

// This runs pdftotext -bbox on a PDF already written to samplesDir, sending the output to stdout
// through "-".
QList<PlacedWord> placedWords(const QString& pdfName)
{
    QProcess process;
    process.start(u"pdftotext"_s, {u"-bbox"_s, samplesDir() + u'/' + pdfName, u"-"_s});
    // The wait is bounded at 30 seconds. A timeout or a nonzero exit records a test failure and
    // returns no words, so every later wordOf lookup fails as well.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext -bbox failed on " << pdfName.toStdString();
        return {};
    }
    // The pattern captures xMin, xMax and the word text in that order, and matches yMin without
    // capturing it. The expression is static, so it is compiled once.
    static const QRegularExpression word(
        uR"re(<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)"[^>]*>([^<]*)</word>)re"_s);
    QList<PlacedWord> words;
    // Words keep the order pdftotext prints them. Each text is squeezed so it compares equal to
    // the squeezed strings the tests look up.
    for (const auto& match : word.globalMatch(QString::fromUtf8(process.readAllStandardOutput())))
        words.append(
            {squeezed(match.captured(3)), match.captured(1).toDouble(), match.captured(2).toDouble()});
    return words;
}

// The first word reading `text`, in reading order.
PlacedWord wordOf(const QList<PlacedWord>& words, const QString& text)
{
    // Only the first word with this text counts. Lookups therefore use values that first occur in
    // the intended cell, such as 19,800.00 and 一汽大众.
    for (const PlacedWord& word : words)
        if (word.text == text) return word;
    // The returned default word has both edges at 0, so any alignment check that uses it fails as
    // well.
    ADD_FAILURE() << text.toStdString() << " is not on the page";
    return {};
}

TEST(ReportTemplates, TheBrandGridPrintsItsColumnsInOrderWithNumbersRightAligned)
{
    // Two repair types of seven columns each after the brand.
    QStringList columns{u"汽车品牌"_s};
    // This builds 1 + 2 × 7 = 15 columns, matching the 15 values in each row below.
    for (const QString& type : {u"小修"_s, u"保养"_s})
        for (const QString& figure :
             {u"车辆数"_s, u"维修金额"_s, u"实收金额"_s, u"欠款金额"_s, u"优惠金额"_s, u"成本"_s, u"毛利"_s})
            columns << type + figure;
    // Values of different lengths share a column: 19,800.00 over 1.00, 14 over 2, and 一汽大众 over
    // 丰田. This lets the position checks compare their edges.
    const QList<QStringList> rows{
        {u"一汽大众"_s, u"14"_s, u"19,800.00"_s, u"9,500.00"_s, u"200.00"_s, u"100.00"_s, u"4,100.00"_s,
         u"5,700.00"_s, u"3"_s, u"900.00"_s, u"900.00"_s, u"0.00"_s, u"0.00"_s, u"300.00"_s, u"600.00"_s},
        {u"丰田"_s, u"2"_s, u"1.00"_s, u"0.00"_s, u"1.00"_s, u"0.00"_s, u"0.00"_s, u"-1.00"_s, u"0"_s,
         u"0.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s}};
    const PreparedReport report =
        prepareReport(sampleTemplate(u"order_ppyltj.frf"_s), reportData(columns, rows));
    EXPECT_TRUE(report.missingNames().isEmpty()) << report.missingNames().join(u',').toStdString();
    const QStringList pages = pdfPages(report, u"order_ppyltj_two_types.pdf"_s);
    ASSERT_EQ(pages.size(), 1);

    // Headings and cells in column order.
    const QString text = squeezed(pages.first());
    // at moves past each match, so the expected strings must appear in this order. For example,
    // finding 汽车品牌 at index 0 moves at to 4.
    qsizetype at = 0;
    for (const QString& expected :
         {u"汽车品牌"_s, u"小修车辆数"_s, u"小修毛利"_s, u"保养车辆数"_s, u"保养毛利"_s,
          u"一汽大众1419,800.009,500.00"_s, u"300.00600.00"_s, u"丰田21.000.001.00"_s}) {
        const qsizetype found = text.indexOf(expected, at);
        ASSERT_GE(found, 0) << expected.toStdString() << " after " << at << " in " << text.toStdString();
        at = found + expected.size();
    }

    // Numbers of different lengths end at the same x in their column, texts start at the same x.
    const QList<PlacedWord> words = placedWords(u"order_ppyltj_two_types.pdf"_s);
    // Right edges within 0.5 of each other mean the numbers are right-aligned in their column.
    EXPECT_NEAR(wordOf(words, u"19,800.00"_s).right, wordOf(words, u"1.00"_s).right, 0.5);
    EXPECT_NEAR(wordOf(words, u"14"_s).right, wordOf(words, u"2"_s).right, 0.5);
    // The wider number must start at least 5 units further left, which rules out both numbers
    // being left-aligned at the same x.
    EXPECT_LT(wordOf(words, u"19,800.00"_s).left, wordOf(words, u"1.00"_s).left - 5);
    // Text cells must share a left edge, and the longer brand name must reach at least 5 units
    // further right.
    EXPECT_NEAR(wordOf(words, u"一汽大众"_s).left, wordOf(words, u"丰田"_s).left, 0.5);
    EXPECT_GT(wordOf(words, u"一汽大众"_s).right, wordOf(words, u"丰田"_s).right + 5);
}

} // namespace
} // namespace cl
