#pragma once

#include "common/local_network.h"

#include <QHostAddress>
#include <QNetworkAddressEntry>

// Network interfaces made up for tests, written the way `ip address` shows them.
namespace cl::test {

using Flags = QNetworkInterface::InterfaceFlags;
inline constexpr Flags kEthernet = Flags(QNetworkInterface::IsUp) | QNetworkInterface::IsRunning |
                                   QNetworkInterface::CanBroadcast | QNetworkInterface::CanMulticast;
inline constexpr Flags kLoopback =
    Flags(QNetworkInterface::IsUp) | QNetworkInterface::IsRunning | QNetworkInterface::IsLoopBack;
// Up, but without a link (a pulled cable).
inline constexpr Flags kNoLink = Flags(QNetworkInterface::IsUp) | QNetworkInterface::CanBroadcast;
inline constexpr Flags kSwitchedOff = Flags(QNetworkInterface::CanBroadcast);
// A tunnel to one peer, as a VPN has.
inline constexpr Flags kPointToPoint =
    Flags(QNetworkInterface::IsUp) | QNetworkInterface::IsRunning | QNetworkInterface::IsPointToPoint;

// "192.168.1.23/24", optionally with the broadcast address the interface reports; without
// "/prefix" the entry has no netmask.
inline QNetworkAddressEntry address(const QString& cidr, const QString& broadcast = {})
{
    QNetworkAddressEntry entry;
    const qsizetype slash = cidr.indexOf(u'/');
    entry.setIp(QHostAddress(cidr.left(slash)));
    if (slash >= 0) entry.setPrefixLength(cidr.mid(slash + 1).toInt());
    if (!broadcast.isEmpty()) entry.setBroadcast(QHostAddress(broadcast));
    return entry;
}

inline NetworkInterfaceState adapter(Flags flags, QList<QNetworkAddressEntry> entries)
{
    return {flags, std::move(entries)};
}

// The loopback interface every computer has.
inline NetworkInterfaceState loopbackInterface()
{
    return adapter(kLoopback, {address(QStringLiteral("127.0.0.1/8")), address(QStringLiteral("::1/128"))});
}

} // namespace cl::test
