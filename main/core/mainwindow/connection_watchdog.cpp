#include "main/core/mainwindow/connection_watchdog.h"

#include "common/database.h"
#include "common/program_clock.h"

using namespace Qt::StringLiterals;

namespace cl {

const QString ConnectionWatchdog::kQuestion = u"数据库连接断开！是否要退出本软件？点击取消重新连接数据库"_s;
const QString ConnectionWatchdog::kReconnected = u"数据库连接成功"_s;
const QString ConnectionWatchdog::kReconnectFailed = u"连接失败！请稍后再试！"_s;

ConnectionWatchdog::ConnectionWatchdog(Database& db, Hooks hooks, QObject* parent)
    : QObject(parent)
    , db_(db)
    , hooks_(std::move(hooks))
    , probe_(db.settings(), db.programDir())
{
    timer_.setInterval(kIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &ConnectionWatchdog::check);
    answerDeadline_.setSingleShot(true);
    connect(&answerDeadline_, &QTimer::timeout, this, &ConnectionWatchdog::onNoAnswer);
    connect(&probe_, &ConnectionProbe::answered, this, &ConnectionWatchdog::onProbeAnswer);
}

void ConnectionWatchdog::arm()
{
    timer_.start();
}

void ConnectionWatchdog::disarm()
{
    timer_.stop();
    // A look under way is given up too: whoever stops the watchdog may be about to use the
    // connection from another thread.
    looking_ = false;
    answerDeadline_.stop();
}

void ConnectionWatchdog::check()
{
    if (looking_) return;
    looking_ = true;
    probe_.start();
    answerDeadline_.start(answerWait_);
}

void ConnectionWatchdog::onProbeAnswer(bool alive)
{
    if (!looking_) return; // too late: the look has ended without it
    looking_ = false;
    answerDeadline_.stop();
    // The server has just answered the probe, so the own connection's round trip is quick.
    if (alive && db_.ping()) {
        emit lookDone();
        return;
    }
    connectionLost();
}

void ConnectionWatchdog::onNoAnswer()
{
    if (!looking_) return;
    looking_ = false;
    connectionLost();
}

void ConnectionWatchdog::connectionLost()
{
    // No second question while this one is open.
    disarm();
    if (hooks_.askQuit(kQuestion)) {
        hooks_.quit();
        emit lookDone();
        return;
    }
    reconnect();
    arm();
    emit lookDone();
}

void ConnectionWatchdog::reconnect()
{
    try {
        db_.reopen();
        ProgramClock::adoptServerTime(db_.serverTime(), QDateTime::currentDateTime());
        hooks_.tell(kReconnected);
    } catch (const DbError&) {
        hooks_.tell(kReconnectFailed);
    }
}

} // namespace cl
