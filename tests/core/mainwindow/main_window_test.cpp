#include "common/lan_notice.h"
#include "common/notice_registry.h"
#include "main/core/mainwindow/command_runner.h"
#include "main/core/mainwindow/group_bar.h"
#include "main/core/mainwindow/message_picture.h"
#include "main/core/mainwindow/serial_link.h"
#include "main/core/mainwindow/tfrm_main.h"
#include "main/core/mainwindow/workflow_picture.h"
#include "main/core/schema/new_database.h"
#include "main/core/services/current_operator.h"
#include "main/core/services/rights_check.h"
#include "tests/support/test_database.h"

#include <QLabel>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// An operator of the group "收银", which may sell parts and nothing else.
class MainWindowTest : public cl::test::DatabaseTest {
protected:
    void SetUp() override
    {
        cl::test::DatabaseTest::SetUp();
        if (IsSkipped()) return;
        cl::createNewDatabase(db(), u"admin"_s);
        db().execute(u"INSERT INTO rightsgroup (rightsgroup, no_id) VALUES ('收银', 1)"_s);
        const int group = db().scalar(u"SELECT id FROM rightsgroup WHERE rightsgroup = '收银'"_s).toInt();
        db().execute(
            u"INSERT INTO operatemanage (operateid, rightsmanageid, p_sale_view) VALUES ('OPT1', ?, 1)"_s,
            {group});
        db().execute(u"INSERT INTO worker (workerid, workercode, workername, rightsgroupid) VALUES "
                     u"('YG1', 'N1', '小王', ?)"_s,
                     {group});
        cl::CurrentOperator::set({u"YG1"_s, u"小王"_s});
        catalog = std::make_unique<cl::SchemaCatalog>(db());
    }
    void TearDown() override
    {
        window.reset();
        catalog.reset();
        cl::CurrentOperator::set({});
        cl::test::DatabaseTest::TearDown();
    }

    // The main window with two commands given windows that record their opening.
    void makeWindow(cl::SerialSettings serialSettings = {})
    {
        cl::CommandCatalogue commands = cl::CommandCatalogue::standard();
        for (const QString& id : {u"委托估价"_s, u"配件零售"_s}) {
            commands.find(id)->window = [this, id](const cl::CommandEnvironment&, QWidget* parent) {
                opened << id;
                auto dialog = std::make_unique<QDialog>(parent);
                QTimer::singleShot(0, dialog.get(), &QDialog::reject);
                return dialog;
            };
        }
        cl::CommandEnvironment environment;
        environment.form.db = &db();
        environment.form.catalog = catalog.get();
        environment.form.isGranted = [this](const QString& key) {
            return cl::RightsCheck(db(), *catalog).isGranted(key);
        };
        environment.form.tell = [this](const QString& headline, const QString&, QWidget*) {
            told << headline;
        };
        environment.programDir = scratch().programDir();
        cl::MainWindowHooks hooks;
        hooks.confirm = [this](const QString&, const QString& question) {
            told << question;
            return true;
        };
        hooks.warn = [this](const QString& text) { told << text; };
        hooks.inform = [this](const QString& text) { told << text; };
        hooks.openUrl = [](const QUrl&) { return true; };
        window =
            std::make_unique<cl::Tfrm_main>(std::move(commands), environment, serialSettings, serial, hooks);
    }

    std::unique_ptr<cl::SchemaCatalog> catalog;
    cl::SerialLink serial;
    std::unique_ptr<cl::Tfrm_main> window;
    QStringList opened;
    QStringList told;
};

TEST_P(MainWindowTest, RefusedCommandShowsItsTextAndOpensNothingFromMenuGroupBarAndPicture)
{
    makeWindow();
    window->start();
    auto* menuItem = window->findChild<QAction*>(u"act:委托估价"_s);
    auto* groupButton = window->findChild<QToolButton*>(u"btn:维修管理/委托估价"_s);
    auto* picture = window->workflow()->step(u"委托估价"_s);
    ASSERT_TRUE(menuItem && groupButton && picture);
    menuItem->trigger();
    groupButton->click();
    picture->click();
    EXPECT_EQ(told, QStringList(3, u"对不起,您没权限查看!请与系统管理员联系!"_s));
    EXPECT_TRUE(opened.isEmpty());

    told.clear();
    window->findChild<QAction*>(u"act:配件零售"_s)->trigger();
    EXPECT_TRUE(told.isEmpty());
    EXPECT_EQ(opened, QStringList{u"配件零售"_s});
}

