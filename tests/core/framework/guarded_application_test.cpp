#include "common/db_error.h"
#include "main/core/framework/guarded_application.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

std::vector<cl::FailureText> presented;

cl::GuardedApplication& app()
{
    return *static_cast<cl::GuardedApplication*>(QCoreApplication::instance());
}

// A slot that throws, reached by a real click, a timer and a queued call: the program goes on,
// the user is told once per failure.
TEST(GuardedApplication, NoExceptionLeavesASlot)
{
    presented.clear();
    QPushButton button(u"保存"_s);
    button.show();
    QObject::connect(&button, &QPushButton::clicked,
                     [] { throw cl::DbError(u"SQL语句执行失败"_s, u"UPDATE goods SET stock = 1"_s); });
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented[0].headline, u"SQL语句执行失败"_s);
    EXPECT_EQ(presented[0].detail, u"UPDATE goods SET stock = 1"_s);

    QTimer::singleShot(0, [] { throw std::overflow_error("乘法溢出"); });
    QMetaObject::invokeMethod(
        &button, [] { throw std::invalid_argument("bad"); }, Qt::QueuedConnection);
    bool afterwards = false;
    QTimer::singleShot(20, [&afterwards] { afterwards = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return afterwards; }, 2000)) << "the event loop went on";
    ASSERT_EQ(presented.size(), 3u);
    EXPECT_EQ(presented[1].headline, u"数值超出允许范围，本次操作已取消"_s);
    EXPECT_EQ(presented[1].detail, u"乘法溢出"_s);
    EXPECT_EQ(presented[2].headline, u"数据无效，本次操作已取消"_s);
}

// A failure while the message of another one is on screen is not shown on top of it.
TEST(GuardedApplication, AFailureWhileTellingIsNotNested)
{
    presented.clear();
    int nested = 0;
    app().setFailurePresenter([&nested](const cl::FailureText& failure) {
        presented.push_back(failure);
        if (presented.size() == 1) {
            QTimer::singleShot(0, [] { throw std::runtime_error("second"); });
            QTest::qWait(50); // the box's own event loop
        } else {
            ++nested;
        }
    });
    QTimer::singleShot(0, [] { throw std::runtime_error("first"); });
    QTest::qWait(150);
    EXPECT_EQ(presented.size(), 1u);
    EXPECT_EQ(nested, 0);
    app().setFailurePresenter([](const cl::FailureText& failure) { presented.push_back(failure); });
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    cl::GuardedApplication application(argc, argv);
    application.setFailurePresenter([](const cl::FailureText& failure) { presented.push_back(failure); });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
