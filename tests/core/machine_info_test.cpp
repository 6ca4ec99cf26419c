/*
 * Tests how localAddresses chooses addresses. It is fed interface lists built by the support
 * helpers and must keep the IPv4 addresses of adapters that are up, in system order, while
 * dropping loopback and IPv6 addresses. The real machine's own list is then checked for form only.
 */
#include "main/core/services/machine_info.h"
#include "tests/support/network_interfaces.h"

#include <QHostAddress>
#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;

static void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '"' << texts.join(u"\", \""_s).toStdString() << '"';
}

namespace {

using namespace cl::test;

// The addresses a workstation stores and tells others are those of its adapters that carry
// the LAN, whatever its host name resolves to.
TEST(MachineInfo, LocalAddressesAreTheLanAdaptersIpv4Addresses)
{
    // This adapter carries an IPv4 address with a broadcast and a link-local IPv6 address, and
    // only the IPv4 one is expected back.
    const auto office =
        adapter(kEthernet, {address(u"192.168.1.23/24"_s, u"192.168.1.255"_s), address(u"fe80::1/64"_s)});
    const auto wifi = adapter(kEthernet, {address(u"10.0.0.7/8"_s)});
    // Each case pairs a list of interfaces with the exact addresses expected, and its name is
    // printed when that case fails.
    const struct {
        const char* name;
        QList<cl::NetworkInterfaceState> interfaces;
        QStringList addresses;
    } cases[] = {
        {"one adapter beside the loopback", {loopbackInterface(), office}, {u"192.168.1.23"_s}},
        {"two adapters, in the system's order",
         {office, loopbackInterface(), wifi},
         {u"192.168.1.23"_s, u"10.0.0.7"_s}},
        {"two addresses on one adapter",
         {adapter(kEthernet, {address(u"192.168.1.23/24"_s), address(u"192.168.2.5/24"_s)})},
         {u"192.168.1.23"_s, u"192.168.2.5"_s}},
        {"adapters without a link or switched off",
         {office, adapter(kNoLink, {address(u"10.0.0.7/8"_s)}),
          adapter(kSwitchedOff, {address(u"10.1.0.7/8"_s)})},
         {u"192.168.1.23"_s}},
        {"a tunnel has an address of its own",
         {office, adapter(kPointToPoint, {address(u"10.8.0.6/24"_s)})},
         {u"192.168.1.23"_s, u"10.8.0.6"_s}},
        {"loopback only", {loopbackInterface()}, {}},
        {"loopback address on another interface",
         {adapter(kEthernet, {address(u"127.0.1.1/8"_s)}), wifi},
         {u"10.0.0.7"_s}},
        {"IPv6 only", {adapter(kEthernet, {address(u"fe80::1/64"_s), address(u"2001:db8::5/64"_s)})}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cl::localAddresses(c.interfaces), c.addresses) << c.name;
}

// Whatever network this computer has, its own list holds dotted IPv4 addresses and never a
// loopback one.
TEST(MachineInfo, ThisComputerListsNoLoopbackAddress)
{
    // The computer name must never be empty on a real machine.
    EXPECT_FALSE(cl::computerName().isEmpty());
    for (const QString& address : cl::localAddresses()) {
        const QHostAddress parsed(address);
        EXPECT_EQ(parsed.protocol(), QAbstractSocket::IPv4Protocol) << address.toStdString();
        EXPECT_FALSE(parsed.isLoopback()) << address.toStdString();
        EXPECT_EQ(parsed.toString(), address);
    }
    // The test only requires this call to return without failing.
    cl::trimMemory(); // harmless wherever it is called
}

} // namespace
