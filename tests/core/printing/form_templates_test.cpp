// The shop's printed forms (work order, settlement, receipts, sheets and lists) filled with the
// rows and variables their printing windows hand over, written to PDF and read back.

#include "main/core/printing/report_renderer.h"
#include "tests/core/printing/report_fixture.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace cl {
namespace {

using test::pdfPages;
using test::sampleTemplate;
using test::squeezed;

using Variables = QList<std::pair<QString, QString>>;

// Every form's variables carry this name under companyname, and the long-sheet test also expects
// it on each page, so it must stay a text that the templates print in their page headers.
const QString kCompany = u"澄岚汽车维修有限公司"_s;

// --- rows as the grids hand them over -----------------------------------------------------------

ReportRowSet estimateLabour()
{
    // The first list is the column names the templates look cells up by; each row gives one cell
    // per column in the same order, 11 here. Amounts are plain text and nothing recomputes them:
    // 2.00 × 43.25 = 86.50 and 2.00 × 617.00 = 1,234.00, and their sum 1,320.50 is the
    // sumitemmoney the windows pass. The short 86.50 and the long 1,234.00 are also the pair the
    // alignment test measures.
    return {{u"项目代码"_s, u"项目名称"_s, u"计价方式"_s, u"数量"_s, u"原定额"_s, u"折扣率"_s, u"价格"_s,
             u"金额"_s, u"结算性质"_s, u"派工提成(%)"_s, u"备注"_s},
            {{u"BY001"_s, u"四轮定位"_s, u"标准工时"_s, u"2.00"_s, u"43.25"_s, u"1.00"_s, u"43.25"_s,
              u"86.50"_s, u"自费"_s, u"10.00"_s, u"前后轮"_s},
             {u"FDJ012"_s, u"发动机大修"_s, u"金额计价"_s, u"2.00"_s, u"617.00"_s, u"1.00"_s, u"617.00"_s,
              u"1,234.00"_s, u"保险"_s, u"15.00"_s, u"含拆装"_s}}};
}

// Two part lines whose amounts, 45.00 + 380.00 = 425.00, agree with the sumgoodsmoney variable;
// the empty 备注 cells check that blank cells print without shifting the row.
ReportRowSet estimateParts()
{
    return {{u"货品名称"_s, u"规格"_s, u"货品编号"_s, u"单位"_s, u"供应商"_s, u"品牌"_s, u"原单价"_s,
             u"货品折扣"_s, u"价格"_s, u"数量"_s, u"金额"_s, u"结算性质"_s, u"备注"_s},
            {{u"机油滤清器"_s, u"W712/75"_s, u"HP0001"_s, u"个"_s, u"宁波汽配"_s, u"曼牌"_s, u"45.00"_s,
              u"1.00"_s, u"45.00"_s, u"1.000"_s, u"45.00"_s, u"自费"_s, u""_s},
             {u"全合成机油"_s, u"5W-40 4L"_s, u"HP0002"_s, u"桶"_s, u"宁波汽配"_s, u"美孚"_s, u"380.00"_s,
              u"1.00"_s, u"380.00"_s, u"1.000"_s, u"380.00"_s, u"自费"_s, u""_s}}};
}

// A single outside-processing line whose 300.00 matches sumoutitemmoney in the estimate; the cost
// column is separate from the charged amount, and the empty 作废 cell marks the row as not voided.
ReportRowSet outsideProcessing()
{
    return {{u"项目代码"_s, u"项目名称"_s, u"单位"_s, u"规格"_s, u"数量"_s, u"单价"_s, u"金额"_s, u"成本"_s,
             u"结算性质"_s, u"外加工时间"_s, u"备注"_s, u"作废"_s},
            {{u"WJG01"_s, u"曲轴磨削"_s, u"根"_s, u"四缸"_s, u"1.00"_s, u"300.00"_s, u"300.00"_s, u"200.00"_s,
              u"自费"_s, u"2024-03-12"_s, u"加急"_s, u""_s}}};
}

// The 150.00 towing fee matches sumotherservermoney, which closes the estimate total: 1,320.50 +
// 425.00 + 300.00 + 150.00 = 2,195.50, the sum_ variable.
ReportRowSet otherCharges()
{
    return {{u"名称"_s, u"金额"_s, u"结算性质"_s, u"日期"_s, u"备注"_s, u"作废"_s},
            {{u"拖车费"_s, u"150.00"_s, u"自费"_s, u"2024-03-10"_s, u"市区拖车"_s, u""_s}}};
}

// The set comes in by value, so the caller's rows are untouched; the columns stay, so the template
// still finds its fields but gets zero rows, which is the case where the settlement prints "无"
// with a 0.00 subtotal.
ReportRowSet noRows(ReportRowSet set)
{
    set.rows.clear();
    return set;
}

// Both rows share one dispatch number, as lines of one dispatch card do. The dispatch amount is
// the repair amount times the commission percent: 86.50 × 10% = 8.65 and 1,234.00 × 15% = 185.10.
// The same set serves as the labour block of settlements and as the workcard's only set.
ReportRowSet dispatchLines()
{
    return {{u"派工单号"_s, u"项目名称"_s, u"项目类型"_s, u"项目代码"_s, u"汽车类型"_s, u"部门工组"_s,
             u"维修人员"_s, u"计价方式"_s, u"原定额"_s, u"折扣率"_s, u"维修金额"_s, u"提成(%)"_s,
             u"派工金额"_s, u"提成确认"_s, u"完工时间"_s, u"操作日期"_s, u"作废"_s},
            {{u"PGD20240310-001"_s, u"四轮定位"_s, u"保养"_s, u"BY001"_s, u"帕萨特"_s, u"机修一组"_s,
              u"张师傅"_s, u"标准工时"_s, u"86.50"_s, u"1.00"_s, u"86.50"_s, u"10.00"_s, u"8.65"_s, u""_s,
              u"2024-03-12"_s, u"2024-03-10"_s, u""_s},
             {u"PGD20240310-001"_s, u"发动机大修"_s, u"大修"_s, u"FDJ012"_s, u"帕萨特"_s, u"机修二组"_s,
              u"李师傅"_s, u"金额计价"_s, u"1,234.00"_s, u"1.00"_s, u"1,234.00"_s, u"15.00"_s, u"185.10"_s,
              u""_s, u"2024-03-14"_s, u"2024-03-10"_s, u""_s}}};
}

// Issued parts, netted per goods and price.
ReportRowSet issuedParts()
{
    // The goods match the estimate's parts, so the settlement's parts total is again 45.00 +
    // 380.00 = 425.00.
    return {{u"entrustid"_s, u"货品编号"_s, u"货品名称"_s, u"品牌"_s, u"单位"_s, u"价格"_s, u"数量"_s,
             u"金额"_s, u"结算性质"_s},
            {{u"WT0001"_s, u"HP0001"_s, u"机油滤清器"_s, u"曼牌"_s, u"个"_s, u"45.00"_s, u"1.000"_s,
              u"45.00"_s, u"自费"_s},
             {u"WT0001"_s, u"HP0002"_s, u"全合成机油"_s, u"美孚"_s, u"桶"_s, u"380.00"_s, u"1.000"_s,
              u"380.00"_s, u"自费"_s}}};
}

ReportRowSet requisitionLines()
{
    // 23 columns, and each row below must give exactly 23 cells in this order.
    const QStringList columns{u"领料单号"_s, u"开单类型"_s, u"货品编号"_s, u"货品名称"_s, u"品牌"_s,
                              u"规格"_s,     u"单位"_s,     u"价格"_s,     u"数量"_s,     u"金额"_s,
                              u"当时成本"_s, u"结算性质"_s, u"领料人"_s,   u"货位"_s,     u"领料日期"_s,
                              u"委托单号"_s, u"车牌号码"_s, u"操作员"_s,   u"汽车品牌"_s, u"配件生产厂家"_s,
                              u"作废"_s,     u"供应商"_s,   u"采购单号"_s};
    // The second row is a return: its quantity and amount are negative (-1.000, -380.00), and the
    // requisition case checks that the sign reaches the paper.
    return {columns,
            {{u"LLD20240311-002"_s,
              u"领料"_s,
              u"HP0001"_s,
              u"机油滤清器"_s,
              u"曼牌"_s,
              u"W712/75"_s,
              u"个"_s,
              u"45.00"_s,
              u"1.000"_s,
              u"45.00"_s,
              u"30.00"_s,
              u"自费"_s,
              u"张师傅"_s,
              u"A-01"_s,
              u"2024-03-11"_s,
              u"WTD20240310-003"_s,
              u"浙A12345"_s,
              u"赵敏"_s,
              u"大众"_s,
              u"曼胡默尔"_s,
              u""_s,
              u"宁波汽配"_s,
              u"CGD20240301-001"_s},
             {u"LLD20240311-002"_s,
              u"退料"_s,
              u"HP0002"_s,
              u"全合成机油"_s,
              u"美孚"_s,
              u"5W-40 4L"_s,
              u"桶"_s,
              u"380.00"_s,
              u"-1.000"_s,
              u"-380.00"_s,
              u"300.00"_s,
              u"自费"_s,
              u"李师傅"_s,
              u"B-02"_s,
              u"2024-03-11"_s,
              u"WTD20240310-003"_s,
              u"浙A12345"_s,
              u"赵敏"_s,
              u"大众"_s,
              u"美孚"_s,
              u""_s,
              u"宁波汽配"_s,
              u"CGD20240301-001"_s}}};
}

// Amount is price times quantity: 30.00 × 20.000 = 600.00 and 300.00 × 10.000 = 3,000.00, together
// 3,600.00, which the purchase variables split into 3,500.00 paid and 100.00 owed.
ReportRowSet purchaseLines()
{
    return {{u"货品编号"_s, u"货品名称"_s, u"规格"_s, u"品牌"_s, u"产地"_s, u"单位"_s, u"进价"_s, u"数量"_s,
             u"金额"_s, u"货位"_s},
            {{u"HP0001"_s, u"机油滤清器"_s, u"W712/75"_s, u"曼牌"_s, u"德国"_s, u"个"_s, u"30.00"_s,
              u"20.000"_s, u"600.00"_s, u"A-01"_s},
             {u"HP0002"_s, u"全合成机油"_s, u"5W-40 4L"_s, u"美孚"_s, u"美国"_s, u"桶"_s, u"300.00"_s,
              u"10.000"_s, u"3,000.00"_s, u"B-02"_s}}};
}

// One person and one company: the company row leaves the personal columns empty and fills the bank
// ones, so the list has to print both shapes of row.
ReportRowSet clients()
{
    return {{u"客户名称"_s, u"性别"_s, u"证件号"_s, u"生日"_s, u"车牌号码"_s, u"汽车品牌"_s, u"电话"_s,
             u"手机"_s, u"地址"_s, u"邮编"_s, u"电子邮件"_s, u"开户行"_s, u"银行账号"_s, u"税号"_s,
             u"送修人"_s, u"备注"_s, u"操作员"_s, u"操作日期"_s, u"作废"_s},
            {{u"张三丰"_s, u"男"_s, u"330102198001011234"_s, u"1980-01-01"_s, u"浙A12345"_s, u"大众"_s,
              u"0571-88886666"_s, u"13912345678"_s, u"杭州市西湖区文三路188号"_s, u"310012"_s,
              u"zsf@example.com"_s, u""_s, u""_s, u""_s, u"王五"_s, u"老客户"_s, u"赵敏"_s, u"2024-03-01"_s,
              u""_s},
             {u"顺达物流有限公司"_s, u""_s, u""_s, u""_s, u"浙A88888"_s, u"丰田"_s, u""_s, u"13800001111"_s,
              u"萧山区机场路8号"_s, u""_s, u""_s, u"工商银行"_s, u"6222020000000001"_s, u"91330100MA2B"_s,
              u"孙八"_s, u"月结"_s, u"赵敏"_s, u"2024-03-02"_s, u""_s}}};
}

// The 拼音码 column holds the initials of the goods name, such as JYLQQ for 机油滤清器. The profit rate
// follows cost and reference price: (45.00 − 30.00) ÷ 30.00 = 50.00% and (380.00 − 300.00) ÷
// 300.00 ≈ 26.67%.
ReportRowSet goodsList()
{
    return {{u"货品类型"_s, u"货品名称"_s, u"编号"_s, u"单位"_s, u"规格"_s, u"产地"_s, u"品牌"_s,
             u"生产厂家"_s, u"库存下限"_s, u"上次进价"_s, u"参考售价"_s, u"备注"_s, u"拼音码"_s,
             u"编辑日期"_s, u"利润率(%)"_s, u"操作员"_s, u"作废"_s, u"参考成本"_s},
            {{u"滤清器"_s, u"机油滤清器"_s, u"HP0001"_s, u"个"_s, u"W712/75"_s, u"德国"_s, u"曼牌"_s,
              u"曼胡默尔"_s, u"10.000"_s, u"30.00"_s, u"45.00"_s, u"常用件"_s, u"JYLQQ"_s, u"2024-03-01"_s,
              u"50.00"_s, u"赵敏"_s, u""_s, u"30.00"_s},
             {u"油品"_s, u"全合成机油"_s, u"HP0002"_s, u"桶"_s, u"5W-40 4L"_s, u"美国"_s, u"美孚"_s,
              u"美孚"_s, u"5.000"_s, u"300.00"_s, u"380.00"_s, u""_s, u"QHCJY"_s, u"2024-03-01"_s, u"26.67"_s,
              u"赵敏"_s, u""_s, u"300.00"_s}}};
}

// The same item.frf prints this set and the goods list, so its columns differ completely from
// goodsList's and only the heading variable's title tells the two apart.
ReportRowSet repairItemList()
{
    return {{u"项目编号"_s, u"项目名称"_s, u"拼音码"_s, u"项目类型"_s, u"单位"_s, u"备注"_s, u"操作员"_s,
             u"操作日期"_s, u"作废"_s},
            {{u"BY001"_s, u"四轮定位"_s, u"SLDW"_s, u"保养"_s, u"次"_s, u"含调整"_s, u"赵敏"_s,
              u"2024-03-01"_s, u""_s},
             {u"FDJ012"_s, u"发动机大修"_s, u"FDJDX"_s, u"大修"_s, u"台"_s, u""_s, u"赵敏"_s, u"2024-03-01"_s,
              u""_s}}};
}

// The set with `count` copies of its first row, each named `prefix` and a four-digit number
// in `nameColumn`.
ReportRowSet manyRows(ReportRowSet set, int count, const QString& nameColumn, const QString& prefix)
{
    // The first row is copied before the rows are cleared, since it is the template for every
    // copy; the set must have at least one row.
    const QStringList first = set.rows.first();
    // nameColumn has to be one of the set's columns, because its index is used below to overwrite
    // that cell in each copy.
    const qsizetype at = set.columns.indexOf(nameColumn);
    set.rows.clear();
    for (int i = 1; i <= count; ++i) {
        QStringList row = first;
        // The number is padded to four digits with zeros, so row 7 of prefix 工项 reads 工项0007; the
        // long-sheet test matches names with exactly four digits, so count must stay below 10000.
        row[at] = prefix + u"%1"_s.arg(i, 4, 10, QChar(u'0'));
        set.rows.append(row);
    }
    return set;
}

// --- the variables each window sets -------------------------------------------------------------

const Variables kEstimate{
    {u"companyname"_s, kCompany},
    {u"clientname"_s, u"顺达物流有限公司"_s},
    {u"sendpeople"_s, u"王五"_s},
    {u"address"_s, u"杭州市西湖区文三路188号"_s},
    {u"cellphone"_s, u"13912345678"_s},
    {u"entrustorder"_s, u"WTD20240310-003"_s},
    {u"maintaintype"_s, u"大修"_s},
    {u"regdate"_s, u"2024-03-10"_s},
    {u"completedate"_s, u"2024-03-15"_s},
    {u"carcode"_s, u"浙A12345"_s},
    {u"buycardate"_s, u"2019-06-18"_s},
    {u"enginecode"_s, u"EA888123"_s},
    {u"chassiscode"_s, u"LSVAB123456789012"_s},
    {u"nowmil"_s, u"56800"_s},
    {u"gearboxcode"_s, u"09G-123456"_s},
    {u"operate"_s, u"赵敏"_s},
    {u"overhauling"_s, u"发动机异响;\n刹车片磨损;"_s},
    {u"sumitemmoney"_s, u"1,320.50"_s},
    {u"sumgoodsmoney"_s, u"425.00"_s},
    {u"sumoutitemmoney"_s, u"300.00"_s},
    {u"sumotherservermoney"_s, u"150.00"_s},
    {u"sum_"_s, u"2,195.50"_s},
    {u"dx_sum_"_s, u"贰仟壹佰玖拾伍.伍"_s},
};

// The amount due adds the four block sums and the management cost: 1,320.50 + 425.00 + 0.00 +
// 150.00 + 50.00 = 1,945.50. Of that, 1,900.00 is paid, which leaves the 45.50 owed that sm
// states.
const Variables kSettlement{
    {u"companyname"_s, kCompany},
    {u"clientname"_s, u"顺达物流有限公司"_s},
    {u"sendpeople"_s, u"王五"_s},
    {u"carcode"_s, u"浙A12345"_s},
    {u"carband"_s, u"大众"_s},
    {u"entrustorder"_s, u"WTD20240310-003"_s},
    {u"maintaintype"_s, u"大修"_s},
    {u"begindate"_s, u"2024-03-10"_s},
    {u"tel"_s, u"13912345678"_s},
    {u"nowmil"_s, u"56800"_s},
    {u"chassiscode"_s, u"LSVAB123456789012"_s},
    {u"cartype"_s, u"帕萨特"_s},
    {u"color"_s, u"黑色"_s},
    {u"sumitemmoney"_s, u"1,320.50"_s},
    {u"sumgoodsmoney"_s, u"425.00"_s},
    {u"sumoutitemmoney"_s, u"0.00"_s},
    {u"sumotherservermoney"_s, u"150.00"_s},
    {u"managementcost"_s, u"50.00"_s},
    {u"deal"_s, u"1,945.50"_s},
    {u"fact"_s, u"1,900.00元"_s},
    {u"dx_fact"_s, u"大写：壹仟玖佰元"_s},
    {u"sm"_s, u"欠款45.50元"_s},
};

// Appended with QList's + to the settlement or receipt variables for the club-card templates; none
// of its names occurs in those lists, so no name is set twice.
const Variables kMemberCard{
    {u"CardNo"_s, u"88000123"_s}, {u"Balance"_s, u"1,800.00"_s}, {u"integral"_s, u"2245"_s},
    {u"cardgrade"_s, u"金卡"_s},  {u"DiscountItem"_s, u"9折"_s}, {u"DiscountGoods"_s, u"0.95"_s},
};

// The receipt printer gets fewer of the settlement's variables, and this payment.
const Variables kSettlementReceipt{
    {u"companyname"_s, kCompany},
    {u"clientname"_s, u"顺达物流有限公司"_s},
    {u"carcode"_s, u"浙A12345"_s},
    {u"entrustorder"_s, u"WTD20240310-003"_s},
    {u"tel"_s, u"13912345678"_s},
    {u"sumitemmoney"_s, u"1,320.50"_s},
    {u"sumgoodsmoney"_s, u"425.00"_s},
    {u"sumoutitemmoney"_s, u"0.00"_s},
    {u"sumotherservermoney"_s, u"150.00"_s},
    {u"managementcost"_s, u"50.00"_s},
    {u"deal"_s, u"1,945.50"_s},
    {u"fact"_s, u"1,900.00元"_s},
    {u"sm"_s, u"欠款45.50元"_s},
};

// There is no outside processing or other charge, so the due amount is 1,320.50 + 425.00 + 0.00 =
// 1,745.50. The 1,700.00 paid leaves a 45.50 discount in sm.
const Variables kQuickReceipt{
    {u"companyname"_s, kCompany},
    {u"clientname"_s, u"张三丰"_s},
    {u"sendpeople"_s, u"张三丰"_s},
    {u"carcode"_s, u"浙A66666"_s},
    {u"carband"_s, u"本田"_s},
    {u"entrustorder"_s, u"KSD20240316-001"_s},
    {u"maintaintype"_s, u"小修"_s},
    {u"begindate"_s, u"2024-03-16"_s},
    {u"tel"_s, u"13700002222"_s},
    {u"enginecode"_s, u"K24Z2-998877"_s},
    {u"chassiscode"_s, u"LHGCP168888888888"_s},
    {u"sumitemmoney"_s, u"1,320.50"_s},
    {u"sumgoodsmoney"_s, u"425.00"_s},
    {u"managementcost"_s, u"0.00"_s},
    {u"deal"_s, u"1,745.50"_s},
    {u"fact"_s, u"1,700.00元"_s},
    {u"dx_fact"_s, u"大写：壹仟柒佰元"_s},
    {u"sm"_s, u"优惠45.50元"_s},
};

// Only the quick sheet gets these two. The main test requires every variable handed over to appear
// on the page, so the quick receipt case gets kQuickReceipt alone.
const Variables kQuickSheetOnly{{u"nowmil"_s, u"32150"_s}, {u"balancedate"_s, u"2024-03-17"_s}};

// The requisition number repeats the first column of requisitionLines, as the window passes the
// order being printed.
const Variables kRequisition{
    {u"companyname"_s, kCompany},
    {u"entrustorder"_s, u"WTD20240310-003"_s},
    {u"carcode"_s, u"浙A12345"_s},
    {u"requisitionorder"_s, u"LLD20240311-002"_s},
    {u"clientname"_s, u"顺达物流有限公司"_s},
    {u"tel"_s, u"13912345678"_s},
};

// workcardcode equals the dispatch number in every row of dispatchLines.
const Variables kDispatch{
    {u"companyname"_s, kCompany},
    {u"entrustorder"_s, u"WTD20240310-003"_s},
    {u"carcode"_s, u"浙A12345"_s},
    {u"clientname"_s, u"顺达物流有限公司"_s},
    {u"maintaintype"_s, u"大修"_s},
    {u"carbrand"_s, u"大众"_s},
    {u"cartype"_s, u"帕萨特"_s},
    {u"lcs"_s, u"56800"_s},
    {u"jxgk"_s, u"检修概况:发动机异响;"_s},
    {u"workcardcode"_s, u"PGD20240310-001"_s},
    {u"operatedate"_s, u"2024-03-10"_s},
};

// fact plus the amount owed, 3,500.00 + 100.00, equals the 3,600.00 the two purchase lines add up
// to.
const Variables kPurchase{
    {u"companyname"_s, kCompany},
    {u"providename"_s, u"宁波汽配有限公司"_s},
    {u"stockorder"_s, u"CGD20240301-001"_s},
    {u"stocktype"_s, u"采购收货"_s},
    {u"buyer"_s, u"钱七"_s},
    {u"receivedate_"_s, u"2024-03-01"_s},
    {u"fact"_s, u"3,500.00"_s},
    {u"sm"_s, u"我方欠款:100.00元"_s},
};

// The balance is the money saved plus the money given, 1,000.00 + 200.00 = 1,200.00; the deposit
// in Foregift is not part of it.
const Variables kCardIssue{
    {u"companyname"_s, kCompany},     {u"Account"_s, u"ZH000123"_s},
    {u"savemoney"_s, u"1,000.00"_s},  {u"givemoney"_s, u"200.00"_s},
    {u"Foregift"_s, u"20.00"_s},      {u"Balance"_s, u"1,200.00"_s},
    {u"CardNo"_s, u"88000123"_s},     {u"openorder"_s, u"KKD20240301-001"_s},
    {u"opendate"_s, u"2024-03-01"_s}, {u"enddate"_s, u"2025-02-28"_s},
    {u"carcode"_s, u"浙A12345"_s},    {u"clientname"_s, u"张三丰"_s},
    {u"cardgrade"_s, u"金卡"_s},      {u"CardType"_s, u"储值卡"_s},
    {u"tlementWay"_s, u"现金"_s},
};

// The new balance is the old one plus money saved and given: 1,200.00 + 500.00 + 50.00 = 1,750.00.
const Variables kCardTopUp{
    {u"companyname"_s, kCompany},           {u"OriginalBalance"_s, u"1,200.00"_s},
    {u"savemoney"_s, u"500.00"_s},          {u"givemoney"_s, u"50.00"_s},
    {u"CardNo"_s, u"88000123"_s},           {u"Balance"_s, u"1,750.00"_s},
    {u"saveorder"_s, u"CZD20240305-002"_s}, {u"tlementWay"_s, u"银行卡"_s},
};

// The client list needs nothing but the company name as its heading.
const Variables kListHeading{{u"companyname"_s, kCompany}};
// The goods and repair-item lists hand their window's caption as the title.
const Variables kGoodsListHeading{{u"companyname"_s, kCompany}, {u"title"_s, u"货品信息"_s}};
// The caption is the only variable that differs from the goods-list heading, though both lists
// print through the same template.
const Variables kItemListHeading{{u"companyname"_s, kCompany}, {u"title"_s, u"维修项目"_s}};

// Every variable is set by name, then each row set is numbered from 1 in list order. Templates
// therefore find sets by position: in the order forms, 1 is labour, 2 parts, 3 outside processing
// and 4 other charges.
ReportData formData(const Variables& variables, const QList<ReportRowSet>& sets)
{
    ReportData data;
    for (const auto& [name, value] : variables)
        data.setVariable(name, value);
    for (qsizetype n = 0; n < sets.size(); ++n)
        data.setRowSet(int(n) + 1, sets[n]);
    return data;
}

// The estimate always passes all four blocks with rows; only the labour set varies, so the
// long-sheet test can swap in many rows.
ReportData workOrder(const ReportRowSet& labour)
{
    return formData(kEstimate, {labour, estimateParts(), outsideProcessing(), otherCharges()});
}

// A settlement without outside processing: its block prints "无".
ReportData settlement(const Variables& variables, const ReportRowSet& labour)
{
    // Set 3 keeps its columns but has no rows, and set 4 keeps its single towing row.
    return formData(variables, {labour, issuedParts(), noRows(outsideProcessing()), otherCharges()});
}

ReportData quickOrder(const Variables& variables, const ReportRowSet& labour)
{
    // Both set 3 and set 4 are empty, because the quick order has neither outside processing nor
    // other charges.
    return formData(variables, {labour, issuedParts(), noRows(outsideProcessing()), noRows(otherCharges())});
}

// The paper each template must declare; Roll80 stands for an 80 mm receipt roll.
enum class Paper { A4Portrait, A4Landscape, A5Portrait, A5Landscape, Roll80 };

// Sizes are width by height in millimetres, and landscape swaps the portrait pair.
QSizeF paperMm(Paper paper)
{
    switch (paper) {
    case Paper::A4Portrait:
        return {210, 297};
    case Paper::A4Landscape:
        return {297, 210};
    case Paper::A5Portrait:
        return {148, 210};
    case Paper::A5Landscape:
        return {210, 148};
    case Paper::Roll80:
        // A roll's length follows its content, so it falls through to a height of 0, which the
        // main test never compares.
        break;
    }
    // This return stays outside the switch so that every path through the function yields a size.
    return {80, 0};
}

// One form to print: the template file, the data the window hands over, the paper it must use, and
// what must be checked on the page.
struct FormCase {
    QString templateName;
    ReportData data;
    Paper paper;
    QStringList rowTexts; // texts of the rows that must reach the paper
    // Names the template asks for that the data does not give; prepareReport's missingNames must
    // equal this, and most forms expect none.
    QStringList missing = {};
};

// The name is taken by value, so only the local copy is changed; entrust.frf becomes entrust.pdf.
QString pdfNameOf(QString templateName)
{
    return templateName.replace(u".frf"_s, u".pdf"_s);
}

// The left and right edge (points) of every word `word` on the first page.
QList<std::pair<double, double>> wordEdges(const QString& pdfName, const QString& word)
{
    // Runs poppler's pdftotext with -bbox on page 1 only, writing to standard output ("-"), so
    // every word comes with its box in points.
    QProcess process;
    process.start(u"pdftotext"_s, {u"-bbox"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s,
                                   test::samplesDir() + u'/' + pdfName, u"-"_s});
    // A timeout or an error exit records a failure but returns no edges, so the caller's size
    // assertions stop that case.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext -bbox failed on " << pdfName.toStdString();
        return {};
    }
    const QString xml = QString::fromUtf8(process.readAllStandardOutput());
    // Captures xMin, xMax and the word text; the y values are skipped, and the pattern is static
    // so it is compiled once for all calls.
    static const QRegularExpression wordTag(u"<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" "
                                            u"xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)</word>"_s);
    QList<std::pair<double, double>> edges;
    // Only exact matches count, so an amount such as 1,234.00 is found only when the PDF holds it
    // as one word.
    for (const auto& match : wordTag.globalMatch(xml))
        if (match.captured(3) == word)
            edges.append({match.captured(1).toDouble(), match.captured(2).toDouble()});
    return edges;
}

