#include "main/core/mainwindow/command_catalogue.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(CommandCatalogueTest, HoldsEveryCommandOnceWithItsKeysAndRefusal)
{
    const cl::CommandCatalogue catalogue = cl::CommandCatalogue::standard();
    // 61 commands with windows, 29 report commands, the internal message, help, about and exit.
    EXPECT_EQ(catalogue.commands().size(), 94u);
    QSet<QString> ids;
    for (const cl::Command& c : catalogue.commands())
        ids.insert(c.id);
    EXPECT_EQ(ids.size(), 94);

    struct Row {
        QString id, rightsKey, editKey, refusal;
    };
    const Row rows[] = {
        {u"委托估价"_s, u"p_maintain_view"_s, u"p_maintain_edit"_s, cl::kViewRefusal},
        {u"期初库存"_s, {}, {}, cl::kViewRefusal},
        {u"货品类型"_s, u"p_base_edit"_s, {}, cl::kEditRefusal},
        {u"会员卡充值"_s, u"p_CardSave_edit"_s, {}, u"对不起,您没权限充值!请与系统管理员联系!"_s},
        {u"初始化数据库"_s, u"p_initialize_edit"_s, {}, u"对不起,您没有权限编辑！请与系统管理员联系!"_s},
        {u"短信发送"_s, u"p_smssend_edit"_s, {}, u"对不起,您没权限发送短信!请与系统管理员联系!"_s},
        {u"应收款统计"_s, u"p_order_yfk"_s, {}, cl::kViewRefusal},
    };
    for (const Row& row : rows) {
        const cl::Command* c = catalogue.find(row.id);
        ASSERT_NE(c, nullptr) << row.id.toStdString();
        EXPECT_EQ(c->rightsKey, row.rightsKey) << row.id.toStdString();
        EXPECT_EQ(c->editKey, row.editKey) << row.id.toStdString();
        EXPECT_EQ(c->refusal, row.refusal) << row.id.toStdString();
    }
    EXPECT_EQ(catalogue.find(u"采购（品种）统计"_s)->reportKind, 11);
    EXPECT_EQ(catalogue.find(u"采购（品种）统计"_s)->windowCaption, u"采购(品种)统计_审核过的采购单"_s);
    EXPECT_EQ(catalogue.find(u"内部消息发送"_s)->caption, u"短信发送"_s);
}

TEST(CommandCatalogueTest, OnlyExistingWindowsAreLiveAndEveryCommandHasAMenuPlace)
{
    const cl::CommandCatalogue catalogue = cl::CommandCatalogue::standard();
    QStringList live;
    for (const cl::Command& c : catalogue.commands())
        if (c.isLive()) live << c.id;
    EXPECT_EQ(live, (QStringList{u"密码修改"_s, u"关于软件"_s}));

    QSet<QString> placed;
    for (const cl::MenuPlace& place : cl::CommandCatalogue::menuPlaces()) {
        EXPECT_NE(catalogue.find(place.commandId), nullptr) << place.commandId.toStdString();
        EXPECT_TRUE(cl::CommandCatalogue::topMenus().contains(place.menu)) << place.menu.toStdString();
        placed.insert(place.commandId);
    }
    EXPECT_EQ(placed.size(), 94);
}

} // namespace
