#pragma once

#include <QDateTime>

namespace cl {

// When the scheduled backup runs: none, every hour at a minute, every day at a time, every week
// on a weekday (0 = Sunday) at a time, every month on a day (1–31; months without that day are
// skipped) at a time.
struct BackupSchedule {
    enum class Kind { None = 0, Hourly = 1, Daily = 2, Weekly = 3, Monthly = 4 };
    Kind kind = Kind::None;
    int minute = 0;   // 0–59
    int hour = 0;     // 0–23
    int weekday = 0;  // 0–6, Sunday first
    int monthDay = 0; // 0–31; 0 never comes

    // The first moment strictly after `after` at which the schedule comes round; invalid when it
    // never does.
    QDateTime nextAfter(const QDateTime& after) const;
};

// Keeps the next due time, so a backup is made when now has reached it, however late the check
// comes: a busy machine that misses the minute, or a computer that was off, catches up once.
class ScheduleClock {
public:
    ScheduleClock(BackupSchedule schedule, QDateTime due)
        : schedule_(schedule)
        , due_(std::move(due))
    {}

    // A new or changed schedule: due at its next time after `now`.
    static ScheduleClock startingAt(const BackupSchedule& schedule, const QDateTime& now);

    bool isDue(const QDateTime& now) const { return due_.isValid() && now >= due_; }
    // After a run (good or failed): the next time after `now`; runs missed meanwhile are not
    // repeated one by one.
    void ranAt(const QDateTime& now) { due_ = schedule_.nextAfter(now); }

    const QDateTime& due() const { return due_; }
    const BackupSchedule& schedule() const { return schedule_; }

private:
    BackupSchedule schedule_;
    QDateTime due_;
};

} // namespace cl
