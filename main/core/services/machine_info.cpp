/*
 * Thin wrappers over Qt and the C library that report the host name and LAN addresses and hand
 * freed heap memory back to the system.
 */
#include "main/core/services/machine_info.h"

#include <QHostInfo>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace cl {

QString computerName()
{
    return QHostInfo::localHostName();
}

QStringList localAddresses()
{
    // Reads the live interfaces and then uses the overload below, so both overloads filter the
    // same way.
    return localAddresses(systemNetworkInterfaces());
}

QStringList localAddresses(const QList<NetworkInterfaceState>& interfaces)
{
    QStringList addresses;
    // The filtering and order come from lanAddressEntries; this loop only turns each entry's IP
    // into text.
    for (const QNetworkAddressEntry& entry : lanAddressEntries(interfaces))
        addresses << entry.ip().toString();
    return addresses;
}

void trimMemory()
{
#if defined(__GLIBC__)
    // Only on glibc builds; on other C libraries the call compiles to nothing.
    malloc_trim(0);
#endif
}

} // namespace cl
