/*
 * Checks the system message box: its title, headline, detail text and button captions. The detail
 * button toggles the detail area and the window height between 145 and 260 pixels. The button is
 * offered only when the detail holds non-blank text.
 */
#include "main/core/windows/system_message_box.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(SystemMessageBox, DetailButtonTogglesTheDetail)
{
    cl::SystemMessageBox box(u"数据库连接错误！"_s, u"详细的原因"_s);
    box.show();
    EXPECT_EQ(box.windowTitle(), u"系统信息"_s);
    EXPECT_EQ(box.findChild<QLabel*>(u"headline"_s)->text(), u"数据库连接错误！"_s);
    EXPECT_EQ(box.findChild<QPlainTextEdit*>(u"detail"_s)->toPlainText(), u"详细的原因"_s);
    EXPECT_EQ(box.findChild<QPushButton*>(u"ok"_s)->text(), u"确定"_s);
    auto* more = box.findChild<QPushButton*>(u"more"_s);
    EXPECT_EQ(more->text(), u"详细信息"_s);

    EXPECT_FALSE(box.detailVisible());
    // The collapsed and expanded heights are fixed, so a layout change shows up here.
    EXPECT_EQ(box.height(), 145);
    QTest::mouseClick(more, Qt::LeftButton);
    EXPECT_TRUE(box.detailVisible());
    EXPECT_EQ(box.height(), 260);
    QTest::mouseClick(more, Qt::LeftButton);
    EXPECT_FALSE(box.detailVisible());
    EXPECT_EQ(box.height(), 145);
}

TEST(SystemMessageBox, OffersTheDetailButtonOnlyWithADetail)
{
    // Both a null and a whitespace-only detail count as no detail.
    for (const QString& detail : {QString(), u"  "_s}) {
        cl::SystemMessageBox box(u"请先选择营业员"_s, detail);
        box.show();
        EXPECT_FALSE(box.findChild<QPushButton*>(u"more"_s)->isVisible());
        EXPECT_TRUE(box.findChild<QPushButton*>(u"ok"_s)->isVisible());
    }
    cl::SystemMessageBox box(u"读取数据失败!"_s, u"no such table"_s);
    box.show();
    EXPECT_TRUE(box.findChild<QPushButton*>(u"more"_s)->isVisible());
}

} // namespace
