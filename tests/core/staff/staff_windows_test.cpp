/*
 * Drives the staff windows through their widgets: the employee editor with its rights panel, the
 * employee list, and the journal view. StaffWindowTest opens windows through the p_worker_edit
 * right and replaces runModal so that no dialog blocks. A modal editor is handed to duringEditor
 * when that is set and always reports Accepted. Widgets are found by object name and clicked with
 * QTest, while the messages and questions lists record what the windows would have shown. Outcomes
 * are checked against the database rows.
 */
#include "main/core/framework/grid/list_grid.h"
#include "main/core/framework/grid/paged_list_model.h"
#include "main/core/security/password_hash.h"
#include "main/core/staff/rights_group_panel.h"
#include "main/core/staff/tfrm_journalview.h"
#include "main/core/staff/tfrm_workeredit.h"
#include "main/core/staff/tfrm_workerview.h"
#include "tests/core/staff/staff_fixture.h"
#include "tests/support/accessibility_check.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

using cl::EditWindow;
using cl::Tfrm_workeredit;

class StaffWindowTest : public cl::test::StaffTest {
protected:
    void SetUp() override
    {
        StaffTest::SetUp();
        // When the base fixture skipped, for instance for an unavailable backend, nothing else is
        // set up.
        if (IsSkipped()) return;
        context.opening = {u"p_worker_edit"_s, {}, 0};
        // The cast assumes that any modal dialog is the employee editor, so tests that open other
        // dialogs replace runModal, as the lookup test does.
        context.runModal = [this](QDialog& window) {
            if (duringEditor) duringEditor(static_cast<Tfrm_workeredit&>(window));
            return int(QDialog::Accepted);
        };
    }
    // A missing child fails the test with its name but still returns null, so the caller crashes
    // at the following dereference.
    template <typename T> static T* child(const QWidget& window, const QString& name)
    {
        T* found = window.findChild<T*>(name);
        EXPECT_TRUE(found) << name.toStdString();
        return found;
    }
    static void type(const QWidget& window, const QString& name, const QString& text)
    {
        child<QLineEdit>(window, name)->setText(text);
    }
    // Fills every field the editor requires. The group is picked by its text so the test does not
    // depend on the combo's order.
    static void fillNewEmployee(const Tfrm_workeredit& editor, const QString& name)
    {
        type(editor, u"edt_workername"_s, name);
        type(editor, u"edt_workercode"_s, u"001"_s);
        type(editor, u"edt_pwd"_s, u"secret1"_s);
        type(editor, u"edt_pwd2"_s, u"secret1"_s);
        child<QComboBox>(editor, u"cbb_department"_s)->setCurrentText(u"系统管理"_s);
        auto* groups = child<QComboBox>(editor, u"cbb_rightsgroup"_s);
        groups->setCurrentIndex(groups->findText(u"管理员"_s));
    }
    static QTreeWidgetItem* findGroup(QTreeWidget* tree, const QString& name)
    {
        // Matches exact text at any depth and returns the first hit, or null when there is none.
        const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    std::function<void(Tfrm_workeredit&)> duringEditor;
};

TEST_P(StaffWindowTest, NewEmployeeIsSavedWithAHashedPassword)
{
    Tfrm_workeredit editor(context, {});
    editor.setMode(EditWindow::Mode::Add);
    editor.show();
    // Every control must carry an object name, and the list of unnamed ones is printed on failure.
    EXPECT_TRUE(cl::test::unnamedControls(editor).isEmpty())
        << cl::test::unnamedControls(editor).join(u", "_s).toStdString();
    fillNewEmployee(editor, u"张三"_s);
    child<QDateEdit>(editor, u"dtp_birthday"_s)->setDate(QDate(1990, 5, 6));
    QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u", "_s).toStdString();
    EXPECT_EQ(editor.result(), int(QDialog::Accepted));
    QSqlQuery row = db().exec(u"SELECT pwd, department, rightsgroupid, state, birthday, comedate "
                              u"FROM worker WHERE workername = '张三'"_s);
    ASSERT_TRUE(row.next());
    EXPECT_TRUE(cl::verifyPasswordHash(row.value(0).toString(), u"secret1"_s));
    EXPECT_EQ(row.value(1).toString(), u"系统管理"_s);
    EXPECT_EQ(row.value(2).toInt(), 1);
    EXPECT_EQ(row.value(3).toString(), u"正常"_s);
    // Backends return the date as text in different forms, so only its date prefix is compared. An
    // unset come date is stored as null.
    EXPECT_TRUE(row.value(4).toString().startsWith(u"1990-05-06"_s));
    EXPECT_TRUE(row.value(5).isNull());
}

