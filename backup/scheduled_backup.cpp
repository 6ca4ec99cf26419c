/*
 * Keeps an in-memory copy of the backup settings loaded from the program folder and drives backups
 * from it. apply stores edited settings and recomputes the due time only when a schedule field
 * differs. run wraps backupDatabase and turns a DbError into a message on the returned BackupRun.
 * isDue and scheduledRunEnded read and advance nextDue through ScheduleClock, saving the settings
 * file after each change. tick chains isDue, backupNow and scheduledRunEnded in that order, so the
 * due time moves on even when the backup fails.
 */
#include "backup/scheduled_backup.h"

#include "common/db_error.h"

namespace cl {

ScheduledBackup::ScheduledBackup(QString programDir)
    : programDir_(std::move(programDir))
    , settings_(BackupSettings::load(programDir_))
{}

bool ScheduledBackup::apply(const BackupSettings& settings, const QDateTime& now, QString* error)
{
    const BackupSchedule& before = settings_.schedule;
    const BackupSchedule& after = settings.schedule;
    // Only the five schedule fields are compared, so a change to the folder, connection or
    // rotation keeps the current due time.
    const bool scheduleChanged = before.kind != after.kind || before.minute != after.minute ||
                                 before.hour != after.hour || before.weekday != after.weekday ||
                                 before.monthDay != after.monthDay;
    BackupSettings next = settings;
    // An invalid nextDue is filled here too, so settings saved through apply carry a due time.
    if (scheduleChanged || !next.nextDue.isValid()) next.nextDue = after.nextAfter(now);
    if (!next.save(programDir_, error)) return false;
    // settings_ is replaced only after the save succeeds, so a failed save leaves the in-memory
    // settings as they were.
    settings_ = next;
    return true;
}

BackupRun ScheduledBackup::backupNow(const QDateTime& now)
{
    return run(settings_, programDir_, now);
}

BackupRun ScheduledBackup::run(const BackupSettings& settings, const QString& programDir,
                               const QDateTime& now)
{
    BackupRun run;
    run.at = now;
    try {
        const BackupOutcome outcome =
            backupDatabase(settings.connection, BackupSettings::mainProgramDir(programDir), settings.folder,
                           now, settings.rotation);
        run.ok = true;
        run.file = outcome.file;
    } catch (const DbError& error) {
        // The detail, when there is one, goes on its own line under the message; run.ok stays
        // false and run.file empty.
        run.message = error.detail().isEmpty() ? error.message() : error.message() + u'\n' + error.detail();
    }
    return run;
}

bool ScheduledBackup::isDue(const QDateTime& now)
{
    // A schedule without a due time (an older settings file) starts counting now.
    if (!settings_.nextDue.isValid() && settings_.schedule.kind != BackupSchedule::Kind::None) {
        settings_.nextDue = settings_.schedule.nextAfter(now);
        settings_.save(programDir_);
    }
    return ScheduleClock(settings_.schedule, settings_.nextDue).isDue(now);
}

void ScheduledBackup::scheduledRunEnded(const QDateTime& now)
{
    ScheduleClock clock(settings_.schedule, settings_.nextDue);
    clock.ranAt(now);
    settings_.nextDue = clock.due();
    settings_.save(programDir_);
}

std::optional<BackupRun> ScheduledBackup::tick(const QDateTime& now)
{
    if (!isDue(now)) return std::nullopt;
    BackupRun run = backupNow(now);
    // Runs whatever the backup's outcome, so a failing backup is not retried on every tick until
    // the next due time.
    scheduledRunEnded(now);
    return run;
}

} // namespace cl
