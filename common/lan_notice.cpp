#include "common/lan_notice.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Arrivals of one text kept per path at most; a flood of datagrams cannot grow memory further.
constexpr std::size_t kMaxPendingPerText = 64;

// Four parts of one to three decimal digits, each 0-255 and without leading zeros (some
// resolvers would read "010" as octal).
bool isDottedIpv4(const QString& text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4) return false;
    return std::all_of(parts.begin(), parts.end(), [](const QString& part) {
        if (part.isEmpty() || part.size() > 3) return false;
        if (!std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return false;
        if (part.size() > 1 && part.front() == u'0') return false;
        return part.toInt() <= 255;
    });
}

void pushBounded(std::deque<qint64>& times, qint64 nowMs)
{
    times.push_back(nowMs);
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

QString broadcastAddressFor(const QStringList& localAddresses)
{
    for (auto it = localAddresses.crbegin(); it != localAddresses.crend(); ++it) {
        if (!isDottedIpv4(*it)) continue;
        return it->left(it->lastIndexOf(u'.') + 1) + u"255"_s;
    }
    return {};
}

NoticeDeduplicator::NoticeDeduplicator(std::chrono::milliseconds window)
    : windowMs_(window.count())
{}

void NoticeDeduplicator::expire(Pending& pending, qint64 nowMs) const
{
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
    if (path == NoticePath::Lan && ownEcho && !pending.sent.empty()) {
        pending.sent.pop_front();
    } else {
        std::deque<qint64>& same = path == NoticePath::Lan ? pending.lan : pending.database;
        std::deque<qint64>& other = path == NoticePath::Lan ? pending.database : pending.lan;
        if (!other.empty()) {
            other.pop_front();
        } else {
            pushBounded(same, nowMs);
            handle = true;
        }
    }
    if (pending.sent.empty() && pending.lan.empty() && pending.database.empty()) pending_.remove(text);
    return handle;
}

} // namespace cl
