#pragma once

#include "common/connection_settings.h"

#include <QObject>
#include <atomic>
#include <memory>

class QThread;

namespace cl {

class ProbeWorker;

// Asks the database server for a round trip on a connection and a thread of its own, so that a
// server or network that does not answer never holds up the thread that asks. Database
// connections belong to the thread that opened them: the probe's connection is opened, used and
// closed in its thread, from the same settings as the program's own connection.
class ConnectionProbe : public QObject {
    Q_OBJECT
public:
    ConnectionProbe(const ConnectionSettings& settings, const QString& programDir, QObject* parent = nullptr);
    // Waits a moment for a look under way; a look stuck on a silent network is left to end on
    // its own (the driver's time-outs end it) and cleans up after itself.
    ~ConnectionProbe() override;

    // Starts a look at the server; answered() follows unless another look is started first.
    void start();

signals:
    // On the thread that owns the probe.
    void answered(bool alive);

private:
    void onWorkerAnswer(quint64 look, bool alive);

    QThread* thread_;
    ProbeWorker* worker_;
    std::shared_ptr<std::atomic<quint64>> latestLook_;
};

} // namespace cl
