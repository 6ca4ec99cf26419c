/*
 * Runs single-row and single-column reads, updates, sums and deletes against any table whose name
 * comes in at run time. Each method first passes the table name through the catalogue's relation()
 * and each column name through column() for that relation. Only the names those calls return are
 * quoted into the SQL text, while every value travels as a bound parameter. Results come back as
 * existence flags, canonical text, Money sums or affected-row counts from the Database wrapper.
 */
#include "main/core/services/record_access.h"

#include "common/sql_value_text.h"

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Columns are quoted: view columns may carry Chinese names.
QString q(const QString& name)
{
    // Every table and column name spliced into the SQL in this file goes through here, after the
    // catalogue has already accepted it.
    return SqlDialect::quoted(name);
}

} // namespace

bool RecordAccess::exists(const QString& table, const QString& column, const QVariant& value)
{
    const QString t = catalog_.relation(table);
    const QString c = catalog_.column(t, column);
    // LIMIT 1 stops at the first match; the scalar is invalid when no row comes back, which makes
    // the result false.
    return db_.scalar(u"SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1"_s.arg(q(t), q(c)), {value}).isValid();
}

bool RecordAccess::liveRowExists(const QString& table, const QString& column, const QVariant& value)
{
    const QString t = catalog_.relation(table);
    const QString c = catalog_.column(t, column);
    // The voided flag column is also resolved through the catalogue, so a table without it fails
    // on the name rather than in SQL.
    const QString voided = catalog_.column(t, u"defeasance");
    return db_
        .scalar(u"SELECT 1 FROM %1 WHERE %2 = ? AND %3 = '' LIMIT 1"_s.arg(q(t), q(c), q(voided)), {value})
        .isValid();
}

QString RecordAccess::read(const QString& table, const QString& keyColumn, const QVariant& key,
                           const QString& column)
{
    const QString t = catalog_.relation(table);
    const QString k = catalog_.column(t, keyColumn);
    const QString c = catalog_.column(t, column);
    QSqlQuery query = db_.exec(u"SELECT %1 FROM %2 WHERE %3 = ? LIMIT 1"_s.arg(q(c), q(t), q(k)), {key});
    // Without a row the answer is the text "0", not "", so callers cannot tell a missing row from
    // a stored zero.
    if (!query.next()) return u"0"_s;
    return canonicalValueText(query, 0);
}

bool RecordAccess::set(const QString& table, const QString& keyColumn, const QVariant& key,
                       const QString& column, const QVariant& value)
{
    const QString t = catalog_.relation(table);
    const QString k = catalog_.column(t, keyColumn);
    const QString c = catalog_.column(t, column);
    // The affected-row count decides the result: 0 rows gives false, while several matching rows
    // are all updated and give true.
    return db_.execute(u"UPDATE %1 SET %2 = ? WHERE %3 = ?"_s.arg(q(t), q(c), q(k)), {value, key}) > 0;
}

Money RecordAccess::sum(const QString& table, const QString& keyColumn, const QVariant& key,
                        const QString& column)
{
    const QString t = catalog_.relation(table);
    const QString k = catalog_.column(t, keyColumn);
    const QString c = catalog_.column(t, column);
    // SUM over no rows or only nulls yields SQL NULL; fromSqlValue turns that into zero Money.
    return Money::fromSqlValue(
        db_.scalar(u"SELECT SUM(%1) FROM %2 WHERE %3 = ?"_s.arg(q(c), q(t), q(k)), {key}));
}

int RecordAccess::remove(const QString& table, const QString& column, const QVariant& value)
{
    const QString t = catalog_.relation(table);
    const QString c = catalog_.column(t, column);
    // Returns the database's affected-row count unchanged; 0 when nothing matched.
    return db_.execute(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(q(t), q(c)), {value});
}

} // namespace cl