// Cells from all four estimate blocks: labour, parts, outside processing and other charges.
const QStringList kEstimateRows{u"BY001"_s,      u"四轮定位"_s, u"标准工时"_s, u"86.50"_s,      u"前后轮"_s,
                                u"发动机大修"_s, u"617.00"_s,   u"1,234.00"_s, u"机油滤清器"_s, u"W712/75"_s,
                                u"HP0002"_s,     u"美孚"_s,     u"380.00"_s,   u"曲轴磨削"_s,   u"四缸"_s,
                                u"拖车费"_s,     u"市区拖车"_s};
// Cells from the dispatch rows, the issued parts and the towing fee, which every full settlement
// must print.
const QStringList kSettlementRows{u"四轮定位"_s,   u"机修一组"_s, u"张师傅"_s,   u"86.50"_s,
                                  u"发动机大修"_s, u"李师傅"_s,   u"1,234.00"_s, u"机油滤清器"_s,
                                  u"全合成机油"_s, u"380.00"_s,   u"拖车费"_s};
// The narrower cell set the 80 mm receipts print; 1.000 is the parts quantity.
const QStringList kReceiptRows{u"四轮定位"_s,   u"86.50"_s,      u"发动机大修"_s, u"1,234.00"_s,
                               u"机油滤清器"_s, u"全合成机油"_s, u"380.00"_s,     u"1.000"_s};

