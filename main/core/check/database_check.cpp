/*
 * Runs the consistency checks over the database and collects their CheckFindings; printFindings
 * writes them out as text. checkDatabase holds a ReadSnapshot for the whole run, calls the stock
 * and card checks along with the checks here, and drives the per-document checks from kDocuments,
 * whose fixed table and column names are spliced into the SQL. A check that runs a second
 * statement per finding first reads its result fully, through allRows or by finishing the query.
 * Each finding carries a rule name, a subject sentence and the rows behind it.
 */
#include "main/core/check/database_check.h"

#include "common/money.h"
#include "common/read_snapshot.h"

#include <QSqlRecord>
#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// A document kind with header and lines, as the checks name them.
struct DocumentKind {
    QString name;             // in the findings
    QString header;           // header table
    QString key;              // its id column, also the lines' column naming it
    QString number;           // its number column
    QString lines;            // line table
    QString lineKey;          // the lines' id column
    QString total;            // header column holding the sum of the line amounts; empty: none
    int waterType;            // the kind's cash-journal rows; -1: none
    bool hasLineMarks = true; // its lines carry a posted mark of their own (sale lines do not)
};

// Fixed names from this file only: statements are built from them, never from input.
const QList<DocumentKind> kDocuments{
    {u"purchase"_s, u"stockreceiveprimary"_s, u"stockreceiveprimaryid"_s, u"stockorder"_s,
     u"stockreceivesecondary"_s, u"stockreceivesecondaryid"_s, u"deal"_s, 2},
    {u"sale"_s, u"saleprimary"_s, u"saleprimaryid"_s, u"saleorder"_s, u"salesecondary"_s,
     u"salesecondaryid"_s, u"deal"_s, 3, false},
    {u"transfer"_s,
     u"flittingprimary"_s,
     u"flittingprimaryid"_s,
     u"flittingorder"_s,
     u"flittingsecondary"_s,
     u"flittingsecondaryid"_s,
     {},
     -1},
    {u"quantity count"_s,
     u"numberlossoverprimary"_s,
     u"numberlossoverprimaryid"_s,
     u"numberlossoverorder"_s,
     u"numberlossoversecondary"_s,
     u"numberlossoversecondaryid"_s,
     {},
     -1},
    {u"cost count"_s,
     u"moneylossoverprimary"_s,
     u"moneylossoverprimaryid"_s,
     u"moneylossoverorder"_s,
     u"moneylossoversecondary"_s,
     u"moneylossoversecondaryid"_s,
     {},
     -1},
};

// Every row of a statement, read to the end before the next statement runs: a connection
// that runs another statement while one is being read loses the rest of the first (PostgreSQL).
QList<QVariantList> allRows(QSqlQuery query)
{
    // The query is taken by value and read to the end, and each row becomes a list of all its
    // columns in order.
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << query.value(i);
        rows << row;
    }
    return rows;
}

QString money(const QVariant& value)
{
    return Money::fromSqlValue(value).toString(2);
}

// The live journal rows under a number and kind, as "CashWater <id>: <amount>".
QStringList journalRows(Database& db, const QString& number, int waterType)
{
    // Remark and settlement way are listed too, because the document check reports on the way. An
    // empty result yields one "no journal row" line.
    QStringList rows;
    QSqlQuery q =
        db.exec(u"SELECT CashWaterid, Cash, remark, SettlementWay FROM CashWater "
                u"WHERE OriginalOrder = ? AND WaterType = ? AND defeasance = '' ORDER BY CashWaterid"_s,
                {number, waterType});
    while (q.next())
        rows << u"CashWater %1: %2 %3 (way %4)"_s.arg(q.value(0).toString(), money(q.value(1)),
                                                      q.value(2).toString(), q.value(3).toString());
    if (rows.isEmpty()) rows << u"no journal row"_s;
    return rows;
}

