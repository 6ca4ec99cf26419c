/*
 * Checks the program clock, which keeps a millisecond offset from the computer clock that is
 * adopted from a server time, and checks its fixed text formats. The offset is static and shared
 * by every test, so TearDown sets it back to zero after each one.
 */
#include "common/program_clock.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ProgramClockTest : public ::testing::Test {
protected:
    void TearDown() override { cl::ProgramClock::setOffsetMs(0); }
};

TEST_F(ProgramClockTest, ServerOneSecondAheadMakesTheProgramFollowIt)
{
    const QDateTime local(QDate(2026, 12, 12), QTime(9, 59, 59, 500));
    const QDateTime server = local.addSecs(1);
    // The local time is 09:59:59.500 and the server is one second later, so adoptServerTime
    // returns an offset of 1000 ms.
    EXPECT_EQ(cl::ProgramClock::adoptServerTime(server, local), 1000);
    // now() should run as far ahead of the server time as the real clock runs ahead of the local
    // time. The two gaps must agree within a second.
    const qint64 drift =
        server.msecsTo(cl::ProgramClock::now()) - local.msecsTo(QDateTime::currentDateTime());
    EXPECT_LT(std::abs(drift), 1000);
}

TEST_F(ProgramClockTest, EqualTextsLeaveTheComputerClockAsIs)
{
    cl::ProgramClock::setOffsetMs(5000);
    const QDateTime local(QDate(2026, 12, 12), QTime(10, 0, 0, 100));
    const QDateTime server(QDate(2026, 12, 12), QTime(10, 0, 0, 900));
    // Both times read 10:00:00 to the second even though they are 800 ms apart. The result is 0,
    // and it also clears the earlier 5000 ms offset.
    EXPECT_EQ(cl::ProgramClock::adoptServerTime(server, local), 0);
    EXPECT_EQ(cl::ProgramClock::offsetMs(), 0);
}

TEST_F(ProgramClockTest, ServerBehindAcrossMidnightMovesTheDate)
{
    const QDateTime local(QDate(2027, 1, 1), QTime(0, 0, 30));
    const QDateTime server(QDate(2026, 12, 31), QTime(23, 59, 50));
    cl::ProgramClock::adoptServerTime(server, local);
    // The server is 40 s behind: 00:00:30 minus 23:59:50 of the day before is 40000 ms, so the
    // offset reaches back across the date.
    EXPECT_EQ(cl::ProgramClock::offsetMs(), -40000);
}

TEST_F(ProgramClockTest, FormatsAndParsesItsOwnTexts)
{
    const QDateTime t(QDate(2026, 3, 4), QTime(5, 6, 7));
    EXPECT_EQ(cl::ProgramClock::format(t), u"2026-03-04 05:06:07"_s);
    EXPECT_EQ(cl::ProgramClock::format(t.date()), u"2026-03-04"_s);
    EXPECT_EQ(cl::ProgramClock::parseDateTime(u"2026-03-04 05:06:07"_s), t);
    // The form with T and milliseconds parses to the same time. A slash-separated, day-first text
    // does not parse at all.
    EXPECT_EQ(cl::ProgramClock::parseDateTime(u"2026-03-04T05:06:07.000"_s), t);
    EXPECT_EQ(cl::ProgramClock::parseDateTime(u"2026-03-04"_s), QDateTime(t.date(), QTime(0, 0)));
    EXPECT_FALSE(cl::ProgramClock::parseDateTime(u"04/03/2026"_s).isValid());
}

} // namespace