// One case per template. item.frf appears twice, once for each list it serves.
QList<FormCase> formCases()
{
    // No names overlap, so the club-card forms receive each settlement variable and each card
    // variable once.
    const Variables memberSettlement = kSettlement + kMemberCard;
    // bcxf is only in the club-card receipt's data, so only that case checks that it is printed.
    const Variables memberReceipt = kSettlementReceipt + kMemberCard + Variables{{u"bcxf"_s, u"1,900.00"_s}};
    return {
        {u"entrust.frf"_s, workOrder(estimateLabour()), Paper::A4Portrait, kEstimateRows},
        {u"entrust_temp.frf"_s,
         workOrder(estimateLabour()),
         Paper::A5Portrait,
         {u"四轮定位"_s, u"86.50"_s, u"1,234.00"_s, u"机油滤清器"_s, u"W712/75"_s, u"曲轴磨削"_s,
          u"拖车费"_s}},
        {u"balance.frf"_s, settlement(kSettlement, dispatchLines()), Paper::A4Portrait,
         kSettlementRows + QStringList{u"结算性质无外加工费小计0.00"_s}},
        {u"balance_ClubCard.frf"_s, settlement(memberSettlement, dispatchLines()), Paper::A4Portrait,
         kSettlementRows},
        {u"t_balance.frf"_s, settlement(kSettlement, dispatchLines()), Paper::A5Landscape, kSettlementRows},
        {u"Pos_balance.frf"_s, settlement(kSettlementReceipt, dispatchLines()), Paper::Roll80,
         kReceiptRows + QStringList{u"其它：拖车费150.00"_s}},
        {u"Pos_balance_ClubCard.frf"_s, settlement(memberReceipt, dispatchLines()), Paper::Roll80,
         kReceiptRows},
        {u"balance_fast.frf"_s, quickOrder(kQuickReceipt + kQuickSheetOnly, dispatchLines()),
         Paper::A5Landscape, kSettlementRows.mid(0, 10)},
        {u"pos_balance_fast.frf"_s, quickOrder(kQuickReceipt, dispatchLines()), Paper::Roll80, kReceiptRows},
        {u"requisition.frf"_s,
         formData(kRequisition, {requisitionLines()}),
         Paper::A5Landscape,
         {u"领料"_s, u"HP0001"_s, u"机油滤清器"_s, u"W712/75"_s, u"45.00"_s, u"退料"_s, u"-1.000"_s,
          u"-380.00"_s, u"B-02"_s, u"李师傅"_s}},
        {u"workcard.frf"_s,
         formData(kDispatch, {dispatchLines()}),
         Paper::A5Landscape,
         {u"四轮定位"_s, u"保养"_s, u"机修一组"_s, u"张师傅"_s, u"86.50"_s, u"发动机大修"_s, u"李师傅"_s,
          u"1,234.00"_s}},
        {u"stockreceive.frf"_s,
         formData(kPurchase, {purchaseLines()}),
         Paper::A4Landscape,
         {u"HP0001"_s, u"机油滤清器"_s, u"德国"_s, u"20.000"_s, u"600.00"_s, u"全合成机油"_s, u"5W-40"_s,
          u"3,000.00"_s, u"B-02"_s}},
        {u"Pos_openCard.frf"_s, formData(kCardIssue, {}), Paper::Roll80, {}},
        {u"Pos_cardsave.frf"_s, formData(kCardTopUp, {}), Paper::Roll80, {}},
        {u"client.frf"_s,
         formData(kListHeading, {clients()}),
         Paper::A4Landscape,
         {u"张三丰"_s, u"浙A12345"_s, u"0571-88886666"_s, u"杭州市西湖区文三路188号"_s, u"老客户"_s,
          u"顺达物流有限公司"_s, u"13800001111"_s, u"孙八"_s}},
        // One template for two lists: each prints the columns it shows.
        {u"item.frf"_s,
         formData(kGoodsListHeading, {goodsList()}),
         Paper::A4Landscape,
         {u"货品类型货品名称编号"_s, u"参考成本"_s, u"HP0001"_s, u"机油滤清器"_s, u"滤清器"_s, u"W712/75"_s,
          u"曼牌"_s, u"45.00"_s, u"常用件"_s, u"QHCJY"_s},
         {}},
        {u"item.frf"_s,
         formData(kItemListHeading, {repairItemList()}),
         Paper::A4Landscape,
         {u"项目编号项目名称拼音码"_s, u"BY001"_s, u"四轮定位"_s, u"SLDW"_s, u"保养"_s, u"次"_s, u"含调整"_s,
          u"FDJ012"_s, u"发动机大修"_s},
         {}},
    };
}

