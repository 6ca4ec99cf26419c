#include "common/program_clock.h"
#include "main/core/mainwindow/connection_watchdog.h"
#include "tests/support/test_database.h"

#include <QProcess>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Restarts the test cluster the way an administrator would; false when the test run does not
// say where it is (CL_TEST_PG_CTL, CL_TEST_PG_DATA).
bool restartServer()
{
    const QString pgCtl = qEnvironmentVariable("CL_TEST_PG_CTL");
    const QString data = qEnvironmentVariable("CL_TEST_PG_DATA");
    if (pgCtl.isEmpty() || data.isEmpty()) return false;
    QStringList command{pgCtl, u"-D"_s, data, u"-m"_s, u"fast"_s, u"-w"_s, u"restart"_s};
    if (::geteuid() == 0) command = QStringList{u"-u"_s, u"postgres"_s, u"--"_s} + command;
    QProcess process;
    process.start(::geteuid() == 0 ? u"runuser"_s : command.takeFirst(), command);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

class ConnectionWatchdogTest : public ::testing::TestWithParam<bool> {};

// The server restarts under an open connection: the watchdog notices, asks, and either ends
// the program or reconnects and measures the server's clock again.
TEST_P(ConnectionWatchdogTest, SurvivesAServerRestart)
{
    const bool quitChosen = GetParam();
    if (cl::test::skipWithoutServer(cl::Backend::Postgres)) return;
    if (qEnvironmentVariable("CL_TEST_PG_CTL").isEmpty()) GTEST_SKIP() << "CL_TEST_PG_CTL not set";
    cl::test::ScratchDatabase scratch(cl::Backend::Postgres);
    std::unique_ptr<cl::Database> db = scratch.connect(u"watchdog"_s);

    QStringList asked, told;
    int quits = 0;
    cl::ConnectionWatchdog watchdog(*db, {[&](const QString& q) {
                                              asked << q;
                                              return quitChosen;
                                          },
                                          [&](const QString& t) { told << t; }, [&] { ++quits; }});
    watchdog.arm();
    watchdog.check();
    EXPECT_TRUE(asked.isEmpty()) << "a live connection asks nothing";

    ASSERT_TRUE(restartServer());
    cl::ProgramClock::setOffsetMs(123456789);
    watchdog.check();
    EXPECT_EQ(asked, QStringList{cl::ConnectionWatchdog::kQuestion});
    if (quitChosen) {
        EXPECT_EQ(quits, 1);
        EXPECT_TRUE(told.isEmpty());
        EXPECT_FALSE(watchdog.isArmed());
    } else {
        EXPECT_EQ(quits, 0);
        EXPECT_EQ(told, QStringList{cl::ConnectionWatchdog::kReconnected});
        EXPECT_TRUE(watchdog.isArmed());
        EXPECT_TRUE(db->ping());
        EXPECT_LT(std::abs(cl::ProgramClock::offsetMs()), 60000) << "the clock was measured again";
    }
    cl::ProgramClock::setOffsetMs(0);
}

INSTANTIATE_TEST_SUITE_P(Choices, ConnectionWatchdogTest, ::testing::Values(false, true),
                         [](const auto& choice) { return choice.param ? "Quit" : "Reconnect"; });

} // namespace
