/*
 * Writes journal rows through the caller's connection, for the current operator or a named one,
 * and records a failed save in a transaction of its own.
 */
#include "main/core/services/journal.h"

#include "common/program_clock.h"
#include "common/unit_of_work.h"
#include "main/core/services/current_operator.h"
#include "main/core/services/time_id.h"

using namespace Qt::StringLiterals;

namespace cl {

void writeJournal(Database& db, const QString& module, const QString& result, const QString& description)
{
    writeJournalFor(db, CurrentOperator::id(), module, result, description);
}

void writeJournalFor(Database& db, const QString& operatorId, const QString& module, const QString& result,
                     const QString& description)
{
    db.execute(u"INSERT INTO journal (id, operatedate, operateid, modul, result, describes) "
               u"VALUES (?, ?, ?, ?, ?, ?)"_s,
               {u"RZ"_s + timeBasedId(), ProgramClock::nowText(), operatorId, module, result, description});
}

void writeFailureJournal(Database& db, const QString& module) noexcept
{
    try {
        // A unit of its own, begun after the failed save was rolled back; any error here, commit
        // included, is swallowed by the empty catch.
        UnitOfWork work(db);
        writeJournal(db, module, u"失败"_s, u"异常"_s);
        work.commit();
    } catch (...) {
    }
}

} // namespace cl
