#include "main/core/schema/new_database.h"
#include "main/core/windows/tfrm_login.h"
#include "tests/support/test_database.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class LoginWindowTest : public cl::test::DatabaseTest {
protected:
    void SetUp() override
    {
        cl::test::DatabaseTest::SetUp();
        if (IsSkipped()) return;
        cl::createNewDatabase(db(), u"admin"_s);
        cl::CurrentOperator::set({});
        login =
            std::make_unique<cl::LoginService>(db(), QString(), [] { return QStringList{u"127.0.0.1"_s}; });
        window = std::make_unique<cl::Tfrm_login>(
            *login, [this](const QString& headline, const QString&) { shown << headline; });
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        login.reset();
        cl::CurrentOperator::set({});
        cl::test::DatabaseTest::TearDown();
    }
    void choose(const QString& department, const QString& name, const QString& password)
    {
        auto* departments = window->findChild<QComboBox*>(u"cbb_1"_s);
        departments->setCurrentText(department);
        auto* operators = window->findChild<QComboBox*>(u"cbb_2"_s);
        EXPECT_EQ(operators->findText(name), 0);
        operators->setCurrentText(name);
        auto* box = window->findChild<QLineEdit*>(u"edt_pwd"_s);
        box->clear();
        QTest::keyClicks(box, password);
    }

    std::unique_ptr<cl::LoginService> login;
    std::unique_ptr<cl::Tfrm_login> window;
    QStringList shown;
};

TEST_P(LoginWindowTest, WrongPasswordIsRefusedAndClearedThenEnterLogsIn)
{
    EXPECT_EQ(window->windowTitle(), u"用户登陆"_s);
    choose(u"系统管理"_s, u"管理员"_s, u"wrong"_s);
    auto* box = window->findChild<QLineEdit*>(u"edt_pwd"_s);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(shown, QStringList{u"密码错误，请重新输入！"_s});
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_TRUE(window->isVisible());

    QTest::keyClicks(box, u"admin"_s);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(cl::CurrentOperator::name(), u"管理员"_s);
    EXPECT_EQ(db().scalar(u"SELECT online FROM worker WHERE workerid = 'WK888'"_s).toString(), u"在线"_s);
}

TEST_P(LoginWindowTest, GivingUpRejectsTheWindow)
{
    window->findChild<QPushButton*>(u"btn2"_s)->click();
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_TRUE(cl::CurrentOperator::id().isEmpty());
}

CL_INSTANTIATE_FOR_BACKENDS(LoginWindowTest);

} // namespace
