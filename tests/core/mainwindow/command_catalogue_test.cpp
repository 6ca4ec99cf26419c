/*
 * Tests the standard command catalogue on its own, without any window. Each test builds a fresh
 * catalogue with standard() and checks one table rule: ids are unique and only one pair shares a
 * caption, and every rights or edit key is a column listed by rightsCatalogue. The remaining rules
 * are that each report command carries its report kind, window caption and view refusal, and that
 * every command has exactly one place under a known top menu.
 */
#include "main/core/mainwindow/command_catalogue.h"
#include "main/core/schema/rights_catalogue.h"

#include <QSet>
#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;

// Lets Google Test print QString values quoted in failure messages.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

TEST(CommandCatalogueTest, IdsAreUniqueAndOnlyTheInternalMessageSharesACaption)
{
    const cl::CommandCatalogue catalogue = cl::CommandCatalogue::standard();
    QSet<QString> ids;
    QHash<QString, QStringList> idsByCaption;
    for (const cl::Command& c : catalogue.commands()) {
        // Looking an id up before inserting it catches the second occurrence of any duplicate.
        EXPECT_FALSE(ids.contains(c.id)) << "twice: " << c.id.toStdString();
        ids.insert(c.id);
        // Ids are appended in catalogue order, so the expected pair below has to follow that
        // order.
        idsByCaption[c.caption] << c.id;
    }
    for (auto it = idsByCaption.cbegin(); it != idsByCaption.cend(); ++it) {
        // Only the caption 短信发送 may serve two commands, the ids 短信发送 and 内部消息发送 in that order;
        // every other caption must map to one id.
        if (it.key() == u"短信发送"_s)
            EXPECT_EQ(it.value(), (QStringList{u"短信发送"_s, u"内部消息发送"_s}));
        else
            EXPECT_EQ(it.value().size(), 1) << "caption shared: " << it.key().toStdString();
    }
}

// A misspelt key would refuse the command to everybody, administrators included.
TEST(CommandCatalogueTest, EveryRightsAndEditKeyIsAColumnOfTheRightsTable)
{
    QSet<QString> columns;
    for (const cl::RightsKey& key : cl::rightsCatalogue())
        columns.insert(key.column);
    const cl::CommandCatalogue catalogue = cl::CommandCatalogue::standard();
    for (const cl::Command& c : catalogue.commands()) {
        // Both keys are checked, and an empty one is skipped because a command may have neither a
        // rights key nor an edit key.
        for (const QString& key : {c.rightsKey, c.editKey}) {
            if (key.isEmpty()) continue;
            EXPECT_TRUE(columns.contains(key)) << c.id.toStdString() << ": " << key.toStdString();
        }
    }
}

