#pragma once

#include "common/local_network.h"

#include <QStringList>

namespace cl {

// The computer's name; empty when it cannot be read.
QString computerName();

// This computer's IPv4 addresses on its LAN (see lanAddressEntries), dotted, in the system's
// order; empty when it has none. Read from the network interfaces, so it never waits for a
// name lookup.
QStringList localAddresses();
// The same for a computer with these interfaces.
QStringList localAddresses(const QList<NetworkInterfaceState>& interfaces);

// Gives memory that is no longer used back to the system (called after closing windows).
void trimMemory();

} // namespace cl
