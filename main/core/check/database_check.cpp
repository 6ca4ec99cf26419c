#include "main/core/check/database_check.h"

#include "common/money.h"
#include "common/read_snapshot.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// A document kind with header and lines, as the checks name them.
struct DocumentKind {
    QString name;    // in the findings
    QString header;  // header table
    QString key;     // its id column, also the lines' column naming it
    QString number;  // its number column
    QString lines;   // line table
    QString lineKey; // the lines' id column
    QString total;   // header column holding the sum of the line amounts; empty: none
    int waterType;   // the kind's cash-journal rows; -1: none
};

// Fixed names from this file only: statements are built from them, never from input.
const QList<DocumentKind> kDocuments{
    {u"purchase"_s, u"stockreceiveprimary"_s, u"stockreceiveprimaryid"_s, u"stockorder"_s,
     u"stockreceivesecondary"_s, u"stockreceivesecondaryid"_s, u"deal"_s, 2},
    {u"sale"_s, u"saleprimary"_s, u"saleprimaryid"_s, u"saleorder"_s, u"salesecondary"_s,
     u"salesecondaryid"_s, u"deal"_s, 3},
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
    QStringList rows;
    QSqlQuery q =
        db.exec(u"SELECT CashWaterid, Cash, remark FROM CashWater "
                u"WHERE OriginalOrder = ? AND WaterType = ? AND defeasance = '' ORDER BY CashWaterid"_s,
                {number, waterType});
    while (q.next())
        rows << u"CashWater %1: %2 %3"_s.arg(q.value(0).toString(), money(q.value(1)), q.value(2).toString());
    if (rows.isEmpty()) rows << u"no journal row"_s;
    return rows;
}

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

// Posted purchases and sales: exactly one live journal row of their kind under their number;
// and no such row under a number that no posted document of the kind has.
void checkDocumentJournal(Database& db, const DocumentKind& kind, QList<CheckFinding>& findings)
{
    const QList<QVariantList> differing =
        allRows(db.exec(u"SELECT h.%1, COUNT(c.CashWaterid) FROM %2 h LEFT JOIN CashWater c "
                        u"ON c.OriginalOrder = h.%1 AND c.WaterType = ? AND c.defeasance = '' "
                        u"WHERE h.verify = '√' AND h.defeasance = '' GROUP BY h.%1 "
                        u"HAVING COUNT(c.CashWaterid) <> 1"_s.arg(kind.number, kind.header),
                        {kind.waterType}));
    for (const QVariantList& q : differing) {
        const QString number = q.at(0).toString();
        findings << CheckFinding{u"cash journal"_s,
                                 u"posted %1 %2 has %3 journal rows of its kind, not 1"_s.arg(
                                     kind.name, number, q.at(1).toString()),
                                 journalRows(db, number, kind.waterType)};
    }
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

// An account-book entry's journal rows add up to its amount, or to nothing once deleted.
void checkAccountBookJournal(Database& db, QList<CheckFinding>& findings)
{
    const QList<QVariantList> differing =
        allRows(db.exec(u"SELECT b.AccountBookOrder, b.AccountMoney, b.defeasance, COUNT(c.CashWaterid), "
                        u"COALESCE(SUM(c.Cash), 0) "
                        u"FROM AccountBook b LEFT JOIN CashWater c ON c.OriginalOrder = b.AccountBookOrder "
                        u"AND c.WaterType = 7 "
                        u"AND c.defeasance = '' GROUP BY b.AccountBookOrder, b.AccountMoney, b.defeasance "
                        u"HAVING COUNT(c.CashWaterid) = 0 OR ABS(COALESCE(SUM(c.Cash), 0) - "
                        u"CASE WHEN b.defeasance = '' THEN b.AccountMoney ELSE 0 END) >= 0.005"_s));
    for (const QVariantList& q : differing) {
        const QString number = q.at(0).toString();
        const bool deleted = !q.at(2).toString().isEmpty();
        findings << CheckFinding{
            u"cash journal"_s,
            u"account-book entry %1 (%2%3): its journal rows add up to %4"_s.arg(
                number, money(q.at(1)), deleted ? u", deleted"_s : QString(), money(q.at(4))),
            journalRows(db, number, 7)};
    }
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
    ReadSnapshot snapshot(db);
    QList<CheckFinding> findings = checkStockBalances(db);
    for (const DocumentKind& kind : kDocuments)
        if (!kind.total.isEmpty()) checkTotals(db, kind, findings);
    for (const DocumentKind& kind : kDocuments)
        if (kind.waterType >= 0) checkDocumentJournal(db, kind, findings);
    checkAccountBookJournal(db, findings);
    for (const DocumentKind& kind : kDocuments)
        checkNumbers(db, kind.name, kind.header, kind.key, kind.number, findings);
    checkNumbers(db, u"account-book"_s, u"AccountBook"_s, u"AccountBookID"_s, u"AccountBookOrder"_s,
                 findings);
    for (const DocumentKind& kind : kDocuments)
        checkOrphanLines(db, kind.name, kind.lines, kind.lineKey, kind.key, kind.header, kind.key, findings);
    checkOrphanLines(db, u"requisition"_s, u"requisition"_s, u"requisitionid"_s, u"entrustid"_s, u"entrust"_s,
                     u"entrustid"_s, findings);
    return findings;
}

void printFindings(const QList<CheckFinding>& findings, QTextStream& out)
{
    for (const CheckFinding& f : findings) {
        out << f.rule << ": " << f.subject << '\n';
        for (const QString& row : f.rows)
            out << "    " << row << '\n';
    }
}

} // namespace cl
