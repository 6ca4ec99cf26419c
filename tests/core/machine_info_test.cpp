#include "main/core/services/machine_info.h"

#include <QHostAddress>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(MachineInfo, NameAndAddressesOfThisComputer)
{
    EXPECT_FALSE(cl::computerName().isEmpty());
    for (const QString& address : cl::localAddresses()) {
        const QHostAddress parsed(address);
        EXPECT_EQ(parsed.protocol(), QAbstractSocket::IPv4Protocol) << address.toStdString();
        EXPECT_EQ(parsed.toString(), address); // dotted form
    }
    cl::trimMemory(); // harmless wherever it is called
}

} // namespace
