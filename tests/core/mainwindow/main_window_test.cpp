/*
 * Tests the main window against a new database holding one cashier operator, whose rights group
 * grants only p_sale_view. makeWindow builds the standard catalogue plus the core commands and
 * replaces the windows of chosen commands with stubs that record their id in `opened` and reject
 * on the next event turn. Its hooks record messages, started programs and the logout announcement
 * instead of showing anything. Rights are read from the database through RightsCheck on every
 * check. Notices go through a local NoticeRegistry that the tests dispatch themselves. The tests
 * cover refusals, menu and group-bar layout, disabled commands, the message picture, the serial
 * port, exit, and backup and restore.
 */
#include "common/lan_notice.h"
#include "common/notice_registry.h"
#include "main/core/core_commands.h"
#include "main/core/devices/serial_link.h"
#include "main/core/login/login_service.h"
#include "main/core/mainwindow/command_runner.h"
#include "main/core/mainwindow/group_bar.h"
#include "main/core/mainwindow/message_picture.h"
#include "main/core/mainwindow/tfrm_main.h"
#include "main/core/mainwindow/workflow_picture.h"
#include "main/core/schema/new_database.h"
#include "main/core/services/current_operator.h"
#include "main/core/services/rights_check.h"
#include "tests/support/test_database.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

// Lets Google Test print QString values quoted in failure messages.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// kView is the view refusal that most commands share.
const QString kView = u"对不起,您没权限查看!请与系统管理员联系!"_s;
const QString kEdit = u"对不起,您没权限编辑!请与系统管理员联系!"_s;
const QString kTopUp = u"对不起,您没权限充值!请与系统管理员联系!"_s;
// This text differs from kEdit in wording and in its full-width mark, so the two constants cannot
// be merged.
const QString kInitialise = u"对不起,您没有权限编辑！请与系统管理员联系!"_s;
const QString kSendSms = u"对不起,您没权限发送短信!请与系统管理员联系!"_s;

// The main window's own commands act at once instead of opening a window.
const QStringList kOwnCommands{u"使用说明"_s,  u"退出系统"_s, u"打开COM口"_s,
                               u"关闭COM口"_s, u"数据备份"_s, u"数据恢复"_s};

// An operator of the group "收银", which may sell parts and nothing else.
class MainWindowTest : public cl::test::DatabaseTest {
protected:
    void SetUp() override
    {
        cl::test::DatabaseTest::SetUp();
        if (IsSkipped()) return;
        cl::createNewDatabase(db(), u"admin"_s);
        db().execute(u"INSERT INTO rightsgroup (rightsgroup, no_id) VALUES ('收银', 1)"_s);
        // The group's id is assigned by the database, so it is read back for the rows that refer
        // to it.
        const int group = db().scalar(u"SELECT id FROM rightsgroup WHERE rightsgroup = '收银'"_s).toInt();
        // Only p_sale_view is set; every other rights column keeps its default, which the refusal
        // test expects to deny.
        db().execute(
            u"INSERT INTO operatemanage (operateid, rightsmanageid, p_sale_view) VALUES ('OPT1', ?, 1)"_s,
            {group});
        // Worker YG1 belongs to the cashier group, so rights checks resolve through that group's
        // operatemanage row.
        db().execute(u"INSERT INTO worker (workerid, workercode, workername, rightsgroupid) VALUES "
                     u"('YG1', 'N1', '小王', ?)"_s,
                     {group});
        // The operator is set before any window exists, because the status label is expected to
        // show this name.
        cl::CurrentOperator::set({u"YG1"_s, u"小王"_s});
        catalog = std::make_unique<cl::SchemaCatalog>(db());
        login =
            std::make_unique<cl::LoginService>(db(), QString(), [] { return QStringList{u"10.0.0.7"_s}; });
    }
    void TearDown() override
    {
        // Resetting in reverse order of creation keeps each object's dependencies alive while it
        // is destroyed.
        window.reset();
        login.reset();
        catalog.reset();
        cl::CurrentOperator::set({});
        cl::test::DatabaseTest::TearDown();
    }

