#include "common/program_clock.h"
#include "main/core/mainwindow/connection_watchdog.h"
#include "tests/support/silent_relay.h"
#include "tests/support/test_database.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Long enough for a question, a reconnect and its answer; a look that hangs fails the test.
constexpr int kLookEndsWithinMs = 60000;

// What the watchdog asked and said, with the user's answer to its question given beforehand.
struct User {
    bool choosesQuit = false;
    QStringList asked;
    QStringList told;
    int quits = 0;
    std::function<void()> onQuestion;

    cl::ConnectionWatchdog::Hooks hooks()
    {
        return {[this](const QString& question) {
                    asked << question;
                    if (onQuestion) onQuestion();
                    return choosesQuit;
                },
                [this](const QString& text) { told << text; }, [this] { ++quits; }};
    }
};

// One look, from start to end.
bool look(cl::ConnectionWatchdog& watchdog)
{
    QSignalSpy done(&watchdog, &cl::ConnectionWatchdog::lookDone);
    watchdog.check();
    return !done.isEmpty() || done.wait(kLookEndsWithinMs);
}

void expectAnswerTaken(const User& user, const cl::ConnectionWatchdog& watchdog, const QString& reconnectText)
{
    EXPECT_EQ(user.asked, QStringList{cl::ConnectionWatchdog::kQuestion});
    if (user.choosesQuit) {
        EXPECT_EQ(user.quits, 1);
        EXPECT_TRUE(user.told.isEmpty());
        EXPECT_FALSE(watchdog.isArmed());
    } else {
        EXPECT_EQ(user.quits, 0);
        EXPECT_EQ(user.told, QStringList{reconnectText});
        EXPECT_TRUE(watchdog.isArmed());
    }
}

// The probe opens a connection of its own from the program's settings, on either backend.
class ConnectionWatchdogTest : public cl::test::DatabaseTest {};

TEST_P(ConnectionWatchdogTest, LiveConnectionAsksNothing)
{
    User user;
    cl::ConnectionWatchdog watchdog(db(), user.hooks());
    watchdog.arm();
    ASSERT_TRUE(look(watchdog));
    ASSERT_TRUE(look(watchdog)); // the probe's connection is used again
    EXPECT_TRUE(user.asked.isEmpty());
    EXPECT_TRUE(watchdog.isArmed());
}

CL_INSTANTIATE_FOR_BACKENDS(ConnectionWatchdogTest);

class ConnectionWatchdogChoiceTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (cl::test::skipWithoutServer(cl::Backend::Postgres)) GTEST_SKIP() << "no PostgreSQL test server";
        user_.choosesQuit = GetParam();
    }
    User user_;
};

// The server restarts under an open connection: the watchdog notices, asks, and either ends
// the program or reconnects and measures the server's clock again.
TEST_P(ConnectionWatchdogChoiceTest, SurvivesAServerRestart)
{
    if (!cl::test::canRestartTestServer()) GTEST_SKIP() << "CL_TEST_PG_CTL not set";
    cl::test::ScratchDatabase scratch(cl::Backend::Postgres);
    std::unique_ptr<cl::Database> db = scratch.connect(u"watchdog"_s);
    cl::ConnectionWatchdog watchdog(*db, user_.hooks());
    watchdog.arm();
    ASSERT_TRUE(look(watchdog));
    EXPECT_TRUE(user_.asked.isEmpty()) << "a live connection asks nothing";

    ASSERT_TRUE(cl::test::restartTestServer());
    cl::ProgramClock::setOffsetMs(123456789);
    ASSERT_TRUE(look(watchdog));
    expectAnswerTaken(user_, watchdog, cl::ConnectionWatchdog::kReconnected);
    if (!user_.choosesQuit) {
        EXPECT_TRUE(db->ping());
        EXPECT_LT(std::abs(cl::ProgramClock::offsetMs()), 60000) << "the clock was measured again";
    }
    cl::ProgramClock::setOffsetMs(0);
}

// The server drops the program's own connection while it still answers others: the probe's
// answer alone does not hide that.
TEST_P(ConnectionWatchdogChoiceTest, NoticesTheOwnConnectionDropped)
{
    cl::test::ScratchDatabase scratch(cl::Backend::Postgres);
    std::unique_ptr<cl::Database> db = scratch.connect(u"watchdog"_s);
    cl::ConnectionWatchdog watchdog(*db, user_.hooks());
    watchdog.arm();
    const QVariant pid = db->scalar(u"SELECT pg_backend_pid()"_s);
    scratch.connect(u"administrator"_s)->scalar(u"SELECT pg_terminate_backend(?, 10000)"_s, {pid});

    ASSERT_TRUE(look(watchdog));
    expectAnswerTaken(user_, watchdog, cl::ConnectionWatchdog::kReconnected);
    if (!user_.choosesQuit) {
        EXPECT_TRUE(db->ping());
    }
}

// The network goes silent (a pulled cable): the server's answer never comes. The question is
// asked once the probe's time is up, while the program's own event loop keeps running, and
// reconnecting to a server that still does not answer fails.
TEST_P(ConnectionWatchdogChoiceTest, SilentNetworkIsNoticedWithoutBlocking)
{
    const auto server = cl::test::PostgresServer::fromEnvironment();
    ASSERT_GT(server->tcpPort, 0) << "the test server offers no password login";
    cl::test::ScratchDatabase scratch(cl::Backend::Postgres);
    const QString role = u"desk_%1"_s.arg(QRandomGenerator::global()->generate());
    const QString password = QString::number(QRandomGenerator::global()->generate64(), 36);
    scratch.connect(u"administrator"_s)->execute(u"CREATE ROLE %1 LOGIN PASSWORD '%2'"_s.arg(role, password));

    // Silent for much longer than a look may take; then it closes everything.
    auto relay = std::make_unique<cl::test::SilentRelay>(quint16(server->tcpPort), 30s);
    cl::ConnectionSettings settings = scratch.settings();
    settings.serverName = u"127.0.0.1,%1"_s.arg(relay->port());
    settings.userName = role;
    settings.password = password;
    auto db = std::make_unique<cl::Database>(settings, scratch.programDir(), u"desk"_s);

    int ticks = 0;
    QTimer eventLoop;
    QObject::connect(&eventLoop, &QTimer::timeout, [&] { ++ticks; });
    eventLoop.start(20);
    int ticksWhenAsked = -1;
    bool silentWhenAsked = false;
    user_.onQuestion = [&] {
        ticksWhenAsked = ticks;
        silentWhenAsked = !relay->hasGivenUp();
    };
    cl::ConnectionWatchdog watchdog(*db, user_.hooks());
    watchdog.setAnswerWait(1s);
    watchdog.arm();
    ASSERT_TRUE(look(watchdog));
    EXPECT_TRUE(user_.asked.isEmpty()) << "the relay passes everything on until it goes silent";

    relay->goSilent();
    ticks = 0;
    ASSERT_TRUE(look(watchdog));
    EXPECT_TRUE(silentWhenAsked) << "the question waited for the network to come back";
    EXPECT_GT(ticksWhenAsked, 0) << "the event loop stood still while the server was asked";
    expectAnswerTaken(user_, watchdog, cl::ConnectionWatchdog::kReconnectFailed);
    relay.reset(); // lets the probe's stuck round trip end before the watchdog does
}

INSTANTIATE_TEST_SUITE_P(Choices, ConnectionWatchdogChoiceTest, ::testing::Values(false, true),
                         [](const auto& choice) { return choice.param ? "Quit" : "Reconnect"; });

} // namespace
