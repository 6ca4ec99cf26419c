/*
 * Checks that dateText builds its texts from the program clock, whose offset each test moves,
 * rather than from the computer's clock. It also checks that unknown kinds give nothing.
 */
#include "common/program_clock.h"
#include "main/core/text/date_texts.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class DateTextsTest : public ::testing::Test {
protected:
    // Resetting the offset keeps a moved clock from leaking into later tests.
    void TearDown() override { cl::ProgramClock::setOffsetMs(0); }

    // Moves the program clock to noon of `day`, far from midnight whatever the test's pace.
    static void setProgramToday(QDate day)
    {
        // The offset is the span in milliseconds from now to noon of that day, so the date holds
        // however slowly the test runs.
        cl::ProgramClock::setOffsetMs(QDateTime::currentDateTime().msecsTo(QDateTime(day, QTime(12, 0))));
    }
};

TEST_F(DateTextsTest, FollowsTheProgramClockNotTheComputer)
{
    setProgramToday(QDate(2026, 3, 31));
    // Kind 1 is today, kind 3 is thirty days back and kind 4 is the first of the month. On the
    // 31st, both of the last two land on the 1st.
    EXPECT_EQ(cl::dateText(1), u"2026-03-31"_s);
    EXPECT_EQ(cl::dateText(3), u"2026-03-01"_s);
    EXPECT_EQ(cl::dateText(4), u"2026-03-01"_s);

    const QDateTime now = cl::ProgramClock::parseDateTime(cl::dateText(2));
    ASSERT_TRUE(now.isValid()) << cl::dateText(2).toStdString();
    // Kind 2 includes the time and must lie within five seconds of the noon set, since the clock
    // keeps running.
    EXPECT_LE(std::abs(now.secsTo(QDateTime(QDate(2026, 3, 31), QTime(12, 0)))), 5);
}

TEST_F(DateTextsTest, ThirtyDaysBackCrossesMonthAndYear)
{
    setProgramToday(QDate(2026, 3, 1));
    EXPECT_EQ(cl::dateText(3), u"2026-01-30"_s);
    EXPECT_EQ(cl::dateText(4), u"2026-03-01"_s);

    setProgramToday(QDate(2027, 1, 15));
    EXPECT_EQ(cl::dateText(3), u"2026-12-16"_s);
    EXPECT_EQ(cl::dateText(4), u"2027-01-01"_s);
}

TEST_F(DateTextsTest, UnmovedClockGivesTodayAndUnknownKindsGiveNothing)
{
    // The two sides read the clock separately, so a run that crosses midnight could differ.
    if (QTime::currentTime() > QTime(23, 59, 50)) GTEST_SKIP() << "too close to midnight";
    const QDate today = cl::ProgramClock::today();
    EXPECT_EQ(cl::dateText(1), cl::ProgramClock::todayText());
    EXPECT_EQ(cl::dateText(4), today.toString(u"yyyy-MM-01"_s));
    // Kinds outside 1 to 4 give an empty string.
    for (const int kind : {0, 5, -1})
        EXPECT_EQ(cl::dateText(kind), QString()) << kind;
}

} // namespace