TEST_P(StaffWindowTest, RefusedOrFailedSaveKeepsTheEditorOpenWithItsData)
{
    Tfrm_workeredit editor(context, {});
    editor.setMode(EditWindow::Mode::Add);
    editor.show();
    fillNewEmployee(editor, u"张三"_s);
    type(editor, u"edt_pwd2"_s, u"other12"_s);
    QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{u"两次输入的密码不相同，请重新输入！"_s});
    // The mismatch refusal clears the password field, so it is retyped before the second save.
    EXPECT_TRUE(child<QLineEdit>(editor, u"edt_pwd"_s)->text().isEmpty());

    messages.clear();
    refuseEmployeeWrites(u"INSERT"_s);
    type(editor, u"edt_pwd"_s, u"secret1"_s);
    type(editor, u"edt_pwd2"_s, u"secret1"_s);
    QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
    // A write the database refuses gives one message, leaves the dialog open and not accepted, and
    // keeps the typed fields.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_NE(editor.result(), int(QDialog::Accepted));
    EXPECT_EQ(child<QLineEdit>(editor, u"edt_workername"_s)->text(), u"张三"_s);
    EXPECT_EQ(child<QLineEdit>(editor, u"edt_pwd"_s)->text(), u"secret1"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM worker WHERE workername = '张三'"_s), 0);
}

TEST_P(StaffWindowTest, AdministratorIsProtectedAndViewingDisablesEveryWrite)
{
    Tfrm_workeredit change(context, u"WK888"_s);
    change.setMode(EditWindow::Mode::Change);
    change.show();
    // For the administrator, the group can't change, the name is read-only, and the password
    // fields are disabled.
    EXPECT_FALSE(child<QComboBox>(change, u"cbb_rightsgroup"_s)->isEnabled());
    EXPECT_TRUE(child<QLineEdit>(change, u"edt_workername"_s)->isReadOnly());
    EXPECT_FALSE(child<QLineEdit>(change, u"edt_pwd"_s)->isEnabled());
    // Saving rights stays enabled even for the administrator's group, and the refusal comes from
    // the service.
    EXPECT_TRUE(change.rightsPanel()->saveRightsButton()->isEnabled());
    // The administrator group's rights are refused whatever the tree shows.
    change.rightsPanel()->groupTree()->setCurrentItem(
        findGroup(change.rightsPanel()->groupTree(), u"管理员"_s));
    QTest::mouseClick(change.rightsPanel()->saveRightsButton(), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{u"管理员权限不能修改"_s});

    Tfrm_workeredit view(context, u"WK888"_s);
    view.setMode(EditWindow::Mode::View);
    view.show();
    // View mode disables each listed write button.
    for (const QString& name :
         {u"btn_1"_s, u"btn_saverights"_s, u"btn_addgroup"_s, u"btn_renamegroup"_s, u"btn_deletegroup"_s})
        EXPECT_FALSE(child<QPushButton>(view, name)->isEnabled()) << name.toStdString();
}

