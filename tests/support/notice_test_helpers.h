#pragma once

#include <QHostAddress>
#include <QSignalSpy>
#include <QStringList>
#include <QUdpSocket>
#include <ostream>

// Shown by GoogleTest when a comparison of texts fails.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace cl::test {

inline constexpr int kNoticeWaitMs = 3000;

// Everything stays on loopback: 127.255.255.255, the broadcast address of the loopback
// interface, reaches every socket on the port like a subnet broadcast does. (Programs never
// broadcast there; these tests stand the loopback in for a LAN.)
inline QString loopbackBroadcast()
{
    return QStringLiteral("127.255.255.255");
}

// A port nobody uses at the moment, so parallel test runs do not hear each other.
inline quint16 freePort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::AnyIPv4, 0);
    return probe.localPort();
}

// The notice texts a spy on noticeReceived caught, in order.
inline QStringList texts(const QSignalSpy& spy)
{
    QStringList result;
    for (const QList<QVariant>& arguments : spy)
        result << arguments.at(0).toString();
    return result;
}

} // namespace cl::test
