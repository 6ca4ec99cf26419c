#include "common/running_copy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

using namespace Qt::StringLiterals;

namespace cl {

namespace {
constexpr int kAnswerMs = 2000;
const QByteArray kShow = "show\n";
} // namespace

RunningCopy::RunningCopy(const QString& lockDir, const QString& name, QObject* parent)
    : QObject(parent)
    , lockDir_(lockDir)
    , name_(name)
    , guard_(lockDir, name)
{}

RunningCopy::~RunningCopy() = default;

QString RunningCopy::serverName() const
{
    // Local socket names are short on Unix: a digest of the lock folder and the name.
    const QByteArray key = (QDir(lockDir_).absolutePath() + u'/' + name_).toUtf8();
    return u"cl-"_s +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(20));
}

bool RunningCopy::becomeTheOnlyCopy()
{
    if (!guard_.tryAcquire()) {
        QLocalSocket socket;
        socket.connectToServer(serverName());
        if (socket.waitForConnected(kAnswerMs)) {
            socket.write(kShow);
            socket.waitForBytesWritten(kAnswerMs);
            socket.disconnectFromServer();
        }
        return false;
    }
    if (server_) return true;
    // Holding the lock, any socket of that name is a dead copy's leftover.
    QLocalServer::removeServer(serverName());
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains(kShow.trimmed())) emit showRequested();
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    // Without the server later starts still end; they only cannot bring this window up.
    server_->listen(serverName());
    return true;
}

} // namespace cl