// Every command that needs a right the cashier lacks refuses with its own text, whatever
// window it will open once built.
TEST_P(MainWindowTest, EveryCommandWithoutItsRightIsRefusedWithItsText)
{
    cl::CommandCatalogue commands = cl::CommandCatalogue::standard();
    QStringList expected;
    for (const cl::Command& command : commands.commands()) {
        if (command.rightsKey.isEmpty() || command.rightsKey == u"p_sale_view"_s || command.action) continue;
        commands.find(command.id)->window = [this, id = command.id](const cl::CommandEnvironment&, QWidget*) {
            opened << id;
            return std::unique_ptr<QDialog>();
        };
        expected << command.refusal;
    }
    ASSERT_GT(expected.size(), 50);
    cl::CommandEnvironment environment;
    environment.form.db = &db();
    environment.form.catalog = catalog.get();
    environment.form.isGranted = [this](const QString& key) {
        return cl::RightsCheck(db(), *catalog).isGranted(key);
    };
    environment.form.tell = [this](const QString& headline, const QString&, QWidget*) { told << headline; };
    environment.programDir = scratch().programDir();
    cl::CommandRunner runner(environment);
    for (const cl::Command& command : commands.commands()) {
        if (command.rightsKey.isEmpty() || command.rightsKey == u"p_sale_view"_s || command.action) continue;
        EXPECT_EQ(runner.run(command), cl::CommandRunner::Outcome::Refused) << command.id.toStdString();
    }
    EXPECT_EQ(told, expected);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_P(MainWindowTest, MenuAndGroupBarShowEveryGroupAndCommandsWithoutWindowsAreDisabled)
{
    makeWindow();
    QStringList menus;
    for (QAction* action : window->menuBar()->actions())
        menus << action->text();
    EXPECT_EQ(menus, cl::CommandCatalogue::topMenus());
    EXPECT_EQ(window->groupBar()->groupCaptions(),
              (QStringList{u"维修管理"_s, u"会员卡管理"_s, u"采购管理"_s, u"仓库管理"_s, u"快速开单"_s,
                           u"销售管理"_s, u"财务管理"_s, u"基础信息"_s, u"明细查看"_s, u"系统设置"_s}));
    EXPECT_EQ(window->windowTitle(), u"澄岚汽修汽配管理软件"_s);

    auto* stock = window->findChild<QAction*>(u"act:库存查看"_s);
    EXPECT_FALSE(stock->isEnabled());
    EXPECT_EQ(stock->toolTip(), u"尚未提供"_s);
    EXPECT_TRUE(window->findChild<QAction*>(u"act:密码修改"_s)->isEnabled());
    EXPECT_FALSE(window->findChild<QAction*>(u"act:品牌盈利统计"_s)->isVisible());
    EXPECT_EQ(window->findChild<QToolButton*>(u"btn:基础信息/货位编辑"_s)->text(), u"货品编辑"_s);
    EXPECT_FALSE(window->findChild<QToolButton*>(u"btn:会员卡管理/洗车排号"_s)->isEnabled());
    EXPECT_EQ(window->findChild<QLabel*>(u"pnl_operator"_s)->text(), u"操作员: 小王"_s);
}

TEST_P(MainWindowTest, NewMessageNoticeBlinksThePictureUntilClicked)
{
    makeWindow();
    window->start();
    cl::MessagePicture* picture = window->messagePicture();
    EXPECT_FALSE(picture->isVisible());
    cl::NoticeRegistry::instance().dispatch(QString(cl::notice::kNewMessage));
    EXPECT_TRUE(picture->isVisible());
    EXPECT_TRUE(picture->isBlinking());
    EXPECT_EQ(picture->counter(), 5);
    for (int i = 0; i < 5; ++i)
        picture->tick();
    EXPECT_EQ(picture->counter(), 0);
    picture->tick(); // comes round to 6 again
    EXPECT_EQ(picture->counter(), 5);

    QTest::mouseClick(picture, Qt::LeftButton);
    EXPECT_FALSE(picture->isVisible());
    EXPECT_FALSE(picture->isBlinking());
}

TEST_P(MainWindowTest, SerialPortStaysClosedAndQuietWithoutStartSetting)
{
    makeWindow({u"/dev/does-not-exist"_s, false});
    window->start();
    EXPECT_FALSE(serial.isOpen());
    EXPECT_TRUE(told.isEmpty());
    EXPECT_EQ(window->findChild<QLabel*>(u"pnl_com"_s)->text(), u"COM口关闭"_s);
    EXPECT_EQ(window->findChild<QLabel*>(u"pnl_version"_s)->text(), u"V90"_s);

    window->runCommand(u"打开COM口"_s);
    EXPECT_EQ(told, QStringList{u"无法打开指定的串口，请确认串口设备是否正常！"_s});
}

TEST_P(MainWindowTest, ExitAsksAndRemovesALeftOverUpdateFile)
{
    makeWindow();
    window->start();
    const QString leftOver = scratch().programDir() + u"/update"_s;
    QFile file(leftOver);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    window->runCommand(u"退出系统"_s);
    EXPECT_EQ(told, QStringList{u"确认退出本软件吗？"_s});
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(QFile::exists(leftOver));
}

CL_INSTANTIATE_FOR_BACKENDS(MainWindowTest);

} // namespace