    // The main window with the commands `stubbed` given windows that record their opening.
    void makeWindow(cl::SerialSettings serialSettings = {},
                    const QStringList& stubbed = {u"委托估价"_s, u"配件零售"_s})
    {
        cl::CommandCatalogue commands = cl::CommandCatalogue::standard();
        // Core commands are registered on top of the standard catalogue, so the stubbing below can
        // replace their windows too.
        cl::registerCoreCommands(commands);
        // Stand-ins replace the windows of the stubbed commands, core windows included.
        for (const QString& id : stubbed) {
            // find() is assumed to succeed for every stubbed id, and each stub records its id
            // before its dialog exists.
            commands.find(id)->window = [this, id](const cl::CommandEnvironment&, const cl::Command&,
                                                   QWidget* parent) {
                opened << id;
                auto dialog = std::make_unique<QDialog>(parent);
                // The zero-delay reject closes the stub on the next event turn, so opening one
                // never waits on a user.
                QTimer::singleShot(0, dialog.get(), &QDialog::reject);
                return dialog;
            };
        }
        cl::CommandEnvironment environment;
        environment.form.db = &db();
        environment.form.catalog = catalog.get();
        // A fresh RightsCheck per call means each check reads the current database rows.
        environment.form.isGranted = [this](const QString& key) {
            return cl::RightsCheck(db(), *catalog).isGranted(key);
        };
        environment.form.tell = [this](const QString& headline, const QString&, QWidget*) {
            told << headline;
        };
        environment.form.listen = [this](const QString& notice, QObject* receiver,
                                         std::function<void()> refresh) {
            // Subscriptions go into `listeners`, which the tests dispatch by hand.
            listeners.join(notice, receiver, std::move(refresh));
        };
        environment.programDir = scratch().programDir();
        environment.login = login.get();
        cl::MainWindowHooks hooks;
        // Confirmation records the question and always answers yes, so exit proceeds.
        hooks.confirm = [this](const QString&, const QString& question) {
            told << question;
            return true;
        };
        hooks.warn = [this](const QString& text) { told << text; };
        hooks.inform = [this](const QString& text) { told << text; };
        hooks.openUrl = [](const QUrl&) { return true; };
        // Each start is recorded, and it succeeds or fails according to `programsStart`, which the
        // backup test switches off.
        hooks.startProgram = [this](const QString& program) {
            started << program;
            return programsStart;
        };
        hooks.announceDownline = [this] { announced << u"Report:mydownline"_s; };
        window =
            std::make_unique<cl::Tfrm_main>(std::move(commands), environment, serialSettings, serial, hooks);
    }

    // Every command a window of its own, except those the main window carries out itself.
    static QStringList everyWindowCommand()
    {
        // Only the standard catalogue is read; the main window's own commands are left out because
        // they open no window to stub.
        QStringList ids;
        const cl::CommandCatalogue catalogue = cl::CommandCatalogue::standard();
        for (const cl::Command& command : catalogue.commands())
            if (!kOwnCommands.contains(command.id)) ids << command.id;
        return ids;
    }

    std::unique_ptr<cl::SchemaCatalog> catalog;
    std::unique_ptr<cl::LoginService> login;
    // Declared before `window`, so even without TearDown the window would be destroyed while the
    // serial link still exists.
    cl::SerialLink serial;
    std::unique_ptr<cl::Tfrm_main> window;
    QStringList opened;
    QStringList told;
    QStringList announced;
    cl::NoticeRegistry listeners;
    QStringList started;
    bool programsStart = true;
};

