/*
 * Tests SerialLink against a real pair of pseudo-terminals from socat, skipping when socat is not
 * installed. PtyPair starts socat and parses its diagnostic log for the two device paths. The
 * first test opens one end with SerialLink, checks the port settings, writes bytes that the other
 * end must read, then closes, reopens and closes again while recording the openChanged signals.
 * The second checks that a port that does not exist stays closed.
 */
#include "main/core/devices/serial_link.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Two pseudo-terminals joined by socat: what is written to one is read from the other.
class PtyPair {
public:
    bool start()
    {
        const QString socat = QStandardPaths::findExecutable(u"socat"_s);
        if (socat.isEmpty()) return false;
        // socat's "-d -d" diagnostics, which name the devices, are written to stderr; merging the
        // channels lets readAll see them.
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(socat, {u"-d"_s, u"-d"_s, u"pty,raw,echo=0"_s, u"pty,raw,echo=0"_s});
        const QRegularExpression pty(u"PTY is (\\S+)"_s);
        QString log;
        // Waits up to 50 times 100 ms, about five seconds, for both device paths to appear.
        for (int i = 0; i < 50 && ends.size() < 2; ++i) {
            process_.waitForReadyRead(100);
            log += QString::fromUtf8(process_.readAll());
            // The whole log is rescanned on each pass, so a line split across two reads is matched
            // once complete and no path is counted twice.
            ends.clear();
            for (const auto& m : pty.globalMatch(log))
                ends << m.captured(1);
        }
        return ends.size() == 2;
    }
    ~PtyPair()
    {
        // Ends socat and waits up to three seconds, so the pseudo-terminals vanish with the pair.
        process_.terminate();
        process_.waitForFinished(3000);
    }
    QStringList ends;

private:
    QProcess process_;
};

TEST(SerialLinkTest, OpensWritesAndClosesAPseudoTerminal)
{
    PtyPair pair;
    if (!pair.start()) GTEST_SKIP() << "socat is not available";
    cl::SerialLink link;
    QList<bool> changes;
    QObject::connect(&link, &cl::SerialLink::openChanged, [&](bool open) { changes << open; });
    ASSERT_TRUE(link.open(pair.ends[0])) << link.errorText().toStdString();
    EXPECT_TRUE(link.isOpen());
    // The link is expected to open at 9600 baud, 8 data bits, no parity, one stop bit and no flow
    // control.
    EXPECT_EQ(link.port().baudRate(), 9600);
    EXPECT_EQ(link.port().dataBits(), QSerialPort::Data8);
    EXPECT_EQ(link.port().parity(), QSerialPort::NoParity);
    EXPECT_EQ(link.port().stopBits(), QSerialPort::OneStop);
    EXPECT_EQ(link.port().flowControl(), QSerialPort::NoFlowControl);

    QSerialPort other(pair.ends[1]);
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
    link.port().write("AB12");
    ASSERT_TRUE(link.port().waitForBytesWritten(2000));
    QByteArray received;
    // Bytes may arrive in pieces, so reading repeats up to 20 times 100 ms until all four arrive.
    for (int i = 0; i < 20 && received.size() < 4; ++i) {
        other.waitForReadyRead(100);
        received += other.readAll();
    }
    EXPECT_EQ(received, "AB12");

    EXPECT_TRUE(link.close());
    EXPECT_FALSE(link.isOpen());
    // Opening again (the "打开COM口" command) works after a close.
    EXPECT_TRUE(link.open(pair.ends[0]));
    EXPECT_TRUE(link.close());
    // Each open and each close emits one change, giving true, false, true, false for the two
    // rounds.
    EXPECT_EQ(changes, (QList<bool>{true, false, true, false}));
}

TEST(SerialLinkTest, AMissingPortStaysClosed)
{
    cl::SerialLink link;
    // A path that does not exist fails to open, and closing a link that never opened still returns
    // true.
    EXPECT_FALSE(link.open(u"/dev/cl-no-such-port"_s));
    EXPECT_FALSE(link.isOpen());
    EXPECT_TRUE(link.close());
}

} // namespace