// Runs only for kinds with a total column. Each live header is compared with the goodssum of its
// lines within half a cent, and the LEFT JOIN counts a header without lines as 0. Example: a total
// of 100 over lines of 60 and 39.99 differs by 0.01 and is reported.
void checkTotals(Database& db, const DocumentKind& kind, QList<CheckFinding>& findings)
{
    const QList<QVariantList> differing = allRows(db.exec(
        u"SELECT h.%1, h.%2, h.%3, COALESCE(SUM(l.goodssum), 0) FROM %4 h LEFT JOIN %5 l ON l.%1 = h.%1 "
        u"WHERE h.defeasance = '' GROUP BY h.%1, h.%2, h.%3 "
        u"HAVING ABS(h.%3 - COALESCE(SUM(l.goodssum), 0)) >= 0.005"_s.arg(kind.key, kind.number, kind.total,
                                                                          kind.header, kind.lines)));
    for (const QVariantList& q : differing) {
        CheckFinding f{u"totals"_s,
                       u"%1 %2 (%3): total %4, its lines add up to %5"_s.arg(
                           kind.name, q.at(1).toString(), q.at(0).toString(), money(q.at(2)), money(q.at(3))),
                       {}};
        // Each reported header lists all its lines, or "no line" when it has none.
        QSqlQuery lines = db.exec(u"SELECT %1, goodsname, goodssum FROM %2 WHERE %3 = ? ORDER BY %1"_s.arg(
                                      kind.lineKey, kind.lines, kind.key),
                                  {q.at(0)});
        while (lines.next())
            f.rows << u"line %1 %2: %3"_s.arg(lines.value(0).toString(), lines.value(1).toString(),
                                              money(lines.value(2)));
        if (f.rows.isEmpty()) f.rows << u"no line"_s;
        findings << f;
    }
}

// Posted purchases and sales: exactly one live journal row of their kind under their number,
// paid in cash, of the amount paid (a purchase's too is journalled as it is stored, positive
// for a receipt); and no such row under a number that no posted document of the kind has.
void checkDocumentJournal(Database& db, const DocumentKind& kind, QList<CheckFinding>& findings)
{
    // One row per posted live header gives its journal row count, its fact, the journalled sum,
    // and the least and greatest settlement way. Through COALESCE, a header with no row gets a
    // count, sum and ways of 0, so only the count fails. MIN and MAX both being 0 means every row
    // is in cash.
    const QList<QVariantList> differing = allRows(db.exec(
        u"SELECT h.%1, COUNT(c.CashWaterid), h.fact, COALESCE(SUM(c.Cash), 0), "
        u"COALESCE(MIN(c.SettlementWay), 0), COALESCE(MAX(c.SettlementWay), 0) FROM %2 h "
        u"LEFT JOIN CashWater c ON c.OriginalOrder = h.%1 AND c.WaterType = ? AND c.defeasance = '' "
        u"WHERE h.verify = '√' AND h.defeasance = '' GROUP BY h.%1, h.fact "
        u"HAVING COUNT(c.CashWaterid) <> 1 OR ABS(COALESCE(SUM(c.Cash), 0) - COALESCE(h.fact, 0)) >= 0.005 "
        u"OR COALESCE(MIN(c.SettlementWay), 0) <> 0 OR COALESCE(MAX(c.SettlementWay), 0) <> 0"_s.arg(
            kind.number, kind.header),
        {kind.waterType}));
    for (const QVariantList& q : differing) {
        const QString number = q.at(0).toString();
        // One subject is chosen per header, in this order: a wrong count, then a way other than
        // cash, then a wrong amount. Example: a single row in way 1 has a count of 1 and a MIN of
        // 1, so the way message names 1.
        const QString subject =
            q.at(1).toInt() != 1 ? u"posted %1 %2 has %3 journal rows of its kind, not 1"_s.arg(
                                       kind.name, number, q.at(1).toString())
            : q.at(4).toInt() != 0 || q.at(5).toInt() != 0
                ? u"posted %1 %2 is journalled in settlement way %3, not in cash (0)"_s.arg(
                      kind.name, number, q.at(4).toInt() != 0 ? q.at(4).toString() : q.at(5).toString())
                : u"posted %1 %2 was paid %3, its journal row says %4"_s.arg(kind.name, number,
                                                                             money(q.at(2)), money(q.at(3)));
        findings << CheckFinding{u"cash journal"_s, subject, journalRows(db, number, kind.waterType)};
    }
    // A live row is an orphan when no posted live header carries its number, so rows under an
    // unposted or voided document are reported as well.
    QSqlQuery orphans =
        db.exec(u"SELECT c.CashWaterid, c.OriginalOrder, c.Cash FROM CashWater c "
                u"WHERE c.WaterType = ? AND c.defeasance = '' AND NOT EXISTS (SELECT 1 FROM %1 h "
                u"WHERE h.%2 = c.OriginalOrder AND h.verify = '√' AND h.defeasance = '') "
                u"ORDER BY c.CashWaterid"_s.arg(kind.header, kind.number),
                {kind.waterType});
    while (orphans.next())
        findings << CheckFinding{
            u"cash journal"_s,
            u"journal row of a %1 names %2, which is no posted %1"_s.arg(kind.name,
                                                                         orphans.value(1).toString()),
            {u"CashWater %1: %2"_s.arg(orphans.value(0).toString(), money(orphans.value(2)))}};
}

