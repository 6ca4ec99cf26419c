/*
 * Exercises cl::LanNotifier over real UDP on the loopback. Each test takes a fresh port from the
 * fixture, builds notifiers with loopbackBroadcast as their address source, and watches
 * noticeReceived through QSignalSpy. The tests cover delivery to every listener while the sender
 * drops its own echo, the filtering of raw datagrams, the exact bytes on the wire, directed sends
 * through sendTo, and exchange with a separate probe program started with QProcess.
 */
#include "common/lan_notifier.h"
#include "tests/support/notice_test_helpers.h"

#include <QNetworkDatagram>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

using cl::test::freePort;
using cl::test::loopbackBroadcast;
using cl::test::texts;
constexpr int kWaitMs = cl::test::kNoticeWaitMs;

class LanNotifierTest : public ::testing::Test {
protected:
    // Each fixture instance picks its own free port, so tests do not hear one another's datagrams.
    const quint16 port_ = freePort();
};

// Loopback keeps datagrams in order: once a later notice has arrived, a duplicate of an
// earlier one would have arrived before it.
TEST_F(LanNotifierTest, NoticeReachesEveryListenerOnce)
{
    // Both notifiers bind the same port; the sender also listens, which is how its own echo
    // reaches it.
    cl::LanNotifier sender(loopbackBroadcast, port_);
    cl::LanNotifier listener(loopbackBroadcast, port_);
    ASSERT_TRUE(sender.isListening());
    ASSERT_TRUE(listener.isListening());
    QSignalSpy heardBySender(&sender, &cl::LanNotifier::noticeReceived);
    QSignalSpy heardByListener(&listener, &cl::LanNotifier::noticeReceived);

    sender.send(cl::notice::kChangeGoods);
    sender.send(cl::notice::kChangeStock);
    const QStringList expected = {cl::notice::kChangeGoods, cl::notice::kChangeStock};
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return heardByListener.size() >= 2 && heardBySender.size() >= 2; }, kWaitMs));
    QTest::qWait(50); // a late echo of the sender's own broadcast would show up here
    EXPECT_EQ(texts(heardByListener), expected);
    // The sender refreshes its own lists once: its echo from the LAN is dropped.
    EXPECT_EQ(texts(heardBySender), expected);
}

TEST_F(LanNotifierTest, OnlyKnownNoticesAreHeard)
{
    cl::LanNotifier listener(loopbackBroadcast, port_);
    QSignalSpy heard(&listener, &cl::LanNotifier::noticeReceived);
    // A plain socket writes bytes directly, without going through send, so only the listener's
    // checks on incoming datagrams stand between these bytes and the signal.
    QUdpSocket raw;
    const QByteArray ignored[] = {
        "",
        "Report:changegoods ",                       // trailing blank
        "report:changegoods",                        // case
        QByteArray("Report:changegoods\0", 19),      // terminator
        "\x12Report:changegoods",                    // length prefix
        "Report:changegoods\xff",                    // does not decode
        "\xb9\xdc\xc0\xed",                          // GBK text, but no notice
        "Report:changegoods" + QByteArray(300, ' '), // oversized
        QByteArray(60000, 'x'),
    };
    for (const QByteArray& bytes : ignored)
        raw.writeDatagram(bytes, QHostAddress::LocalHost, port_);
    // The one valid datagram goes last. Loopback keeps order, so if any earlier datagram had been
    // accepted, it would be the first text the spy records.
    raw.writeDatagram("Report:changesale", QHostAddress::LocalHost, port_);

    ASSERT_TRUE(heard.wait(kWaitMs));
    EXPECT_EQ(texts(heard), QStringList{cl::notice::kChangeSale});
}