TEST(FormTemplates, EveryFormPrintsAllItsVariablesAndRowsOnItsPaper)
{
    // A running index in each PDF name keeps apart cases that share a template; the two item.frf
    // cases become form_16 and form_17.
    int index = 0;
    for (const FormCase& c : formCases()) {
        SCOPED_TRACE(c.templateName.toStdString());
        // The report is prepared once and both checked and written from this one object.
        const PreparedReport report = prepareReport(sampleTemplate(c.templateName), c.data);
        EXPECT_EQ(report.missingNames(), c.missing);
        const QString pdfName =
            u"form_%1_%2"_s.arg(++index, 2, 10, QChar(u'0')).arg(pdfNameOf(c.templateName));
        const QStringList pages = pdfPages(report, pdfName);
        // Each of these forms has to fit on a single page with the sample data.
        ASSERT_EQ(pages.size(), 1);
        // Both the page and each expected value pass through squeezed, so the two are compared in
        // the same form.
        const QString text = squeezed(pages.first());
        const auto& variables = c.data.variables();
        // Every variable passed, not a chosen subset, has to appear on the page, so handing a form
        // a variable its template never prints fails here.
        for (auto it = variables.cbegin(); it != variables.cend(); ++it)
            EXPECT_TRUE(text.contains(squeezed(it.value())))
                << it.key().toStdString() << " = " << it.value().toStdString();
        for (const QString& value : c.rowTexts)
            EXPECT_TRUE(text.contains(squeezed(value))) << value.toStdString();
        const QSizeF paper = paperMm(c.paper);
        EXPECT_DOUBLE_EQ(report.pageSizeMm().width(), paper.width());
        // Rolls have no fixed height, so only their width is compared.
        if (c.paper != Paper::Roll80) {
            EXPECT_DOUBLE_EQ(report.pageSizeMm().height(), paper.height());
        }
    }
}

