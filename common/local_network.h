#pragma once

#include <QList>
#include <QNetworkAddressEntry>
#include <QNetworkInterface>

// The computer's own place on the LAN, read from its network interfaces (never by resolving its
// host name: that blocks, and on many systems the name resolves to a loopback address only).
namespace cl {

// What one network interface reports, kept apart from QNetworkInterface so that the rules below
// can be tried on interfaces a test makes up.
struct NetworkInterfaceState {
    QNetworkInterface::InterfaceFlags flags;
    QList<QNetworkAddressEntry> entries;
};

// The interfaces of this computer as the system reports them now.
QList<NetworkInterfaceState> systemNetworkInterfaces();

// The IPv4 address entries this computer has on its LAN, in the system's order: those of
// interfaces that are up and have a link, never of the loopback interface and never a loopback
// address, whichever interface carries it.
QList<QNetworkAddressEntry> lanAddressEntries(const QList<NetworkInterfaceState>& interfaces);

} // namespace cl
