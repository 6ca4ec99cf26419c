/*
 * Produces the SQL text and bound values that differ between SQLite and PostgreSQL, chosen by the
 * one backend the dialect holds. Most methods return text for others to run; an empty string or
 * list means that backend needs no statement. Names passed through quoted() are wrapped in double
 * quotes, while the table-definition methods insert names as given. textRowsInsert and
 * textRowsValues work as a pair and need the same column count.
 */
#include "common/sql_dialect.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <stdexcept>
#include <string>

using namespace Qt::StringLiterals;

namespace cl {

QString SqlDialect::driverName() const
{
    // Any backend other than SQLite gets the PostgreSQL driver.
    return backend_ == Backend::Sqlite ? u"QSQLITE"_s : u"QPSQL"_s;
}

QString SqlDialect::backendName() const
{
    return backend_ == Backend::Sqlite ? u"sqlite"_s : u"postgresql"_s;
}

QStringList SqlDialect::sessionSetup() const
{
    // One statement per entry; on SQLite they select write-ahead logging, NORMAL syncing and no
    // foreign-key enforcement.
    if (backend_ == Backend::Sqlite)
        return {u"PRAGMA journal_mode=WAL"_s, u"PRAGMA synchronous=NORMAL"_s, u"PRAGMA foreign_keys=OFF"_s};
    // A workstation that waits for a lock gives up after one document save's worth of time, and a
    // workstation that hangs inside a transaction cannot hold its locks for ever.
    return {u"SET client_encoding TO 'UTF8'"_s, u"SET datestyle TO 'ISO, YMD'"_s,
            u"SET client_min_messages TO warning"_s, u"SET lock_timeout TO '20s'"_s,
            u"SET idle_in_transaction_session_timeout TO '120s'"_s};
}

QStringList SqlDialect::plannerStatisticsRefresh() const
{
    // SQLite keeps no statistics by itself; without them its planner reads a type range of the
    // goods picker in key order instead of through the index. Cheap when nothing changed.
    // PostgreSQL's autovacuum keeps them.
    if (backend_ == Backend::Sqlite) return {u"PRAGMA optimize"_s};
    return {};
}

QString SqlDialect::beginTransaction() const
{
    // IMMEDIATE makes SQLite take its write lock at BEGIN rather than at the first write.
    return backend_ == Backend::Sqlite ? u"BEGIN IMMEDIATE"_s : u"BEGIN"_s;
}

QString SqlDialect::lockTableExclusive(const QString& checkedTable) const
{
    // SQLite has no table locks.
    if (backend_ == Backend::Sqlite) return {};
    return u"LOCK TABLE "_s + quoted(checkedTable) + u" IN EXCLUSIVE MODE"_s;
}

QString SqlDialect::rowLockClause() const
{
    // The leading space lets the clause be appended straight after a query.
    return backend_ == Backend::Sqlite ? QString() : u" FOR UPDATE"_s;
}

QString SqlDialect::likeIgnoringCase(const QString& expression, const QString& placeholder) const
{
    // SQLite's LIKE already ignores the case of ASCII letters; Chinese text has no case.
    return expression + (backend_ == Backend::Sqlite ? u" LIKE "_s : u" ILIKE "_s) + placeholder;
}

QString SqlDialect::containsIgnoringCase(const QString& expression, const QString& placeholder) const
{
    // SQLite knows no escape character unless told; PostgreSQL's default is the same backslash.
    return likeIgnoringCase(expression, placeholder) + u" ESCAPE '\\'"_s;
}

QString SqlDialect::containsPattern(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (const QChar c : text) {
        // Each wildcard and the backslash itself get a backslash in front, matching the ESCAPE
        // clause: a_b% becomes %a\_b\%%.
        if (c == u'%' || c == u'_' || c == u'\\') escaped += u'\\';
        escaped += c;
    }
    return u'%' + escaped + u'%';
}

QString SqlDialect::rowsWhere(const QString& checkedRelation, const QString& checkedKey, const QString& tests,
                              bool fewRowsPass) const
{
    const QString relation = quoted(checkedRelation);
    QString sql = u"SELECT * FROM "_s + relation;
    if (tests.isEmpty()) return sql;
    // On SQLite, when few rows pass, the tests select keys in a subquery and the outer query
    // fetches whole rows by key; otherwise the tests filter directly.
    if (backend_ != Backend::Sqlite || !fewRowsPass) return sql + u" WHERE "_s + tests;
    const QString key = quoted(checkedKey);
    return sql + u" WHERE "_s + key + u" IN (SELECT "_s + key + u" FROM "_s + relation + u" WHERE "_s +
           tests + u")"_s;
}

QString SqlDialect::trigramIndex(const QString& indexName, const QString& checkedTable,
                                 const QString& checkedColumn) const
{
    if (backend_ == Backend::Sqlite) return {};
    // A GIN index with pg_trgm operators on the column.
    return u"CREATE INDEX %1 ON %2 USING gin (%3 gin_trgm_ops)"_s.arg(indexName, checkedTable, checkedColumn);
}

QString SqlDialect::trigramSupportQuery() const
{
    if (backend_ == Backend::Sqlite) return {};
    // True when pg_trgm is installed, or is available and the current role may create objects in
    // this database, so that trigramSupportSetup could install it.
    return u"SELECT EXISTS (SELECT 1 FROM pg_extension WHERE extname = 'pg_trgm') OR "
           u"(EXISTS (SELECT 1 FROM pg_available_extensions WHERE name = 'pg_trgm') AND "
           u"has_database_privilege(current_database(), 'CREATE'))"_s;
}

QString SqlDialect::trigramSupportSetup() const
{
    return u"CREATE EXTENSION IF NOT EXISTS pg_trgm"_s;
}

// The C collation makes PostgreSQL compare by byte like SQLite's default, so prefixBounds ranges
// select the same rows on both.
QString SqlDialect::binaryCollated(const QString& expression) const
{
    // SQLite compares texts with its BINARY collation unless told otherwise.
    return backend_ == Backend::Sqlite ? expression : expression + u" COLLATE \"C\""_s;
}

QString SqlDialect::startsWith(const QString& expression, const QString& fromPlaceholder,
                               const QString& toPlaceholder) const
{
    const QString compared = binaryCollated(expression);
    // A half-open range: bounds from prefix "ab" are "ab" and "ac", so "ab" and "abz" match but
    // "ac" does not.
    return u"("_s + compared + u" >= "_s + fromPlaceholder + u" AND "_s + compared + u" < "_s +
           toPlaceholder + u")"_s;
}

int SqlDialect::textRowsPerInsert() const
{
    return 5000;
}

QString SqlDialect::textRowsInsert(const QString& checkedTable, const QStringList& checkedColumns) const
{
    QStringList quotedColumns;
    QStringList sources;
    // PostgreSQL binds one text array per column and unnest turns them into rows; SQLite binds one
    // JSON array of rows and json_extract picks cell c of each.
    for (qsizetype c = 0; c < checkedColumns.size(); ++c) {
        quotedColumns << quoted(checkedColumns[c]);
        sources << (backend_ == Backend::Postgres ? u"CAST(? AS TEXT[])"_s
                                                  : u"json_extract(value, '$[%1]')"_s.arg(c));
    }
    const QString statement =
        u"INSERT INTO "_s + quoted(checkedTable) + u" ("_s + quotedColumns.join(u", "_s) + u") "_s;
    if (backend_ == Backend::Postgres)
        return statement + u"SELECT * FROM unnest("_s + sources.join(u", "_s) + u")"_s;
    // Columns a, b on SQLite give INSERT INTO "t" ("a", "b") SELECT json_extract(value, '$[0]'),
    // json_extract(value, '$[1]') FROM json_each(?).
    return statement + u"SELECT "_s + sources.join(u", "_s) + u" FROM json_each(?)"_s;
}

QVariantList SqlDialect::textRowsValues(const QList<QStringList>& rows, qsizetype columnCount) const
{
    if (backend_ == Backend::Sqlite) {
        QJsonArray table;
        for (const QStringList& row : rows) {
            QJsonArray cells;
            for (qsizetype c = 0; c < columnCount; ++c)
                cells.append(row.value(c));
            table.append(cells);
        }
        // A single bound value: the whole table as compact JSON, such as [["1","x"],["2",""]].
        return {QString::fromUtf8(QJsonDocument(table).toJson(QJsonDocument::Compact))};
    }
    // Array literals: every element double-quoted, its quotes and backslashes escaped.
    QVariantList values;
    // One literal per column: rows (a, x"y) and (b, z) give {"a","b"} and {"x\"y","z"}. Quoting
    // every element keeps commas, braces and the word NULL as plain text.
    for (qsizetype c = 0; c < columnCount; ++c) {
        QString literal = u"{"_s;
        for (qsizetype r = 0; r < rows.size(); ++r) {
            if (r > 0) literal += u',';
            literal += u'"';
            for (const QChar ch : rows[r].value(c)) {
                if (ch == u'"' || ch == u'\\') literal += u'\\';
                literal += ch;
            }
            literal += u'"';
        }
        values << literal + u'}';
    }
    return values;
}

QVariantList SqlDialect::prefixBounds(const QString& prefix)
{
    // Both backends compare these texts as UTF-8 bytes, that is by code point: raising the last
    // code point gives the least text above the range. A last code point at the top of Unicode
    // cannot be raised; without it the range is the same.
    std::u32string upper = prefix.toStdU32String();
    // A prefix of a followed by U+10FFFF shrinks to a and is raised to b; no text lies between
    // them.
    while (!upper.empty() && upper.back() >= 0x10FFFF)
        upper.pop_back();
    // An empty prefix, or one made only of U+10FFFF, has no upper bound.
    if (upper.empty()) throw std::invalid_argument("a prefix match needs a prefix below the top of Unicode");
    char32_t& last = upper.back();
    ++last;
    // Raising U+D7FF would give a surrogate; U+E000 is the next code point a text can hold.
    if (last >= 0xD800 && last <= 0xDFFF) last = 0xE000; // surrogates are no characters
    return {prefix, QString::fromStdU32String(upper)};
}

bool SqlDialect::isUniqueViolation(const QString& nativeCode) const
{
    // SQLite's extended result codes SQLITE_CONSTRAINT_UNIQUE and SQLITE_CONSTRAINT_PRIMARYKEY;
    // PostgreSQL's SQLSTATE unique_violation.
    if (backend_ == Backend::Sqlite) return nativeCode == u"2067"_s || nativeCode == u"1555"_s;
    return nativeCode == u"23505"_s;
}

QString SqlDialect::stringAggregate(const QString& expression, QChar separator) const
{
    // The separator becomes an SQL literal with a quote doubled: a comma gives ',' and a single
    // quote gives ''''.
    const QString sep = separator == u'\'' ? u"''''"_s : u"'"_s + separator + u"'"_s;
    if (backend_ == Backend::Sqlite) return u"group_concat("_s + expression + u", "_s + sep + u")"_s;
    // The cast lets string_agg take numbers and other non-text expressions.
    return u"string_agg(CAST("_s + expression + u" AS TEXT), "_s + sep + u")"_s;
}

QString SqlDialect::currentTimestamp() const
{
    // Both give local time to whole seconds.
    return backend_ == Backend::Sqlite ? u"datetime('now','localtime')"_s : u"LOCALTIMESTAMP(0)"_s;
}

QString SqlDialect::serverClockQuery() const
{
    // Milliseconds on both backends; clock_timestamp reads the time at the call, not at
    // transaction start.
    if (backend_ == Backend::Sqlite) return u"SELECT strftime('%Y-%m-%d %H:%M:%f','now','localtime')"_s;
    return u"SELECT to_char(clock_timestamp(), 'YYYY-MM-DD HH24:MI:SS.MS')"_s;
}

QString SqlDialect::columnType(const ColumnDef& column) const
{
    const bool lite = backend_ == Backend::Sqlite;
    // A Varchar of length 40 gives VARCHAR(40); a Numeric of length 12 and scale 2 gives
    // NUMERIC(12,2).
    switch (column.type) {
    case ColumnType::Varchar:
        return u"VARCHAR(%1)"_s.arg(column.length);
    case ColumnType::Text:
        return u"TEXT"_s;
    case ColumnType::Integer:
        return u"INTEGER"_s;
    case ColumnType::BigInt:
        return u"BIGINT"_s;
    case ColumnType::Bit:
        return u"SMALLINT"_s;
    case ColumnType::Money:
        // Four places like Money; the 64-bit unit range needs at most 15 whole digits plus 4
        // decimals, 19 in all.
        return u"NUMERIC(19,4)"_s;
    case ColumnType::Numeric:
        return u"NUMERIC(%1,%2)"_s.arg(column.length).arg(column.scale);
    case ColumnType::Float:
        return lite ? u"REAL"_s : u"DOUBLE PRECISION"_s;
    case ColumnType::DateTime:
        // SQLite keeps the text "yyyy-MM-dd HH:mm:ss", which sorts and compares as time does.
        return lite ? u"TEXT"_s : u"TIMESTAMP(0)"_s;
    case ColumnType::Blob:
        return lite ? u"BLOB"_s : u"BYTEA"_s;
    case ColumnType::Identity:
        // AUTOINCREMENT keeps SQLite from reusing ids of deleted rows; BY DEFAULT lets PostgreSQL
        // inserts supply their own id.
        return lite ? u"INTEGER PRIMARY KEY AUTOINCREMENT"_s
                    : u"INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"_s;
    }
    return {};
}

static QString columnClause(const SqlDialect& dialect, const ColumnDef& column)
{
    QString sql = column.name + u' ' + dialect.columnType(column);
    // Identity types already say PRIMARY KEY, so the definition's key, not-null and default
    // settings are ignored.
    if (column.type == ColumnType::Identity) return sql;
    if (column.primaryKey)
        sql += u" NOT NULL PRIMARY KEY"_s;
    else if (column.notNull)
        sql += u" NOT NULL"_s;
    // defaultSql is raw SQL inserted as given.
    if (!column.defaultSql.isEmpty()) sql += u" DEFAULT "_s + column.defaultSql;
    return sql;
}

QString SqlDialect::createTable(const TableDef& table) const
{
    QStringList clauses;
    for (const ColumnDef& column : table.columns)
        clauses << columnClause(*this, column);
    // Columns id Identity and name Varchar(20) give CREATE TABLE t (\n  id INTEGER PRIMARY KEY
    // AUTOINCREMENT,\n  name VARCHAR(20)\n) on SQLite.
    return u"CREATE TABLE "_s + table.name + u" (\n  "_s + clauses.join(u",\n  "_s) + u"\n)"_s;
}

QString SqlDialect::addColumn(const QString& table, const ColumnDef& column) const
{
    return u"ALTER TABLE "_s + table + u" ADD COLUMN "_s + columnClause(*this, column);
}

QStringList SqlDialect::alterColumnTypes(const TableDef& table, const QStringList& columns) const
{
    if (backend_ == Backend::Postgres) {
        QStringList clauses;
        for (const ColumnDef& column : table.columns) {
            // Only the named columns change, matched ignoring case; one ALTER TABLE carries all
            // their clauses.
            if (!columns.contains(column.name, Qt::CaseInsensitive)) continue;
            clauses << u"ALTER COLUMN "_s + column.name + u" TYPE "_s + columnType(column);
            // A kept default would still carry a cast to the old type.
            if (!column.defaultSql.isEmpty())
                clauses << u"ALTER COLUMN "_s + column.name + u" SET DEFAULT "_s + column.defaultSql;
        }
        return {u"ALTER TABLE "_s + table.name + u' ' + clauses.join(u", "_s)};
    }
    // SQLite's own recipe: a new table of the wanted shape, the rows copied, the old one replaced.
    TableDef rebuilt = table;
    rebuilt.name = table.name + u"__retyped"_s;
    QStringList names;
    for (const ColumnDef& column : table.columns)
        names << column.name;
    const QString list = names.join(u", "_s);
    // To be run in this order: create, copy, drop the old table, rename the new one into its
    // place.
    return {createTable(rebuilt),
            u"INSERT INTO %1 (%2) SELECT %2 FROM %3"_s.arg(rebuilt.name, list, table.name),
            u"DROP TABLE "_s + table.name, u"ALTER TABLE %1 RENAME TO %2"_s.arg(rebuilt.name, table.name)};
}

QString SqlDialect::resetIdentity(const QString& table, const QString& column) const
{
    if (backend_ == Backend::Sqlite) return {};
    // Names are lower-cased as PostgreSQL stores unquoted names, since the column argument is
    // matched as written. false makes the next id exactly the set value: a maximum of 41 gives 42,
    // an empty table gives 1.
    return u"SELECT setval(pg_get_serial_sequence('%1', '%2'), COALESCE((SELECT MAX(%2) FROM %1), 0) + 1, false)"_s
        .arg(table.toLower(), column.toLower());
}

QString SqlDialect::listRelationsQuery() const
{
    if (backend_ == Backend::Sqlite)
        return u"SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name NOT LIKE 'sqlite_%'"_s;
    // Ordinary, view, materialized view, partitioned and foreign tables, in the current schema
    // only.
    return u"SELECT c.relname FROM pg_class c JOIN pg_namespace n ON c.relnamespace = n.oid "
           u"WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'v', 'm', 'p', 'f')"_s;
}

QString SqlDialect::listColumnsQuery() const
{
    // The bound value is the relation name as the schema spells it; both order by column position.
    if (backend_ == Backend::Sqlite) return u"SELECT name FROM pragma_table_info(?) ORDER BY cid"_s;
    // The system catalogue answers much faster than information_schema.
    return u"SELECT a.attname FROM pg_attribute a JOIN pg_class c ON a.attrelid = c.oid "
           u"JOIN pg_namespace n ON c.relnamespace = n.oid "
           u"WHERE n.nspname = current_schema() AND c.relname = ? AND a.attnum > 0 AND NOT a.attisdropped "
           u"ORDER BY a.attnum"_s;
}

QString SqlDialect::listIndexesQuery() const
{
    if (backend_ == Backend::Sqlite) return u"SELECT name FROM sqlite_master WHERE type = 'index'"_s;
    return u"SELECT c.relname FROM pg_class c JOIN pg_namespace n ON c.relnamespace = n.oid "
           u"WHERE n.nspname = current_schema() AND c.relkind IN ('i', 'I')"_s;
}

QString SqlDialect::quoted(const QString& identifier)
{
    QString escaped = identifier;
    // Embedded quotes are doubled: my"t becomes "my""t".
    escaped.replace(u'"', u"\"\""_s);
    return u'"' + escaped + u'"';
}

} // namespace cl
