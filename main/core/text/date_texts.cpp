#include "main/core/text/date_texts.h"

#include "common/program_clock.h"

namespace cl {

QString dateText(int kind)
{
    // One reading of the clock, so every kind refers to the same moment.
    const QDateTime now = ProgramClock::now();
    const QDate today = now.date();
    switch (kind) {
    case 1:
        return ProgramClock::format(today);
    case 2:
        return ProgramClock::format(now);
    case 3:
        return ProgramClock::format(today.addDays(-30));
    case 4:
        return ProgramClock::format(QDate(today.year(), today.month(), 1));
    default:
        return {};
    }
}

} // namespace cl
