#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace cl {

enum class Backend { Sqlite, Postgres };

// Column kinds of the schema; the dialect turns them into each backend's DDL type.
enum class ColumnType {
    Varchar,  // VARCHAR(length)
    Text,     // unbounded text
    Integer,  // 32-bit
    BigInt,   // 64-bit
    Bit,      // 0/1 flag
    Money,    // four decimal places
    Numeric,  // NUMERIC(precision, scale)
    Float,    // approximate number
    DateTime, // "yyyy-MM-dd HH:mm:ss"
    Blob,     // pictures
    Identity, // integer key assigned by the database
};

struct ColumnDef {
    QString name;
    ColumnType type = ColumnType::Varchar;
    int length = 50; // Varchar length, or Numeric precision
    int scale = 0;   // Numeric scale
    bool notNull = false;
    bool primaryKey = false;
    QString defaultSql; // a literal from the program's own schema code, never from input
    QString description;
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;
};

// The one place where SQLite and PostgreSQL differ. Every statement that is not plain
// standard SQL asks this class for its text.
class SqlDialect {
public:
    explicit SqlDialect(Backend backend)
        : backend_(backend)
    {}

    Backend backend() const { return backend_; }
    QString driverName() const;
    QString backendName() const;

    // Statements run once after a connection opens.
    QStringList sessionSetup() const;
    // Statements that bring the planner's statistics up to date, run when the program ends.
    QStringList plannerStatisticsRefresh() const;

    // Starts a writing transaction. On SQLite it takes the write lock at once, so a
    // document save never deadlocks half-way with another workstation.
    QString beginTransaction() const;

    // Locks a table against other writers until the end of the current transaction.
    // Empty on SQLite, whose writing transaction already holds the database's write lock.
    QString lockTableExclusive(const QString& checkedTable) const;

    // Appended to a SELECT that reads rows the transaction is about to change: keeps other
    // writers off those rows until it ends (" FOR UPDATE"). Empty on SQLite, whose writing
    // transaction already holds the database's write lock.
    QString rowLockClause() const;

    // "expr LIKE ?" ignoring letter case.
    QString likeIgnoringCase(const QString& expression,
                             const QString& placeholder = QStringLiteral("?")) const;

    // "expression contains a text" ignoring letter case, bound to containsPattern(text). Unlike
    // likeIgnoringCase, "%", "_" and the backslash in the text are plain characters.
    QString containsIgnoringCase(const QString& expression,
                                 const QString& placeholder = QStringLiteral("?")) const;
    // The bound value of containsIgnoringCase(): the text with its LIKE wildcards escaped.
    static QString containsPattern(const QString& text);

    // "SELECT * FROM relation WHERE tests", for a list read in its order a screenful at a time.
    // `fewRowsPass`: the tests are expected to let few rows through (a searched text of some
    // length). SQLite then walks the list order reading each row at random to test it; reading
    // the keys of the passing rows in one sequential pass first, then only their rows, is
    // several times faster. `checkedKey` must identify a row of the relation.
    QString rowsWhere(const QString& checkedRelation, const QString& checkedKey, const QString& tests,
                      bool fewRowsPass) const;

    // An index that serves containsIgnoringCase() on a text column: trigrams on PostgreSQL
    // (empty on SQLite, which reads such searches as rowsWhere() says instead).
    QString trigramIndex(const QString& indexName, const QString& checkedTable,
                         const QString& checkedColumn) const;
    // One row and column, true when trigram indexes can be made here: the extension is installed,
    // or is available and the login may install it (a trusted extension needs CREATE on the
    // database). Empty on SQLite.
    QString trigramSupportQuery() const;
    // Installs what trigramIndex() needs; run only after trigramSupportQuery() said true.
    QString trigramSupportSetup() const;

    // `expression` compared and ordered byte by byte, whatever collation the server was created
    // with (a zh_CN or en_US collation orders "-" and "." by other rules). An index that serves
    // such comparisons must be declared on the same expression.
    QString binaryCollated(const QString& expression) const;

    // "expression starts with a text" as a byte-wise range, bound to the two values of
    // prefixBounds(): unlike LIKE it treats "_" and "%" as plain characters, and an index
    // declared on binaryCollated(expression) serves it on both backends, prepared or not.
    QString startsWith(const QString& expression, const QString& fromPlaceholder = QStringLiteral("?"),
                       const QString& toPlaceholder = QStringLiteral("?")) const;
    // The bounds for startsWith(): the prefix itself and the least text above every text that
    // begins with it. The prefix must not be empty.
    static QVariantList prefixBounds(const QString& prefix);

    // Appending many rows of text values: each statement of textRowsInsert() takes at most
    // textRowsPerInsert() rows, bound to textRowsValues(those rows), whatever their number. The
    // rows travel as one value per column (PostgreSQL: arrays) or one in all (SQLite: JSON), which
    // both parse far faster than thousands of bound values. Every row has one text per column.
    int textRowsPerInsert() const;
    QString textRowsInsert(const QString& checkedTable, const QStringList& checkedColumns) const;
    QVariantList textRowsValues(const QList<QStringList>& rows, qsizetype columnCount) const;

    // Whether a failure's driver code says a unique index refused the row (a unique or primary
    // key violation), as opposed to any other refusal.
    bool isUniqueViolation(const QString& nativeCode) const;

    // Joins the values of expression within a group with a fixed separator.
    QString stringAggregate(const QString& expression, QChar separator) const;

    // The database server's local time, to the second.
    QString currentTimestamp() const;
    // A query that returns the server's local time with milliseconds as its only column.
    QString serverClockQuery() const;

    QString columnType(const ColumnDef& column) const;
    QString createTable(const TableDef& table) const;
    QString addColumn(const QString& table, const ColumnDef& column) const;
    // Gives `columns` of a table the types (and defaults) that `table` declares for them.
    // `table` must list every column the table has: SQLite, which cannot change a column's
    // type, rebuilds the table from it and copies the rows over. No view may read the table.
    QStringList alterColumnTypes(const TableDef& table, const QStringList& columns) const;

    // After rows were inserted with explicit values into an Identity column, moves the
    // database's counter past them. Empty on SQLite, whose counter follows by itself.
    QString resetIdentity(const QString& table, const QString& column) const;

    // Lists the tables and views of the current schema (one column: the name).
    QString listRelationsQuery() const;
    // Lists the columns of one relation in order (one column: the name; one bound value: the relation).
    QString listColumnsQuery() const;
    // Lists the indexes of the current schema (one column: the name).
    QString listIndexesQuery() const;

    // Double-quoted identifier; the caller passes a name already checked against the schema.
    static QString quoted(const QString& identifier);

private:
    Backend backend_;
};

} // namespace cl
