#pragma once

#include "common/database.h"
#include "common/money.h"
#include "main/core/services/column_condition.h"

#include <QStringList>
#include <QVariantList>

namespace cl {

// The order of a keyed list: its order column, then its unique id column as the tie-breaker,
// both in one direction. NULL order values sort as the largest on both backends.
struct ListKey {
    QString orderColumn; // names checked against the schema
    QString idColumn;
    bool descending = true;

    bool isEmpty() const { return idColumn.isEmpty(); }
};

// Where a keyset statement starts, relative to a row's key values (its order and id values).
enum class KeyBound {
    After,  // the rows that follow the row in list order
    From,   // the row itself (or where it would be) and those that follow
    Before, // the rows that precede it, nearest first
};

// A list's SELECT with its bound values. Built only by trusted code (ListQuery, services), never
// from typed text; the paging and footer statements wrap it without changing what it selects.
struct ListStatement {
    QString sql;
    QVariantList values;
    // Keyed lists also carry their SELECT without ORDER BY and their key: their chunks continue
    // after the last row read instead of skipping an OFFSET, so rows saved meanwhile by another
    // workstation neither repeat nor hide rows, and equal order values never split wrongly.
    QString unordered;
    ListKey key;

    bool isEmpty() const { return sql.isEmpty(); }
    bool isKeyed() const { return !key.isEmpty() && !unordered.isEmpty(); }
    // One chunk of rows: the statement with LIMIT/OFFSET (QPSQL would otherwise read the whole
    // result). The two numbers are the program's own integers, written into the text so that
    // PostgreSQL plans for the real row count; the statement's values stay bound.
    QString pageSql(int offset, int limit) const;
};

// A statement with its values, ready to run.
struct BoundSql {
    QString sql;
    QVariantList values;
};

// " ORDER BY ..." of a keyed list in its own order.
QString keyedOrderBy(const ListKey& key);
// The first `limit` rows of a keyed list in its order.
BoundSql keyedFirstRows(const ListStatement& statement, int limit);
// Up to `limit` rows on the `bound` side of the row whose key values are `orderValue` and
// `idValue` (the order value is ignored when the list orders by its id). Before-rows come
// nearest first, that is in reverse list order. Every value is bound.
BoundSql keyedRows(const ListStatement& statement, KeyBound bound, const QVariant& orderValue,
                   const QVariant& idValue, int limit);
// Counts the rows that precede the row with these key values in list order.
BoundSql keyedCountBefore(const ListStatement& statement, const QVariant& orderValue,
                          const QVariant& idValue);

// Money in and money out of an amount column, for a footer that tells a cashier what came in, what
// went out and what is left. A positive amount is money in and a negative one money out, except
// on the rows that pass `paidOut`, whose amounts are stored as paid (a purchase payment of 100 is
// money out, its return of -50 money in).
struct MoneyFlow {
    QString amountColumn;
    ColumnCondition paidOut;

    bool isEmpty() const { return amountColumn.isEmpty(); }
};

// The footer figures of a whole list, computed by the database over every row.
struct ListTotals {
    qint64 count = 0;
    QList<Money> sums; // in the order of the columns asked for
    Money moneyIn;     // with a money flow
    Money moneyOut;    // a positive figure
};

// Counts the statement's rows and sums `sumColumns` and the money flow (names of the statement's
// own columns, which the caller has checked) exactly in 1/10000 units.
ListTotals readListTotals(Database& db, const ListStatement& statement, const QStringList& sumColumns,
                          const MoneyFlow& flow = {});

} // namespace cl
