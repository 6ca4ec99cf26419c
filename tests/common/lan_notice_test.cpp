/*
 * Tests the notice vocabulary, the choice of broadcast address from interface lists, and the
 * deduplicator that merges copies of one notice arriving by LAN datagram and by database
 * notification. The vocabulary test compares cl::knownNotices() with a list typed out here and
 * probes near misses. The broadcast test runs a table of interface lists through
 * cl::broadcastAddressFor. The deduplicator test replays scripted Step sequences, each through a
 * fresh cl::NoticeDeduplicator, asking awaitsEcho and then accept for every LAN copy.
 */
#include "common/lan_notice.h"
#include "tests/support/network_interfaces.h"

#include <gtest/gtest.h>
#include <ostream>
#include <vector>

using namespace Qt::StringLiterals;

// Lets gtest print QString values in failure messages as quoted text, so leading or trailing
// blanks in a near miss stay visible.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Peers compare texts byte for byte: these are written out by hand, not taken from the header.
TEST(LanNoticeTest, VocabularyIsExact)
{
    // Order counts: EXPECT_EQ on two QStringLists compares them element by element, so
    // knownNotices() must return exactly this sequence, with the mixed-case changeAutoWashing
    // spelled as shown.
    const QStringList expected = {
        u"Report:myonline"_s,
        u"Report:mydownline"_s,
        u"Report:changeprovide"_s,
        u"Report:changeclient"_s,
        u"Report:changecararchive"_s,
        u"Report:changegoods"_s,
        u"Report:changeitem"_s,
        u"Report:changereceive"_s,
        u"Report:changestock"_s,
        u"Report:changesale"_s,
        u"Report:changeentrust"_s,
        u"Report:changebalance"_s,
        u"Report:changeflitting"_s,
        u"Report:changenumberlossover"_s,
        u"Report:changemoneylossover"_s,
        u"Report:changecardgrade"_s,
        u"Report:changeopencard"_s,
        u"Report:changeAutoWashing"_s,
        u"Report:changesmsmsg"_s,
        u"new message"_s,
    };
    EXPECT_EQ(cl::knownNotices(), expected);
    for (const QString& text : expected)
        EXPECT_TRUE(cl::isKnownNotice(text)) << text.toStdString();
    // Blanks at either end, a changed letter case, a trailing newline and the empty string are all
    // rejected, so matching is exact, with no trimming and no case folding.
    for (const QString& near : {u"Report:changegoods "_s, u" Report:changegoods"_s,
                                u"Report:changeautowashing"_s, u"new message\n"_s, u"New message"_s, u""_s})
        EXPECT_FALSE(cl::isKnownNotice(near)) << near.toStdString();
}

