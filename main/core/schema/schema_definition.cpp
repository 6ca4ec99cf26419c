#include "main/core/schema/schema_definition.h"

using namespace Qt::StringLiterals;

namespace cl {

TableDef SchemaTable::at(int version) const
{
    TableDef def{name, {}};
    for (const SchemaColumn& column : columns) {
        if (column.sinceVersion <= version) def.columns << column.def;
    }
    return def;
}

const SchemaColumn* SchemaTable::column(QStringView columnName) const
{
    for (const SchemaColumn& c : columns) {
        if (c.def.name.compare(columnName, Qt::CaseInsensitive) == 0) return &c;
    }
    return nullptr;
}

QString SchemaIndex::name() const
{
    return (unique ? u"ux_"_s : u"ix_"_s) + table.toLower() + u'_' + columns.join(u'_').toLower();
}

TableBuilder& TableBuilder::add(ColumnDef def)
{
    table_.columns << SchemaColumn{std::move(def), table_.sinceVersion};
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

TableBuilder& TableBuilder::since(int version, const QString& description)
{
    table_.columns.last().sinceVersion = version;
    if (!description.isEmpty()) table_.columns.last().def.description = description;
    return *this;
}

TableBuilder SchemaDefinition::table(const QString& name, int sinceVersion)
{
    tables_.push_back(SchemaTable{name, {}, sinceVersion});
    return TableBuilder(tables_.back());
}

void SchemaDefinition::index(const QString& table, const QStringList& columns, bool unique)
{
    indexes_.append(SchemaIndex{table, columns, unique});
}

void SchemaDefinition::view(const QString& name, std::function<QString(const SqlDialect&)> select)
{
    views_.append(SchemaView{name, std::move(select)});
}

void SchemaDefinition::view(const QString& name, const QString& select)
{
    view(name, [select](const SqlDialect&) { return select; });
}

const SchemaTable* SchemaDefinition::findTable(QStringView name) const
{
    for (const SchemaTable& t : tables_) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    }
    return nullptr;
}

} // namespace cl
