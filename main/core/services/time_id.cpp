#include "main/core/services/time_id.h"

#include "common/program_clock.h"

#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace cl {

QString timeBasedId()
{
    return ProgramClock::now().toString(u"yyyyMMddHHmmss"_s) +
           QString::number(QRandomGenerator::system()->bounded(999999999u));
}

} // namespace cl