TEST_F(LanNotifierTest, WireCarriesBareGbkBytes)
{
    // A plain socket sharing the port sees every broadcast exactly as it leaves the notifier.
    QUdpSocket wire;
    ASSERT_TRUE(
        wire.bind(QHostAddress::AnyIPv4, port_, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
    // Bound to one address, this socket alone receives what is sent to that address.
    QUdpSocket operatorDesk;
    ASSERT_TRUE(operatorDesk.bind(QHostAddress(u"127.0.0.2"_s), port_,
                                  QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
    cl::LanNotifier sender(loopbackBroadcast, port_);
    // One address source yields an empty string and the other text that is not an address; the
    // expectations below show that neither sends anything.
    cl::LanNotifier unresolved([] { return QString(); }, port_);
    cl::LanNotifier garbled([] { return u"no address"_s; }, port_);
    QSignalSpy heardByUnresolved(&unresolved, &cl::LanNotifier::noticeReceived);

    unresolved.send(cl::notice::kChangeClient); // no address: nothing is sent
    garbled.send(cl::notice::kChangeClient);
    sender.send(u"Report:unknown"_s);
    sender.send(cl::notice::kNewMessage); // goes to one operator only, never broadcast
    sender.send(cl::notice::kChangeAutoWashing);
    // The first datagram on the wire is the auto-washing notice, so none of the four sends before
    // it put anything on the wire.
    ASSERT_TRUE(QTest::qWaitFor([&] { return wire.hasPendingDatagrams(); }, kWaitMs));
    const QNetworkDatagram broadcast = wire.receiveDatagram();
    EXPECT_EQ(broadcast.data(), QByteArray("Report:changeAutoWashing"));
    EXPECT_EQ(broadcast.destinationPort(), port_);
    // What was not sent is not handled at home either.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !heardByUnresolved.isEmpty(); }, kWaitMs));
    QTest::qWait(50);
    // unresolved hears only the sender's broadcast: its own failed send is not reported locally
    // either.
    EXPECT_EQ(texts(heardByUnresolved), QStringList{cl::notice::kChangeAutoWashing});

    // An empty address, an address followed by extra text, and a text that is not a notice are all
    // refused. The first datagram that reaches operatorDesk is therefore the fourth send.
    sender.sendTo(u""_s, cl::notice::kNewMessage);
    sender.sendTo(u"127.0.0.2; rm -rf /"_s, cl::notice::kNewMessage);
    sender.sendTo(u"127.0.0.2"_s, u"hello"_s);
    sender.sendTo(u"127.0.0.2"_s, cl::notice::kNewMessage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return operatorDesk.hasPendingDatagrams(); }, kWaitMs));
    EXPECT_EQ(operatorDesk.receiveDatagram().data(), QByteArray("new message"));
}

// A directed notice to this computer is the delivery itself, not an echo to drop.
TEST_F(LanNotifierTest, DirectedNoticeToThisComputerIsHeard)
{
    cl::LanNotifier desk(loopbackBroadcast, port_);
    QSignalSpy heard(&desk, &cl::LanNotifier::noticeReceived);
    // The destination is this computer's own loopback address, and the notice must come back
    // exactly once.
    desk.sendTo(u"127.0.0.1"_s, cl::notice::kNewMessage);
    ASSERT_TRUE(heard.wait(kWaitMs));
    QTest::qWait(50);
    EXPECT_EQ(texts(heard), QStringList{cl::notice::kNewMessage});
}

// Runs the probe program built at CL_NOTICE_PROBE on the fixture's port, with the extra arguments
// of each test.
class LanNotifierProcessTest : public LanNotifierTest {
protected:
    QProcess probe_;

    void startProbe(const QStringList& arguments)
    {
        probe_.start(QStringLiteral(CL_NOTICE_PROBE),
                     QStringList{u"--port"_s, QString::number(port_)} + arguments);
        ASSERT_TRUE(probe_.waitForStarted(kWaitMs));
    }
    QString readLine()
    {
        // Waits only when no whole line is buffered yet; trimmed() removes the line ending before
        // comparison.
        if (!probe_.canReadLine()) probe_.waitForReadyRead(kWaitMs);
        return QString::fromUtf8(probe_.readLine()).trimmed();
    }
    void TearDown() override
    {
        // Kills a probe that is still running, then waits for it, so that no process outlives the
        // test.
        if (probe_.state() != QProcess::NotRunning) probe_.kill();
        probe_.waitForFinished(kWaitMs);
    }
};

TEST_F(LanNotifierProcessTest, AnotherProgramHearsOurNotice)
{
    startProbe({u"--listen"_s});
    // The probe reports "listening" once it is ready. Waiting for that line keeps the notice from
    // being sent before the probe can hear it.
    ASSERT_EQ(readLine(), u"listening"_s);
    cl::LanNotifier sender(loopbackBroadcast, port_);
    sender.send(cl::notice::kChangeEntrust);
    EXPECT_EQ(readLine(), QString(cl::notice::kChangeEntrust));
    // The probe is expected to exit by itself with code 0 after printing the one notice.
    ASSERT_TRUE(probe_.waitForFinished(kWaitMs));
    EXPECT_EQ(probe_.exitCode(), 0);
}

TEST_F(LanNotifierProcessTest, WeHearAnotherProgramsNotice)
{
    // The listener is bound before the probe starts, so the probe's single datagram cannot arrive
    // before anyone is listening.
    cl::LanNotifier listener(loopbackBroadcast, port_);
    QSignalSpy heard(&listener, &cl::LanNotifier::noticeReceived);
    startProbe({u"--send"_s, cl::notice::kChangeBalance, u"--broadcast"_s, loopbackBroadcast()});
    ASSERT_TRUE(probe_.waitForFinished(kWaitMs));
    EXPECT_EQ(probe_.exitCode(), 0);
    ASSERT_TRUE(heard.wait(kWaitMs));
    EXPECT_EQ(texts(heard), QStringList{cl::notice::kChangeBalance});
}

} // namespace
