#include "main/core/services/machine_info.h"

#include <QHostAddress>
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
    QStringList addresses;
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    for (const QHostAddress& address : info.addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol) addresses << address.toString();
    }
    return addresses;
}

void trimMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace cl
