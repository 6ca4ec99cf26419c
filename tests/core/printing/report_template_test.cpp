#include "main/core/printing/page_setup.h"
#include "main/core/printing/report_path.h"
#include "main/core/printing/report_renderer.h"
#include "main/core/printing/report_template.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace cl {
namespace {

TEST(ReportTemplate, FaultsNameTheirLineColumnAndReason)
{
    const struct {
        QString text;
        int line;
        int column;
        QString reason;
    } cases[] = {
        {u"<p>{{companyname}}</p>\n<table>\n  {{#qry_frp1}}<tr><td>{{货品名称}}</td></tr>\n</table>"_s, 3, 3,
         u"Unclosed section \"qry_frp1\""_s},
        {u"<p>\n公司：{{companyname</p>"_s, 2, 4, u"Unclosed tag"_s},
        {u"<p>一</p>\n<p>二</p>\n名称 {{/qry_frp2}}"_s, 3, 4, u"Unopened section \"qry_frp2\""_s},
        {u"<p>\n  客户 {{{clientname}}}</p>"_s, 2, 6, u"不支持原样输出"_s},
        {u"{{&clientname}}"_s, 1, 1, u"不支持原样输出"_s},
        {u"\n\n{{>other}}"_s, 3, 1, u"不支持引用其它模板"_s},
        {u"{{=<% %>=}}"_s, 1, 1, u"不支持更换标记符号"_s},
        {u"<html>\n<head>\n<meta name=\"page\" content=\"size=B5\">"_s, 3, 1, u"B5"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto loaded = ReportTemplate::fromText(c.text);
        ASSERT_FALSE(loaded.ok());
        EXPECT_EQ(loaded.error().line, c.line);
        EXPECT_EQ(loaded.error().column, c.column);
        EXPECT_TRUE(loaded.error().reason.contains(c.reason)) << loaded.error().reason.toStdString();
        EXPECT_TRUE(
            loaded.error().toString().startsWith(u"模板第 %1 行第 %2 列："_s.arg(c.line).arg(c.column)));
    }
}

TEST(ReportTemplate, UnreadableFilesAreErrorsNamingThePath)
{
    const auto missing = ReportTemplate::fromFile(u"/nonexistent/sale.frf"_s);
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().reason.contains(u"/nonexistent/sale.frf"_s));
    EXPECT_THROW((void)missing.value(), std::logic_error);
}

TEST(ReportTemplate, ChineseNamesAreVariablesAndColumns)
{
    // Names whose UTF-8 bytes end in 0x85 and 0xA0 (whitespace in some 8-bit code pages) too.
    const QStringList names{u"货品名称"_s, u"单价"_s, u"数量"_s, u"金额（元）"_s, u"Ņ"_s, u"蠠"_s};
    QString text = u"{{#qry_frp1}}"_s;
    for (const QString& name : names)
        text += u"[{{"_s + name + u"}}]"_s;
    text += u"{{/qry_frp1}}"_s;
    const auto loaded = ReportTemplate::fromText(text);
    ASSERT_TRUE(loaded.ok()) << loaded.error().toString().toStdString();

    ReportData data;
    data.setRowSet(1, {names, {{u"机油"_s, u"45.00"_s, u"2"_s, u"90.00"_s, u"x"_s, u"y"_s}}});
    const ReportParts parts = renderReportParts(loaded.value(), data);
    EXPECT_EQ(parts.body, u"[机油][45.00][2][90.00][x][y]"_s);
    EXPECT_TRUE(parts.missingNames.isEmpty()) << parts.missingNames.join(u',').toStdString();
}

TEST(ReportTemplate, MissingNamesRenderEmptyAndAreListedOnce)
{
    const auto loaded = ReportTemplate::fromText(
        u"<p>{{companyname}}|{{nosuch}}|{{nosuch}}</p>"
        "{{#qry_frp1}}<i>{{货品名称}}/{{缺列}}</i>{{/qry_frp1}}{{#qry_frp2}}<u>{{x}}</u>{{/qry_frp2}}"_s);
    ASSERT_TRUE(loaded.ok());
    ReportData data;
    data.setVariable(u"companyname"_s, u"澄岚"_s);
    data.setRowSet(1, {{u"货品名称"_s}, {{u"刹车片"_s}, {u"雨刮"_s}}});
    const ReportParts parts = renderReportParts(loaded.value(), data);
    EXPECT_EQ(parts.body, u"<p>澄岚||</p><i>刹车片/</i><i>雨刮/</i>"_s);
    EXPECT_EQ(parts.missingNames, (QStringList{u"nosuch"_s, u"缺列"_s, u"qry_frp2"_s}));
}

TEST(ReportTemplate, TheColumnLoopPrintsAnyGridInOrderWithNumbersRight)
{
    const auto loaded = ReportTemplate::fromText(
        u"{{#qry_frp1_columns}}[{{caption}}:{{align}}]{{/qry_frp1_columns}}\n"
        "{{#qry_frp1}}{{#cells}}<{{text}}|{{align}}>{{/cells}} {{品牌}}\n{{/qry_frp1}}"_s);
    ASSERT_TRUE(loaded.ok()) << loaded.error().toString().toStdString();
    ReportData data;
    // 数量 mixes signs, commas, decimals and an empty cell; 单价 has one word among numbers;
    // dates and codes with digits are not numbers.
    data.setRowSet(1, {{u"品牌"_s, u"数量"_s, u"单价"_s, u"日期"_s, u"<备注>"_s},
                       {{u"博世"_s, u"1,280.50"_s, u"12.50"_s, u"2024-03-15"_s, u"a&b"_s},
                        {u"曼牌"_s, u"-3"_s, u"面议"_s, u"2024-03-16"_s},
                        {u"马勒"_s, u""_s, u"+0.5"_s, u"2024-03-17"_s, u"3"_s}}});
    const ReportParts parts = renderReportParts(loaded.value(), data);
    EXPECT_EQ(parts.body, u"[品牌:left][数量:right][单价:left][日期:left][&lt;备注&gt;:left]\n"
                          "<博世|left><1,280.50|right><12.50|left><2024-03-15|left><a&amp;b|left> 博世\n"
                          "<曼牌|left><-3|right><面议|left><2024-03-16|left><|left> 曼牌\n"
                          "<马勒|left><|right><+0.5|left><2024-03-17|left><3|left> 马勒\n"_s);
    EXPECT_TRUE(parts.missingNames.isEmpty()) << parts.missingNames.join(u',').toStdString();
}

TEST(ReportTemplate, NumbersAreRightAlignedOnlyWhenTheWholeColumnIsNumeric)
{
    const struct {
        QStringList cells;
        QString align;
    } cases[] = {
        {{u"1"_s, u"-12"_s, u"+3.25"_s, u"1,234,567.00"_s, u" 7 "_s}, u"right"_s},
        {{u"0.50"_s, u""_s, u"100"_s}, u"right"_s},
        {{u"12.5.1"_s}, u"left"_s},
        {{u"1,23"_s}, u"left"_s},
        {{u"12%"_s}, u"left"_s},
        {{u"-"_s}, u"left"_s},
        {{u"3."_s}, u"left"_s},
        {{u"1e5"_s}, u"left"_s},
        {{u"浙A12345"_s}, u"left"_s},
    };
    const auto loaded = ReportTemplate::fromText(u"{{#qry_frp2_columns}}{{align}}{{/qry_frp2_columns}}"_s);
    ASSERT_TRUE(loaded.ok());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cells.join(u' ').toStdString());
        ReportRowSet set{{u"金额"_s}, {}};
        for (const QString& cell : c.cells)
            set.rows.append({cell});
        ReportData data;
        data.setRowSet(2, set);
        EXPECT_EQ(renderReportParts(loaded.value(), data).body, c.align);
    }
}

