/*
 * Voids one record in a single transaction. It checks the right first, then sets the flag and
 * makes any further changes the target declares. It also writes a journal row and queues a notice
 * that is sent only once the transaction commits.
 */
#include "main/core/services/record_voiding.h"

#include "common/unit_of_work.h"
#include "main/core/services/journal.h"
#include "main/core/services/record_access.h"
#include "main/core/services/rights_check.h"

using namespace Qt::StringLiterals;

namespace cl {

bool RecordVoiding::voidRecord(const QString& rightsKey, const VoidTarget& target, const QVariant& id,
                               const QString& notice)
{
    // The right is checked before the unit of work opens, so a refusal leaves no transaction
    // behind.
    RightsCheck(db_, catalog_).require(rightsKey);
    UnitOfWork work(db_);
    if (!RecordAccess(db_, catalog_).set(target.table, target.idColumn, id, u"defeasance"_s, u"√"_s))
        return false; // the unit rolls back: nothing else may happen for a record that is not there
    // Runs only when the target set a callback; it shares this unit, so its changes commit or roll
    // back with the flag.
    if (target.alsoInTransaction) target.alsoInTransaction(work, id);
    if (!target.journalModule.isEmpty())
        writeJournal(db_, target.journalModule, u"删除"_s, u"删除"_s + id.toString());
    // The notice is only queued here; if commit throws, it is never sent.
    if (!notice.isEmpty()) work.noticeAfterCommit(notice);
    work.commit();
    return true;
}

} // namespace cl
