/*
 * Forwards TCP connections from a loopback port to a local server on a worker thread, and on
 * request stops forwarding while keeping the connections open. The constructor starts the thread
 * and blocks until listen() has run there, so port() is set once it returns. The listener, the
 * timer and every socket are children of home_, so they are created, run and deleted in that
 * thread. goSilent() sets a flag that the accept path and each forwarding lambda read, then starts
 * the timer whose timeout aborts all sockets.
 */
#include "tests/support/silent_relay.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace cl::test {

SilentRelay::SilentRelay(quint16 serverPort, std::chrono::milliseconds giveUpAfter)
    : home_(new QObject)
    , giveUpAfter_(giveUpAfter)
{
    home_->moveToThread(&thread_);
    thread_.start();
    QMetaObject::invokeMethod(
        home_, [this, serverPort] { listen(serverPort); }, Qt::BlockingQueuedConnection);
}

SilentRelay::~SilentRelay()
{
    // Sockets and timers end in the thread they work in.
    QMetaObject::invokeMethod(
        home_,
        [this] {
            // The list is copied first because each deletion removes that child from home_'s live
            // list.
            const QObjectList children = home_->children();
            qDeleteAll(children);
        },
        Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
    delete home_;
}

void SilentRelay::listen(quint16 serverPort)
{
    auto* listener = new QTcpServer(home_);
    // No port is given, so the system picks a free one; serverPort is only the target.
    listener->listen(QHostAddress::LocalHost);
    port_ = listener->serverPort();
    giveUpTimer_ = new QTimer(home_);
    giveUpTimer_->setSingleShot(true);
    giveUpTimer_->setInterval(giveUpAfter_);
    QObject::connect(giveUpTimer_, &QTimer::timeout, home_, [this] { giveUp(); });
    QObject::connect(listener, &QTcpServer::newConnection, home_,
                     [this, listener, serverPort] { relay(*listener, serverPort); });
}

void SilentRelay::relay(QTcpServer& listener, quint16 serverPort)
{
    while (QTcpSocket* client = listener.nextPendingConnection()) {
        client->setParent(home_);
        if (silent_) continue; // accepted, never answered
        auto* server = new QTcpSocket(home_);
        const auto pass = [this](QTcpSocket* from, QTcpSocket* to) {
            // silent_ is read at every pass, so pairs opened before goSilent() stop forwarding and
            // leave data unread.
            if (!silent_ && to->state() == QAbstractSocket::ConnectedState) to->write(from->readAll());
        };
        QObject::connect(client, &QTcpSocket::readyRead, home_, [=] { pass(client, server); });
        // Bytes the client sent before the server side connected are passed on once it does.
        QObject::connect(server, &QTcpSocket::connected, home_, [=] { pass(client, server); });
        QObject::connect(server, &QTcpSocket::readyRead, home_, [=] { pass(server, client); });
        QObject::connect(client, &QTcpSocket::disconnected, server, &QTcpSocket::disconnectFromHost);
        QObject::connect(server, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        server->connectToHost(QHostAddress::LocalHost, serverPort);
    }
}

void SilentRelay::goSilent()
{
    silent_ = true;
    // The timer lives in thread_, so the start is queued to that thread, where Qt requires timers
    // to be started.
    QMetaObject::invokeMethod(giveUpTimer_, qOverload<>(&QTimer::start));
}

void SilentRelay::giveUp()
{
    // abort() closes each socket at once; the flag lets tests see that the relay gave up.
    givenUp_ = true;
    for (QTcpSocket* socket : home_->findChildren<QTcpSocket*>())
        socket->abort();
}

} // namespace cl::test
