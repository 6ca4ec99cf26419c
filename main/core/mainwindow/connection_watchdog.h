#pragma once

#include "main/core/mainwindow/connection_probe.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

namespace cl {

class Database;

// Looks at the database every ten seconds from the login on. When the connection is gone it
// stops, asks whether to leave the program, and otherwise reconnects, measures the server's
// clock again and starts over, whether reconnecting worked or not.
//
// A look never waits on the user-interface thread for a server that may not answer: a probe
// with a connection of its own asks the server first and is given kAnswerWait to answer. Only
// once the server has answered does the program's own connection make its round trip, which
// is then quick, so that a connection the server dropped is noticed too.
class ConnectionWatchdog : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 10000;
    // A server on the LAN answers in milliseconds; no answer by then counts as a lost connection.
    static constexpr std::chrono::milliseconds kAnswerWait{3000};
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
    // Stops the timer and gives up a look under way (no lookDone() for it).
    void disarm();
    bool isArmed() const { return timer_.isActive(); }
    void setAnswerWait(std::chrono::milliseconds wait) { answerWait_ = wait; }

    // Starts one look at the connection, as the timer does, and returns at once; lookDone()
    // follows. Nothing happens while a look is already waiting for its answer.
    void check();

signals:
    // A look has ended: the server answered, or the question was asked and dealt with.
    void lookDone();

private:
    void onProbeAnswer(bool alive);
    void onNoAnswer();
    void connectionLost();
    void reconnect();

    Database& db_;
    Hooks hooks_;
    QTimer timer_;
    QTimer answerDeadline_;
    std::chrono::milliseconds answerWait_ = kAnswerWait;
    ConnectionProbe probe_;
    bool looking_ = false;
};

} // namespace cl
