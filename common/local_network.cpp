#include "common/local_network.h"

namespace cl {

namespace {

// An adapter that is up without a link (a pulled cable, a radio not associated) keeps its
// address, but nothing sent there reaches anyone.
bool carriesLan(QNetworkInterface::InterfaceFlags flags)
{
    return flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning) &&
           !flags.testFlag(QNetworkInterface::IsLoopBack);
}

} // namespace

QList<NetworkInterfaceState> systemNetworkInterfaces()
{
    QList<NetworkInterfaceState> states;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& interface : interfaces)
        states.append({interface.flags(), interface.addressEntries()});
    return states;
}

QList<QNetworkAddressEntry> lanAddressEntries(const QList<NetworkInterfaceState>& interfaces)
{
    QList<QNetworkAddressEntry> lan;
    for (const NetworkInterfaceState& interface : interfaces) {
        if (!carriesLan(interface.flags)) continue;
        for (const QNetworkAddressEntry& entry : interface.entries) {
            const QHostAddress& ip = entry.ip();
            if (ip.protocol() != QAbstractSocket::IPv4Protocol || ip.isLoopback() || ip.isNull()) continue;
            lan.append(entry);
        }
    }
    return lan;
}

} // namespace cl
