#pragma once

#include "common/local_network.h"

#include <QHash>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <chrono>
#include <deque>

// LAN notices: short texts a workstation broadcasts after changing data so that the others
// refresh their open lists. The texts below are the whole vocabulary; peers compare them
// exactly (case and blanks included), so they never change.
namespace cl {

namespace notice {
inline constexpr QLatin1StringView kMyOnline{"Report:myonline"};
inline constexpr QLatin1StringView kMyDownline{"Report:mydownline"};
inline constexpr QLatin1StringView kChangeProvide{"Report:changeprovide"};
inline constexpr QLatin1StringView kChangeClient{"Report:changeclient"};
inline constexpr QLatin1StringView kChangeCarArchive{"Report:changecararchive"};
inline constexpr QLatin1StringView kChangeGoods{"Report:changegoods"};
inline constexpr QLatin1StringView kChangeItem{"Report:changeitem"};
inline constexpr QLatin1StringView kChangeReceive{"Report:changereceive"};
inline constexpr QLatin1StringView kChangeStock{"Report:changestock"};
inline constexpr QLatin1StringView kChangeSale{"Report:changesale"};
inline constexpr QLatin1StringView kChangeEntrust{"Report:changeentrust"};
inline constexpr QLatin1StringView kChangeBalance{"Report:changebalance"};
inline constexpr QLatin1StringView kChangeFlitting{"Report:changeflitting"};
inline constexpr QLatin1StringView kChangeNumberLossOver{"Report:changenumberlossover"};
inline constexpr QLatin1StringView kChangeMoneyLossOver{"Report:changemoneylossover"};
inline constexpr QLatin1StringView kChangeCardGrade{"Report:changecardgrade"};
inline constexpr QLatin1StringView kChangeOpenCard{"Report:changeopencard"};
inline constexpr QLatin1StringView kChangeAutoWashing{"Report:changeAutoWashing"};
inline constexpr QLatin1StringView kChangeSmsMsg{"Report:changesmsmsg"};
// Sent to one operator's address only, never broadcast.
inline constexpr QLatin1StringView kNewMessage{"new message"};
} // namespace notice

// UDP port every workstation sends to and listens on.
inline constexpr quint16 kNoticePort = 3218;

// Every notice text, in the order of the table above.
const QStringList& knownNotices();
bool isKnownNotice(const QString& text);

// Where a computer with these interfaces broadcasts its notices: the broadcast address of the
// subnet of its last LAN address (see lanAddressEntries) on an interface that can broadcast, as
// the interface reports it or as the address's netmask gives it (192.168.1.23/24 gives
// 192.168.1.255, 10.0.5.7/16 gives 10.0.255.255). Only an address reported without a netmask
// falls back to a guess: everything after its last '.' replaced by "255". A subnet without a
// broadcast address (/31, /32) is passed over. Empty when nothing is left, and then nothing is
// sent. Never a loopback address.
QString broadcastAddressFor(const QList<NetworkInterfaceState>& interfaces);
// The same for this computer's interfaces as they are now.
QString lanBroadcastAddress();

// How a notice reached this program.
enum class NoticePath { Lan, Database };

// Decides which arriving copies of a notice are handled, so that each notice is handled once:
//  - The sending program handles its own notice itself at once; the echo of its own broadcast
//    that comes back from the LAN is dropped. Datagrams carry bare text, so an echo is told
//    apart only by its sender being this computer: each text sent here within the window
//    cancels one such datagram with that text.
//  - On PostgreSQL a notice travels by UDP and by NOTIFY. A copy arriving by one path within
//    the window after a copy of the same text arrived by the other path is the same notice
//    and is dropped; each copy cancels at most one copy of the other path, so two different
//    notices of the same text arriving close together are both handled.
// Times are milliseconds of a monotonic clock, given by the caller.
class NoticeDeduplicator {
public:
    static constexpr std::chrono::milliseconds kDefaultWindow{2000};

    explicit NoticeDeduplicator(std::chrono::milliseconds window = kDefaultWindow);

    // This program sent `text` at `nowMs`.
    void noteSent(const QString& text, qint64 nowMs);
    // Whether a datagram with `text` from this computer may be the echo of our own broadcast;
    // lets the caller skip looking up the computer's addresses for every datagram.
    bool awaitsEcho(const QString& text, qint64 nowMs);
    // A copy of `text` arrived by `path`; `ownEcho` when it is a datagram from this computer
    // while awaitsEcho() was true. True when the copy is to be handled.
    bool accept(const QString& text, NoticePath path, bool ownEcho, qint64 nowMs);

private:
    struct Pending {
        std::deque<qint64> sent;     // own broadcasts whose echo has not come back
        std::deque<qint64> lan;      // handled UDP copies not yet matched by a NOTIFY copy
        std::deque<qint64> database; // handled NOTIFY copies not yet matched by a UDP copy
    };
    void expire(Pending& pending, qint64 nowMs) const;

    qint64 windowMs_;
    QHash<QString, Pending> pending_;
};

} // namespace cl
