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
{
    timer_.setInterval(kIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &ConnectionWatchdog::check);
}

void ConnectionWatchdog::arm()
{
    timer_.start();
}

void ConnectionWatchdog::disarm()
{
    timer_.stop();
}

void ConnectionWatchdog::check()
{
    if (db_.ping()) return;
    // No second question while this one is open.
    disarm();
    if (hooks_.askQuit(kQuestion)) {
        hooks_.quit();
        return;
    }
    reconnect();
    arm();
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
