#include "common/lan_notifier.h"

#include "common/database.h"
#include "common/gbk.h"
#include "common/unit_of_work.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QThread>
#include <optional>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// The database channel every workstation listens on; the payload is the bare notice text.
const QString kChannel = u"cl_notice"_s;

// The longest notice is 27 bytes; anything much longer is not a notice and is not decoded.
constexpr qint64 kMaxDatagramBytes = 256;

// Datagrams carry no sender identity, so "from this computer" is all that can be told.
bool isThisComputer(const QHostAddress& sender)
{
    return sender.isLoopback() || QNetworkInterface::allAddresses().contains(sender);
}

// A dotted IPv4 address. A subnet broadcast address passes (send() uses one); the limited
// broadcast and multicast do not, so an address read from the database cannot turn a directed
// notice into one for every workstation.
std::optional<QHostAddress> targetAddress(const QString& text)
{
    QHostAddress address;
    if (!address.setAddress(text.trimmed()) || address.protocol() != QAbstractSocket::IPv4Protocol)
        return std::nullopt;
    if (address.isMulticast() || address.isBroadcast() || address == QHostAddress(QHostAddress::AnyIPv4))
        return std::nullopt;
    return address;
}

} // namespace

LanNotifier::LanNotifier(BroadcastAddress broadcastAddress, quint16 port, QObject* parent)
    : QObject(parent)
    , broadcastAddress_(std::move(broadcastAddress))
    , port_(port)
    , socket_(this) // a child, so that moving the notifier to another thread moves the socket too
{
    clock_.start();
    socket_.bind(QHostAddress::AnyIPv4, port_, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
    connect(&socket_, &QUdpSocket::readyRead, this, &LanNotifier::readDatagrams);
}

LanNotifier::~LanNotifier()
{
    detachDatabase();
}

bool LanNotifier::isListening() const
{
    return socket_.state() == QAbstractSocket::BoundState;
}

void LanNotifier::send(const QString& notice)
{
    // The socket and the database connection belong to this object's thread.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, notice] { send(notice); }, Qt::QueuedConnection);
        return;
    }
    if (!isKnownNotice(notice) || notice == notice::kNewMessage) return;
    const QString address = broadcastAddress_ ? broadcastAddress_() : QString();
    const bool broadcast = !address.isEmpty() && writeDatagram(address, notice);
    if (broadcast) arrivals_.noteSent(notice, nowMs());
    const bool notified = notifyDatabase(notice);
    if (broadcast || notified) deliverOwn(notice);
}

void LanNotifier::sendTo(const QString& address, const QString& notice)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, address, notice] { sendTo(address, notice); }, Qt::QueuedConnection);
        return;
    }
    // Not noted as sent: when the operator works at this computer, the datagram is the delivery.
    if (isKnownNotice(notice)) writeDatagram(address, notice);
}

bool LanNotifier::writeDatagram(const QString& address, const QString& notice)
{
    const std::optional<QHostAddress> target = targetAddress(address);
    if (!target) return false;
    return socket_.writeDatagram(gbk::encode(notice), *target, port_) >= 0;
}

void LanNotifier::deliverOwn(const QString& notice)
{
    // From the event loop, like any other arrival: the sender's save routine finishes first.
    QMetaObject::invokeMethod(
        this, [this, notice] { emit noticeReceived(notice); }, Qt::QueuedConnection);
}

void LanNotifier::readDatagrams()
{
    while (socket_.hasPendingDatagrams()) {
        // One byte more than allowed reveals an oversized datagram without reading it whole.
        const QNetworkDatagram datagram = socket_.receiveDatagram(kMaxDatagramBytes + 1);
        if (!datagram.isValid()) break;
        const QByteArray bytes = datagram.data();
        if (bytes.size() > kMaxDatagramBytes) continue;
        const QString text = gbk::decode(bytes);
        if (text.contains(QChar::ReplacementCharacter) || !isKnownNotice(text)) continue;
        const qint64 now = nowMs();
        const bool ownEcho = arrivals_.awaitsEcho(text, now) && isThisComputer(datagram.senderAddress());
        if (arrivals_.accept(text, NoticePath::Lan, ownEcho, now)) emit noticeReceived(text);
    }
}

void LanNotifier::attachDatabase(Database& db)
{
    detachDatabase();
    if (db.backend() != Backend::Postgres) return;
    database_ = &db;
    // A reopened connection is a new session that listens to nothing yet.
    reopenListener_ = db.addReopenListener([this] { subscribe(); });
    subscribe();
}

void LanNotifier::detachDatabase()
{
    if (subscribedDriver_) {
        disconnect(subscribedDriver_, nullptr, this, nullptr);
        subscribedDriver_->unsubscribeFromNotification(kChannel);
    }
    subscribedDriver_ = nullptr;
    if (database_) database_->removeReopenListener(reopenListener_);
    database_ = nullptr;
}

void LanNotifier::subscribe()
{
    QSqlDriver* driver = database_->handle().driver();
    if (!driver || driver == subscribedDriver_) return;
    if (!driver->subscribeToNotification(kChannel)) return;
    connect(driver, &QSqlDriver::notification, this, &LanNotifier::onDatabaseNotification);
    subscribedDriver_ = driver;
}

bool LanNotifier::notifyDatabase(const QString& notice)
{
    if (!database_) return false;
    try {
        subscribe(); // in case listening failed when the connection was opened
        // Inside a save the statement gets a savepoint of its own: its failure must not spoil the
        // save (PostgreSQL would refuse the rest and roll back at COMMIT).
        std::optional<UnitOfWork> savepoint;
        if (database_->transactionDepth() > 0) savepoint.emplace(*database_);
        // Channel and text are bound values, never part of the statement.
        database_->execute(u"SELECT pg_notify(?, ?)"_s, {kChannel, notice});
        if (savepoint) savepoint->commit();
        return true;
    } catch (const DbError&) {
        return false;
    }
}

void LanNotifier::onDatabaseNotification(const QString& name, QSqlDriver::NotificationSource source,
                                         const QVariant& payload)
{
    // Our own NOTIFY comes back to our own connection; the sender has handled it already.
    if (name != kChannel || source == QSqlDriver::SelfSource) return;
    const QString text = payload.toString();
    // "new message" is only ever sent to one workstation's address, never through the database.
    if (!isKnownNotice(text) || text == notice::kNewMessage) return;
    if (arrivals_.accept(text, NoticePath::Database, false, nowMs())) emit noticeReceived(text);
}

} // namespace cl