// An account-book entry's journal rows add up to its amount in one settlement way, or to
// nothing in each way once deleted (the reversal goes back the way the money went).
void checkAccountBookJournal(Database& db, QList<CheckFinding>& findings)
{
    // Keyed by entry number: the stored amount, the deleted mark, the total count of live kind-7
    // rows, and their sum per settlement way.
    struct Entry {
        Money amount;
        bool deleted = false;
        int rows = 0;
        std::map<int, Money> byWay;
    };
    std::map<QString, Entry> entries;
    // Grouping by way gives one row per entry and way. An entry without rows still gives one row,
    // with a null way and a count of 0.
    QSqlQuery q = db.exec(u"SELECT b.AccountBookOrder, b.AccountMoney, b.defeasance, c.SettlementWay, "
                          u"COUNT(c.CashWaterid), COALESCE(SUM(c.Cash), 0) "
                          u"FROM AccountBook b LEFT JOIN CashWater c ON c.OriginalOrder = b.AccountBookOrder "
                          u"AND c.WaterType = 7 AND c.defeasance = '' "
                          u"GROUP BY b.AccountBookOrder, b.AccountMoney, b.defeasance, c.SettlementWay"_s);
    while (q.next()) {
        Entry& e = entries[q.value(0).toString()];
        e.amount = Money::fromSqlValue(q.value(1));
        // Any non-empty defeasance marks the entry as deleted.
        e.deleted = !q.value(2).toString().isEmpty();
        e.rows += q.value(4).toInt();
        // A way is recorded only for groups that have rows, so the null way of an entry without
        // rows does not become way 0.
        if (q.value(4).toInt() > 0) e.byWay[q.value(3).toInt()] += Money::fromSqlValue(q.value(5));
    }
    q.finish();
    const auto cents = [](Money m) { return m.roundedToCents(); };
    for (const auto& [number, e] : entries) {
        // An entry without any live journal row is reported, whether deleted or not.
        bool right = e.rows > 0;
        Money total;
        for (const auto& [way, sum] : e.byWay) {
            total += sum;
            // A deleted entry must net to zero in each way on its own: +80 and then -80 in cash is
            // right, but +80 in cash and -80 by bank card is not.
            if (e.deleted && !cents(sum).isZero()) right = false;
        }
        const auto nonZeroWays = std::count_if(e.byWay.begin(), e.byWay.end(),
                                               [&](const auto& w) { return !cents(w.second).isZero(); });
        // A live entry must match its amount to the cent, with money in at most one way. Example:
        // for an amount of -50, -50 in cash is right, while -30 in cash plus -20 by card adds up
        // but spans two ways.
        if (!e.deleted && (cents(total) != cents(e.amount) || nonZeroWays > 1)) right = false;
        if (right) continue;
        QStringList ways;
        for (const auto& [way, sum] : e.byWay)
            ways << u"way %1: %2"_s.arg(way).arg(sum.toString(2));
        // The per-way sums are added to the subject only when there are two or more ways.
        findings << CheckFinding{u"cash journal"_s,
                                 u"account-book entry %1 (%2%3): its journal rows add up to %4%5"_s.arg(
                                     number, e.amount.toString(2), e.deleted ? u", deleted"_s : QString(),
                                     total.toString(2),
                                     ways.size() > 1 ? u" ("_s + ways.join(u", "_s) + u')' : QString()),
                                 journalRows(db, number, 7)};
    }
    // An orphan names no AccountBook number at all. A deleted entry still owns its rows here.
    QSqlQuery orphans =
        db.exec(u"SELECT c.CashWaterid, c.OriginalOrder, c.Cash FROM CashWater c "
                u"WHERE c.WaterType = 7 AND c.defeasance = '' AND NOT EXISTS (SELECT 1 FROM "
                u"AccountBook b WHERE b.AccountBookOrder = c.OriginalOrder) ORDER BY c.CashWaterid"_s);
    while (orphans.next())
        findings << CheckFinding{
            u"cash journal"_s,
            u"account-book journal row names %1, which is no entry"_s.arg(orphans.value(1).toString()),
            {u"CashWater %1: %2"_s.arg(orphans.value(0).toString(), money(orphans.value(2)))}};
}