TEST_P(StaffWindowTest, RightsTreeShowsTheGroupsRightsAndSavesTheTicks)
{
    Tfrm_workeredit editor(context, u"WK888"_s);
    editor.setMode(EditWindow::Mode::Change);
    editor.show();
    QTreeWidget* rights = editor.rightsPanel()->rightsTree();
    // The tree has a root item followed by the nine fixed groups of buildRightsTree, first to
    // last.
    ASSERT_EQ(rights->topLevelItemCount(), 10);
    EXPECT_EQ(rights->topLevelItem(0)->text(0), u"权限菜单"_s);
    EXPECT_EQ(rights->topLevelItem(1)->text(0), u"系统设置"_s);
    EXPECT_EQ(rights->topLevelItem(9)->text(0), u"会员管理"_s);
    QTreeWidgetItem* staffView = findGroup(rights, u"员工信息查看"_s);
    ASSERT_TRUE(staffView);
    // The administrator's group grants everything: every group node is fully ticked.
    EXPECT_EQ(staffView->checkState(0), Qt::Checked);
    EXPECT_EQ(rights->topLevelItem(1)->checkState(0), Qt::Checked);

    // A newly added group becomes current, joins the editor's group combo, and shows all its
    // rights off.
    QTest::mouseClick(child<QPushButton>(editor, u"btn_addgroup"_s), Qt::LeftButton);
    QTreeWidget* groups = editor.rightsPanel()->groupTree();
    QTreeWidgetItem* added = findGroup(groups, u"新项目"_s);
    ASSERT_TRUE(added);
    EXPECT_EQ(groups->currentItem(), added);
    EXPECT_GE(child<QComboBox>(editor, u"cbb_rightsgroup"_s)->findText(u"新项目"_s), 0);
    EXPECT_EQ(staffView->checkState(0), Qt::Unchecked);
    EXPECT_EQ(rights->topLevelItem(1)->checkState(0), Qt::Unchecked);
    staffView->setCheckState(0, Qt::Checked);
    // Ticking one leaf leaves its branch partly checked.
    EXPECT_EQ(rights->topLevelItem(1)->checkState(0), Qt::PartiallyChecked);
    QTest::mouseClick(editor.rightsPanel()->saveRightsButton(), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{u"保存成功!"_s});
    // The saved group is the selected one, with the ticked right stored as 1 and an unticked
    // sibling as 0.
    const int group = editor.rightsPanel()->selectedGroupId();
    EXPECT_EQ(count(u"SELECT p_worker_view FROM operatemanage WHERE rightsmanageid = ?"_s, {group}), 1);
    EXPECT_EQ(count(u"SELECT p_worker_edit FROM operatemanage WHERE rightsmanageid = ?"_s, {group}), 0);

    messages.clear();
    QTest::mouseClick(child<QPushButton>(editor, u"btn_deletegroup"_s), Qt::LeftButton);
    // The deletion asks first, and since the row is gone, the recorded question was answered yes.
    EXPECT_EQ(questions, QStringList{u"确认要删除此节点吗？"_s});
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM rightsgroup WHERE id = ?"_s, {group}), 0);
    EXPECT_LT(child<QComboBox>(editor, u"cbb_rightsgroup"_s)->findText(u"新项目"_s), 0);
    groups->setCurrentItem(findGroup(groups, u"管理员"_s));
    QTest::mouseClick(child<QPushButton>(editor, u"btn_deletegroup"_s), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{u"管理员不能删除"_s});
}

TEST_P(StaffWindowTest, EmployeeListAddsThroughTheEditorAndReportsVoidingFailures)
{
    cl::Tfrm_workerview list(context);
    list.show();
    EXPECT_TRUE(cl::test::unnamedControls(list).isEmpty());
    // The Add click runs the editor modally through runModal, and duringEditor fills and saves it
    // in place.
    duringEditor = [](Tfrm_workeredit& editor) {
        editor.show();
        fillNewEmployee(editor, u"张三"_s);
        QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
    };
    QTest::mouseClick(list.button(cl::ListButton::Add), Qt::LeftButton);
    // Two rows are listed: the administrator and the newly saved employee.
    ASSERT_EQ(list.grid()->model()->rowCount(), 2);
    // Selects the row whose name column matches, and leaves the selection unchanged when no row
    // matches.
    const auto selectEmployee = [&list](const QString& name) {
        for (int r = 0; r < list.grid()->model()->rowCount(); ++r)
            if (list.grid()->model()->row(r).text(u"员工姓名"_s) == name) list.grid()->selectRow(r);
    };

    selectEmployee(u"管理员"_s);
    QTest::mouseClick(list.button(cl::ListButton::Delete), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{u"对不起！员工:管理员是系统固有，不能被删除"_s});

    messages.clear();
    // Once updates are refused, voiding reports one message and both employees stay unvoided.
    refuseEmployeeWrites(u"UPDATE"_s);
    selectEmployee(u"张三"_s);
    QTest::mouseClick(list.button(cl::ListButton::Delete), Qt::LeftButton);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM worker WHERE defeasance = ''"_s), 2);
}

