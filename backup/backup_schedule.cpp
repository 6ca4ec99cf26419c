/*
 * Computes the first moment strictly after a given time at which a backup schedule comes round,
 * clamping minute, hour and weekday into range first.
 */
#include "backup/backup_schedule.h"

namespace cl {

namespace {

QDateTime at(const QDate& day, int hour, int minute)
{
    return QDateTime(day, QTime(hour, minute));
}

} // namespace

QDateTime BackupSchedule::nextAfter(const QDateTime& after) const
{
    const int m = qBound(0, minute, 59);
    const int h = qBound(0, hour, 23);
    const QDate today = after.date();
    switch (kind) {
    case Kind::None:
        return {};
    case Kind::Hourly: {
        QDateTime candidate(today, QTime(after.time().hour(), m));
        // If this hour's minute is not later than after, the same minute an hour on is used: after
        // 10:30 with minute 15 gives 11:15.
        return candidate > after ? candidate : candidate.addSecs(3600);
    }
    case Kind::Daily: {
        const QDateTime candidate = at(today, h, m);
        return candidate > after ? candidate : at(today.addDays(1), h, m);
    }
    case Kind::Weekly: {
        const int wanted = qBound(0, weekday, 6);
        // Eight days are scanned so a wanted weekday that is today, but whose time has passed,
        // finds next week's day.
        for (int i = 0; i <= 7; ++i) {
            const QDate day = today.addDays(i);
            if (day.dayOfWeek() % 7 != wanted) continue; // Qt counts Monday 1 … Sunday 7
            const QDateTime candidate = at(day, h, m);
            if (candidate > after) return candidate;
        }
        return {};
    }
    case Kind::Monthly: {
        if (monthDay < 1 || monthDay > 31) return {};
        const QDate first(today.year(), today.month(), 1);
        // Thirteen months suffice: a day that has passed this month recurs within a year, and days
        // 29 to 31 occur in most months.
        for (int i = 0; i <= 12; ++i) {
            const QDate month = first.addMonths(i);
            if (monthDay > month.daysInMonth()) continue;
            const QDateTime candidate = at(QDate(month.year(), month.month(), monthDay), h, m);
            if (candidate > after) return candidate;
        }
        return {};
    }
    }
    return {};
}

ScheduleClock ScheduleClock::startingAt(const BackupSchedule& schedule, const QDateTime& now)
{
    return ScheduleClock(schedule, schedule.nextAfter(now));
}

} // namespace cl