// Every live journal row has a known kind (0 to 7) and way (0 cash, 1 bank card): a row of
// another kind belongs to no document and no report adds it up.
void checkJournalKinds(Database& db, QList<CheckFinding>& findings)
{
    // Nulls are tested on their own because NOT BETWEEN and NOT IN are never true for a null
    // value.
    QSqlQuery q = db.exec(u"SELECT CashWaterid, WaterType, SettlementWay, OriginalOrder, Cash FROM CashWater "
                          u"WHERE defeasance = '' AND (WaterType NOT BETWEEN 0 AND 7 OR WaterType IS NULL "
                          u"OR SettlementWay NOT IN (0, 1) OR SettlementWay IS NULL) ORDER BY CashWaterid"_s);
    while (q.next())
        findings << CheckFinding{
            u"cash journal"_s,
            u"journal row of kind %1 and way %2 under %3 is of no known kind or way"_s.arg(
                q.value(1).toString(), q.value(2).toString(), q.value(3).toString()),
            {u"CashWater %1: %2"_s.arg(q.value(0).toString(), money(q.value(4)))}};
}

// A document is posted with all its lines or not at all: a line posted under an unposted header
// is posted again with it, a line left unposted under a posted header never moved.
void checkPostedMarks(Database& db, const DocumentKind& kind, QList<CheckFinding>& findings)
{
    // The inner join means a header without lines is not reported. Grouping counts, per live
    // header, the lines whose mark disagrees with it, and a null mark counts as unposted.
    const QList<QVariantList> differing = allRows(db.exec(
        u"SELECT h.%1, h.%2, COALESCE(h.verify, ''), COUNT(*) FROM %3 h JOIN %4 l ON l.%1 = h.%1 "
        u"WHERE h.defeasance = '' AND ((COALESCE(h.verify, '') = '' AND COALESCE(l.verify, '') <> '') "
        u"OR (COALESCE(h.verify, '') <> '' AND COALESCE(l.verify, '') = '')) "
        u"GROUP BY h.%1, h.%2, COALESCE(h.verify, '') ORDER BY h.%1"_s.arg(kind.key, kind.number, kind.header,
                                                                           kind.lines)));
    for (const QVariantList& q : differing) {
        // The header's mark picks the wording: posted with unposted lines, or not posted with
        // posted ones.
        const bool posted = !q.at(2).toString().isEmpty();
        CheckFinding f{u"posting"_s,
                       u"%1 %2 (%3) is %4 but %5 of its lines %6"_s.arg(
                           kind.name, q.at(1).toString(), q.at(0).toString(),
                           posted ? u"posted"_s : u"not posted"_s, q.at(3).toString(),
                           posted ? u"are not"_s : u"are"_s),
                       {}};
        // Every line is listed with its mark, including the lines that agree.
        QSqlQuery lines = db.exec(u"SELECT %1, goodsname, verify FROM %2 WHERE %3 = ? ORDER BY %1"_s.arg(
                                      kind.lineKey, kind.lines, kind.key),
                                  {q.at(0)});
        while (lines.next())
            f.rows << u"line %1 %2: posted mark '%3'"_s.arg(
                lines.value(0).toString(), lines.value(1).toString(), lines.value(2).toString());
        findings << f;
    }
}

