/*
 * Tests for the initialisation window, which empties transactions, basic data, or both, after
 * asking for the administrator's password. SetUp inserts one row into most kinds of table, plus a
 * second group, worker and operator. run() then ticks the chosen boxes and starts the window, with
 * the password prompt answering the given text. Each test then counts what is left, or reads the
 * messages shown.
 */
#include "main/core/services/rights_check.h"
#include "main/core/settings/database_initialisation.h"
#include "main/core/settings/tfrm_initialize.h"
#include "tests/core/settings/settings_fixture.h"
#include "tests/support/accessibility_check.h"

#include <QCheckBox>

using namespace Qt::StringLiterals;

namespace {

class InitialisationTest : public cl::test::SettingsWindowTest {
protected:
    void SetUp() override
    {
        SettingsWindowTest::SetUp();
        // If the base fixture skipped the test, there is no database to fill.
        if (IsSkipped()) return;
        db().execute(u"INSERT INTO client (clientid, clientname) VALUES ('KH1', '张三')"_s);
        db().execute(u"INSERT INTO goods (goodsid, goodsname) VALUES ('G1', '机油')"_s);
        db().execute(u"INSERT INTO rightsgroup (rightsgroup, no_id) VALUES ('前台', 1)"_s);
        const QVariant group = db().scalar(u"SELECT id FROM rightsgroup WHERE rightsgroup = '前台'"_s);
        db().execute(u"INSERT INTO worker (workerid, workercode, workername, rightsgroupid) "
                     u"VALUES ('YG1', 'N1', '李师傅', ?)"_s,
                     {group});
        db().execute(u"INSERT INTO operatemanage (operateid, rightsmanageid) VALUES ('OPT2', ?)"_s, {group});
        db().execute(u"INSERT INTO base (id, department) VALUES ('BASEA', '维修一组')"_s);
        db().execute(u"INSERT INTO base (id, unit) VALUES ('BASEB', '个')"_s);
        db().execute(u"INSERT INTO entrust (entrustid, entrustorder) VALUES ('WT1', 'W0001')"_s);
        db().execute(u"INSERT INTO stock (stockid, goodsid, storage) VALUES ('S1', 'G1', 'A区')"_s);
        db().execute(u"INSERT INTO saleprimary (saleprimaryid) VALUES ('SP1')"_s);
    }
    int count(const QString& table) { return db().scalar(u"SELECT COUNT(*) FROM "_s + table).toInt(); }
    // The prompt lambda captures the password by value, so it stays valid while start() runs. Each
    // call also checks that every control of the window is named.
    void run(bool transactions, bool basicData, const QString& password)
    {
        cl::Tfrm_initialize window(context, QString());
        window.setPasswordPrompt([password](QWidget*) { return std::optional<QString>(password); });
        window.transactionsBox()->setChecked(transactions);
        window.basicDataBox()->setChecked(basicData);
        EXPECT_TRUE(cl::test::unnamedControls(window).isEmpty());
        window.start();
    }
};

// Clearing transactions empties entrust, stock and saleprimary. The worker count of 2 is YG1 plus
// the built-in WK888.
TEST_P(InitialisationTest, TransactionsGoClientsGoodsAndStaffStay)
{
    run(true, false, u"pw"_s);
    EXPECT_EQ(messages, QStringList{u"初始化成功！请退出软件后重新启动软件！"_s});
    EXPECT_EQ(count(u"entrust"_s), 0);
    EXPECT_EQ(count(u"stock"_s), 0);
    EXPECT_EQ(count(u"saleprimary"_s), 0);
    EXPECT_EQ(count(u"client"_s), 1);
    EXPECT_EQ(count(u"goods"_s), 1);
    EXPECT_EQ(count(u"worker"_s), 2);
    // The successful run is logged in the journal under the administrator.
    EXPECT_EQ(db().scalar(u"SELECT describes FROM journal WHERE modul = ? AND result = ?"_s,
                          {u"初始化程序"_s, u"成功"_s})
                  .toString(),
              u"用户管理员"_s);
}

// Clearing basic data leaves only the built-in rows: WK888, the operatemanage row of group 1, the
// 管理员 group and the system department.
TEST_P(InitialisationTest, BasicDataKeepsTheBuiltInAdministrator)
{
    run(false, true, u"pw"_s);
    EXPECT_EQ(column(u"SELECT workerid FROM worker"_s), QStringList{u"WK888"_s});
    EXPECT_EQ(column(u"SELECT rightsmanageid FROM operatemanage"_s), QStringList{u"1"_s});
    EXPECT_EQ(column(u"SELECT rightsgroup FROM rightsgroup"_s), QStringList{u"管理员"_s});
    EXPECT_EQ(column(u"SELECT department FROM base"_s), QStringList{u"系统管理"_s});
    EXPECT_EQ(count(u"client"_s), 0);
    EXPECT_EQ(count(u"goods"_s), 0);
    EXPECT_EQ(count(u"entrust"_s), 1); // transactions were not asked for
    // The journal was emptied; only the entry of this initialisation remains.
    EXPECT_EQ(column(u"SELECT modul FROM journal"_s), QStringList{u"初始化程序"_s});
}

// Three refusals in a row: a wrong password, a disabled administrator, then an administrator whose
// name no longer matches. None of them empties anything.
TEST_P(InitialisationTest, OnlyTheAdministratorsPasswordStartsIt)
{
    run(true, true, u"wrong"_s);
    EXPECT_EQ(messages, QStringList{u"密码错误，请重新输入！"_s});
    db().execute(u"UPDATE worker SET state = '停用' WHERE workerid = 'WK888'"_s);
    run(true, true, u"pw"_s);
    EXPECT_EQ(messages.last(), u"此用户已停用"_s);
    db().execute(u"UPDATE worker SET workername = '老板' WHERE workerid = 'WK888'"_s);
    run(true, true, u"pw"_s);
    EXPECT_EQ(messages.last(), u"用户名不存在！"_s);
    EXPECT_EQ(count(u"entrust"_s), 1);
    EXPECT_EQ(count(u"client"_s), 1);
}

// Even with the right password, an operator lacking the right gets the failure message. The
// service itself throws RightRefused.
TEST_P(InitialisationTest, AnOperatorWithoutTheRightEmptiesNothing)
{
    logInWithoutRights();
    run(true, true, u"pw"_s);
    EXPECT_EQ(messages, QStringList{u"初始化失败！"_s});
    EXPECT_EQ(count(u"entrust"_s), 1);
    EXPECT_EQ(count(u"client"_s), 1);
    EXPECT_THROW(cl::DatabaseInitialisation(db(), *catalog).clearBasicData(), cl::RightRefused);
}

CL_INSTANTIATE_FOR_BACKENDS(InitialisationTest);

} // namespace
