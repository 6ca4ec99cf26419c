/*
 * Exercises the staff services on each database backend: adding, changing and voiding employees
 * through EmployeeService, managing rights groups and their operatemanage rows through
 * RightsGroupService, deleting a journal range, and building the rights tree from column
 * descriptions. Every parameterised test starts from StaffTest with the administrator logged in
 * and checks its outcome by querying the worker, rightsgroup, operatemanage and journal tables
 * directly. A refusal is read either as its headline through refusalOf, which is empty when
 * nothing was refused, or whole through refusalFrom. A failed database write surfaces as DbError.
 * A closing end-to-end test follows one new group's employee from creation through login to the
 * commands that employee may open.
 */
#include "common/unit_of_work.h"
#include "main/core/login/login_service.h"
#include "main/core/mainwindow/command_catalogue.h"
#include "main/core/schema/column_descriptions.h"
#include "main/core/security/password_hash.h"
#include "main/core/services/current_operator.h"
#include "main/core/services/rights_check.h"
#include "main/core/staff/journal_cleanup.h"
#include "main/core/staff/rights_group_service.h"
#include "tests/core/staff/staff_fixture.h"
#include "tests/support/refusal_of.h"

using namespace Qt::StringLiterals;

namespace {

using cl::Employee;
using cl::EmployeeService;
using cl::RightsGroupService;

class EmployeeServiceTest : public cl::test::StaffTest {};

TEST_P(EmployeeServiceTest, AddedEmployeeHasHashedPasswordAndJournalRow)
{
    // The password carries surrounding spaces but the confirmation does not, and the add still
    // succeeds, so both are trimmed before they are compared and hashed.
    Employee e = newEmployee(u"张三"_s, u"001"_s);
    EXPECT_EQ(
        cl::test::refusalOf([&] { EmployeeService(db(), *catalog).add(e, u" secret1 "_s, u"secret1"_s); }),
        QString());
    // New employee ids are generated by the service with the YG prefix.
    ASSERT_TRUE(e.id.startsWith(u"YG"_s));
    const QString stored = db().scalar(u"SELECT pwd FROM worker WHERE workerid = ?"_s, {e.id}).toString();
    EXPECT_NE(stored, u"secret1"_s);
    // The stored value differs from the plain password yet verifies against the trimmed form.
    EXPECT_TRUE(cl::verifyPasswordHash(stored, u"secret1"_s));
    // The operate column records who made the change, here the logged-in administrator.
    EXPECT_EQ(db().scalar(u"SELECT operate FROM worker WHERE workerid = ?"_s, {e.id}).toString(),
              u"管理员"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM journal WHERE modul = '员工资料' AND result = '增加' "
                    u"AND describes = '增加员工张三'"_s),
              1);
}

// Each case is valid up to the one rule it breaks, so the expected headlines show the order in
// which add runs its checks: code, password, confirmation, matching, name, code uniqueness.
TEST_P(EmployeeServiceTest, AddRefusalsInOrder)
{
    addEmployee(u"张三"_s, u"001"_s);
    // Voiding the first employee makes the name and code cases prove that voided rows still count
    // as taken.
    db().execute(u"UPDATE worker SET defeasance = '√' WHERE workername = '张三'"_s);
    struct Case {
        QString name, code, password, confirmation, headline;
        bool clearPasswords;
    };
    const QList<Case> cases{
        {u"李四"_s, u""_s, u"secret1"_s, u"secret1"_s, u"请完整输入"_s, false},
        {u"李四"_s, u"002"_s, u""_s, u""_s, u"请完整输入"_s, false},
        {u"李四"_s, u"002"_s, u"secret1"_s, u""_s, u"请完整输入"_s, false},
        {u"李四"_s, u"002"_s, u"secret1"_s, u"secret2"_s, u"两次输入的密码不相同，请重新输入！"_s, true},
        // A voided employee's name stays taken: it is a login name.
        {u" 张三 "_s, u"002"_s, u"secret1"_s, u"secret1"_s, u"员工姓名已经存在"_s, false},
        {u"李四"_s, u"001"_s, u"secret1"_s, u"secret1"_s, u"员工编号已经存在"_s, false},
    };
    for (const Case& c : cases) {
        Employee e = newEmployee(c.name, c.code);
        const auto refusal = cl::test::refusalFrom(
            [&] { EmployeeService(db(), *catalog).add(e, c.password, c.confirmation); });
        // On failure, the message prints the case's name and code so the failing row can be
        // identified.
        ASSERT_TRUE(refusal) << c.name.toStdString() << c.code.toStdString();
        EXPECT_EQ(refusal->headline, c.headline);
        // Only the mismatch case asks for the passwords to be retyped, which makes the editor
        // clear its password fields.
        EXPECT_EQ(refusal->retypePasswords, c.clearPasswords);
    }
    // The count is two, the administrator and the first employee, so no refused case wrote a row.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM worker"_s), 2);
}