// Each template prints the capitals after its own label, so the expected text includes that label
// and the trailing 元.
TEST(FormTemplates, WorkOrderAndSettlementPrintTheAmountInCapitalsAfterItsLabel)
{
    const struct {
        QString templateName;
        ReportData data;
        QString expected;
    } cases[] = {
        {u"entrust.frf"_s, workOrder(estimateLabour()), u"币大写贰仟壹佰玖拾伍.伍元"_s},
        {u"entrust_temp.frf"_s, workOrder(estimateLabour()), u"大写：贰仟壹佰玖拾伍.伍元"_s},
        {u"balance.frf"_s, settlement(kSettlement, dispatchLines()), u"币大写：壹仟玖佰元"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateName.toStdString());
        const QStringList pages = pdfPages(prepareReport(sampleTemplate(c.templateName), c.data),
                                           u"capitals_"_s + c.templateName + u".pdf"_s);
        ASSERT_EQ(pages.size(), 1);
        EXPECT_TRUE(squeezed(pages.first()).contains(squeezed(c.expected)))
            << squeezed(pages.first()).toStdString();
    }
}

// The labour amounts are measured in three forms: one A4 sheet, one settlement and one roll
// receipt.
TEST(FormTemplates, MoneyColumnsAreRightAligned)
{
    const struct {
        QString templateName;
        ReportData data;
    } cases[] = {
        {u"entrust.frf"_s, workOrder(estimateLabour())},
        {u"balance.frf"_s, settlement(kSettlement, dispatchLines())},
        {u"Pos_balance.frf"_s, settlement(kSettlementReceipt, dispatchLines())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateName.toStdString());
        const QString pdfName = u"aligned_"_s + c.templateName + u".pdf"_s;
        ASSERT_EQ(pdfPages(prepareReport(sampleTemplate(c.templateName), c.data), pdfName).size(), 1);
        // The two labour amounts, one short and one long, each printed once.
        const auto shortAmount = wordEdges(pdfName, u"86.50"_s);
        const auto longAmount = wordEdges(pdfName, u"1,234.00"_s);
        ASSERT_EQ(shortAmount.size(), 1);
        ASSERT_EQ(longAmount.size(), 1);
        // Right-aligned amounts end at the same x: the right edges of 86.50 and 1,234.00 must
        // agree within 0.5 point.
        EXPECT_NEAR(shortAmount.first().second, longAmount.first().second, 0.5);
        // The shorter amount must start at least 5 points to the right of the longer one, which a
        // left-aligned column would not give.
        EXPECT_GT(shortAmount.first().first - longAmount.first().first, 5);
    }
}