TEST_P(MainWindowTest, RefusedCommandShowsItsTextAndOpensNothingFromMenuGroupBarAndPicture)
{
    makeWindow();
    window->start();
    // Menu actions are named "act:" plus the command id, and group-bar buttons "btn:" plus group
    // and id.
    auto* menuItem = window->findChild<QAction*>(u"act:委托估价"_s);
    auto* groupButton = window->findChild<QToolButton*>(u"btn:维修管理/委托估价"_s);
    auto* picture = window->workflow()->step(u"委托估价"_s);
    ASSERT_TRUE(menuItem && groupButton && picture);
    menuItem->trigger();
    groupButton->click();
    picture->click();
    QCoreApplication::processEvents();
    // Each of the three paths must report the same view refusal once, and none may open a window.
    EXPECT_EQ(told, QStringList(3, u"对不起,您没权限查看!请与系统管理员联系!"_s));
    EXPECT_TRUE(opened.isEmpty());

    told.clear();
    // A granted command from the menu must open nothing until events are processed, and then open
    // exactly its own window.
    window->findChild<QAction*>(u"act:配件零售"_s)->trigger();
    // The trigger returns before the window opens: a press through the accessibility interface
    // is answered at once, not when the modal window closes.
    EXPECT_TRUE(opened.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_TRUE(told.isEmpty());
    EXPECT_EQ(opened, QStringList{u"配件零售"_s});
}

// The cashier may sell parts and nothing else: every other command with a rights key refuses
// with its own wording and opens nothing.
TEST_P(MainWindowTest, EveryCommandWithoutItsRightIsRefusedWithItsText)
{
    struct Row {
        QString command;
        QString refusal;
    };
    const Row rows[] = {
        {u"委托估价"_s, kView},         {u"维修派工"_s, kView},           {u"维修领料"_s, kView},
        {u"维修竣工"_s, kView},         {u"维修结算"_s, kView},           {u"快速开单"_s, kView},
        {u"采购入库"_s, kView},         {u"采购退货"_s, kView},           {u"库存查看"_s, kView},
        {u"仓库调拨"_s, kView},         {u"数量损溢"_s, kView},           {u"金额损溢"_s, kView},
        {u"货品信息"_s, kView},         {u"货品批量录入"_s, kView},       {u"导入自定义货品"_s, kView},
        {u"货品类型"_s, kEdit},         {u"客户信息"_s, kView},           {u"车辆信息"_s, kView},
        {u"供应商信息"_s, kView},       {u"员工信息"_s, kView},           {u"维修项目信息"_s, kView},
        {u"维修项目分类"_s, kEdit},     {u"维修项目组合"_s, kView},       {u"外加工信息"_s, kView},
        {u"其它服务项目"_s, kView},     {u"汽车类型"_s, kEdit},           {u"汽车品牌"_s, kEdit},
        {u"汽车颜色"_s, kEdit},         {u"维修类型"_s, kEdit},           {u"保险公司"_s, kEdit},
        {u"部门工组"_s, kEdit},         {u"货位编辑"_s, kEdit},           {u"会员卡等级设置"_s, kView},
        {u"会员卡信息"_s, kView},       {u"会员卡充值"_s, kTopUp},        {u"洗车充值"_s, kTopUp},
        {u"洗车排号"_s, kView},         {u"会员卡清卡"_s, kView},         {u"金额流水"_s, kView},
        {u"日常账本"_s, kView},         {u"默认值设置"_s, kView},         {u"短信参数设置"_s, kEdit},
        {u"日志查看"_s, kView},         {u"初始化数据库"_s, kInitialise}, {u"公司信息设置"_s, kView},
        {u"事件提醒"_s, kEdit},         {u"短信发送"_s, kSendSms},        {u"短信箱"_s, kView},
        {u"维修领料明细"_s, kView},     {u"采购入库明细"_s, kView},       {u"货品销售明细"_s, kView},
        {u"库存调拨明细"_s, kView},     {u"库存数量损溢明细"_s, kView},   {u"库存金额损溢明细"_s, kView},
        {u"维修领料单"_s, kView},       {u"采购入库单"_s, kView},         {u"销售出库单"_s, kView},
        {u"营业额/成本/利润"_s, kView}, {u"领料成本/利润"_s, kView},      {u"时间段维修报表"_s, kView},
        {u"工组派工额统计"_s, kView},   {u"维修类型统计"_s, kView},       {u"接车员业绩统计"_s, kView},
        {u"工组产值"_s, kView},         {u"采购（品种）统计"_s, kView},   {u"采购（供应商）统计"_s, kView},
        {u"销售（品种）统计"_s, kView}, {u"销售（客户）统计"_s, kView},   {u"库存（品种）统计"_s, kView},
        {u"品牌盈利统计"_s, kView},     {u"消费排行榜"_s, kView},         {u"阶段应收款统计"_s, kView},
        {u"阶段应付款统计"_s, kView},   {u"应收款统计"_s, kView},         {u"车辆欠款收取"_s, kView},
        {u"货品销售欠款收取"_s, kView}, {u"采购后期付款"_s, kView},       {u"期初库存"_s, kView},
    };
    // Every window command is stubbed, so the granted ones only record their id.
    makeWindow({}, everyWindowCommand());
    for (const Row& row : rows) {
        told.clear();
        // Unlike a menu trigger, runCommand opens the window before it returns; `opened` is
        // compared below without processing events.
        EXPECT_EQ(window->runCommand(row.command), cl::CommandRunner::Outcome::Refused)
            << row.command.toStdString();
        EXPECT_EQ(told, QStringList{row.refusal}) << row.command.toStdString();
    }
    EXPECT_TRUE(opened.isEmpty());

    // Commands without a rights key, and the cashier's own, open for him.
    const QStringList open{u"配件零售"_s,         u"零售退货"_s,         u"会员卡信息查看"_s,
                           u"启动自动排号系统"_s, u"关闭自动排号系统"_s, u"密码修改"_s,
                           u"数据备份"_s,         u"数据恢复"_s,         u"消息箱"_s,
                           u"当前电脑信息"_s,     u"内部消息发送"_s,     u"关于软件"_s};
    told.clear();
    for (const QString& id : open)
        EXPECT_EQ(window->runCommand(id), cl::CommandRunner::Outcome::Done) << id.toStdString();
    EXPECT_TRUE(told.isEmpty());
    // Backup and restore start programs of their own instead of a window.
    QStringList windows = open;
    // Backup and restore start programs and are therefore not in `opened`.
    windows.removeAll(u"数据备份"_s);
    windows.removeAll(u"数据恢复"_s);
    EXPECT_EQ(opened, windows);
}

TEST_P(MainWindowTest, MenuHoldsEveryCommandInItsPlace)
{
    struct Row {
        QString menu;
        QString submenu;
        QString caption;
        bool shown = true;
    };
    const std::vector<Row> expected{
        {u"采购管理"_s, {}, u"采购入库"_s},
        {u"采购管理"_s, {}, u"采购退货"_s},
        {u"货品销售"_s, {}, u"配件零售"_s},
        {u"货品销售"_s, {}, u"零售退货"_s},
        {u"维修管理"_s, {}, u"委托估价"_s},
        {u"维修管理"_s, {}, u"维修派工"_s},
        {u"维修管理"_s, {}, u"维修领料"_s},
        {u"维修管理"_s, {}, u"维修竣工"_s},
        {u"维修管理"_s, {}, u"维修结算"_s},
        {u"快速开单"_s, {}, u"快速开单"_s},
        {u"仓库管理"_s, {}, u"库存查看"_s},
        {u"仓库管理"_s, {}, u"仓库调拨"_s},
        {u"仓库管理"_s, u"仓库损溢"_s, u"数量损溢"_s},
        {u"仓库管理"_s, u"仓库损溢"_s, u"金额损溢"_s},
        {u"基础信息"_s, u"车辆"_s, u"汽车类型"_s},
        {u"基础信息"_s, u"车辆"_s, u"汽车品牌"_s},
        {u"基础信息"_s, u"车辆"_s, u"汽车颜色"_s},
        {u"基础信息"_s, u"车辆"_s, u"车辆信息"_s},
        {u"基础信息"_s, u"维修"_s, u"维修类型"_s},
        {u"基础信息"_s, u"维修"_s, u"维修项目分类"_s},
        {u"基础信息"_s, u"维修"_s, u"维修项目信息"_s},
        {u"基础信息"_s, u"维修"_s, u"外加工信息"_s},
        {u"基础信息"_s, u"维修"_s, u"维修项目组合"_s},
        {u"基础信息"_s, {}, u"其它服务项目"_s},
        {u"基础信息"_s, {}, u"保险公司"_s},
        {u"基础信息"_s, {}, u"部门工组"_s},
        {u"基础信息"_s, {}, u"客户信息"_s},
        {u"基础信息"_s, {}, u"供应商信息"_s},
        {u"基础信息"_s, {}, u"员工信息"_s},
        {u"基础信息"_s, {}, u"货品类型"_s},
        {u"基础信息"_s, {}, u"货品信息"_s},
        {u"基础信息"_s, {}, u"货位编辑"_s},
        {u"基础信息"_s, {}, u"期初库存"_s},
        {u"会员卡设置"_s, {}, u"会员卡等级设置"_s},
        {u"会员卡设置"_s, {}, u"会员卡信息"_s},
        {u"会员卡设置"_s, {}, u"会员卡信息查看"_s},
        {u"会员卡设置"_s, {}, u"洗车排号"_s},
        {u"会员卡设置"_s, {}, u"会员卡充值"_s},
        {u"会员卡设置"_s, {}, u"洗车充值"_s},
        {u"会员卡设置"_s, {}, u"会员卡清卡"_s},
        {u"会员卡设置"_s, {}, u"启动自动排号系统"_s},
        {u"会员卡设置"_s, {}, u"关闭自动排号系统"_s},
        {u"系统设置"_s, {}, u"默认值设置"_s},
        {u"系统设置"_s, {}, u"密码修改"_s},
        {u"系统设置"_s, {}, u"数据备份"_s},
        {u"系统设置"_s, {}, u"数据恢复"_s},
        {u"系统设置"_s, {}, u"日志查看"_s},
        {u"系统设置"_s, {}, u"初始化数据库"_s},
        {u"系统设置"_s, {}, u"公司信息设置"_s},
        {u"系统设置"_s, {}, u"打开COM口"_s},
        {u"系统设置"_s, {}, u"关闭COM口"_s},
        {u"明细查看"_s, {}, u"维修领料明细"_s},
        {u"明细查看"_s, {}, u"采购入库明细"_s},
        {u"明细查看"_s, {}, u"货品销售明细"_s},
        {u"明细查看"_s, {}, u"库存调拨明细"_s},
        {u"明细查看"_s, {}, u"库存数量损溢明细"_s},
        {u"明细查看"_s, {}, u"库存金额损溢明细"_s},
        {u"单据查询"_s, {}, u"维修领料单"_s},
        {u"单据查询"_s, {}, u"采购入库单"_s},
        {u"单据查询"_s, {}, u"销售出库单"_s},
        {u"统计报表"_s, {}, u"营业额/成本/利润"_s},
        {u"统计报表"_s, {}, u"领料成本/利润"_s},
        {u"统计报表"_s, {}, u"时间段维修报表"_s},
        {u"统计报表"_s, {}, u"工组派工额统计"_s},
        {u"统计报表"_s, {}, u"维修类型统计"_s},
        {u"统计报表"_s, {}, u"接车员业绩统计"_s},
        {u"统计报表"_s, {}, u"工组产值"_s},
        {u"统计报表"_s, u"仓库进出统计"_s, u"采购（品种）统计"_s},
        {u"统计报表"_s, u"仓库进出统计"_s, u"采购（供应商）统计"_s},
        {u"统计报表"_s, u"仓库进出统计"_s, u"销售（品种）统计"_s},
        {u"统计报表"_s, u"仓库进出统计"_s, u"销售（客户）统计"_s},
        {u"统计报表"_s, u"仓库进出统计"_s, u"库存（品种）统计"_s},
        {u"统计报表"_s, u"仓库进出统计"_s, u"品牌盈利统计"_s, false},
        {u"统计报表"_s, u"客户服务统计"_s, u"消费排行榜"_s},
        {u"财务管理"_s, {}, u"阶段应收款统计"_s},
        {u"财务管理"_s, {}, u"阶段应付款统计"_s},
        {u"财务管理"_s, {}, u"应收款统计"_s},
        {u"财务管理"_s, {}, u"车辆欠款收取"_s},
        {u"财务管理"_s, {}, u"货品销售欠款收取"_s},
        {u"财务管理"_s, {}, u"采购后期付款"_s},
        {u"财务管理"_s, {}, u"日常账本"_s},
        {u"财务管理"_s, {}, u"金额流水"_s},
        {u"短信发送"_s, {}, u"短信发送"_s},
        {u"短信发送"_s, {}, u"短信参数设置"_s},
        {u"短信发送"_s, {}, u"短信箱"_s},
        {u"辅助功能"_s, {}, u"消息箱"_s},
        {u"辅助功能"_s, {}, u"短信发送"_s, false},
        {u"辅助功能"_s, {}, u"货品批量录入"_s},
        {u"辅助功能"_s, {}, u"导入自定义货品"_s},
        {u"辅助功能"_s, {}, u"事件提醒"_s},
        {u"辅助功能"_s, {}, u"当前电脑信息"_s},
        {u"帮助"_s, {}, u"使用说明"_s},
        {u"帮助"_s, {}, u"关于软件"_s},
        {u"退出"_s, {}, u"退出系统"_s},
    };
    // The menu bar is walked two levels deep, one row per leaf action in display order.
    makeWindow();
    std::vector<Row> actual;
    for (QAction* top : window->menuBar()->actions()) {
        for (QAction* item : top->menu()->actions()) {
            if (!item->menu()) {
                actual.push_back({top->text(), {}, item->text(), item->isVisible()});
                continue;
            }
            for (QAction* inner : item->menu()->actions())
                actual.push_back({top->text(), item->text(), inner->text(), inner->isVisible()});
        }
    }
    // The sizes must match before the indexed loop below, or it would read past the end of
    // `actual`.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Row& want = expected[i];
        const Row& got = actual[i];
        EXPECT_EQ(got.menu, want.menu) << "row " << i;
        EXPECT_EQ(got.submenu, want.submenu) << "row " << i;
        EXPECT_EQ(got.caption, want.caption) << "row " << i;
        // Two entries are hidden: 品牌盈利统计 and the second 短信发送, whose caption two commands share.
        EXPECT_EQ(got.shown, want.shown) << "row " << i << " " << want.caption.toStdString();
    }
}