TEST_P(EmployeeServiceTest, ChangeKeepsPasswordAndRefusesTakenNamesAndAdministratorChanges)
{
    const QString id = addEmployee(u"张三"_s, u"001"_s);
    addEmployee(u"李四"_s, u"002"_s);
    const QString hash = db().scalar(u"SELECT pwd FROM worker WHERE workerid = ?"_s, {id}).toString();
    EmployeeService service(db(), *catalog);
    // load returns the stored employee, so change receives every field and only the edited ones
    // differ.
    Employee e = *service.load(id);
    e.name = u"李四"_s;
    EXPECT_EQ(cl::test::refusalOf([&] { service.change(e); }), u"员工姓名已经存在"_s);
    e.name = u"张三丰"_s;
    e.birthday = QDate(1990, 5, 6);
    // change takes no password, and the stored hash is compared afterwards to show that it stays
    // untouched.
    EXPECT_EQ(cl::test::refusalOf([&] { service.change(e); }), QString());
    const Employee reread = *service.load(id);
    EXPECT_EQ(reread.name, u"张三丰"_s);
    EXPECT_EQ(reread.birthday, QDate(1990, 5, 6));
    EXPECT_EQ(db().scalar(u"SELECT pwd FROM worker WHERE workerid = ?"_s, {id}).toString(), hash);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM journal WHERE result = '修改' AND describes = '修改员工张三丰'"_s),
              1);

    // WK888 is the administrator's id throughout these tests.
    Employee admin = *service.load(u"WK888"_s);
    admin.name = u"老板"_s;
    EXPECT_EQ(cl::test::refusalOf([&] { service.change(admin); }), u"员工:管理员的姓名不能修改"_s);
    // The name is restored so that the second refusal can only come from the rights-group change.
    admin.name = u"管理员"_s;
    admin.rightsGroupId = RightsGroupService(db(), *catalog).addGroup(0);
    EXPECT_EQ(cl::test::refusalOf([&] { service.change(admin); }), u"员工:管理员的权限组不能修改"_s);
}

// The insert is refused at the database, so add throws instead of returning a refusal.
TEST_P(EmployeeServiceTest, FailedWriteIsThrownRolledBackAndJournalled)
{
    refuseEmployeeWrites(u"INSERT"_s);
    Employee e = newEmployee(u"张三"_s, u"001"_s);
    EXPECT_THROW(EmployeeService(db(), *catalog).add(e, u"secret1"_s, u"secret1"_s), cl::DbError);
    // No worker row is left, because the write is rolled back.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM worker WHERE workername = '张三'"_s), 0);
    // The failure is still journalled, while no addition entry remains, so the failure entry is
    // written outside the rolled-back work.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM journal WHERE modul = '员工资料' AND result = '失败' "
                    u"AND describes = '异常'"_s),
              1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM journal WHERE result = '增加'"_s), 0);
}