// Reports each non-empty number used by more than one row of the table, voided rows included, and
// lists the ids of all rows that carry it.
void checkNumbers(Database& db, const QString& name, const QString& table, const QString& key,
                  const QString& number, QList<CheckFinding>& findings)
{
    const QList<QVariantList> repeated = allRows(
        db.exec(u"SELECT %1 FROM %2 WHERE %1 <> '' GROUP BY %1 HAVING COUNT(*) > 1"_s.arg(number, table)));
    for (const QVariantList& q : repeated) {
        CheckFinding f{
            u"numbers"_s, u"%1 number %2 is used more than once"_s.arg(name, q.at(0).toString()), {}};
        QSqlQuery rows =
            db.exec(u"SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %1"_s.arg(key, table, number), {q.at(0)});
        while (rows.next())
            f.rows << table + u' ' + rows.value(0).toString();
        findings << f;
    }
}

// Reports each line whose owner column matches no header row; voided headers still count as
// present.
void checkOrphanLines(Database& db, const QString& name, const QString& lines, const QString& lineKey,
                      const QString& owner, const QString& header, const QString& headerKey,
                      QList<CheckFinding>& findings)
{
    QSqlQuery q =
        db.exec(u"SELECT l.%1, l.%2 FROM %3 l WHERE NOT EXISTS (SELECT 1 FROM %4 h WHERE h.%5 = l.%2) "
                u"ORDER BY l.%1"_s.arg(lineKey, owner, lines, header, headerKey));
    while (q.next())
        findings << CheckFinding{u"lines"_s,
                                 u"%1 line without its header %2"_s.arg(name, q.value(1).toString()),
                                 {lines + u' ' + q.value(0).toString()}};
}

} // namespace

QList<CheckFinding> checkDatabase(Database& db)
{
    // As a local, it stays alive until the return and so spans every check below.
    ReadSnapshot snapshot(db);
    QList<CheckFinding> findings = checkStockBalances(db);
    checkStockBatches(db, findings);
    // Sale lines carry no mark of their own, so only the other kinds are checked.
    for (const DocumentKind& kind : kDocuments)
        if (kind.hasLineMarks) checkPostedMarks(db, kind, findings);
    // In kDocuments, only purchase and sale name a total column.
    for (const DocumentKind& kind : kDocuments)
        if (!kind.total.isEmpty()) checkTotals(db, kind, findings);
    // Likewise, only purchase (2) and sale (3) have a journal kind.
    for (const DocumentKind& kind : kDocuments)
        if (kind.waterType >= 0) checkDocumentJournal(db, kind, findings);
    checkAccountBookJournal(db, findings);
    checkJournalKinds(db, findings);
    checkMemberCards(db, findings);
    for (const DocumentKind& kind : kDocuments)
        checkNumbers(db, kind.name, kind.header, kind.key, kind.number, findings);
    checkNumbers(db, u"account-book"_s, u"AccountBook"_s, u"AccountBookID"_s, u"AccountBookOrder"_s,
                 findings);
    checkNumbers(db, u"card issue"_s, u"ClubCard"_s, u"Account"_s, u"OpenCardOrder"_s, findings);
    checkNumbers(db, u"card top-up"_s, u"CardSave"_s, u"cardsaveid"_s, u"saveorder"_s, findings);
    checkNumbers(db, u"card closing"_s, u"Repeal"_s, u"RepealId"_s, u"RepealOrder"_s, findings);
    // key is passed twice, once as the lines' column naming the header and once as the header's
    // own id.
    for (const DocumentKind& kind : kDocuments)
        checkOrphanLines(db, kind.name, kind.lines, kind.lineKey, kind.key, kind.header, kind.key, findings);
    // Requisition lines belong to entrust rows through entrustid.
    checkOrphanLines(db, u"requisition"_s, u"requisition"_s, u"requisitionid"_s, u"entrustid"_s, u"entrust"_s,
                     u"entrustid"_s, findings);
    return findings;
}

void printFindings(const QList<CheckFinding>& findings, QTextStream& out)
{
    // Each finding is printed as "rule: subject", followed by its rows indented four spaces.
    for (const CheckFinding& f : findings) {
        out << f.rule << ": " << f.subject << '\n';
        for (const QString& row : f.rows)
            out << "    " << row << '\n';
    }
}

} // namespace cl