TEST_P(MainWindowTest, GroupBarAndDisabledCommands)
{
    makeWindow();
    EXPECT_EQ(window->groupBar()->groupCaptions(),
              (QStringList{u"维修管理"_s, u"会员卡管理"_s, u"采购管理"_s, u"仓库管理"_s, u"快速开单"_s,
                           u"销售管理"_s, u"财务管理"_s, u"基础信息"_s, u"明细查看"_s, u"系统设置"_s}));
    EXPECT_EQ(window->windowTitle(), u"澄岚汽修汽配管理软件"_s);
    // The button for 货位编辑 shows a caption different from the command id.
    EXPECT_EQ(window->findChild<QToolButton*>(u"btn:基础信息/货位编辑"_s)->text(), u"货品编辑"_s);
    EXPECT_EQ(window->findChild<QLabel*>(u"pnl_operator"_s)->text(), u"操作员: 小王"_s);

    // A command without its window yet is disabled and says so, in the menu and the group bar;
    // a command that works never says so.
    int disabled = 0;
    for (QAction* action : window->findChildren<QAction*>()) {
        if (!action->objectName().startsWith(u"act:"_s)) continue;
        // The tooltip 尚未提供 must appear exactly when an action is disabled.
        EXPECT_EQ(action->toolTip() == u"尚未提供"_s, !action->isEnabled()) << action->text().toStdString();
        disabled += action->isEnabled() ? 0 : 1;
    }
    for (QToolButton* button : window->findChildren<QToolButton*>()) {
        if (!button->objectName().startsWith(u"btn:"_s)) continue;
        EXPECT_EQ(button->toolTip() == u"尚未提供"_s, !button->isEnabled()) << button->text().toStdString();
    }
    // At least one disabled action must exist, so the check above is not passing vacuously.
    EXPECT_GT(disabled, 0);
    // Stubbed and own commands must all be enabled.
    for (const QString& live : {u"委托估价"_s, u"配件零售"_s, u"密码修改"_s, u"关于软件"_s, u"使用说明"_s,
                                u"退出系统"_s, u"打开COM口"_s, u"关闭COM口"_s})
        EXPECT_TRUE(window->findChild<QAction*>(u"act:"_s + live)->isEnabled()) << live.toStdString();
    EXPECT_FALSE(window->findChild<QAction*>(u"act:库存查看"_s)->isEnabled());
    EXPECT_FALSE(window->findChild<QToolButton*>(u"btn:会员卡管理/洗车排号"_s)->isEnabled());
}

