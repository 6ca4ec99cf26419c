#pragma once

#include "common/sql_dialect.h"

#include <deque>
#include <functional>

namespace cl {

// A column as the schema declares it: its DDL, and the schema version that adds it
// (0: the base table of a new database; N: added by upgrade step N).
struct SchemaColumn {
    ColumnDef def;
    int sinceVersion = 0;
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
    QString table;
    QStringList columns;
    bool unique = false;
    QString name() const;
};

// A view: its SELECT, built for the dialect (string aggregation and the like differ).
struct SchemaView {
    QString name;
    std::function<QString(const SqlDialect&)> select;
};

// Declares one table column by column: .varchar("carcode").money("deal", "0").since(27, "当前里程").
class TableBuilder {
public:
    explicit TableBuilder(SchemaTable& table)
        : table_(table)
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

    // Modifiers of the column declared last.
    TableBuilder& notNull();
    TableBuilder& describe(const QString& description);
    TableBuilder& since(int version, const QString& description = {});

private:
    TableBuilder& add(ColumnDef def);
    SchemaTable& table_;
};

// The whole schema of the system: tables, indexes and views, in creation order.
class SchemaDefinition {
public:
    TableBuilder table(const QString& name, int sinceVersion = 0);
    void index(const QString& table, const QStringList& columns, bool unique = false);
    void view(const QString& name, std::function<QString(const SqlDialect&)> select);
    void view(const QString& name, const QString& select);

    const std::deque<SchemaTable>& tables() const { return tables_; }
    const QList<SchemaIndex>& indexes() const { return indexes_; }
    const QList<SchemaView>& views() const { return views_; }
    const SchemaTable* findTable(QStringView name) const;

private:
    std::deque<SchemaTable> tables_; // a deque: builders keep pointing at their table
    QList<SchemaIndex> indexes_;
    QList<SchemaView> views_;
};

} // namespace cl