TEST(CommandCatalogueTest, ReportCommandsOpenTheirKindWithTheirCaption)
{
    struct Row {
        QString caption;
        QString rightsKey;
        int kind;
        QString windowCaption;
    };
    // Each row gives caption, rights key, report kind and the caption of the window it opens. Two
    // rows share the key p_order_yfk, so keys need not be unique, and a window caption may differ
    // from the menu caption.
    const Row rows[] = {
        {u"维修领料明细"_s, u"p_detaillist_wxllmx"_s, 1, u"维修领料明细"_s},
        {u"采购入库明细"_s, u"p_detaillist_cgrkmx"_s, 2, u"采购入库明细"_s},
        {u"货品销售明细"_s, u"p_detaillist_hpxsmx"_s, 3, u"货品销售明细"_s},
        {u"库存调拨明细"_s, u"p_detaillist_kctbmx"_s, 21, u"库存调拨明细"_s},
        {u"库存数量损溢明细"_s, u"p_detaillist_kcslsymx"_s, 22, u"库存数量损溢明细"_s},
        {u"库存金额损溢明细"_s, u"p_detaillist_kcjesymx"_s, 23, u"库存金额损溢明细"_s},
        {u"维修领料单"_s, u"p_order_wxlld"_s, 1, u"领料单查询"_s},
        {u"采购入库单"_s, u"p_order_cgrkd"_s, 2, u"采购单查询"_s},
        {u"销售出库单"_s, u"p_order_xsckd"_s, 3, u"销售单查询"_s},
        {u"营业额/成本/利润"_s, u"p_order_yyecblr"_s, 4, u"营业额/成本/利润查询"_s},
        {u"领料成本/利润"_s, u"p_order_llcblr"_s, 5, u"领料成本利润查询"_s},
        {u"时间段维修报表"_s, u"p_order_sjdwxbb"_s, 6, u"时间段维修报表查询"_s},
        {u"工组派工额统计"_s, u"p_order_gzpgetj"_s, 7, u"工组派工额统计"_s},
        {u"维修类型统计"_s, u"p_order_wxlxtj"_s, 8, u"按维修类型统计"_s},
        {u"接车员业绩统计"_s, u"p_order_jcyyjtj"_s, 9, u"接车员业绩统计"_s},
        {u"工组产值"_s, u"p_order_gzcz"_s, 10, u"工组产值统计"_s},
        {u"采购（品种）统计"_s, u"p_order_cgpztj"_s, 11, u"采购(品种)统计_审核过的采购单"_s},
        {u"采购（供应商）统计"_s, u"p_order_cggystj"_s, 12, u"采购供应商统计"_s},
        {u"销售（品种）统计"_s, u"p_order_xspztj"_s, 13, u"销售品种统计"_s},
        {u"销售（客户）统计"_s, u"p_order_xskhtj"_s, 14, u"销售客户统计"_s},
        {u"库存（品种）统计"_s, u"p_order_kcpztj"_s, 15, u"库存品种统计"_s},
        {u"品牌盈利统计"_s, u"p_order_ppyltj"_s, 16, u"品牌盈利统计"_s},
        {u"消费排行榜"_s, u"p_order_xfphb"_s, 20, u"消费排行榜"_s},
        {u"阶段应收款统计"_s, u"p_order_ysk"_s, 24, u"阶段应收款查询_只统计已结算的欠款单子"_s},
        {u"阶段应付款统计"_s, u"p_order_yfk"_s, 25, u"应付款查询"_s},
        {u"应收款统计"_s, u"p_order_yfk"_s, 26, u"时间点应付款查询_只统计已结算单子"_s},
        {u"车辆欠款收取"_s, u"p_entrustarrearage_clqksq"_s, 17, u"维修车辆欠款收取"_s},
        {u"货品销售欠款收取"_s, u"p_entrustarrearage_hpxsqksq"_s, 18, u"货品销售欠款收取"_s},
        {u"采购后期付款"_s, u"p_entrustarrearage_cghqfk"_s, 19, u"采购后期付款"_s},
    };
    const cl::CommandCatalogue catalogue = cl::CommandCatalogue::standard();
    for (const Row& row : rows) {
        const cl::Command* c = catalogue.find(row.caption);
        // The assertion stops the row before a null command is dereferenced.
        ASSERT_NE(c, nullptr) << row.caption.toStdString();
        EXPECT_EQ(c->caption, row.caption);
        EXPECT_EQ(c->rightsKey, row.rightsKey) << row.caption.toStdString();
        EXPECT_EQ(c->reportKind, row.kind) << row.caption.toStdString();
        EXPECT_EQ(c->windowCaption, row.windowCaption) << row.caption.toStdString();
        // Every report command refuses with the same view refusal.
        EXPECT_EQ(c->refusal, u"对不起,您没权限查看!请与系统管理员联系!"_s) << row.caption.toStdString();
    }
    // No other command claims a report kind.
    int reports = 0;
    for (const cl::Command& c : catalogue.commands())
        reports += c.reportKind != 0 ? 1 : 0;
    // The 29 rows must be the only commands with a nonzero report kind, so a kind given to any
    // other command fails here.
    EXPECT_EQ(reports, int(std::size(rows)));
}

TEST(CommandCatalogueTest, EveryCommandHasOneMenuPlaceInAKnownMenu)
{
    const cl::CommandCatalogue catalogue = cl::CommandCatalogue::standard();
    QHash<QString, int> places;
    for (const cl::MenuPlace& place : cl::CommandCatalogue::menuPlaces()) {
        // Every place must name an existing command and one of the top menus.
        EXPECT_NE(catalogue.find(place.commandId), nullptr) << place.commandId.toStdString();
        EXPECT_TRUE(cl::CommandCatalogue::topMenus().contains(place.menu)) << place.menu.toStdString();
        ++places[place.commandId];
    }
    // value() returns 0 for a command with no place, so both a missing place (0) and a doubled one
    // (2) fail.
    for (const cl::Command& c : catalogue.commands())
        EXPECT_EQ(places.value(c.id), 1) << c.id.toStdString();
}

} // namespace