TEST(ReportTemplate, AnAbsentRowSetIsListedOnceNotItsColumnList)
{
    const auto loaded = ReportTemplate::fromText(
        u"<tr>{{#qry_frp3_columns}}<th>{{caption}}</th>{{/qry_frp3_columns}}</tr>"
        "{{#qry_frp3}}<tr>{{#cells}}<td>{{text}}</td>{{/cells}}</tr>{{/qry_frp3}}"
        "{{#qry_frp1_columns}}<th>{{caption}}</th>{{/qry_frp1_columns}}{{^qry_frp1}}无{{/qry_frp1}}"_s);
    ASSERT_TRUE(loaded.ok());
    ReportData data;
    data.setRowSet(1, {{u"车牌号码"_s, u"欠款"_s}, {}}); // given but empty: the headings still print
    const ReportParts parts = renderReportParts(loaded.value(), data);
    EXPECT_EQ(parts.body, u"<tr></tr><th>车牌号码</th><th>欠款</th>无"_s);
    EXPECT_EQ(parts.missingNames, QStringList{u"qry_frp3"_s});
}

TEST(ReportTemplate, AnEmptyValueSkipsItsSection)
{
    const auto loaded =
        ReportTemplate::fromText(u"{{#zhi}}条件：{{tj}}含“{{zhi}}”{{/zhi}}{{^zhi}}全部{{/zhi}}|"
                                 "{{#qry_frp1}}{{#备注}}({{备注}}){{/备注}}[{{备注}}]{{/qry_frp1}}"_s);
    ASSERT_TRUE(loaded.ok());
    ReportData data;
    data.setVariable(u"tj"_s, u"货品名称"_s);
    data.setVariable(u"zhi"_s, QString());
    data.setRowSet(1, {{u"备注"_s}, {{u"急件"_s}, {u""_s}}});
    EXPECT_EQ(renderReportParts(loaded.value(), data).body, u"全部|(急件)[急件][]"_s);

    data.setVariable(u"zhi"_s, u"机油"_s);
    const ReportParts parts = renderReportParts(loaded.value(), data);
    EXPECT_EQ(parts.body, u"条件：货品名称含“机油”|(急件)[急件][]"_s);
    EXPECT_TRUE(parts.missingNames.isEmpty()) << parts.missingNames.join(u',').toStdString();
}