TEST(FormTemplates, LongSheetsRepeatHeadingAndPageNumbersOnEveryPage)
{
    // 80 copies of one row are enough for every sheet here to need more than one page, which the
    // first assertion checks.
    constexpr int kLines = 80;
    const struct {
        QString templateName;
        ReportData data;
        // Each case gives the column headings of its table, the prefix of its numbered rows and a
        // text printed after the last row.
        QString heading; // the table's column headings as they read on the page
        QString prefix;  // of the numbered names of the long row set
        QString closing; // printed after the last row
    } cases[] = {
        {u"entrust.frf"_s, workOrder(manyRows(estimateLabour(), kLines, u"项目名称"_s, u"工项"_s)),
         u"项目代码项目名称计价方式"_s, u"工项"_s, u"2,195.50"_s},
        {u"entrust_temp.frf"_s, workOrder(manyRows(estimateLabour(), kLines, u"项目名称"_s, u"工项"_s)),
         u"项目名称数量单价金额"_s, u"工项"_s, u"2,195.50"_s},
        {u"balance.frf"_s,
         settlement(kSettlement, manyRows(dispatchLines(), kLines, u"项目名称"_s, u"工项"_s)),
         u"项目名称项目类型维修班组"_s, u"工项"_s, u"大写：壹仟玖佰元"_s},
        {u"balance_ClubCard.frf"_s,
         settlement(kSettlement + kMemberCard, manyRows(dispatchLines(), kLines, u"项目名称"_s, u"工项"_s)),
         u"项目名称项目类型维修班组"_s, u"工项"_s, u"大写：壹仟玖佰元"_s},
        {u"t_balance.frf"_s,
         settlement(kSettlement, manyRows(dispatchLines(), kLines, u"项目名称"_s, u"工项"_s)),
         u"类别名称规格/班组"_s, u"工项"_s, u"欠款45.50元"_s},
        {u"balance_fast.frf"_s,
         quickOrder(kQuickReceipt + kQuickSheetOnly,
                    manyRows(dispatchLines(), kLines, u"项目名称"_s, u"工项"_s)),
         u"项目名称维修班组维修人员"_s, u"工项"_s, u"优惠45.50元"_s},
        {u"requisition.frf"_s,
         formData(kRequisition, {manyRows(requisitionLines(), kLines, u"货品名称"_s, u"配件"_s)}),
         u"领料单号类型货品编号货品名称"_s, u"配件"_s, u"领料人签字"_s},
        {u"workcard.frf"_s,
         formData(kDispatch, {manyRows(dispatchLines(), kLines, u"项目名称"_s, u"工项"_s)}),
         u"项目名称项目类型维修班组"_s, u"工项"_s, u"质检员"_s},
        {u"stockreceive.frf"_s,
         formData(kPurchase, {manyRows(purchaseLines(), kLines, u"货品名称"_s, u"配件"_s)}),
         u"货品编号货品名称规格品牌"_s, u"配件"_s, u"我方欠款:100.00元"_s},
        {u"client.frf"_s, formData(kListHeading, {manyRows(clients(), kLines, u"客户名称"_s, u"客户"_s)}),
         u"客户名称性别车牌号码"_s, u"客户"_s, u"老客户"_s},
        {u"item.frf"_s,
         formData(kGoodsListHeading, {manyRows(goodsList(), kLines, u"货品名称"_s, u"配件"_s)}),
         u"货品类型货品名称编号单位"_s, u"配件"_s, u"常用件"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateName.toStdString());
        const PreparedReport report = prepareReport(sampleTemplate(c.templateName), c.data);
        const QStringList pages = pdfPages(report, u"long_"_s + pdfNameOf(c.templateName));
        ASSERT_GT(pages.size(), 1);
        // The page count read from the PDF must equal the one the prepared report states.
        ASSERT_EQ(pages.size(), report.pageCount());
        const QRegularExpression rowName(QRegularExpression::escape(c.prefix) + u"\\d{4}"_s);
        QString all;
        for (int i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const QString page = squeezed(pages[i]);
            // Page labels count from 1, so page 2 of 3 must read 第2页/共3页.
            EXPECT_TRUE(page.contains(u"第%1页/共%2页"_s.arg(i + 1).arg(pages.size())));
            EXPECT_TRUE(page.contains(kCompany));
            // A page that continues the table starts it with the column headings.
            const qsizetype firstRow = page.indexOf(rowName);
            if (firstRow >= 0) {
                const qsizetype heading = page.indexOf(squeezed(c.heading));
                EXPECT_TRUE(heading >= 0 && heading < firstRow);
            }
            all += page;
        }
        // Every name once across all pages, so a row repeated or dropped at a page break fails;
        // the four-digit padding keeps 工项0001 from matching inside another name.
        for (int line = 1; line <= kLines; ++line) {
            const QString name = c.prefix + u"%1"_s.arg(line, 4, 10, QChar(u'0'));
            EXPECT_EQ(all.count(name), 1) << name.toStdString();
        }
        // The last name, 工项0080 here, built with the same padding as manyRows.
        const QString lastRow = c.prefix + QString::number(kLines).rightJustified(4, u'0');
        // The closing text is searched from the last row on, so it has to follow the final row and
        // not just appear somewhere.
        EXPECT_GT(all.indexOf(squeezed(c.closing), all.indexOf(lastRow)), 0);
    }
}

