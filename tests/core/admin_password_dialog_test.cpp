/*
 * Drives the administrator password dialog through its widgets. The helper clears and types both
 * boxes, calls accept and reads the message label. Refused input must leave the dialog visible and
 * unaccepted, with a reason that names the 6 to 64 character rule or the mismatch. Accepted input
 * is compared after trimming.
 */
#include "main/core/windows/admin_password_dialog.h"
#include "tests/support/accessibility_check.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Typed {
    QString password;
    QString confirmation;
};

class AdminPasswordDialogTest : public ::testing::Test {
protected:
    void SetUp() override { dialog.show(); }
    // Types both boxes afresh and presses OK; returns the message shown.
    QString submit(const Typed& typed)
    {
        box(u"password"_s)->clear();
        box(u"confirmation"_s)->clear();
        QTest::keyClicks(box(u"password"_s), typed.password);
        QTest::keyClicks(box(u"confirmation"_s), typed.confirmation);
        // accept() is called directly, so the dialog's own checks decide whether it is accepted.
        dialog.accept();
        return dialog.findChild<QLabel*>(u"message"_s)->text();
    }
    QLineEdit* box(const QString& name) { return dialog.findChild<QLineEdit*>(name); }

    cl::AdminPasswordDialog dialog;
};

TEST_F(AdminPasswordDialogTest, RefusesWithAReasonAndNeverCutsWhatWasTyped)
{
    // Any control reported as unnamed fails the test, and the names are printed.
    const QStringList unnamed = cl::test::unnamedControls(dialog);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u", "_s).toStdString();
    // 65 characters is one past the upper bound of 64.
    const QString tooLong(65, u'x');
    struct Case {
        Typed typed;
        QString message;
    };
    const Case refusals[] = {
        {{QString(), QString()}, u"请输入密码"_s},
        {{u"abcde"_s, u"abcde"_s}, u"密码须为6到64个字符，现在是5个字符。"_s},
        {{tooLong, tooLong}, u"密码须为6到64个字符，现在是65个字符。"_s},
        {{u"abcdef"_s, u"abcdeg"_s}, u"两次输入的密码不相同，请重新输入！"_s},
    };
    for (const Case& c : refusals) {
        EXPECT_EQ(submit(c.typed), c.message) << c.message.toStdString();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
    // The long password reached the box whole: nothing was cut on the way in.
    submit({tooLong, tooLong});
    EXPECT_EQ(box(u"password"_s)->text(), tooLong);
}

TEST_F(AdminPasswordDialogTest, AcceptsEveryLengthTheRuleAllowsAsTyped)
{
    // A password with outer spaces is confirmed in trimmed form and still matches. 64 characters
    // is the largest length allowed, and password() returns the trimmed text.
    for (const QString& password : {u" pass-word1 "_s, QString(64, u'k')}) {
        submit({password, password.trimmed()});
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.password(), password.trimmed());
        // Resetting the result and showing the dialog again lets each password start from a
        // visible, unaccepted dialog.
        dialog.setResult(QDialog::Rejected);
        dialog.show();
    }
}

} // namespace