TEST_P(MainWindowTest, NewMessageNoticeBlinksThePictureUntilClicked)
{
    makeWindow();
    window->start();
    cl::MessagePicture* picture = window->messagePicture();
    EXPECT_FALSE(picture->isVisible());
    // Dispatching the new-message notice must show the picture and start it blinking.
    listeners.dispatch(QString(cl::notice::kNewMessage));
    EXPECT_TRUE(picture->isVisible());
    EXPECT_TRUE(picture->isBlinking());
    EXPECT_EQ(picture->counter(), 5);
    // Five ticks count down from 5 to 0, and the sixth wraps back to 5.
    for (int i = 0; i < 5; ++i)
        picture->tick();
    EXPECT_EQ(picture->counter(), 0);
    picture->tick(); // comes round to 6 again
    EXPECT_EQ(picture->counter(), 5);

    // A click must hide the picture and stop the blinking.
    QTest::mouseClick(picture, Qt::LeftButton);
    EXPECT_FALSE(picture->isVisible());
    EXPECT_FALSE(picture->isBlinking());
}

TEST_P(MainWindowTest, SerialPortStaysClosedAndQuietWithoutStartSetting)
{
    // The port does not exist and the start flag is off, so start() must neither open it nor
    // complain.
    makeWindow({u"/dev/does-not-exist"_s, false});
    window->start();
    EXPECT_FALSE(serial.isOpen());
    EXPECT_TRUE(told.isEmpty());
    EXPECT_EQ(window->findChild<QLabel*>(u"pnl_com"_s)->text(), u"COM口关闭"_s);
    EXPECT_EQ(window->findChild<QLabel*>(u"pnl_version"_s)->text(), u"V90"_s);

    // Opening on request does try the port, and the failure is reported.
    window->runCommand(u"打开COM口"_s);
    EXPECT_EQ(told, QStringList{u"无法打开指定的串口，请确认串口设备是否正常！"_s});
}

