#pragma once

#include "common/database.h"

#include <QList>
#include <QStringList>
#include <QTextStream>

namespace cl {

// One difference the check found: what is wrong and the rows involved, one text per row.
struct CheckFinding {
    QString rule; // "stock", "posting", "totals", "cash journal", "numbers", "lines"
    QString subject;
    QStringList rows;
};

// Checks what must hold in every database of this system, in one read-only transaction that
// writes nothing and keeps no writer waiting, so it may run on a database in use:
// - the stock of every goods in every location equals its opening stock plus its posted
//   movements (receipts, sales, requisitions, transfers, stock-count corrections);
// - purchase and sale totals equal the sum of their lines;
// - every posted purchase and sale has exactly one live cash-journal row of its kind under its
//   number, every account-book entry's journal rows add up to its amount (to nothing once it
//   is deleted), and no purchase, sale or account-book journal row names a document that is
//   not there;
// - no batch has a negative cost or sale price, each batch's quantity sold is what its posted
//   sales and requisitions took, and where the shop forbids issuing beyond stock no goods holds
//   less than nothing at a location;
// - a posted document has all its lines posted, an unposted one none;
// - each posted purchase's and sale's journal row is in cash and of the amount paid; every
//   live journal row is of a known kind and way; an account-book entry's rows keep to one way;
// - member cards: a top-up's balance after is its balance before plus what was paid and given;
//   an account that is not closed holds its opening balance and its top-ups; each issue has one
//   opening and one deposit row, each top-up one row of what was paid, each closing one closing
//   row and two rows handing back deposit and balance; a card number opens one account that is
//   not closed; grade codes are 0 to 99 and unique, as are grade names;
// - no document number is used twice;
// - no document line is without its header.
// Throws DbError when the database cannot be read.
QList<CheckFinding> checkDatabase(Database& db);

// Prints the findings, each with its rows indented under it.
void printFindings(const QList<CheckFinding>& findings, QTextStream& out);

// The stock rule alone, inside the caller's transaction.
QList<CheckFinding> checkStockBalances(Database& db);
// The batches' own rules, inside the caller's transaction: no negative cost or sale price; the
// quantity sold of each batch is what its posted sales and requisitions took; and where the shop
// forbids issuing beyond stock, no goods holds less than nothing at a location.
void checkStockBatches(Database& db, QList<CheckFinding>& findings);
// The member card rules alone, inside the caller's transaction.
void checkMemberCards(Database& db, QList<CheckFinding>& findings);

} // namespace cl
