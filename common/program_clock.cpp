/*
 * Computes the program's time as the computer's clock shifted by one process-wide offset in
 * milliseconds, and writes and reads the fixed date and time texts. The offset is an atomic, so
 * any thread may read or replace it without seeing a torn value.
 */
#include "common/program_clock.h"

#include <atomic>

using namespace Qt::StringLiterals;

namespace cl {

namespace {
std::atomic<qint64> g_offsetMs{0};
}

QDateTime ProgramClock::now()
{
    return QDateTime::currentDateTime().addMSecs(g_offsetMs.load(std::memory_order_relaxed));
}

QDate ProgramClock::today()
{
    return now().date();
}

QString ProgramClock::nowText()
{
    return format(now());
}

QString ProgramClock::todayText()
{
    return format(today());
}

qint64 ProgramClock::offsetMs()
{
    return g_offsetMs.load(std::memory_order_relaxed);
}

void ProgramClock::setOffsetMs(qint64 offset)
{
    g_offsetMs.store(offset, std::memory_order_relaxed);
}

qint64 ProgramClock::adoptServerTime(const QDateTime& serverNow, const QDateTime& localNow)
{
    // Compared to the second: 10:00:00.900 against 10:00:00.100 keeps zero, while texts one second
    // apart adopt the full signed gap in milliseconds.
    const qint64 offset = format(serverNow) == format(localNow) ? 0 : localNow.msecsTo(serverNow);
    setOffsetMs(offset);
    return offset;
}

QDateTime ProgramClock::parseDateTime(QStringView text)
{
    const QString trimmed = text.trimmed().toString();
    for (const QString& pattern : {u"yyyy-MM-dd HH:mm:ss"_s, u"yyyy-MM-ddTHH:mm:ss"_s,
                                   u"yyyy-MM-dd HH:mm:ss.zzz"_s, u"yyyy-MM-ddTHH:mm:ss.zzz"_s}) {
        const QDateTime time = QDateTime::fromString(trimmed, pattern);
        if (time.isValid()) return time;
    }
    // Text holding only a date is read as that day's midnight.
    const QDate date = QDate::fromString(trimmed, kDateFormat);
    return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
}

} // namespace cl
