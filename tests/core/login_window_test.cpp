/*
 * Tests the login dialog against a freshly created database on each backend. SetUp builds the
 * schema with the password "admin" and clears the current operator. It then opens the window over
 * a LoginService that reports one fixed local address, with a message hook that records each
 * headline into `shown`. The helpers find the department and operator combo boxes by object name,
 * type text as input-method commits and then move focus to the operator box, because the tests
 * expect the operator list to be refilled only when focus leaves the department box. TearDown
 * destroys the window before the service it was built on, then clears the operator again.
 */
#include "main/core/login/tfrm_login.h"
#include "main/core/schema/new_database.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/test_database.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Types `text` one character at a time as an input method commits it (how Chinese is typed).
void typeCharacters(QWidget* widget, const QString& text)
{
    // Each character goes out as its own commit event, so a box that refilled on every edit would
    // see partial names, such as the first two of four characters, before the whole department.
    for (const QChar ch : text) {
        QInputMethodEvent event;
        event.setCommitString(QString(ch));
        QApplication::sendEvent(widget, &event);
    }
}

class LoginWindowTest : public cl::test::DatabaseTest {
protected:
    void SetUp() override
    {
        cl::test::DatabaseTest::SetUp();
        // When the backend has no test server the base class skips, and returning here keeps SetUp
        // from touching a database that was never opened.
        if (IsSkipped()) return;
        cl::createNewDatabase(db(), u"admin"_s);
        // Clearing the operator first means the name checked after a successful login can only
        // have come from this window.
        cl::CurrentOperator::set({});
        login =
            std::make_unique<cl::LoginService>(db(), QString(), [] { return QStringList{u"127.0.0.1"_s}; });
        window = std::make_unique<cl::Tfrm_login>(
            *login, [this](const QString& headline, const QString&) { shown << headline; });
        window->show();
        QApplication::setActiveWindow(window.get());
        // An inactive window would not move focus as the tests expect, so SetUp stops here rather
        // than let later checks fail for an unrelated reason.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        login.reset();
        cl::CurrentOperator::set({});
        cl::test::DatabaseTest::TearDown();
    }
    QComboBox* departments() { return window->findChild<QComboBox*>(u"cbb_1"_s); }
    QComboBox* operators() { return window->findChild<QComboBox*>(u"cbb_2"_s); }
    QStringList listedOperators()
    {
        QStringList names;
        for (int i = 0; i < operators()->count(); ++i)
            names << operators()->itemText(i);
        return names;
    }
    // Types a department into its box and leaves it for the operator box.
    void typeDepartment(const QString& department)
    {
        departments()->setFocus();
        // The old edit text is cleared so the committed characters replace it instead of being
        // appended to it.
        departments()->clearEditText();
        typeCharacters(departments(), department);
        // Leaving the department box is the event the tests expect to fill or clear the operator
        // list.
        operators()->setFocus();
    }
    void choose(const QString& department, const QString& name, const QString& password)
    {
        typeDepartment(department);
        auto* operators = this->operators();
        // The operator must be the first entry of the refilled list; on a new database the
        // system-management department is expected to hold only the administrator.
        EXPECT_EQ(operators->findText(name), 0);
        operators->setCurrentText(name);
        auto* box = window->findChild<QLineEdit*>(u"edt_pwd"_s);
        // The box is emptied first so that only `password` is typed, whatever a previous attempt
        // left behind.
        box->clear();
        QTest::keyClicks(box, password);
    }

    std::unique_ptr<cl::LoginService> login;
    std::unique_ptr<cl::Tfrm_login> window;
    QStringList shown;
};

