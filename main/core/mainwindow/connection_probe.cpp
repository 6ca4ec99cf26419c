#include "main/core/mainwindow/connection_probe.h"

#include "common/database.h"

#include <QThread>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// How long the probe's end waits for a look that is under way before leaving it behind.
constexpr unsigned long kLookEndWaitMs = 1000;

QString uniqueConnectionName()
{
    static std::atomic<int> next{0};
    return u"connection-probe-%1"_s.arg(next++);
}

} // namespace

// Lives in the probe's thread and owns the probe's connection there.
class ProbeWorker : public QObject {
    Q_OBJECT
public:
    ProbeWorker(ConnectionSettings settings, QString programDir,
                std::shared_ptr<std::atomic<quint64>> latestLook)
        : settings_(std::move(settings))
        , programDir_(std::move(programDir))
        , latestLook_(std::move(latestLook))
        , connectionName_(uniqueConnectionName())
    {}

    void look(quint64 look)
    {
        // Looks queued up behind a stuck one: only the newest is still wanted.
        if (look != latestLook_->load()) return;
        // A connection the server dropped on its own (idle time-out, restart) is opened once more,
        // so that only a server that does not answer a fresh connection either counts as gone.
        bool alive = roundTrip();
        if (!alive) alive = roundTrip();
        emit answered(look, alive);
    }

signals:
    void answered(quint64 look, bool alive);

private:
    bool roundTrip()
    {
        try {
            if (!db_) db_ = std::make_unique<Database>(settings_, programDir_, connectionName_);
            if (db_->ping()) return true;
        } catch (...) {
            // Not reachable: answered as such (and nothing may leave the probe's thread).
        }
        db_.reset();
        return false;
    }

    const ConnectionSettings settings_;
    const QString programDir_;
    const std::shared_ptr<std::atomic<quint64>> latestLook_;
    const QString connectionName_;
    std::unique_ptr<Database> db_;
};

ConnectionProbe::ConnectionProbe(const ConnectionSettings& settings, const QString& programDir,
                                 QObject* parent)
    : QObject(parent)
    , thread_(new QThread)
    , latestLook_(std::make_shared<std::atomic<quint64>>(0))
{
    worker_ = new ProbeWorker(settings, programDir, latestLook_);
    worker_->moveToThread(thread_);
    // The worker, and with it the connection, ends in its own thread once the thread is done.
    connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    connect(worker_, &ProbeWorker::answered, this, &ConnectionProbe::onWorkerAnswer);
    thread_->setObjectName(u"connection probe"_s);
    thread_->start();
}

ConnectionProbe::~ConnectionProbe()
{
    latestLook_->store(0); // nothing queued is wanted any more
    thread_->quit();
    if (thread_->wait(kLookEndWaitMs)) {
        delete thread_;
        return;
    }
    connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
    if (thread_->wait(0)) delete thread_; // it ended just now, perhaps before the connection was made
}

void ConnectionProbe::start()
{
    const quint64 look = latestLook_->fetch_add(1) + 1;
    QMetaObject::invokeMethod(
        worker_, [worker = worker_, look] { worker->look(look); }, Qt::QueuedConnection);
}

void ConnectionProbe::onWorkerAnswer(quint64 look, bool alive)
{
    if (look == latestLook_->load()) emit answered(alive);
}

} // namespace cl

#include "connection_probe.moc"
