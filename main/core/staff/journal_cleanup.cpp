#include "main/core/staff/journal_cleanup.h"

#include "common/unit_of_work.h"
#include "main/core/services/journal.h"
#include "main/core/services/rights_check.h"

using namespace Qt::StringLiterals;

namespace cl {

int deleteJournalRange(Database& db, SchemaCatalog& catalog, const QDate& from, const QDate& to)
{
    RightsCheck(db, catalog).require(u"p_journal_edit");
    const QString first = from.toString(Qt::ISODate);
    const QString last = to.toString(Qt::ISODate);
    UnitOfWork work(db);
    // Whole days as "yyyy-MM-dd" texts: they compare right with times stored as text on SQLite
    // and are read as timestamps by PostgreSQL.
    const int deleted = db.execute(u"DELETE FROM journal WHERE operatedate >= ? AND operatedate < ?"_s,
                                   {first, to.addDays(1).toString(Qt::ISODate)});
    writeJournal(db, u"日志"_s, u"删除"_s, u"删除"_s + first + u"到"_s + last + u"的日志"_s);
    work.commit();
    return deleted;
}

} // namespace cl