TEST_P(EmployeeServiceTest, VoidingRefusesAdministratorAndChecksTheRight)
{
    const QString id = addEmployee(u"张三"_s, u"001"_s);
    EmployeeService service(db(), *catalog);
    EXPECT_EQ(cl::test::refusalOf([&] { service.voidEmployee(u"WK888"_s); }),
              u"对不起！员工:管理员是系统固有，不能被删除"_s);
    // The refused void leaves the administrator's defeasance column empty.
    EXPECT_EQ(db().scalar(u"SELECT defeasance FROM worker WHERE workerid = 'WK888'"_s).toString(), u""_s);

    // An operator in a group without rights is refused by the service itself.
    const int group = RightsGroupService(db(), *catalog).addGroup(0);
    // A fresh group has every right off, so moving the employee there and acting as that employee
    // leaves the service to refuse with RightRefused rather than a headline.
    db().execute(u"UPDATE worker SET rightsgroupid = ? WHERE workerid = ?"_s, {group, id});
    cl::CurrentOperator::set({id, u"张三"_s});
    EXPECT_THROW(service.voidEmployee(id), cl::RightRefused);
    logInAsAdministrator();
    EXPECT_EQ(cl::test::refusalOf([&] { service.voidEmployee(id); }), QString());
    EXPECT_EQ(db().scalar(u"SELECT defeasance FROM worker WHERE workerid = ?"_s, {id}).toString(), u"√"_s);
    // A second void of the same id is refused, because the row is already marked.
    EXPECT_EQ(cl::test::refusalOf([&] { service.voidEmployee(id); }), u"该员工已不存在或已被删除"_s);
}

CL_INSTANTIATE_FOR_BACKENDS(EmployeeServiceTest);

// Adds a Bit column with default 1, so existing operatemanage rows read 1. Its description goes in
// through a committed unit of work, and refreshing the catalogue afterwards lets services built
// later see the new column.
class RightsGroupServiceTest : public cl::test::StaffTest {
protected:
    // A rights column outside the tree: its description names no group of the tree.
    void addStrayRightsColumn(const QString& column, const QString& description)
    {
        cl::ColumnDef def;
        def.name = column;
        def.type = cl::ColumnType::Bit;
        def.defaultSql = u"1"_s;
        db().execute(db().dialect().addColumn(u"operatemanage"_s, def));
        cl::UnitOfWork work(db());
        cl::setColumnDescription(work, u"operatemanage"_s, column, description);
        work.commit();
        catalog->refresh();
    }
};

TEST_P(RightsGroupServiceTest, AdministratorRightsCannotBeSaved)
{
    // Group 1 is the administrator's group, and its rights stay as they were after the refusal.
    RightsGroupService service(db(), *catalog);
    EXPECT_EQ(cl::test::refusalOf([&] {
                  service.saveRights(1, {{u"p_worker_view"_s, false}});
              }),
              u"管理员权限不能修改"_s);
    EXPECT_EQ(count(u"SELECT p_worker_view FROM operatemanage WHERE rightsmanageid = 1"_s), 1);
}

TEST_P(RightsGroupServiceTest, SavedRightsAreWhatTheCheckReads)
{
    RightsGroupService service(db(), *catalog);
    const int group = service.addGroup(0);
    // The default of true means this line only passes if the key is present and false, so a new
    // group starts with the right off.
    EXPECT_FALSE(service.rightsOf(group).value(u"p_goods_view"_s, true));
    EXPECT_EQ(cl::test::refusalOf([&] {
                  service.saveRights(group, {{u"p_goods_view"_s, true}, {u"p_goods_edit"_s, false}});
              }),
              QString());
    const QString id = addEmployee(u"张三"_s, u"001"_s);
    db().execute(u"UPDATE worker SET rightsgroupid = ? WHERE workerid = ?"_s, {group, id});
    cl::RightsCheck check(db(), *catalog);
    // RightsCheck reads the same stored values that saveRights wrote: one granted, one denied.
    EXPECT_TRUE(check.isGranted(u"p_goods_view", id));
    EXPECT_FALSE(check.isGranted(u"p_goods_edit", id));
    EXPECT_TRUE(service.rightsOf(group).value(u"p_goods_view"_s));
}

TEST_P(RightsGroupServiceTest, ColumnsWithoutAKnownGroupNeverShowAndKeepTheirValues)
{
    // One description names a group that is not in the tree, and the other has no separator at
    // all.
    addStrayRightsColumn(u"p_stray_view"_s, u"其它设置_杂项"_s);
    addStrayRightsColumn(u"p_bare_view"_s, u"没有分隔"_s);
    RightsGroupService service(db(), *catalog);
    const int group = service.addGroup(0);
    for (const cl::RightsBranch& branch : service.rightsTree())
        for (const cl::RightsLeaf& leaf : branch.rights)
            EXPECT_TRUE(leaf.column != u"p_stray_view"_s && leaf.column != u"p_bare_view"_s);
    EXPECT_FALSE(service.rightsOf(group).contains(u"p_stray_view"_s));
    EXPECT_EQ(cl::test::refusalOf([&] {
                  service.saveRights(group, {{u"p_stray_view"_s, false}, {u"p_bare_view"_s, false}});
              }),
              QString());
    // Both columns still hold their default 1, summing to 2, so saveRights ignores keys that are
    // outside the tree instead of writing them.
    EXPECT_EQ(
        count(u"SELECT p_stray_view + p_bare_view FROM operatemanage WHERE rightsmanageid = ?"_s, {group}),
        2);
}

