/*
 * Implements the declaration side of the schema. SchemaDefinition stores tables in a deque, along
 * with its indexes and views. table() returns a TableBuilder bound to the newly appended table:
 * its column methods append columns, and its modifiers change the column declared last. since(),
 * retype() and table() check each version against the list of upgrade steps and throw
 * std::logic_error at declaration time. SchemaColumn::at() and SchemaTable::at() replay the
 * declarations up to a version, and SchemaIndex derives its name and CREATE statement from its
 * fields and the dialect.
 */
#include "main/core/schema/schema_definition.h"

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cl {

// This relies on retypes being in ascending order, which retype() enforces, and it stops at the
// first later change. Only type, length and scale are replaced. For example, with a varchar 20
// column and retypes {31: varchar 50} and {40: text}, at(30) gives varchar 20 and at(35) gives
// varchar 50.
ColumnDef SchemaColumn::at(int version) const
{
    ColumnDef result = def;
    for (const Retype& change : retypes) {
        if (change.version > version) break;
        result.type = change.type;
        result.length = change.length;
        result.scale = change.scale;
    }
    return result;
}

// Only a change at exactly `version` counts, not one that is already in effect from an earlier
// step.
bool SchemaColumn::retypedAt(int version) const
{
    return std::any_of(retypes.begin(), retypes.end(),
                       [version](const Retype& r) { return r.version == version; });
}

// Columns keep their declared order. The table's own sinceVersion is not checked here.
TableDef SchemaTable::at(int version) const
{
    TableDef def{name, {}};
    for (const SchemaColumn& column : columns) {
        if (column.sinceVersion <= version) def.columns << column.at(version);
    }
    return def;
}

// The first column whose name matches case-insensitively is returned; nullptr if none matches.
const SchemaColumn* SchemaTable::column(QStringView columnName) const
{
    for (const SchemaColumn& c : columns) {
        if (c.def.name.compare(columnName, Qt::CaseInsensitive) == 0) return &c;
    }
    return nullptr;
}

// The unique flag decides the prefix first, so a unique binary index also gets "ux_". Table and
// column names are lowercased and filterName is appended unchanged. For example,
// binaryIndex("Goods", "Code") yields ib_goods_code, and its twin yields ix_goods_code;
// uniqueAmongLive("t", "c") yields ux_t_c_live.
QString SchemaIndex::name() const
{
    const QString kind = unique                    ? u"ux_"_s
                         : order == Order::Binary  ? u"ib_"_s
                         : order == Order::Trigram ? u"it_"_s
                                                   : u"ix_"_s;
    return kind + table.toLower() + u'_' + columns.join(u'_').toLower() + filterName;
}

// A trigram index uses only the first column. For the other orders, ordersDiffer becomes true if
// any column's binary-collated form differs from its plain name. A collation twin whose orders
// never differ gets an empty statement. The table name is used as declared, not lowercased.
QString SchemaIndex::statement(const SqlDialect& dialect) const
{
    if (order == Order::Trigram) return dialect.trigramIndex(name(), table, columns.first());
    QStringList keys;
    bool ordersDiffer = false;
    for (const QString& column : columns) {
        const QString binary = dialect.binaryCollated(column);
        ordersDiffer = ordersDiffer || binary != column;
        keys << (order == Order::Binary ? binary : column);
    }
    if (order == Order::CollationBesideBinary && !ordersDiffer) return {};
    const QString rows = filter.isEmpty() ? QString() : u" WHERE "_s + filter;
    return u"CREATE %1INDEX %2 ON %3 (%4)%5"_s.arg(unique ? u"UNIQUE "_s : QString(), name(), table,
                                                   keys.join(u", "_s), rows);
}

// A new column inherits the table's sinceVersion until since() changes it.
TableBuilder& TableBuilder::add(ColumnDef def)
{
    table_.columns << SchemaColumn{std::move(def), table_.sinceVersion, {}};
    return *this;
}

TableBuilder& TableBuilder::key(const QString& name, int length)
{
    return add(ColumnDef{name, ColumnType::Varchar, length, 0, true, true, {}, {}});
}

TableBuilder& TableBuilder::identity(const QString& name)
{
    return add(ColumnDef{name, ColumnType::Identity, 0, 0, true, true, {}, {}});
}

TableBuilder& TableBuilder::varchar(const QString& name, int length, const QString& defaultSql)
{
    return add(ColumnDef{name, ColumnType::Varchar, length, 0, false, false, defaultSql, {}});
}

TableBuilder& TableBuilder::text(const QString& name)
{
    return add(ColumnDef{name, ColumnType::Text, 0, 0, false, false, {}, {}});
}

TableBuilder& TableBuilder::integer(const QString& name, const QString& defaultSql)
{
    return add(ColumnDef{name, ColumnType::Integer, 0, 0, false, false, defaultSql, {}});
}

TableBuilder& TableBuilder::bigint(const QString& name, const QString& defaultSql)
{
    return add(ColumnDef{name, ColumnType::BigInt, 0, 0, false, false, defaultSql, {}});
}

TableBuilder& TableBuilder::bit(const QString& name, const QString& defaultSql)
{
    return add(ColumnDef{name, ColumnType::Bit, 0, 0, false, false, defaultSql, {}});
}

TableBuilder& TableBuilder::money(const QString& name, const QString& defaultSql)
{
    return add(ColumnDef{name, ColumnType::Money, 0, 0, false, false, defaultSql, {}});
}

TableBuilder& TableBuilder::numeric(const QString& name, int precision, int scale, const QString& defaultSql)
{
    return add(ColumnDef{name, ColumnType::Numeric, precision, scale, false, false, defaultSql, {}});
}

TableBuilder& TableBuilder::floating(const QString& name, const QString& defaultSql)
{
    return add(ColumnDef{name, ColumnType::Float, 0, 0, false, false, defaultSql, {}});
}

TableBuilder& TableBuilder::datetime(const QString& name)
{
    return add(ColumnDef{name, ColumnType::DateTime, 0, 0, false, false, {}, {}});
}

TableBuilder& TableBuilder::blob(const QString& name)
{
    return add(ColumnDef{name, ColumnType::Blob, 0, 0, false, false, {}, {}});
}

TableBuilder& TableBuilder::notNull()
{
    table_.columns.last().def.notNull = true;
    return *this;
}

TableBuilder& TableBuilder::describe(const QString& description)
{
    table_.columns.last().def.description = description;
    return *this;
}

// The error message names the table and the column declared last.
void TableBuilder::requireStep(int version, const char* what) const
{
    if (steps_.contains(version)) return;
    throw std::logic_error(u"%1.%2: no upgrade step %3 %4"_s.arg(table_.name, table_.columns.last().def.name)
                               .arg(version)
                               .arg(QLatin1String(what))
                               .toStdString());
}

// Version 0 skips the step check but still fails for a table created by a step. For example, a
// table declared at step 29 refuses both since(26) and since(0). An empty description keeps the
// one set earlier.
TableBuilder& TableBuilder::since(int version, const QString& description)
{
    SchemaColumn& column = table_.columns.last();
    if (version != 0) requireStep(version, "adds it"); // 0: a column of the base schema
    if (version < table_.sinceVersion)
        throw std::logic_error(
            u"%1.%2: added before its table exists"_s.arg(table_.name, column.def.name).toStdString());
    column.sinceVersion = version;
    if (!description.isEmpty()) column.def.description = description;
    return *this;
}

// The step must come after the column's own step or its last type change, and after the table's
// creation step. This keeps retypes ascending, which at() relies on. For example, a column
// declared with since(27) refuses retype(27) and accepts retype(31); a second retype(31) would
// then be refused.
TableBuilder& TableBuilder::retype(int version, ColumnType type, int length, int scale)
{
    SchemaColumn& column = table_.columns.last();
    requireStep(version, "changes its type");
    const int after = column.retypes.isEmpty() ? column.sinceVersion : column.retypes.last().version;
    if (version <= std::max(after, table_.sinceVersion))
        throw std::logic_error(
            u"%1.%2: a type change must follow the column's earlier steps"_s.arg(table_.name, column.def.name)
                .toStdString());
    column.retypes << SchemaColumn::Retype{version, type, length, scale};
    return *this;
}

// Appending to a deque leaves references to earlier elements valid, so builders handed out earlier
// keep pointing at their own tables.
TableBuilder SchemaDefinition::table(const QString& name, int sinceVersion)
{
    if (sinceVersion != 0 && !steps_.contains(sinceVersion))
        throw std::logic_error(
            u"%1: no upgrade step %2 creates it"_s.arg(name).arg(sinceVersion).toStdString());
    tables_.push_back(SchemaTable{name, {}, sinceVersion});
    return TableBuilder(tables_.back(), steps_);
}

void SchemaDefinition::index(const QString& table, const QStringList& columns, bool unique)
{
    indexes_.append(SchemaIndex{table, columns, unique, SchemaIndex::Order::Collation, {}, {}});
}

void SchemaDefinition::trigramIndex(const QString& table, const QString& column)
{
    indexes_.append(SchemaIndex{table, {column}, false, SchemaIndex::Order::Trigram, {}, {}});
}

// The binary index may be unique, but its collation twin never is.
void SchemaDefinition::binaryIndex(const QString& table, const QString& column, bool unique)
{
    indexes_.append(SchemaIndex{table, {column}, unique, SchemaIndex::Order::Binary, {}, {}});
    indexes_.append(SchemaIndex{table, {column}, false, SchemaIndex::Order::CollationBesideBinary, {}, {}});
}

// COALESCE makes a NULL defeasance count as a live row, so only rows marked '√' are left out of
// the uniqueness check.
void SchemaDefinition::uniqueAmongLive(const QString& table, const QString& column)
{
    indexes_.append(SchemaIndex{table,
                                {column},
                                true,
                                SchemaIndex::Order::Collation,
                                u"COALESCE(defeasance, '') <> '√'"_s,
                                u"_live"_s});
}

void SchemaDefinition::view(const QString& name, std::function<QString(const SqlDialect&)> select)
{
    views_.append(SchemaView{name, std::move(select)});
}

// The fixed SELECT is wrapped in a callable that returns the same text for every dialect.
void SchemaDefinition::view(const QString& name, const QString& select)
{
    view(name, [select](const SqlDialect&) { return select; });
}

// Matches table names case-insensitively, the same way SchemaTable::column matches columns.
const SchemaTable* SchemaDefinition::findTable(QStringView name) const
{
    for (const SchemaTable& t : tables_) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    }
    return nullptr;
}

} // namespace cl