TEST(ReportTemplate, ValuesAreEscapedAndCannotFakePageNumbers)
{
    const auto loaded = ReportTemplate::fromText(
        u"<footer>{{clientname}} {{page}}/{{pages}}</footer>{{#qry_frp1}}{{备注}}{{/qry_frp1}}"_s);
    ASSERT_TRUE(loaded.ok());
    ReportData data;
    data.setVariable(u"clientname"_s, u"<b>A&B</b>"_s + kPageMarker);
    data.setRowSet(1, {{u"备注"_s}, {{u"\"x\" < y"_s}}});
    const ReportParts parts = renderReportParts(loaded.value(), data);
    EXPECT_EQ(parts.footer, u"&lt;b&gt;A&amp;B&lt;/b&gt; "_s + kPageMarker + u'/' + kPageCountMarker);
    EXPECT_EQ(parts.body, u"&quot;x&quot; &lt; y"_s);
}

TEST(ReportTemplate, HeaderFooterAndStylesAreCutOut)
{
    const auto loaded = ReportTemplate::fromText(
        u"<html><head><style>td { color: red; }</style></head><body>"
        "<HEADER class=\"x\">头 {{page}}</HEADER><p>正文</p><footer>尾</footer></body></html>"_s);
    ASSERT_TRUE(loaded.ok());
    const ReportParts parts = renderReportParts(loaded.value(), ReportData());
    EXPECT_EQ(parts.header, u"头 "_s + kPageMarker);
    EXPECT_EQ(parts.footer, u"尾"_s);
    EXPECT_EQ(parts.styleSheet.trimmed(), u"td { color: red; }"_s);
    EXPECT_FALSE(parts.body.contains(u"头"_s));
    EXPECT_TRUE(parts.body.contains(u"<p>正文</p>"_s));
}

TEST(PageSetup, ReadsTheMetaContent)
{
    const struct {
        QString text;
        PageSetup::Paper paper;
        bool landscape;
        QMarginsF margins; // left, top, right, bottom
        QSizeF size;
    } cases[] = {
        {u""_s, PageSetup::Paper::A4, false, {10, 10, 10, 10}, {210, 297}},
        {u"size=a5; orientation=landscape; margin=5mm"_s,
         PageSetup::Paper::A5,
         true,
         {5, 5, 5, 5},
         {210, 148}},
        {u"size=A4;margin=8mm 12mm"_s, PageSetup::Paper::A4, false, {12, 8, 12, 8}, {210, 297}},
        {u"margin=1 2 3 4; size=A4"_s, PageSetup::Paper::A4, false, {4, 1, 2, 3}, {210, 297}},
        {u"size=80mm"_s, PageSetup::Paper::Roll80, false, {3, 2, 3, 2}, {80, 0}},
        {u"size=58mm; orientation=landscape; margin=0"_s,
         PageSetup::Paper::Roll58,
         false,
         {0, 0, 0, 0},
         {58, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto setup = PageSetup::fromText(c.text);
        ASSERT_TRUE(setup.ok()) << setup.error().reason.toStdString();
        EXPECT_EQ(setup.value().paper, c.paper);
        EXPECT_EQ(setup.value().landscape, c.landscape);
        EXPECT_EQ(setup.value().marginsMm, c.margins);
        EXPECT_EQ(setup.value().paperSizeMm(), c.size);
        const auto again = PageSetup::fromText(setup.value().toText());
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(again.value().toText(), setup.value().toText());
    }
    for (const QString& bad : {u"size=Letter"_s, u"orientation=up"_s, u"margin=-1mm"_s, u"margin=1 2 3"_s,
                               u"margin=abc"_s, u"colour=red"_s}) {
        const auto setup = PageSetup::fromText(bad);
        EXPECT_FALSE(setup.ok()) << bad.toStdString();
    }
}

TEST(ReportPath, OnlyPlainTemplateNamesBesideTheProgram)
{
    EXPECT_EQ(reportPath(u"/opt/cl"_s, u"sale.frf"_s), u"/opt/cl/report/sale.frf"_s);
    EXPECT_EQ(reportPath(u"/opt/cl/"_s, u"Pos_balance.FRF"_s), u"/opt/cl/report/Pos_balance.FRF"_s);
    for (const QString& bad : {u""_s, u"../sale.frf"_s, u"a/sale.frf"_s, u"a\\sale.frf"_s, u"C:sale.frf"_s,
                               u"sale.txt"_s, u".frf"_s})
        EXPECT_THROW(reportPath(u"/opt/cl"_s, bad), std::invalid_argument) << bad.toStdString();
}

} // namespace
} // namespace cl