TEST_P(RightsGroupServiceTest, GroupsAreAddedRenamedAndDeletedWithTheirRightsRows)
{
    RightsGroupService service(db(), *catalog);
    const int parent = service.addGroup(0);
    const int child = service.addGroup(parent);
    // Group ids grow with each addGroup, and a child's no_parent holds the parent's id.
    EXPECT_GT(child, parent);
    EXPECT_EQ(count(u"SELECT no_parent FROM rightsgroup WHERE id = ?"_s, {child}), parent);
    EXPECT_EQ(db().scalar(u"SELECT rightsgroup FROM rightsgroup WHERE id = ?"_s, {child}).toString(),
              u"新项目"_s);
    // Each new group gets exactly one rights row, with rights off and an operateid beginning with
    // OPT.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM operatemanage WHERE rightsmanageid = ? AND p_worker_view = 0 "
                    u"AND operateid LIKE 'OPT%'"_s,
                    {child}),
              1);
    // The surrounding spaces are trimmed from the new name before it is stored.
    EXPECT_EQ(cl::test::refusalOf([&] { service.renameGroup(child, u" 前台 "_s); }), QString());
    EXPECT_EQ(db().scalar(u"SELECT rightsgroup FROM rightsgroup WHERE id = ?"_s, {child}).toString(),
              u"前台"_s);
    EXPECT_EQ(cl::test::refusalOf([&] { service.renameGroup(1, u"老板"_s); }), u"管理员不能修改"_s);
    EXPECT_EQ(cl::test::refusalOf([&] { service.deleteGroup(1); }), u"管理员不能删除"_s);

    // Deleting the parent removes the child too, together with both rights rows, while the
    // administrator's row stays.
    EXPECT_EQ(cl::test::refusalOf([&] { service.deleteGroup(parent); }), QString());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM rightsgroup WHERE id IN (?, ?)"_s, {parent, child}), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM operatemanage WHERE rightsmanageid IN (?, ?)"_s, {parent, child}),
              0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM operatemanage WHERE rightsmanageid = 1"_s), 1);
}

CL_INSTANTIATE_FOR_BACKENDS(RightsGroupServiceTest);

class JournalCleanupTest : public cl::test::StaffTest {};

TEST_P(JournalCleanupTest, DeletesOnlyTheRangeAndJournalsIt)
{
    // Emptying the journal first keeps the login and set-up entries out of the counts.
    db().execute(u"DELETE FROM journal"_s);
    // The four times sit on the two edges of the range: the last second before it, its first
    // second, its last second and the first second after it. Each entry's id and text come from
    // its time, so they stay unique.
    for (const QString& time : {u"2024-01-04 23:59:59"_s, u"2024-01-05 00:00:00"_s, u"2024-01-06 23:59:59"_s,
                                u"2024-01-07 00:00:00"_s})
        db().execute(u"INSERT INTO journal (id, operatedate, operateid, modul, result, describes) "
                     u"VALUES (?, ?, 'WK888', '测试', '成功', ?)"_s,
                     {u"RZ"_s + time, time, time});
    // The range covers whole days at both ends, so exactly the two inner entries go.
    EXPECT_EQ(cl::deleteJournalRange(db(), *catalog, QDate(2024, 1, 5), QDate(2024, 1, 6)), 2);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM journal WHERE modul = '测试'"_s), 2);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM journal WHERE describes IN ('2024-01-04 23:59:59', "
                    u"'2024-01-07 00:00:00')"_s),
              2);
    // The cleanup journals itself, naming the range in ISO dates.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM journal WHERE modul = '日志' AND result = '删除' "
                    u"AND describes = '删除2024-01-05到2024-01-06的日志'"_s),
              1);
}

