/*
 * Supplies the runtime side of LAN notices: a fixed table of notice texts, the choice of a subnet
 * broadcast address from interface states, and the deduplicator's bookkeeping. NoticeDeduplicator
 * keeps three time queues per text. expire() trims them before each use. accept() either consumes
 * one queued time or records a new one, and it removes a text's entry once all three queues are
 * empty.
 */
#include "common/lan_notice.h"

#include <QHostAddress>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Arrivals of one text kept per path at most; a flood of datagrams cannot grow memory further.
constexpr std::size_t kMaxPendingPerText = 64;

// The broadcast address of the subnet `entry` belongs to; null when the subnet has none.
QHostAddress subnetBroadcast(const QNetworkAddressEntry& entry)
{
    const QHostAddress reported = entry.broadcast();
    if (reported.protocol() == QAbstractSocket::IPv4Protocol && !reported.isLoopback() &&
        !reported.isBroadcast())
        return reported;
    const quint32 ip = entry.ip().toIPv4Address();
    if (entry.netmask().isNull()) return QHostAddress(ip | 0xFFu);
    const int prefix = entry.prefixLength();
    // /0 would be every address there is; /31 and /32 links have no broadcast address.
    if (prefix < 1 || prefix > 30) return {};
    return QHostAddress(ip | ~entry.netmask().toIPv4Address());
}

void pushBounded(std::deque<qint64>& times, qint64 nowMs)
{
    times.push_back(nowMs);
    // Dropping the oldest time caps each queue at 64; a dropped time can no longer cancel a later
    // copy.
    if (times.size() > kMaxPendingPerText) times.pop_front();
}

} // namespace

const QStringList& knownNotices()
{
    static const QStringList texts = {
        notice::kMyOnline,        notice::kMyDownline,           notice::kChangeProvide,
        notice::kChangeClient,    notice::kChangeCarArchive,     notice::kChangeGoods,
        notice::kChangeItem,      notice::kChangeReceive,        notice::kChangeStock,
        notice::kChangeSale,      notice::kChangeEntrust,        notice::kChangeBalance,
        notice::kChangeFlitting,  notice::kChangeNumberLossOver, notice::kChangeMoneyLossOver,
        notice::kChangeCardGrade, notice::kChangeOpenCard,       notice::kChangeAutoWashing,
        notice::kChangeSmsMsg,    notice::kNewMessage,
    };
    return texts;
}

bool isKnownNotice(const QString& text)
{
    return knownNotices().contains(text, Qt::CaseSensitive);
}

QString broadcastAddressFor(const QList<NetworkInterfaceState>& interfaces)
{
    // Both loops run backwards, so the last interface that can broadcast, and within it the last
    // usable entry, wins.
    for (auto it = interfaces.crbegin(); it != interfaces.crend(); ++it) {
        if (!it->flags.testFlag(QNetworkInterface::CanBroadcast)) continue;
        const QList<QNetworkAddressEntry> lan = lanAddressEntries({*it});
        for (auto entry = lan.crbegin(); entry != lan.crend(); ++entry) {
            const QHostAddress broadcast = subnetBroadcast(*entry);
            if (!broadcast.isNull()) return broadcast.toString();
        }
    }
    return {};
}

QString lanBroadcastAddress()
{
    return broadcastAddressFor(systemNetworkInterfaces());
}

NoticeDeduplicator::NoticeDeduplicator(std::chrono::milliseconds window)
    : windowMs_(window.count())
{}

void NoticeDeduplicator::expire(Pending& pending, qint64 nowMs) const
{
    // Drops only times strictly before now minus the window: with a 2000 ms window at 5000, a time
    // of 3000 stays and 2999 goes. Times are queued in arrival order, so only the front needs
    // checking.
    const qint64 oldest = nowMs - windowMs_;
    for (std::deque<qint64>* times : {&pending.sent, &pending.lan, &pending.database}) {
        while (!times->empty() && times->front() < oldest)
            times->pop_front();
    }
}

void NoticeDeduplicator::noteSent(const QString& text, qint64 nowMs)
{
    Pending& pending = pending_[text];
    expire(pending, nowMs);
    pushBounded(pending.sent, nowMs);
}

bool NoticeDeduplicator::awaitsEcho(const QString& text, qint64 nowMs)
{
    // Uses find rather than operator[], so a datagram whose text was never sent adds no entry.
    const auto it = pending_.find(text);
    if (it == pending_.end()) return false;
    expire(*it, nowMs);
    return !it->sent.empty();
}

bool NoticeDeduplicator::accept(const QString& text, NoticePath path, bool ownEcho, qint64 nowMs)
{
    Pending& pending = pending_[text];
    expire(pending, nowMs);
    bool handle = false;
    // An own echo consumes one sent time and is not handled; with no sent time left, it is treated
    // like any other UDP copy.
    if (path == NoticePath::Lan && ownEcho && !pending.sent.empty()) {
        pending.sent.pop_front();
    } else {
        std::deque<qint64>& same = path == NoticePath::Lan ? pending.lan : pending.database;
        std::deque<qint64>& other = path == NoticePath::Lan ? pending.database : pending.lan;
        // Example: a UDP copy at 100 is handled and queued in lan. A NOTIFY copy at 300 pops that
        // time and is dropped. A second NOTIFY at 400 finds lan empty, so it is queued in database
        // and handled.
        if (!other.empty()) {
            other.pop_front();
        } else {
            pushBounded(same, nowMs);
            handle = true;
        }
    }
    // Removing exhausted entries keeps the hash down to texts with something still pending.
    if (pending.sent.empty() && pending.lan.empty() && pending.database.empty()) pending_.remove(text);
    return handle;
}

} // namespace cl
