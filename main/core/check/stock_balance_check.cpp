/*
 * Compares, per goods and location, what the stock rows hold with the opening stock plus every
 * posted movement, and turns each mismatch into a stock finding. One grouped query yields a summed
 * quantity per goods, location and kind. The loop folds the on-hand kind into one total, and every
 * other kind into the expected total and a per-kind breakdown. Only mismatched pairs cost further
 * queries: one for the goods name, and one for the batches listed as the finding's rows.
 */
#include "common/money.h"
#include "main/core/check/database_check.h"

#include <QHash>
#include <map>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Every posted quantity by goods, location and kind, signed as it moved the stock; "on hand"
// is what the stock rows hold. Transfers into a location join whichever batch of the goods is
// there first, so the quantities are compared per goods and location, not per batch.
const QString kMovements = uR"sql(
SELECT goodsid, storage, kind, SUM(q) FROM (
  SELECT goodsid, storage, 'on hand' AS kind, stocknumber AS q FROM stock
  UNION ALL SELECT goodsid, storage, 'opening', number FROM InitalInventory
  UNION ALL SELECT goodsid, storage, 'receipts', number FROM stockreceivesecondary WHERE verify = '√'
  UNION ALL SELECT s.goodsid, s.storage, 'sales', -l.salenumber FROM salesecondary l
    JOIN saleprimary h ON h.saleprimaryid = l.saleprimaryid JOIN stock s ON s.stockid = l.stockid
    WHERE h.verify = '√' AND l.storage <> '外部'
  UNION ALL SELECT s.goodsid, s.storage, 'requisitions', -l.salenumber FROM requisition l
    JOIN stock s ON s.stockid = l.stockid WHERE l.verify = '√' AND l.storage <> '外部'
  UNION ALL SELECT s.goodsid, s.storage, 'transfers out', -l.flittingnumber FROM flittingsecondary l
    JOIN stock s ON s.stockid = l.outstockid WHERE l.verify = '√'
  UNION ALL SELECT goodsid, flittinginstorage, 'transfers in', flittingnumber FROM flittingsecondary
    WHERE verify = '√'
  UNION ALL SELECT s.goodsid, s.storage, 'counts', l.overnumber - l.lossnumber FROM numberlossoversecondary l
    JOIN stock s ON s.stockid = l.stockid WHERE l.verify = '√'
) m GROUP BY goodsid, storage, kind)sql"_s;

// The kind label the query gives the stock rows' own quantity. It must match the literal in
// kMovements exactly, or on-hand stock would be counted as a movement.
const QString kOnHand = u"on hand"_s;

// Running totals for one goods and location. byKind is a std::map, so the breakdown text lists the
// kinds in sorted key order.
struct Balance {
    Money onHand;
    Money expected;
    std::map<QString, Money> byKind;
};

} // namespace

QList<CheckFinding> checkStockBalances(Database& db)
{
    std::map<std::pair<QString, QString>, Balance> balances;
    QSqlQuery rows = db.exec(kMovements);
    while (rows.next()) {
        // operator[] creates an empty balance the first time a pair is seen. So a pair with
        // movements but no stock row still appears, with onHand zero.
        Balance& b = balances[{rows.value(0).toString(), rows.value(1).toString()}];
        const QString kind = rows.value(2).toString();
        const Money quantity = Money::fromSqlValue(rows.value(3));
        if (kind == kOnHand) {
            b.onHand += quantity;
        } else {
            b.expected += quantity;
            b.byKind[kind] += quantity;
        }
    }
    QList<CheckFinding> findings;
    for (const auto& [key, b] : balances) {
        // Compared at three decimals. For example, 10.0004 on hand and 10.0001 expected both round
        // to 10.000 and give no finding.
        if (b.onHand.rounded(3) == b.expected.rounded(3)) continue;
        const auto& [goodsId, storage] = key;
        CheckFinding f;
        f.rule = u"stock"_s;
        const QString name =
            db.scalar(u"SELECT goodsname FROM goods WHERE goodsid = ?"_s, {goodsId}).toString();
        QStringList parts;
        for (const auto& [kind, quantity] : b.byKind)
            parts << kind + u' ' + quantity.toString(3);
        f.subject = u"goods %1 (%2) in %3: %4 on hand, %5 expected (%6)"_s.arg(
            goodsId, name, storage, b.onHand.toString(3), b.expected.toString(3),
            parts.isEmpty() ? u"no movements"_s : parts.join(u", "_s));
        QSqlQuery batches = db.exec(u"SELECT stockid, stocknumber, stockreceivesecondaryid FROM stock "
                                    u"WHERE goodsid = ? AND storage = ? ORDER BY stockid"_s,
                                    {goodsId, storage});
        while (batches.next()) {
            const QString line = batches.value(2).toString();
            f.rows << u"stock %1: %2%3"_s.arg(
                batches.value(0).toString(), Money::fromSqlValue(batches.value(1)).toString(3),
                line.isEmpty() ? QString() : u" (purchase line "_s + line + u')');
        }
        // A pair reached only through its movements has no batch to list, so this text stands in
        // its place.
        if (f.rows.isEmpty()) f.rows << u"no stock row"_s;
        findings << f;
    }
    return findings;
}

} // namespace cl
