#include "main/core/windows/admin_password_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(AdminPasswordDialog, AcceptsOnlyTwoEqualNonEmptyPasswords)
{
    cl::AdminPasswordDialog dialog;
    dialog.show();
    auto* password = dialog.findChild<QLineEdit*>(u"password"_s);
    auto* confirmation = dialog.findChild<QLineEdit*>(u"confirmation"_s);
    auto* message = dialog.findChild<QLabel*>(u"message"_s);
    EXPECT_EQ(password->maxLength(), 6);

    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(message->text(), u"请输入密码"_s);

    QTest::keyClicks(password, u"abc"_s);
    QTest::keyClicks(confirmation, u"abd"_s);
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(message->text(), u"两次输入的密码不相同，请重新输入！"_s);
    EXPECT_TRUE(password->text().isEmpty());

    QTest::keyClicks(password, u" abc"_s);
    QTest::keyClicks(confirmation, u"abc "_s);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.password(), u"abc"_s);
}

} // namespace
