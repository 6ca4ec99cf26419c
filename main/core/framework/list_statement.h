#pragma once

#include "common/database.h"
#include "common/money.h"

#include <QStringList>
#include <QVariantList>

namespace cl {

// A list's SELECT with its bound values. Built only by trusted code (ListQuery, services), never
// from typed text; the paging and footer statements wrap it without changing what it selects.
struct ListStatement {
    QString sql;
    QVariantList values;

    bool isEmpty() const { return sql.isEmpty(); }
    // One chunk of rows: the statement with LIMIT/OFFSET (QPSQL would otherwise read the whole
    // result). The two numbers are the program's own integers, written into the text so that
    // PostgreSQL plans for the real row count; the statement's values stay bound.
    QString pageSql(int offset, int limit) const;
};

// The footer figures of a whole list, computed by the database over every row.
struct ListTotals {
    qint64 count = 0;
    QList<Money> sums; // in the order of the columns asked for
};

// Counts the statement's rows and sums `sumColumns` (names of the statement's own columns, which
// the caller has checked) exactly in 1/10000 units.
ListTotals readListTotals(Database& db, const ListStatement& statement, const QStringList& sumColumns);

} // namespace cl