TEST_P(LoginWindowTest, WrongPasswordIsRefusedAndClearedThenEnterLogsIn)
{
    // Besides the title, the test requires every control to carry a name, as reported by the
    // accessibility support check.
    EXPECT_EQ(window->windowTitle(), u"用户登陆"_s);
    const QStringList unnamed = cl::test::unnamedControls(*window);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u", "_s).toStdString();
    choose(u"系统管理"_s, u"管理员"_s, u"wrong"_s);
    auto* box = window->findChild<QLineEdit*>(u"edt_pwd"_s);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(shown, QStringList{u"密码错误，请重新输入！"_s});
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_TRUE(window->isVisible());

    // The refusal left the box empty, so this types exactly the password SetUp gave
    // createNewDatabase.
    QTest::keyClicks(box, u"admin"_s);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(cl::CurrentOperator::name(), u"管理员"_s);
    // WK888 is the administrator's worker row, and a successful login is expected to mark it
    // online.
    EXPECT_EQ(db().scalar(u"SELECT online FROM worker WHERE workerid = 'WK888'"_s).toString(), u"在线"_s);
}

TEST_P(LoginWindowTest, OperatorsAreListedOnLeavingTheDepartmentNotWhileTyping)
{
    auto* box = departments();
    box->setFocus();
    typeCharacters(box, u"系统管理"_s);
    ASSERT_EQ(box->currentText(), u"系统管理"_s);
    // The box already holds the full name here, yet nothing may be listed until focus leaves it.
    EXPECT_TRUE(listedOperators().isEmpty()) << "refilled while typing";

    operators()->setFocus();
    EXPECT_EQ(listedOperators(), QStringList{u"管理员"_s});
    // The refilled list must leave no operator preselected, so index -1 is expected.
    EXPECT_EQ(operators()->currentIndex(), -1);

    // Coming back and leaving with another department clears the list and the operator box.
    operators()->setCurrentText(u"管理员"_s);
    // A second department, typed and then left, must empty both the list and the chosen operator,
    // and `shown` staying empty means an empty department is not reported as an error.
    typeDepartment(u"前台"_s);
    EXPECT_TRUE(listedOperators().isEmpty());
    EXPECT_TRUE(operators()->currentText().isEmpty());
    EXPECT_TRUE(shown.isEmpty());
}

TEST_P(LoginWindowTest, ChoosingADepartmentFromItsListFillsTheOperators)
{
    // The department is checked to be the list's first entry, so a single Down press from the
    // empty box selects it.
    ASSERT_EQ(departments()->findText(u"系统管理"_s), 0);
    departments()->setFocus();
    // Choosing from the list is expected to fill the operators by itself, without leaving the box.
    QTest::keyClick(departments(), Qt::Key_Down); // the list's first entry, chosen by keyboard
    EXPECT_EQ(departments()->currentText(), u"系统管理"_s);
    EXPECT_EQ(listedOperators(), QStringList{u"管理员"_s});
}

TEST_P(LoginWindowTest, DatabaseErrorWhileListingOperatorsIsShownNotThrown)
{
    // Renaming the table makes the operator query fail inside the window.
    db().execute(u"ALTER TABLE worker RENAME TO worker_elsewhere"_s);
    typeDepartment(u"系统管理"_s);
    // Exactly one message is allowed; on failure every recorded headline is joined into the
    // output.
    ASSERT_EQ(shown.size(), 1) << shown.join(u" / "_s).toStdString();
    EXPECT_FALSE(shown.first().isEmpty());
    EXPECT_TRUE(listedOperators().isEmpty());
    EXPECT_TRUE(window->isVisible());

    // Once the database answers again, leaving the box lists the operators.
    db().execute(u"ALTER TABLE worker_elsewhere RENAME TO worker"_s);
    // Focusing the department box and then the operator box repeats the leave without retyping,
    // and the unchanged count below shows the retry told nothing more.
    departments()->setFocus();
    operators()->setFocus();
    EXPECT_EQ(listedOperators(), QStringList{u"管理员"_s});
    EXPECT_EQ(shown.size(), 1);
}

TEST_P(LoginWindowTest, GivingUpRejectsTheWindow)
{
    // Giving up must reject the dialog and leave no operator id set.
    window->findChild<QPushButton*>(u"btn_giveup"_s)->click();
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_TRUE(cl::CurrentOperator::id().isEmpty());
}

// Instantiates the parameterised suite; without this line none of the TEST_P cases above would
// run.
CL_INSTANTIATE_FOR_BACKENDS(LoginWindowTest);

} // namespace
