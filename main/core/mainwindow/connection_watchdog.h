#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace cl {

class Database;

// Pings the database every ten seconds from the login on. When the connection is gone it stops,
// asks whether to leave the program, and otherwise reconnects, measures the server's clock
// again and starts over, whether reconnecting worked or not.
class ConnectionWatchdog : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 10000;
    static const QString kQuestion;
    static const QString kReconnected;
    static const QString kReconnectFailed;

    struct Hooks {
        std::function<bool(const QString& question)> askQuit; // true: leave the program
        std::function<void(const QString& text)> tell;
        std::function<void()> quit;
    };

    ConnectionWatchdog(Database& db, Hooks hooks, QObject* parent = nullptr);

    void arm();
    void disarm();
    bool isArmed() const { return timer_.isActive(); }

    // One look at the connection, as the timer does.
    void check();

private:
    void reconnect();

    Database& db_;
    Hooks hooks_;
    QTimer timer_;
};

} // namespace cl
