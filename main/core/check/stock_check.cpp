/*
 * Checks the stock rules over the stock rows, inside the caller's transaction. One pass balances
 * each goods and location against its opening stock and posted movements; the other checks the
 * batches themselves. checkStockBatches reads each rule's offending rows into one shared buffer
 * through a small helper, then turns each row into a finding, looking up the goods name for every
 * row. The rule against negative holdings runs only when the stock settings forbid issuing beyond
 * stock.
 */
#include "common/money.h"
#include "main/core/check/database_check.h"
#include "main/core/stock/stock_postings.h"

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

// Must equal the 'on hand' literal in kMovements, or the stock rows' quantity would be summed into
// the expected side.
const QString kOnHand = u"on hand"_s;

struct Balance {
    Money onHand;
    Money expected;
    std::map<QString, Money> byKind;
};

} // namespace

QList<CheckFinding> checkStockBalances(Database& db)
{
    // Keyed by goods id and location. Every kind read from the query adds into the one Balance of
    // its pair.
    std::map<std::pair<QString, QString>, Balance> balances;
    QSqlQuery rows = db.exec(kMovements);
    while (rows.next()) {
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
        // Rounded to three decimals on both sides. For example, 4.9996 and 5.0004 both become
        // 5.000 and pass.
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
        // Marks a pair known only from its movements, with no stock row at that location.
        if (f.rows.isEmpty()) f.rows << u"no stock row"_s;
        findings << f;
    }
    return findings;
}

namespace {

// What each batch's quantity sold should be: the posted sale lines and requisition lines taken
// from it (a voided order's lines are marked "del" and given back).
const QString kSoldDiffering = uR"sql(
SELECT s.stockid, s.goodsid, s.storage, s.salenumber, COALESCE(m.q, 0) FROM stock s LEFT JOIN (
  SELECT stockid, SUM(q) AS q FROM (
    SELECT l.stockid, l.salenumber AS q FROM salesecondary l
      JOIN saleprimary h ON h.saleprimaryid = l.saleprimaryid
      WHERE h.verify = '√' AND l.storage <> '外部'
    UNION ALL SELECT stockid, salenumber FROM requisition WHERE verify = '√' AND storage <> '外部'
  ) taken GROUP BY stockid
) m ON m.stockid = s.stockid
WHERE ABS(COALESCE(s.salenumber, 0) - COALESCE(m.q, 0)) >= 0.0005
ORDER BY s.stockid)sql"_s;

// One query per call, and it is called once per finding. The cost grows with the number of
// findings, not with the number of batches.
QString goodsName(Database& db, const QString& goodsId)
{
    return db.scalar(u"SELECT goodsname FROM goods WHERE goodsid = ?"_s, {goodsId}).toString();
}

} // namespace

void checkStockBatches(Database& db, QList<CheckFinding>& findings)
{
    // Refilled by each readAll call. Each rule must use the rows before the next readAll clears
    // them.
    QList<QVariantList> found;
    const auto readAll = [&](const QString& sql) {
        found.clear();
        QSqlQuery q = db.exec(sql);
        while (q.next()) {
            QVariantList row;
            // Always reads five columns, so every query passed in selects exactly five. The
            // negative-holding query pads itself with a constant 0 to fit.
            for (int i = 0; i < 5; ++i)
                row << q.value(i);
            found << row;
        }
    };
    // Either price below zero is enough for a finding. The row shows both prices to two decimals.
    readAll(u"SELECT stockid, goodsid, storage, cost, saleprice FROM stock "
            u"WHERE cost < 0 OR saleprice < 0 ORDER BY stockid"_s);
    for (const QVariantList& r : found)
        findings << CheckFinding{u"stock"_s,
                                 u"batch %1 of goods %2 (%3) in %4 has a negative cost or sale price"_s.arg(
                                     r.at(0).toString(), r.at(1).toString(),
                                     goodsName(db, r.at(1).toString()), r.at(2).toString()),
                                 {u"stock %1: cost %2, sale price %3"_s.arg(
                                     r.at(0).toString(), Money::fromSqlValue(r.at(3)).toString(2),
                                     Money::fromSqlValue(r.at(4)).toString(2))}};

    // The query treats a null quantity sold as zero and already drops batches within 0.0005 of
    // what was taken, so every row read is a finding. For example, sold 5 against 4.9996 taken is
    // dropped (difference 0.0004), while against 4.999 it is reported (0.001). Lines whose storage
    // is '外部' count on neither side.
    readAll(kSoldDiffering);
    for (const QVariantList& r : found)
        findings << CheckFinding{
            u"stock"_s,
            u"batch %1 of goods %2 (%3) in %4 has sold %5, its posted sales and requisitions took %6"_s.arg(
                r.at(0).toString(), r.at(1).toString(), goodsName(db, r.at(1).toString()), r.at(2).toString(),
                Money::fromSqlValue(r.at(3)).toString(3), Money::fromSqlValue(r.at(4)).toString(3)),
            {u"stock %1"_s.arg(r.at(0).toString())}};

    // Where issuing beyond stock is allowed, a negative holding is no finding, so the rule is
    // skipped.
    if (StockSettings::read(db).zeroStockAllowed) return;
    // Summed over all batches of the goods at the location. One batch at -2 and another at 5 sum
    // to 3, which passes.
    readAll(u"SELECT goodsid, storage, SUM(stocknumber), COUNT(*), 0 FROM stock GROUP BY goodsid, storage "
            u"HAVING SUM(stocknumber) < 0 ORDER BY goodsid, storage"_s);
    for (const QVariantList& r : found) {
        CheckFinding f{u"stock"_s,
                       u"goods %1 (%2) in %3 holds %4, and the shop forbids issuing beyond stock"_s.arg(
                           r.at(0).toString(), goodsName(db, r.at(0).toString()), r.at(1).toString(),
                           Money::fromSqlValue(r.at(2)).toString(3)),
                       {}};
        // Lists every batch of the pair in batchorder, then stockid, so the reader sees which
        // batches went negative.
        QSqlQuery batches =
            db.exec(u"SELECT stockid, stocknumber FROM stock WHERE goodsid = ? AND storage = ? "
                    u"ORDER BY batchorder, stockid"_s,
                    {r.at(0), r.at(1)});
        while (batches.next())
            f.rows << u"stock %1: %2"_s.arg(batches.value(0).toString(),
                                            Money::fromSqlValue(batches.value(1)).toString(3));
        findings << f;
    }
}

} // namespace cl