TEST_P(StaffWindowTest, JournalDeleteRemovesTheWholeRangeAndShowsItsOwnEntry)
{
    // The journal view is opened through its own edit right.
    context.opening = {u"p_journal_edit"_s, {}, 0};
    const QDate today = QDate::currentDate();
    db().execute(u"DELETE FROM journal"_s);
    // Entries are stamped at noon so that day arithmetic alone decides which side of a range each
    // falls on.
    const auto addEntry = [this](const QDate& day, const QString& text) {
        db().execute(u"INSERT INTO journal (id, operatedate, operateid, modul, result, describes) "
                     u"VALUES (?, ?, 'WK888', '测试', '成功', ?)"_s,
                     {u"RZ"_s + text, day.toString(u"yyyy-MM-dd 12:00:00"_s), text});
    };
    addEntry(today, u"today"_s);
    addEntry(today.addDays(-2), u"two days ago"_s);
    addEntry(today.addDays(-10), u"ten days ago"_s);
    cl::Tfrm_journalview journal(context);
    journal.show();
    EXPECT_TRUE(cl::test::unnamedControls(journal).isEmpty());
    // The from-date defaults to three days back, so the ten-day-old entry is outside the first
    // listing.
    EXPECT_EQ(child<QDateEdit>(journal, u"fromDate"_s)->date(), today.addDays(-3));
    EXPECT_EQ(journal.grid()->model()->rowCount(), 2);
    EXPECT_FALSE(journal.button(cl::ListButton::Add)->isVisible());
    EXPECT_FALSE(journal.button(cl::ListButton::Change)->isVisible());

    // A search that shows one row still deletes the whole range.
    child<QComboBox>(journal, u"cbb_search"_s)->setCurrentText(u"明细"_s);
    type(journal, u"edt_zhi"_s, u"today"_s);
    // The detail search narrows the grid to one row, but Delete removes every entry in the date
    // range.
    journal.search();
    EXPECT_EQ(journal.grid()->model()->rowCount(), 1);
    QTest::mouseClick(journal.button(cl::ListButton::Delete), Qt::LeftButton);
    EXPECT_EQ(questions, QStringList{u"确认要删除下表中记录吗？"_s});
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM journal WHERE modul = '测试'"_s), 1);
    EXPECT_EQ(db().scalar(u"SELECT describes FROM journal WHERE modul = '测试'"_s).toString(),
              u"ten days ago"_s);
    type(journal, u"edt_zhi"_s, QString());
    journal.search();
    // With the filter cleared, the only row left in range is the deletion's own entry, naming the
    // range from the from-date to today.
    ASSERT_EQ(journal.grid()->model()->rowCount(), 1);
    EXPECT_EQ(journal.grid()->model()->row(0).text(u"明细"_s),
              u"删除"_s + today.addDays(-3).toString(Qt::ISODate) + u"到"_s + today.toString(Qt::ISODate) +
                  u"的日志"_s);
}

CL_INSTANTIATE_FOR_BACKENDS(StaffWindowTest);

} // namespace

namespace {

class EmployeeLookupButtonsTest : public StaffWindowTest {};

TEST_P(EmployeeLookupButtonsTest, DepartmentEditorNeedsTheBaseRightAndTheListFollowsIt)
{
    QStringList opened;
    // Records each opened dialog's title instead of running it, so no editor cast is involved.
    context.runModal = [&opened](QDialog& window) {
        opened << window.windowTitle();
        return int(QDialog::Accepted);
    };
    Tfrm_workeredit editor(context, {});
    editor.show();
    auto* department = child<QComboBox>(editor, u"cbb_department"_s);
    // A department added elsewhere while the editor is open shows once the lookup editor closes.
    db().execute(u"INSERT INTO base (id, department) VALUES ('BASE-T1', '钣金组')"_s);
    // This operator holds no rights, so the button shows a refusal and opens nothing.
    cl::CurrentOperator::set({u"NOBODY"_s, u"无权限"_s});
    QTest::mouseClick(child<QPushButton>(editor, u"departmentEditorButton"_s), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{u"对不起,您没权限编辑!请与系统管理员联系!"_s});
    EXPECT_TRUE(opened.isEmpty());

    logInAsAdministrator();
    QTest::mouseClick(child<QPushButton>(editor, u"departmentEditorButton"_s), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{u"部门工组编辑"_s});
    EXPECT_GE(department->findText(u"钣金组"_s), 0);
    const QStringList unnamed = cl::test::unnamedControls(editor);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u", "_s).toStdString();
}

CL_INSTANTIATE_FOR_BACKENDS(EmployeeLookupButtonsTest);

} // namespace
