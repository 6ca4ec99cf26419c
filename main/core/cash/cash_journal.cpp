/*
 * Writes rows of the cash journal table CashWater. addCashEntry inserts one row with an empty
 * defeasance mark, which the checks read as live, stamped with a "CW" time-based id, the program
 * clock and the current operator. updateCashEntry rewrites the row found by document number and
 * water type. writeCashRows runs a caller's batch of such writes and turns a DbError into a
 * Refusal.
 */
#include "main/core/cash/cash_journal.h"

#include "common/program_clock.h"
#include "main/core/services/current_operator.h"
#include "main/core/services/refusal.h"
#include "main/core/services/time_id.h"

using namespace Qt::StringLiterals;

namespace cl {

void addCashEntry(Database& db, const CashEntry& entry)
{
    // The amount is rounded to cents before it is written as SQL text, and an empty waterDate is
    // bound as a null value rather than as an empty string.
    db.execute(u"INSERT INTO CashWater (CashWaterid, WaterType, OriginalOrder, Cash, WaterDate, operatedate, "
               u"operate, "
               u"remark, SettlementWay, defeasance) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '')"_s,
               {u"CW"_s + timeBasedId(), static_cast<int>(entry.type), entry.sourceDocument,
                entry.amount.roundedToCents().toSqlText(),
                entry.waterDate.isEmpty() ? QVariant() : QVariant(entry.waterDate), ProgramClock::nowText(),
                CurrentOperator::name(), entry.remark, static_cast<int>(entry.way)});
}

int updateCashEntry(Database& db, const CashEntry& entry)
{
    // Only the row of this document and water type: a document may have several kinds of rows.
    return db.execute(
        u"UPDATE CashWater SET Cash = ?, SettlementWay = ?, remark = ?, operatedate = ?, operate = ? "
        u"WHERE OriginalOrder = ? AND WaterType = ?"_s,
        {entry.amount.roundedToCents().toSqlText(), static_cast<int>(entry.way), entry.remark,
         ProgramClock::nowText(), CurrentOperator::name(), entry.sourceDocument,
         static_cast<int>(entry.type)});
}

void writeCashRows(const QString& failureText, const std::function<void()>& write)
{
    try {
        write();
    } catch (const DbError& error) {
        // Only DbError is converted; any other exception from the writes passes through unchanged.
        throw Refusal(failureText, error.detail());
    }
}

} // namespace cl
