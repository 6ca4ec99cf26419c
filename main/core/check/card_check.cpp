/*
 * Checks member-card data for consistency and appends a CheckFinding under the rule "cards" for
 * each difference. findRows serves the checks whose query already returns only the differing rows.
 * The journal checks instead read each query to the end, finish it, and only then call cashRows to
 * list the live CashWater rows behind each finding. The checks cover top-up arithmetic, account
 * balances against opening money and top-ups, journal row counts and sums for issues, top-ups and
 * closings, journal rows that name no card operation, closing rows per closed account, card
 * numbers that are open twice, and grade codes.
 */
#include "common/money.h"
#include "main/core/check/database_check.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

QString money(const QVariant& value)
{
    // Formats any SQL amount with two decimals, the way every finding shows money.
    return Money::fromSqlValue(value).toString(2);
}

// Findings of one statement whose rows each are a difference: the subject made from the row.
void findRows(Database& db, const QString& sql, const std::function<CheckFinding(const QSqlQuery&)>& finding,
              QList<CheckFinding>& findings)
{
    // The lambda runs while this query is still being read; none of the lambdas in this file query
    // the database.
    QSqlQuery q = db.exec(sql);
    while (q.next())
        findings << finding(q);
}

// The live cash rows of a kind under a number, as "CashWater <id>: <amount> <remark>".
QStringList cashRows(Database& db, const QString& number, int waterType)
{
    QStringList rows;
    // Only live rows (empty defeasance) are listed, and ordering by id keeps the list stable
    // between runs.
    QSqlQuery q = db.exec(u"SELECT CashWaterid, Cash, remark FROM CashWater WHERE OriginalOrder = ? "
                          u"AND WaterType = ? AND defeasance = '' ORDER BY CashWaterid"_s,
                          {number, waterType});
    while (q.next())
        rows << u"CashWater %1: %2 %3"_s.arg(q.value(0).toString(), money(q.value(1)), q.value(2).toString());
    // An empty result still yields one line, so a finding about a missing row says so.
    if (rows.isEmpty()) rows << u"no journal row"_s;
    return rows;
}

} // namespace