// Each receipt gets 60 rows, or none for the card slips, and still has to come out as one page on
// the roll.
TEST(FormTemplates, ReceiptsAreOnePageEightyMillimetresWideHoweverLong)
{
    const struct {
        QString templateName;
        ReportData data;
    } cases[] = {
        {u"Pos_balance.frf"_s,
         settlement(kSettlementReceipt, manyRows(dispatchLines(), 60, u"项目名称"_s, u"工项"_s))},
        {u"Pos_balance_ClubCard.frf"_s,
         settlement(kSettlementReceipt + kMemberCard + Variables{{u"bcxf"_s, u"1,900.00"_s}},
                    manyRows(dispatchLines(), 60, u"项目名称"_s, u"工项"_s))},
        {u"pos_balance_fast.frf"_s,
         quickOrder(kQuickReceipt, manyRows(dispatchLines(), 60, u"项目名称"_s, u"工项"_s))},
        {u"Pos_openCard.frf"_s, formData(kCardIssue, {})},
        {u"Pos_cardsave.frf"_s, formData(kCardTopUp, {})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateName.toStdString());
        const PreparedReport report = prepareReport(sampleTemplate(c.templateName), c.data);
        EXPECT_EQ(report.pageCount(), 1);
        EXPECT_DOUBLE_EQ(report.pageSizeMm().width(), 80);
        const QString pdfName = u"roll_"_s + pdfNameOf(c.templateName);
        const QStringList pages = pdfPages(report, pdfName);
        ASSERT_EQ(pages.size(), 1);
        const auto size = QRegularExpression(u"Page size:\\s+([\\d.]+) x ([\\d.]+) pts"_s)
                              .match(test::popplerTool(u"pdfinfo"_s, pdfName));
        ASSERT_TRUE(size.hasMatch());
        // 80 mm in points is 80 ÷ 25.4 × 72 ≈ 226.77; the tolerance allows for rounding in
        // pdfinfo's output.
        EXPECT_NEAR(size.captured(1).toDouble(), 226.77, 0.5); // 80 mm
        // Every line of the long receipts reached the roll.
        if (c.data.rowSet(1)) {
            EXPECT_TRUE(squeezed(pages.first()).contains(u"工项0060"_s));
        }
    }
}

} // namespace
} // namespace cl
