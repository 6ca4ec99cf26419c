/*
 * Tests three small windows that need no database. The progress window must count down only after
 * its bar reaches 100 and then close. The welcome and about windows must show their pictures, and
 * the about window's website link must go to the opener callback, which records the URL.
 */
#include "main/core/windows/tfrm_about.h"
#include "main/core/windows/tfrm_progress.h"
#include "main/core/windows/tfrm_wel.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ProgressWindow, CountsDownOnlyOnceTheBarIsFullThenCloses)
{
    cl::Tfrm_progress progress;
    progress.show();
    EXPECT_EQ(progress.windowTitle(), u"进度条"_s);
    EXPECT_EQ(progress.findChild<QLabel*>(u"wait_text"_s)->text(), u"操作中,请稍候..."_s);
    EXPECT_TRUE(progress.isCountingDown());

    // At 60 percent a tick leaves the countdown empty and the window open.
    progress.setPercent(60);
    progress.tick();
    EXPECT_EQ(progress.countdownText(), QString());
    EXPECT_TRUE(progress.isVisible());

    progress.setPercent(100);
    QStringList shown;
    // At 100 the ticks show 2, 1 and 0, and the last tick closes the window. The bound of three
    // stops the loop if it never closes.
    for (int i = 0; i < 3 && progress.isVisible(); ++i) {
        progress.tick();
        shown << progress.countdownText();
    }
    EXPECT_EQ(shown, (QStringList{u"2"_s, u"1"_s, u"0"_s}));
    EXPECT_FALSE(progress.isVisible());
    EXPECT_FALSE(progress.isCountingDown());
}

TEST(WelcomeAndAbout, ShowThePictureAndOpenTheWebsite)
{
    cl::Tfrm_wel welcome;
    EXPECT_EQ(welcome.windowTitle(), u"欢迎窗口"_s);
    EXPECT_FALSE(welcome.findChild<QLabel*>(u"picture"_s)->pixmap().isNull());

    QList<QUrl> opened;
    cl::Tfrm_about about({u"维修管理软件工作室"_s, u"0000-0000000"_s, u"support@example.com"_s,
                          QUrl(u"https://example.com/"_s)},
                         nullptr, [&opened](const QUrl& url) {
                             opened << url;
                             return true;
                         });
    EXPECT_EQ(about.windowTitle(), u"关于"_s);
    EXPECT_FALSE(about.findChild<QLabel*>(u"picture"_s)->pixmap().isNull());
    auto* web = about.findChild<QLabel*>(u"website"_s);
    emit web->linkActivated(u"https://example.com/"_s);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(u"https://example.com/"_s)});
}

} // namespace
