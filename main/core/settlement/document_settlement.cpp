/*
 * Settles one stored money document inside the caller's unit of work. It runs the optional stock
 * posting and recomputes the payment split from the header's stored amounts. It then writes the
 * amount paid, owed and waived and the cleared mark back to the header, and journals the amount
 * paid as a cash first payment. Stock and journal failures are rethrown as Refusal, so the caller
 * shows one message and rolls back.
 */
#include "main/core/settlement/document_settlement.h"

#include "common/program_clock.h"
#include "main/core/services/document_payment.h"
#include "main/core/services/refusal.h"
#include "main/core/stock/stock_postings.h"

using namespace Qt::StringLiterals;

namespace cl {

void settleDocument(UnitOfWork& work, const SettlementKind& kind, const Document& stored,
                    const std::function<void()>& moveStock)
{
    Database& db = work.db();
    if (moveStock) {
        try {
            moveStock();
        } catch (const StockPostingFailed& failed) {
            // The posting's headline and detail become the refusal's detail, one per line.
            throw Refusal(u"库存处理失败！"_s, failed.headline + u'\n' + failed.detail);
        }
    }
    const PaymentSplit split =
        splitPayment(headerMoney(stored.header, u"deal"_s), headerMoney(stored.header, u"fact"_s),
                     storedRemainder(stored.header));
    QString assignments = u"fact = ?, arrearage = ?, favourable = ?, clearstate = ?"_s;
    QVariantList values{split.paid.toSqlText(), split.arrearage.toSqlText(), split.favourable.toSqlText(),
                        split.cleared() ? u"√"_s : QString()};
    // With settledAt "verifydate", for example, the SET list ends in ", verifydate = ?" and the
    // current time is appended before the id, keeping the values in placeholder order.
    if (!kind.settledAt.isEmpty()) {
        assignments += u", "_s + kind.settledAt + u" = ?"_s;
        values << ProgramClock::nowText();
    }
    values << stored.id;
    // The names are the kind's own, from the program's code, never from input.
    db.execute(u"UPDATE %1 SET %2 WHERE %3 = ?"_s.arg(kind.header, assignments, kind.headerKey), values);
    try {
        addCashEntry(db, {kind.waterType, SettlementWay::Cash, split.paid, ProgramClock::todayText(),
                          kind.firstPaymentRemark, stored.number});
    } catch (const DbError& e) {
        throw Refusal(u"写金额流水表错误,请重新开卡!"_s, QString::fromStdString(e.what()));
    }
}

} // namespace cl