CL_INSTANTIATE_FOR_BACKENDS(JournalCleanupTest);

// Only three descriptions yield leaves. The text before the first underscore picks a known group,
// and the rest, further underscores included, becomes the label, cut to 100 characters. A
// description without an underscore, an empty one, one naming an unknown group, and the operateid
// column all give nothing. The tree still lists nine fixed groups in a fixed order, empty ones
// included, and keeps the input order within a group.
TEST(RightsTree, GroupsAndLabelsComeFromTheDescriptions)
{
    const QList<cl::DescribedColumn> columns{{u"operateid"_s, u"系统设置_不是权限"_s},
                                             {u"p_b_view"_s, u"会员管理_会员查看"_s},
                                             {u"p_a_view"_s, u"系统设置_员工_查看"_s},
                                             {u"p_c_view"_s, u"会员管理"_s},
                                             {u"p_d_view"_s, u"其它_杂项"_s},
                                             {u"p_e_view"_s, u""_s},
                                             {u"p_f_view"_s, u"会员管理_"_s + QString(120, u'长')}};
    const QList<cl::RightsBranch> tree = cl::buildRightsTree(columns);
    ASSERT_EQ(tree.size(), 9);
    EXPECT_EQ(tree.first().group, u"系统设置"_s);
    EXPECT_EQ(tree.last().group, u"会员管理"_s);
    ASSERT_EQ(tree.first().rights.size(), 1);
    EXPECT_EQ(tree.first().rights[0].column, u"p_a_view"_s);
    EXPECT_EQ(tree.first().rights[0].label, u"员工_查看"_s);
    ASSERT_EQ(tree.last().rights.size(), 2);
    EXPECT_EQ(tree.last().rights[0].label, u"会员查看"_s);
    EXPECT_EQ(tree.last().rights[1].label.size(), 100);
    int shown = 0;
    for (const cl::RightsBranch& branch : tree)
        shown += int(branch.rights.size());
    EXPECT_EQ(shown, 3);
}

} // namespace

namespace {

// What the shop's administrator does first: a new rights group with two chosen rights, an
// employee in it; the employee logs in and may open exactly those commands (beside the ones
// every operator may open).
class NewOperatorTest : public cl::test::StaffTest {};

TEST_P(NewOperatorTest, AnEmployeeOfANewGroupOpensExactlyTheCommandsOfHisRights)
{
    RightsGroupService groups(db(), *catalog);
    const int group = groups.addGroup(0);
    ASSERT_EQ(cl::test::refusalOf([&] { groups.renameGroup(group, u"前台"_s); }), QString());
    ASSERT_EQ(cl::test::refusalOf([&] {
                  groups.saveRights(group, {{u"p_worker_view"_s, true}, {u"p_journal_view"_s, true}});
              }),
              QString());
    Employee clerk = newEmployee(u"王小红"_s, u"101"_s);
    clerk.rightsGroupId = group;
    ASSERT_EQ(cl::test::refusalOf(
                  [&] { EmployeeService(db(), *catalog).add(clerk, u"clerk-pass1"_s, u"clerk-pass1"_s); }),
              QString());

    // Clearing the current operator makes the login the only thing that sets it.
    cl::CurrentOperator::set({});
    cl::LoginService login(db(), u"hjxpq_rl"_s, [] { return QStringList{u"192.168.1.23"_s}; });
    ASSERT_EQ(cl::test::refusalOf([&] { login.logIn(u"王小红"_s, u"clerk-pass1"_s); }), QString());
    ASSERT_EQ(cl::CurrentOperator::name(), u"王小红"_s);

    cl::RightsCheck rights(db(), *catalog);
    const cl::CommandCatalogue catalogue = cl::CommandCatalogue::standard();
    QStringList open;
    // Commands with an empty rightsKey are skipped, so only right-gated commands are compared, in
    // catalogue order.
    for (const cl::Command& command : catalogue.commands())
        if (!command.rightsKey.isEmpty() && rights.isGranted(command.rightsKey)) open << command.id;
    EXPECT_EQ(open, (QStringList{u"员工信息"_s, u"日志查看"_s}));
}

CL_INSTANTIATE_FOR_BACKENDS(NewOperatorTest);

} // namespace
