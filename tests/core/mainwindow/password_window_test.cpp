/*
 * Drives the password-change dialog through each outcome and checks the message, the dialog result
 * and the stored password. The fixture builds a new database whose administrator password is
 * "admin", makes WK888 the current operator, and creates a LoginService over that database. Each
 * case builds a fresh window, types the three fields, clicks the save button and compares the
 * headlines caught by the context's tell callback.
 */
#include "main/core/login/login_service.h"
#include "main/core/login/tfrm_modoperatepwdedit.h"
#include "main/core/schema/new_database.h"
#include "main/core/security/password_check.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/test_database.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class PasswordWindowTest : public cl::test::DatabaseTest {
protected:
    void SetUp() override
    {
        cl::test::DatabaseTest::SetUp();
        // When the backend cannot run, the base fixture marks the test skipped, so no database
        // work is attempted.
        if (IsSkipped()) return;
        cl::createNewDatabase(db(), u"admin"_s);
        // passwordIs reads the worker row WK888, the same operator set here.
        cl::CurrentOperator::set({u"WK888"_s, u"管理员"_s});
        login =
            std::make_unique<cl::LoginService>(db(), QString(), [] { return QStringList{u"127.0.0.1"_s}; });
    }
    void TearDown() override
    {
        // The LoginService was built on db(), so it is destroyed before the operator is cleared
        // and the base fixture tears the database down.
        login.reset();
        cl::CurrentOperator::set({});
        cl::test::DatabaseTest::TearDown();
    }
    bool passwordIs(const QString& password)
    {
        const QString stored = db().scalar(u"SELECT pwd FROM worker WHERE workerid = 'WK888'"_s).toString();
        // Only the accepted flag is used, so the check passes when the stored value matches the
        // given plain text.
        return cl::checkStoredPassword(stored, password, QString()).accepted;
    }

    std::unique_ptr<cl::LoginService> login;
};

TEST_P(PasswordWindowTest, EachOutcomeShowsItsMessage)
{
    struct Case {
        QString oldPassword, newPassword, confirmation, message;
        bool changed;
    };
    // All cases share one database, so the successful change must stay last; any case after it
    // would type "admin" as the old password and get the wrong-password message.
    const Case cases[] = {
        {u"wrong"_s, u"newpass1"_s, u"newpass1"_s, u"原密码错误，请重新输入"_s, false},
        {u"admin"_s, u"newpass1"_s, u"newpass2"_s, u"两次密码不同，请重新输入"_s, false},
        {u"admin"_s, u"new1"_s, u"new1"_s, u"密码须为6到64个字符，现在是4个字符。"_s, false},
        {u"admin"_s, u"newpass1"_s, u"newpass1"_s, u"密码修改成功！"_s, true},
    };
    for (const Case& c : cases) {
        QStringList shown;
        cl::FormContext context;
        context.db = &db();
        // Only headlines are kept, so each click must show exactly one message for the comparison
        // below to hold.
        context.tell = [&shown](const QString& headline, const QString&, QWidget*) { shown << headline; };
        cl::Tfrm_modoperatepwdedit window(context, *login);
        window.show();
        EXPECT_EQ(window.windowTitle(), u"用户密码修改"_s);
        const QStringList unnamed = cl::test::unnamedControls(window);
        EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u", "_s).toStdString();
        QTest::keyClicks(window.findChild<QLineEdit*>(u"edt_oldpwd"_s), c.oldPassword);
        QTest::keyClicks(window.findChild<QLineEdit*>(u"edt_newpwd"_s), c.newPassword);
        QTest::keyClicks(window.findChild<QLineEdit*>(u"edt_newpwd2"_s), c.confirmation);
        QPushButton* change = window.saveButton();
        EXPECT_EQ(change->text(), u"修改"_s);
        change->click();
        EXPECT_EQ(shown, QStringList{c.message});
        EXPECT_EQ(window.result() == QDialog::Accepted, c.changed) << c.message.toStdString();
        // Both checks together prove the stored password moved from "admin" to "newpass1" only on
        // success, and stayed "admin" otherwise.
        EXPECT_EQ(passwordIs(u"newpass1"_s), c.changed) << c.message.toStdString();
        EXPECT_EQ(passwordIs(u"admin"_s), !c.changed) << c.message.toStdString();
    }
}

CL_INSTANTIATE_FOR_BACKENDS(PasswordWindowTest);

} // namespace