// The subnet of the last LAN address, as its interface gives it; never the loopback.
TEST(LanNoticeTest, BroadcastAddressComesFromTheInterfaces)
{
    using namespace cl::test;
    // The fallback adapter: a /24 with its broadcast reported, plus an IPv6 link-local address
    // that must be ignored. The cases put it first so that a later adapter wins only when it
    // qualifies.
    const auto office =
        adapter(kEthernet, {address(u"192.168.1.23/24"_s, u"192.168.1.255"_s), address(u"fe80::1/64"_s)});
    // One row per case; name appears in the failure message, and an empty broadcast means no
    // usable IPv4 address was found.
    const struct {
        const char* name;
        QList<cl::NetworkInterfaceState> interfaces;
        QString broadcast;
    } cases[] = {
        {"workstation whose name resolves to 127.0.1.1", {loopbackInterface(), office}, u"192.168.1.255"_s},
        {"only address 10.0.5.7/24", {adapter(kEthernet, {address(u"10.0.5.7/24"_s)})}, u"10.0.5.255"_s},
        {"netmask, not a guess", {adapter(kEthernet, {address(u"10.0.5.7/16"_s)})}, u"10.0.255.255"_s},
        {"reported broadcast",
         {adapter(kEthernet, {address(u"172.16.5.9/20"_s, u"172.16.15.255"_s)})},
         u"172.16.15.255"_s},
        {"two adapters: the last one",
         {office, adapter(kEthernet, {address(u"10.0.0.7/8"_s)})},
         u"10.255.255.255"_s},
        {"adapter without a link",
         {office, adapter(kNoLink, {address(u"10.0.0.7/8"_s)})},
         u"192.168.1.255"_s},
        {"adapter switched off",
         {office, adapter(kSwitchedOff, {address(u"10.0.0.7/8"_s)})},
         u"192.168.1.255"_s},
        {"tunnel cannot broadcast",
         {office, adapter(kPointToPoint, {address(u"10.8.0.6/24"_s)})},
         u"192.168.1.255"_s},
        {"no broadcast on /31 and /32",
         {office, adapter(kEthernet, {address(u"100.64.0.1/32"_s), address(u"100.64.1.0/31"_s)})},
         u"192.168.1.255"_s},
        {"no netmask reported: /24 guessed",
         {adapter(kEthernet, {address(u"192.168.7.40"_s)})},
         u"192.168.7.255"_s},
        {"loopback only", {loopbackInterface()}, u""_s},
        {"loopback address on another interface",
         {loopbackInterface(), adapter(kEthernet, {address(u"127.0.1.1/8"_s, u"127.255.255.255"_s)})},
         u""_s},
        {"IPv6 only", {adapter(kEthernet, {address(u"fe80::1/64"_s), address(u"2001:db8::5/64"_s)})}, u""_s},
        {"no interfaces", {}, u""_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cl::broadcastAddressFor(c.interfaces), c.broadcast) << c.name;
}

// One event seen by the deduplicator: a send of this program, or a copy arriving by a path.
struct Step {
    // Sent records one of this program's own sends and expects no answer. Lan and Database are
    // arrivals of a copy by the datagram path or the notification path.
    enum Kind { Sent, Lan, Database } kind;
    QString text;
    qint64 atMs;
    bool fromThisComputer = false; // for Lan copies
    // Whether accept must return true for this arrival, that is, treat it as a new notice; it is
    // unused for Sent steps.
    bool handled = false;          // expected answer for arrivals
};

struct Scenario {
    const char* name;
    std::vector<Step> steps;
};

// Two different texts, so the scenarios can show that copies pair only when their texts are equal.
const QString kGoods = u"Report:changegoods"_s;
const QString kSale = u"Report:changesale"_s;

// Read together, the scenarios show these rules. A Lan copy and a Database copy of one text pair
// if they are at most 2000 ms apart, and the later one is dropped. Each copy cancels at most one
// copy from the other path. Two copies on the same path never pair. Trace of "two notices close
// together": Lan 0 new, Database 10 pairs with it, Database 20 finds nothing waiting and is new,
// Lan 30 pairs with Database 20.
const std::vector<Scenario> kScenarios = {
    {"udp only, every copy is a notice",
     {{Step::Lan, kGoods, 0, false, true}, {Step::Lan, kGoods, 10, false, true}}},
    {"udp then notify", {{Step::Lan, kGoods, 0, false, true}, {Step::Database, kGoods, 50, false, false}}},
    {"notify then udp", {{Step::Database, kGoods, 0, false, true}, {Step::Lan, kGoods, 50, false, false}}},
    {"two notices close together both count",
     {{Step::Lan, kGoods, 0, false, true},
      {Step::Database, kGoods, 10, false, false},
      {Step::Database, kGoods, 20, false, true},
      {Step::Lan, kGoods, 30, false, false}}},
    {"each copy cancels one copy only",
     {{Step::Lan, kGoods, 0, false, true},
      {Step::Lan, kGoods, 5, false, true},
      {Step::Database, kGoods, 10, false, false},
      {Step::Database, kGoods, 15, false, false},
      {Step::Database, kGoods, 20, false, true}}},
    {"copies of different texts never pair",
     {{Step::Lan, kGoods, 0, false, true}, {Step::Database, kSale, 10, false, true}}},
    {"outside the window a copy is a new notice",
     {{Step::Lan, kGoods, 0, false, true}, {Step::Database, kGoods, 2001, false, true}}},
    {"at the window's edge a copy is still the same notice",
     {{Step::Lan, kGoods, 0, false, true}, {Step::Database, kGoods, 2000, false, false}}},
    {"own echo dropped once",
     {{Step::Sent, kGoods, 0},
      {Step::Lan, kGoods, 1, true, false},
      {Step::Lan, kGoods, 2, true, true}}}, // another program on this computer
    {"echo is only a datagram from this computer",
     {{Step::Sent, kGoods, 0}, {Step::Lan, kGoods, 1, false, true}, {Step::Lan, kGoods, 2, true, false}}},
    {"echo of another text is a notice", {{Step::Sent, kGoods, 0}, {Step::Lan, kSale, 1, true, true}}},
    {"late echo is a notice", {{Step::Sent, kGoods, 0}, {Step::Lan, kGoods, 2500, true, true}}},
    {"own echo does not cancel a notify copy",
     {{Step::Sent, kGoods, 0},
      {Step::Lan, kGoods, 1, true, false},
      {Step::Database, kGoods, 2, false, true}}},
};

TEST(NoticeDeduplicatorTest, HandlesEachNoticeOnce)
{
    for (const Scenario& scenario : kScenarios) {
        // A new deduplicator for every scenario, so that copies still waiting from one scenario
        // cannot pair with the next.
        cl::NoticeDeduplicator arrivals;
        int index = 0;
        for (const Step& step : scenario.steps) {
            ++index;
            // A send only arms the expected echo; it has no result to check.
            if (step.kind == Step::Sent) {
                arrivals.noteSent(step.text, step.atMs);
                continue;
            }
            bool handled = false;
            // The echo cases show that asking awaitsEcho does not by itself use up the expected
            // echo. In "echo is only a datagram from this computer", the copy at step 2 is still
            // dropped after step 1 asked.
            if (step.kind == Step::Lan) {
                // Asked exactly as the notifier asks it.
                const bool ownEcho = arrivals.awaitsEcho(step.text, step.atMs) && step.fromThisComputer;
                handled = arrivals.accept(step.text, cl::NoticePath::Lan, ownEcho, step.atMs);
            } else {
                handled = arrivals.accept(step.text, cl::NoticePath::Database, false, step.atMs);
            }
            // index was incremented before use, so steps are reported counting from 1.
            EXPECT_EQ(handled, step.handled) << scenario.name << ", step " << index;
        }
    }
}

} // namespace