void checkMemberCards(Database& db, QList<CheckFinding>& findings)
{
    // A top-up's balance after is its balance before plus what was paid and given.
    findRows(
        db,
        u"SELECT cardsaveid, saveorder, originalmoney, savemoney, givemoney, balance FROM CardSave "
        u"WHERE defeasance = '' AND ABS(originalmoney + savemoney + givemoney - balance) >= 0.005 ORDER BY saveorder"_s,
        [](const QSqlQuery& q) {
            // The 0.005 tolerance treats amounts within half a cent as equal. Example: 100 before,
            // with 50 paid and 10 given, must leave 160; a stored 159.99 is 0.01 off and is
            // reported.
            return CheckFinding{u"cards"_s,
                                u"top-up %1: %2 + %3 + %4 is not its balance after %5"_s.arg(
                                    q.value(1).toString(), money(q.value(2)), money(q.value(3)),
                                    money(q.value(4)), money(q.value(5))),
                                {u"CardSave "_s + q.value(0).toString()}};
        },
        findings);

    // An account that is not closed holds its opening balance and its top-ups.
    findRows(
        db,
        u"SELECT c.Account, c.CardNo, c.balance, c.OpenCardMoney, COALESCE(SUM(s.savemoney + s.givemoney), "
        u"0) "
        u"FROM ClubCard c LEFT JOIN CardSave s ON s.account = CAST(c.Account AS VARCHAR(50)) "
        u"AND s.defeasance = '' WHERE c.State <> 2 GROUP BY c.Account, c.CardNo, c.balance, c.OpenCardMoney "
        u"HAVING ABS(c.balance - c.OpenCardMoney - COALESCE(SUM(s.savemoney + s.givemoney), 0)) >= 0.005 "
        u"ORDER BY c.Account"_s,
        [](const QSqlQuery& q) {
            // The LEFT JOIN with COALESCE compares an account that has no live top-ups with its
            // opening balance alone. The account is cast to text so it can match CardSave.account.
            // Example: an opening balance of 20, top-ups of 50 and 10, and a balance of 80 agree.
            return CheckFinding{u"cards"_s,
                                u"account %1 (card %2) holds %3, its opening balance %4 and top-ups %5 say "
                                u"otherwise"_s.arg(q.value(0).toString(), q.value(1).toString(),
                                                   money(q.value(2)), money(q.value(3)), money(q.value(4))),
                                {u"ClubCard "_s + q.value(0).toString()}};
        },
        findings);

    // Every issue has one opening row and one deposit row of its deposit; every top-up one row of
    // what was paid; every closing one Repeal row and two rows handing back deposit and balance.
    struct Expected {
        // what names the operation in the text; sql returns the number, the journal row count, the
        // expected amount and the journalled sum; waterType is the CashWater kind whose rows are
        // listed.
        QString what, sql;
        int waterType;
    };
    // The kinds follow WaterType: 6 is CardOpening, 4 is Deposit and 0 is TopUp. The first query
    // selects the constants 1 and 0 as its amounts, so only its row count decides. A closing needs
    // exactly two Deposit rows whose sum equals the returned deposit plus the returned balance.
    const Expected expected[] = {
        {u"issue"_s,
         u"SELECT c.OpenCardOrder, COUNT(w.CashWaterid), 1, 0 FROM ClubCard c LEFT JOIN CashWater w "
         u"ON w.OriginalOrder = c.OpenCardOrder AND w.WaterType = 6 AND w.defeasance = '' "
         u"GROUP BY c.OpenCardOrder HAVING COUNT(w.CashWaterid) <> 1"_s,
         6},
        {u"issue"_s,
         u"SELECT c.OpenCardOrder, COUNT(w.CashWaterid), c.Foregift, COALESCE(SUM(w.Cash), 0) FROM ClubCard "
         u"c "
         u"LEFT JOIN CashWater w ON w.OriginalOrder = c.OpenCardOrder AND w.WaterType = 4 AND w.defeasance = "
         u"'' "
         u"GROUP BY c.OpenCardOrder, c.Foregift "
         u"HAVING COUNT(w.CashWaterid) <> 1 OR ABS(COALESCE(SUM(w.Cash), 0) - c.Foregift) >= 0.005"_s,
         4},
        {u"top-up"_s,
         u"SELECT s.saveorder, COUNT(w.CashWaterid), s.savemoney, COALESCE(SUM(w.Cash), 0) FROM CardSave s "
         u"LEFT JOIN CashWater w ON w.OriginalOrder = s.saveorder AND w.WaterType = 0 AND w.defeasance = '' "
         u"WHERE s.defeasance = '' GROUP BY s.saveorder, s.savemoney "
         u"HAVING COUNT(w.CashWaterid) <> 1 OR ABS(COALESCE(SUM(w.Cash), 0) - s.savemoney) >= 0.005"_s,
         0},
        {u"closing"_s,
         u"SELECT r.RepealOrder, COUNT(w.CashWaterid), r.ReturnForegift + r.ReturnBalance, "
         u"COALESCE(SUM(w.Cash), 0) "
         u"FROM Repeal r LEFT JOIN CashWater w ON w.OriginalOrder = r.RepealOrder AND w.WaterType = 4 "
         u"AND w.defeasance = '' GROUP BY r.RepealOrder, r.ReturnForegift, r.ReturnBalance "
         u"HAVING COUNT(w.CashWaterid) <> 2 "
         u"OR ABS(COALESCE(SUM(w.Cash), 0) - r.ReturnForegift - r.ReturnBalance) >= 0.005"_s,
         4},
    };
    for (const Expected& e : expected) {
        QSqlQuery q = db.exec(e.sql);
        QList<QStringList> differing;
        while (q.next())
            differing << QStringList{q.value(0).toString(), q.value(1).toString(), money(q.value(2)),
                                     money(q.value(3))};
        // The rows are copied and the query is finished before cashRows runs more statements on
        // the same connection.
        q.finish();
        for (const QStringList& d : differing)
            findings << CheckFinding{
                u"cards"_s,
                u"card %1 %2 has %3 journal rows of kind %4 adding up to %5 (%6 expected)"_s
                    .arg(e.what, d.at(0), d.at(1))
                    .arg(e.waterType)
                    .arg(d.at(3), d.at(2)),
                cashRows(db, d.at(0), e.waterType)};
    }
    // And no card row names what is no such operation.
    findRows(
        db,
        u"SELECT w.CashWaterid, w.WaterType, w.OriginalOrder, w.Cash FROM CashWater w WHERE w.defeasance = "
        u"'' "
        u"AND ((w.WaterType = 0 AND NOT EXISTS (SELECT 1 FROM CardSave s WHERE s.saveorder = w.OriginalOrder "
        u"AND s.defeasance = '')) "
        u"OR (w.WaterType IN (4, 6) AND NOT EXISTS (SELECT 1 FROM ClubCard c WHERE c.OpenCardOrder = "
        u"w.OriginalOrder) AND (w.WaterType = 6 OR NOT EXISTS (SELECT 1 FROM Repeal r "
        u"WHERE r.RepealOrder = w.OriginalOrder)))) ORDER BY w.CashWaterid"_s,
        [](const QSqlQuery& q) {
            // This is reached for a live row of kind 0 that has no live top-up under its number,
            // or a row of kind 4 or 6 whose number is no card issue. A kind 4 row is also accepted
            // under a closing number.
            return CheckFinding{u"cards"_s,
                                u"journal row of kind %1 names %2, which is no card operation"_s.arg(
                                    q.value(1).toString(), q.value(2).toString()),
                                {u"CashWater %1: %2"_s.arg(q.value(0).toString(), money(q.value(3)))}};
        },
        findings);
    findRows(
        db,
        u"SELECT c.Account, c.CardNo, COUNT(r.RepealId) FROM ClubCard c LEFT JOIN Repeal r "
        u"ON r.account = CAST(c.Account AS VARCHAR(50)) WHERE c.State = 2 GROUP BY c.Account, c.CardNo "
        u"HAVING COUNT(r.RepealId) <> 1 ORDER BY c.Account"_s,
        [](const QSqlQuery& q) {
            // Closed means State 2 here, as the text says. Every Repeal row under the account is
            // counted, since this query applies no live filter to Repeal.
            return CheckFinding{u"cards"_s,
                                u"closed account %1 (card %2) has %3 closing rows, not 1"_s.arg(
                                    q.value(0).toString(), q.value(1).toString(), q.value(2).toString()),
                                {u"ClubCard "_s + q.value(0).toString()}};
        },
        findings);

    // One card number opens one account at a time.
    findRows(
        db,
        u"SELECT CardNo, COUNT(*) FROM ClubCard WHERE State <> 2 GROUP BY CardNo HAVING COUNT(*) > 1 "
        u"ORDER BY CardNo"_s,
        [](const QSqlQuery& q) {
            // Only accounts outside State 2 are counted, so a card number reused after a closing
            // is not reported. The subject names the card, so no rows are listed.
            return CheckFinding{u"cards"_s,
                                u"card %1 opens %2 accounts that are not closed"_s.arg(q.value(0).toString(),
                                                                                       q.value(1).toString()),
                                {}};
        },
        findings);

    // Grade codes are written on the chip as two decimal digits, one grade per code and name.
    findRows(
        db,
        u"SELECT CardGradeId, GradeCode, GradeName FROM CardGrade WHERE defeasance = '' AND "
        u"(GradeCode < 0 OR GradeCode > 99 OR EXISTS (SELECT 1 FROM CardGrade o WHERE o.defeasance = '' "
        u"AND o.CardGradeId <> CardGrade.CardGradeId AND (o.GradeCode = CardGrade.GradeCode "
        u"OR o.GradeName = CardGrade.GradeName))) ORDER BY CardGradeId"_s,
        [](const QSqlQuery& q) {
            // Among live grades, a code outside 0 to 99, or a code or name shared with another
            // live grade, is reported. Each grade of a shared pair gets its own finding.
            return CheckFinding{u"cards"_s,
                                u"grade %1 (code %2) is out of range or shares its code or name"_s.arg(
                                    q.value(2).toString(), q.value(1).toString()),
                                {u"CardGrade "_s + q.value(0).toString()}};
        },
        findings);
}

} // namespace cl
