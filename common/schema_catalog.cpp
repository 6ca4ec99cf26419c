/*
 * Caches the live schema's relation names, keyed trimmed and case-folded, and each relation's
 * columns under the schema's spelling, both read on first use. column() and columns() resolve the
 * relation first, so an unknown relation throws before any column query is run. The refresh
 * methods drop cached entries so later lookups ask the database again.
 */
#include "common/schema_catalog.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

QString folded(QStringView name)
{
    return name.trimmed().toString().toCaseFolded();
}

} // namespace

void SchemaCatalog::loadRelations()
{
    if (loaded_) return;
    QSqlQuery query = db_.exec(db_.dialect().listRelationsQuery());
    while (query.next()) {
        const QString name = query.value(0).toString();
        // Two schema names that fold to the same key keep the one read last.
        relations_.insert(folded(name), name);
    }
    loaded_ = true;
}

bool SchemaCatalog::hasRelation(QStringView name)
{
    loadRelations();
    return relations_.contains(folded(name));
}

QString SchemaCatalog::relation(QStringView name)
{
    loadRelations();
    const auto it = relations_.constFind(folded(name));
    if (it == relations_.constEnd())
        throw std::invalid_argument(u"unknown table: %1"_s.arg(name).toStdString());
    return it.value();
}

QStringList SchemaCatalog::columns(QStringView relationName)
{
    const QString table = relation(relationName);
    auto it = columns_.find(table);
    if (it == columns_.end()) {
        QStringList names;
        QSqlQuery query = db_.exec(db_.dialect().listColumnsQuery(), {table});
        while (query.next())
            names << query.value(0).toString();
        // Cached even when empty, so the same relation is not queried twice.
        it = columns_.insert(table, names);
    }
    return it.value();
}

QString SchemaCatalog::column(QStringView relationName, QStringView name)
{
    const QString wanted = folded(name);
    for (const QString& column : columns(relationName)) {
        if (column.toCaseFolded() == wanted) return column;
    }
    throw std::invalid_argument(u"unknown column: %1.%2"_s.arg(relationName, name).toStdString());
}

void SchemaCatalog::refresh(QStringView relationName)
{
    // A name not in the list may belong to a newly created relation: marking the list unloaded
    // makes the next lookup read it again.
    const auto it = relations_.constFind(folded(relationName));
    if (it != relations_.constEnd())
        columns_.remove(it.value());
    else
        loaded_ = false; // a new relation: read the list again
}

void SchemaCatalog::refresh()
{
    loaded_ = false;
    relations_.clear();
    columns_.clear();
}

} // namespace cl
