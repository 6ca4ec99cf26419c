#pragma once

#include "common/lan_notice.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSqlDriver>
#include <QStringList>
#include <QUdpSocket>
#include <functional>

namespace cl {

class Database;

// Sends and receives LAN notices. One datagram carries one notice: the GBK bytes of its text,
// nothing else. Notices are broadcast on the subnet the caller names (lanBroadcastAddress()); on
// PostgreSQL they also travel by LISTEN/NOTIFY so workstations on other subnets hear them.
// Nothing is acknowledged or retried and failures are not reported: a lost notice only means
// a list is refreshed later by hand.
//
// Each notice is handled once (see NoticeDeduplicator): the sender handles its own notice
// itself (noticeReceived is emitted from the event loop right after sending) and drops the
// echo of its broadcast; a notice arriving by UDP and NOTIFY is handled on its first arrival.
class LanNotifier : public QObject {
    Q_OBJECT
public:
    // Where notices are broadcast, asked again before every broadcast; empty: nowhere.
    using BroadcastAddress = std::function<QString()>;

    // Listens on `port` (shared, so several programs of one computer can listen together) and
    // sends to the same port. When the port cannot be bound the notifier can still send.
    explicit LanNotifier(BroadcastAddress broadcastAddress, quint16 port = kNoticePort,
                         QObject* parent = nullptr);
    ~LanNotifier() override;

    bool isListening() const;
    quint16 port() const { return port_; }

    // Broadcasts `notice` (one of knownNotices() except "new message") and, when attached,
    // notifies the database. No datagram goes out when there is no broadcast address; when
    // nothing went out at all, this program does not hear the notice either.
    // May be called from any thread; the work is done on the notifier's thread.
    // Inside an open transaction the NOTIFY copy goes out at commit and not at all on rollback.
    void send(const QString& notice);
    // Sends `notice` to one IPv4 address only (the "new message" of the message box, to the
    // receiving operator's workstation). The limited broadcast, multicast and anything that is
    // no address send nothing.
    void sendTo(const QString& address, const QString& notice);

    // On PostgreSQL, also carry notices through the database (one channel for all notices).
    // Nothing to do on SQLite. `db` must stay alive until detachDatabase() or the notifier's
    // end; every Database::reopen() renews the subscription on the new connection.
    void attachDatabase(Database& db);
    void detachDatabase();

signals:
    // Once per notice, on the notifier's thread.
    void noticeReceived(const QString& notice);

private:
    void readDatagrams();
    void onDatabaseNotification(const QString& name, QSqlDriver::NotificationSource source,
                                const QVariant& payload);
    bool writeDatagram(const QString& address, const QString& notice);
    bool notifyDatabase(const QString& notice);
    void subscribe();
    void deliverOwn(const QString& notice);
    qint64 nowMs() const { return clock_.elapsed(); }

    BroadcastAddress broadcastAddress_;
    quint16 port_;
    QUdpSocket socket_;
    QElapsedTimer clock_;
    NoticeDeduplicator arrivals_;
    Database* database_ = nullptr;
    QPointer<QSqlDriver> subscribedDriver_;
    int reopenListener_ = 0;
};

} // namespace cl
