#pragma once

#include "common/sql_dialect.h"

#include <deque>
#include <functional>

namespace cl {

// A column as the schema declares it: its DDL, the schema version that adds it (0: the base
// table of a new database; N: added by upgrade step N) and the steps that change its type.
struct SchemaColumn {
    struct Retype {
        int version;
        ColumnType type;
        int length;
        int scale;
    };

    ColumnDef def; // as the column is first created
    int sinceVersion = 0;
    QList<Retype> retypes; // in step order

    // The column as it stands at `version`.
    ColumnDef at(int version) const;
    bool retypedAt(int version) const;
};

struct SchemaTable {
    QString name;
    QList<SchemaColumn> columns;
    int sinceVersion = 0; // the step that creates the whole table; 0: base schema

    // The table as it stands at `version`: only the columns that exist by then.
    TableDef at(int version) const;
    const SchemaColumn* column(QStringView name) const;
};

struct SchemaIndex {
    enum class Order {
        Collation, // the database's text order: equality look-ups, joins and sorting
        Binary,    // SqlDialect::binaryCollated: byte-wise ranges and prefixes
        // The collation-ordered twin of a binary index, needed only where the two orders differ.
        CollationBesideBinary,
        // Trigrams of a text column: serves "contains" searches (SqlDialect::trigramIndex).
        Trigram,
    };

    QString table;
    QStringList columns;
    bool unique = false;
    Order order = Order::Collation;
    // A partial index: only the rows meeting this condition (the program's own SQL, never
    // input) are indexed, and `filterName` is appended to the index's name.
    QString filter;
    QString filterName;

    QString name() const;
    // The CREATE INDEX statement; empty where the backend needs no such index.
    QString statement(const SqlDialect& dialect) const;
};

// A view: its SELECT, built for the dialect (string aggregation and the like differ).
struct SchemaView {
    QString name;
    std::function<QString(const SqlDialect&)> select;
};

// Declares one table column by column: .varchar("carcode").money("deal", "0").since(27, "当前里程").
class TableBuilder {
public:
    // `steps` are the upgrade steps there are: a column can only come with one of them.
    TableBuilder(SchemaTable& table, const QList<int>& steps)
        : table_(table)
        , steps_(steps)
    {}

    TableBuilder& key(const QString& name, int length = 50); // VARCHAR primary key
    TableBuilder& identity(const QString& name);             // integer key assigned by the database
    TableBuilder& varchar(const QString& name, int length = 50, const QString& defaultSql = {});
    TableBuilder& text(const QString& name); // unbounded text
    TableBuilder& integer(const QString& name, const QString& defaultSql = {});
    TableBuilder& bigint(const QString& name, const QString& defaultSql = {});
    TableBuilder& bit(const QString& name, const QString& defaultSql = QStringLiteral("0"));
    TableBuilder& money(const QString& name, const QString& defaultSql = {});
    TableBuilder& numeric(const QString& name, int precision = 15, int scale = 2,
                          const QString& defaultSql = {});
    TableBuilder& floating(const QString& name, const QString& defaultSql = {});
    TableBuilder& datetime(const QString& name);
    TableBuilder& blob(const QString& name);

    // Modifiers of the column declared last. since() and retype() name an upgrade step, and a
    // step that does not exist is refused (std::logic_error): no database would get the change.
    TableBuilder& notNull();
    TableBuilder& describe(const QString& description);
    TableBuilder& since(int version, const QString& description = {});
    // From upgrade step `version` on the column has this type (length: Varchar length or
    // Numeric precision).
    TableBuilder& retype(int version, ColumnType type, int length = 0, int scale = 0);

private:
    TableBuilder& add(ColumnDef def);
    void requireStep(int version, const char* what) const;
    SchemaTable& table_;
    const QList<int>& steps_;
};

// The whole schema of the system: tables, indexes and views, in creation order.
class SchemaDefinition {
public:
    // `steps`: the numbers of the upgrade steps, which are the only versions a table, a column
    // or a type change can come with (besides 0, the base schema).
    explicit SchemaDefinition(QList<int> steps)
        : steps_(std::move(steps))
    {}

    TableBuilder table(const QString& name, int sinceVersion = 0);
    void index(const QString& table, const QStringList& columns, bool unique = false);
    // An index on the column's bytes (SqlDialect::binaryCollated), for the byte-wise range and
    // prefix queries on document numbers and type codes; a collation-ordered one beside it
    // keeps equality look-ups and joins on the column fast where the two orders differ.
    void binaryIndex(const QString& table, const QString& column, bool unique = false);
    // A unique index over the live rows only (defeasance not '√'): voided rows may repeat a
    // value that a live row holds.
    // Serves searches for a text anywhere in the column, where the backend has such an index.
    void trigramIndex(const QString& table, const QString& column);
    void uniqueAmongLive(const QString& table, const QString& column);
    void view(const QString& name, std::function<QString(const SqlDialect&)> select);
    void view(const QString& name, const QString& select);

    const std::deque<SchemaTable>& tables() const { return tables_; }
    const QList<SchemaIndex>& indexes() const { return indexes_; }
    const QList<SchemaView>& views() const { return views_; }
    const SchemaTable* findTable(QStringView name) const;

private:
    QList<int> steps_;
    std::deque<SchemaTable> tables_; // a deque: builders keep pointing at their table
    QList<SchemaIndex> indexes_;
    QList<SchemaView> views_;
};

} // namespace cl