TEST_P(MainWindowTest, ExitAsksThenLeavesTheProgramOnce)
{
    // The stored address carries a trailing CR LF, and exit must clear it all the same.
    db().execute(u"UPDATE worker SET online = '在线', localip = '10.0.0.7\r\n' WHERE workerid = 'YG1'"_s);
    makeWindow();
    window->start();
    // The exit is expected to delete a leftover "update" file in the program directory.
    const QString leftOver = scratch().programDir() + u"/update"_s;
    QFile file(leftOver);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    window->runCommand(u"退出系统"_s);
    EXPECT_EQ(told, QStringList{u"确认退出本软件吗？"_s});
    EXPECT_FALSE(window->isVisible());
    QSqlQuery row = db().exec(u"SELECT online, localip FROM worker WHERE workerid = 'YG1'"_s);
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), u"离线"_s);
    // Compared with a null QString, so an empty string and a NULL column both pass.
    EXPECT_EQ(row.value(1).toString(), QString());
    // Ending the query keeps its result set from staying open while the next statements run.
    row.finish();
    EXPECT_EQ(announced, QStringList{u"Report:mydownline"_s});
    EXPECT_EQ(db().scalar(u"SELECT describes FROM journal WHERE modul = '用户退出系统'"_s).toString(),
              u"用户：小王"_s);
    EXPECT_FALSE(QFile::exists(leftOver));

    // Closing again must not announce or journal the logout a second time.
    window->close(); // a second close leaves nothing twice
    EXPECT_EQ(announced.size(), 1);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM journal WHERE modul = '用户退出系统'"_s).toInt(), 1);
}

TEST_P(MainWindowTest, BackupAndRestoreStartTheirProgramsBesideThisOne)
{
    makeWindow();
    window->start();
    window->findChild<QAction*>(u"act:数据备份"_s)->trigger();
    window->findChild<QAction*>(u"act:数据恢复"_s)->trigger();
    // The triggers start their programs only once events are processed.
    QCoreApplication::processEvents();
    const QString dir = scratch().programDir();
    // Backup runs clbackup/Backup and restore runs dbrestore, both under the program directory.
    EXPECT_EQ(started, (QStringList{dir + u"/clbackup/Backup"_s, dir + u"/dbrestore"_s}));
    EXPECT_TRUE(told.isEmpty());
    programsStart = false;
    window->runCommand(u"数据恢复"_s);
    // A program that fails to start is reported with its path in native separators.
    EXPECT_EQ(told, QStringList{u"无法启动程序：%1"_s.arg(QDir::toNativeSeparators(dir + u"/dbrestore"_s))});
}

CL_INSTANTIATE_FOR_BACKENDS(MainWindowTest);

} // namespace
