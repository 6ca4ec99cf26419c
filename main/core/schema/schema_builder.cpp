#include "main/core/schema/schema_builder.h"

#include "main/core/schema/column_descriptions.h"
#include "main/core/schema/definition/schema_parts.h"

using namespace Qt::StringLiterals;

namespace cl {

const SchemaDefinition& systemSchema()
{
    static const SchemaDefinition schema = [] {
        SchemaDefinition s;
        addStaffSchema(s);
        addSettingsSchema(s);
        addRepairSchema(s);
        addInventorySchema(s);
        addMembersSchema(s);
        addMessagingSchema(s);
        return s;
    }();
    return schema;
}

SchemaBuilder::SchemaBuilder(UnitOfWork& work, const SchemaDefinition& schema)
    : work_(work)
    , schema_(schema)
    , catalog_(work.db())
{}

void SchemaBuilder::createTable(const SchemaTable& table, int version)
{
    const TableDef def = table.at(version);
    work_.db().execute(work_.db().dialect().createTable(def));
    recordColumnDescriptions(work_, def);
}

void SchemaBuilder::createBaseSchema()
{
    Database& db = work_.db();
    createColumnDescriptionTable(db);
    createVersionTable(kBaseSchemaVersion);
    for (const SchemaTable& table : schema_.tables()) {
        if (table.sinceVersion == 0) createTable(table, kBaseSchemaVersion);
    }
    catalog_.refresh();
}

void SchemaBuilder::createVersionTable(int version)
{
    work_.db().execute(u"CREATE TABLE schema_version (version INTEGER NOT NULL)"_s);
    work_.db().execute(u"INSERT INTO schema_version (version) VALUES (?)"_s, {version});
    catalog_.refresh(u"schema_version");
}

QStringList SchemaBuilder::applyStep(int step)
{
    QStringList added;
    for (const SchemaTable& table : schema_.tables()) {
        if (table.sinceVersion == step) {
            if (!catalog_.hasRelation(table.name)) {
                createTable(table, step);
                catalog_.refresh(table.name);
            }
            continue;
        }
        const bool addsColumns =
            std::any_of(table.columns.begin(), table.columns.end(),
                        [step](const SchemaColumn& c) { return c.sinceVersion == step; });
        if (!addsColumns || table.sinceVersion > step || !catalog_.hasRelation(table.name)) continue;
        const QStringList existing = catalog_.columns(table.name);
        for (const SchemaColumn& column : table.columns) {
            if (column.sinceVersion != step || existing.contains(column.def.name, Qt::CaseInsensitive))
                continue;
            work_.db().execute(work_.db().dialect().addColumn(table.name, column.def));
            if (!column.def.description.isEmpty())
                setColumnDescription(work_, table.name, column.def.name, column.def.description);
            added << table.name + u'.' + column.def.name;
        }
        catalog_.refresh(table.name);
    }
    return added;
}

void SchemaBuilder::createIndexes()
{
    for (const SchemaIndex& index : schema_.indexes()) {
        if (!catalog_.hasRelation(index.table)) continue;
        const QStringList existing = catalog_.columns(index.table);
        const bool ready =
            std::all_of(index.columns.begin(), index.columns.end(), [&](const QString& column) {
                return existing.contains(column, Qt::CaseInsensitive);
            });
        if (!ready) continue;
        work_.db().execute(u"CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)"_s.arg(
            index.unique ? u"UNIQUE "_s : QString(), index.name(), index.table, index.columns.join(u", "_s)));
    }
}

void SchemaBuilder::dropViews()
{
    const QString kind = work_.db().backend() == Backend::Sqlite ? u""_s : u" CASCADE"_s;
    for (auto it = schema_.views().crbegin(); it != schema_.views().crend(); ++it)
        work_.db().execute(u"DROP VIEW IF EXISTS "_s + it->name + kind);
}

void SchemaBuilder::recreateViews()
{
    dropViews();
    // Views may read other views: create in rounds until every view stands. A view that
    // fails only because another is missing succeeds in a later round.
    QList<const SchemaView*> pending;
    for (const SchemaView& view : schema_.views())
        pending << &view;
    DbError lastError(u"no view"_s);
    while (!pending.isEmpty()) {
        QList<const SchemaView*> failed;
        for (const SchemaView* view : pending) {
            try {
                UnitOfWork attempt(work_.db());
                const QString select = view->select(work_.db().dialect());
                work_.db().execute(u"CREATE VIEW "_s + view->name + u" AS "_s + select);
                // SQLite checks a view's tables only when it is read.
                work_.db().execute(u"SELECT * FROM "_s + view->name + u" WHERE 1 = 0"_s);
                attempt.commit();
            } catch (const DbError& error) {
                failed << view;
                lastError = error;
            }
        }
        if (failed.size() == pending.size())
            throw DbError(u"视图 %1 无法建立"_s.arg(failed.first()->name), lastError.statement(),
                          QSqlError(lastError.driverText()));
        pending = failed;
    }
    catalog_.refresh();
}

} // namespace cl
