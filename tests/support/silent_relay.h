#pragma once

#include <QHostAddress>
#include <QThread>
#include <atomic>
#include <chrono>

class QTcpServer;
class QTimer;

namespace cl::test {

// A TCP relay on loopback, in a thread of its own, between the program and a server. It can go
// silent the way a pulled network cable looks to a program: every connection stays open but
// nothing is passed on any more, and new connections are accepted but never answered.
// A relay that has been silent for `giveUpAfter` closes everything, so that code waiting on it
// for good fails its test instead of hanging it.
class SilentRelay {
public:
    SilentRelay(quint16 serverPort, std::chrono::milliseconds giveUpAfter);
    ~SilentRelay();
    SilentRelay(const SilentRelay&) = delete;
    SilentRelay& operator=(const SilentRelay&) = delete;

    quint16 port() const { return port_; }
    void goSilent();
    bool hasGivenUp() const { return givenUp_; }

private:
    void listen(quint16 serverPort);
    void relay(QTcpServer& listener, quint16 serverPort);
    void giveUp();

    QThread thread_;
    QObject* home_; // lives in thread_ and owns every socket
    QTimer* giveUpTimer_ = nullptr;
    quint16 port_ = 0;
    std::chrono::milliseconds giveUpAfter_;
    std::atomic<bool> silent_{false};
    std::atomic<bool> givenUp_{false};
};

} // namespace cl::test
