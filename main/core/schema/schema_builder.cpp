/*
 * Creates and upgrades the database schema from the declarations that systemSchema() assembles
 * once. SchemaBuilder runs every statement through the UnitOfWork's database. It keeps a
 * SchemaCatalog of the live tables and columns and refreshes it after each change, so that later
 * checks see what was just made. A new database gets createSchemaAt() or createBaseSchema(); an
 * existing one takes applyStep() once per upgrade step, with the views dropped beforehand.
 * ensureIndexes() and ensureViews() then reconcile indexes and views against IssuedObjects, which
 * records the exact statement that made each one, and rebuild whatever no longer matches its
 * declaration.
 */
#include "main/core/schema/schema_builder.h"

#include "main/core/schema/column_descriptions.h"
#include "main/core/schema/definition/schema_parts.h"
#include "main/core/schema/issued_objects.h"
#include "main/core/schema/upgrade_steps.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace cl {

// The definition is built once. It receives the upgrade step numbers so that every table, column
// and type change declared by the add* calls is checked against an existing step. The order of
// those calls fixes the order of tables(), which is the order in which tables are created here.
const SchemaDefinition& systemSchema()
{
    static const SchemaDefinition schema = [] {
        SchemaDefinition s(upgradeStepNumbers());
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

// The builder keeps references to the unit of work and the definition, so both must outlive it;
// the catalog reads the same database the statements run on.
SchemaBuilder::SchemaBuilder(UnitOfWork& work, const SchemaDefinition& schema)
    : work_(work)
    , schema_(schema)
    , catalog_(work.db())
{}

void SchemaBuilder::createTable(const SchemaTable& table, int version)
{
    // Only the columns that exist by `version` are included, with the types they have at that
    // version, and the column descriptions are recorded from the same definition.
    const TableDef def = table.at(version);
    work_.db().execute(work_.db().dialect().createTable(def));
    recordColumnDescriptions(work_, def);
}

// The column-description table comes first, before any table's descriptions are recorded. Tables
// created by later steps are skipped. For example, at version 23 a table declared with
// sinceVersion 29 is not made, while a base table gets all of its columns up to version 23. The
// whole catalog is refreshed once at the end.
void SchemaBuilder::createSchemaAt(int version)
{
    createColumnDescriptionTable(work_.db());
    createVersionTable(version);
    for (const SchemaTable& table : schema_.tables()) {
        if (table.sinceVersion <= version) createTable(table, version);
    }
    catalog_.refresh();
}

void SchemaBuilder::createVersionTable(int version)
{
    // The table holds a single row, inserted here with the given version.
    work_.db().execute(u"CREATE TABLE schema_version (version INTEGER NOT NULL)"_s);
    work_.db().execute(u"INSERT INTO schema_version (version) VALUES (?)"_s, {version});
    catalog_.refresh(u"schema_version");
}

// For a table created by this very step, the whole table is made unless it already exists, so
// running a step a second time adds nothing. For the other tables, only the columns whose
// sinceVersion equals the step are added, and each is compared case-insensitively against the live
// columns. For example, if step 29 declares column x on table t, the result contains "t.x"; on a
// rerun it contains nothing. Type changes are applied after all the additions.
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
        // Tables are skipped when the step adds no columns to them, when they are created by a
        // later step, or when they are absent from the database, since there is then nothing to
        // alter.
        if (!addsColumns || table.sinceVersion > step || !catalog_.hasRelation(table.name)) continue;
        const QStringList existing = catalog_.columns(table.name);
        for (const SchemaColumn& column : table.columns) {
            if (column.sinceVersion != step || existing.contains(column.def.name, Qt::CaseInsensitive))
                continue;
            const ColumnDef def = column.at(step);
            work_.db().execute(work_.db().dialect().addColumn(table.name, def));
            // A column with an empty description records nothing.
            if (!def.description.isEmpty())
                setColumnDescription(work_, table.name, def.name, def.description);
            added << table.name + u'.' + def.name;
        }
        catalog_.refresh(table.name);
    }
    retypeColumns(step);
    return added;
}

// The tables skipped here are those created at this step, which createTable already built with
// their types at that step, those created by a later step, and those absent from the database.
// Only older columns with a type change at exactly this step count. For example, a column declared
// as varchar 20 with retype(31, Varchar, 50) is listed at step 31, and the table definition passed
// on carries length 50.
void SchemaBuilder::retypeColumns(int step)
{
    for (const SchemaTable& table : schema_.tables()) {
        if (table.sinceVersion >= step || !catalog_.hasRelation(table.name)) continue;
        QStringList changed;
        for (const SchemaColumn& column : table.columns) {
            if (column.sinceVersion < step && column.retypedAt(step)) changed << column.def.name;
        }
        if (changed.isEmpty()) continue;
        const TableDef def = table.at(step);
        // SQLite rebuilds the table from its declaration: a column it does not declare would be lost.
        for (const QString& live : catalog_.columns(table.name)) {
            const bool declared =
                std::any_of(def.columns.begin(), def.columns.end(), [&](const ColumnDef& c) {
                    return c.name.compare(live, Qt::CaseInsensitive) == 0;
                });
            if (!declared) throw DbError(u"表 %1 有未声明的列 %2，无法修改列类型"_s.arg(table.name, live));
        }
        for (const QString& statement : work_.db().dialect().alterColumnTypes(def, changed))
            work_.db().execute(statement);
        catalog_.refresh();
    }
}

// The answer is cached in the caller's optional. On the first call it is true only if the support
// query returns a row whose first value is true, and the setup statement then runs that one time.
// finish() releases the query before the next statement executes.
bool SchemaBuilder::trigramsAvailable(std::optional<bool>& known)
{
    if (known) return *known;
    Database& db = work_.db();
    QSqlQuery answer = db.exec(db.dialect().trigramSupportQuery());
    known = answer.next() && answer.value(0).toBool();
    answer.finish();
    if (*known) db.execute(db.dialect().trigramSupportSetup());
    return *known;
}

// Index names from the database are case-folded and compared with case-folded declared and
// recorded names. An index that exists but has no record gets an empty recorded definition, so it
// never matches and is rebuilt. Indexes whose table or columns do not exist yet are skipped but
// still count as declared, so their records survive until a later call can make them. After the
// loop, every index that is recorded but no longer declared is dropped if it still exists, and its
// record is forgotten. An index that is neither declared nor recorded is never touched.
void SchemaBuilder::ensureIndexes()
{
    Database& db = work_.db();
    IssuedObjects issued(db, catalog_);
    const QHash<QString, IssuedObject> recorded = issued.all(IssuedKind::Index);
    QSet<QString> live;
    QSqlQuery names = db.exec(db.dialect().listIndexesQuery());
    while (names.next())
        live.insert(names.value(0).toString().toCaseFolded());
    names.finish();

    QSet<QString> declared;
    QList<IssuedObject> made;
    std::optional<bool> trigrams; // asked the first time a trigram index is wanted
    for (const SchemaIndex& index : schema_.indexes()) {
        const QString statement = index.statement(db.dialect());
        // The dialect returns an empty statement where this index is not needed, such as a
        // collation twin where both orders agree; such an index is not counted as declared.
        if (statement.isEmpty()) continue;
        const QString key = index.name().toCaseFolded();
        declared.insert(key);
        const bool present = live.contains(key);
        if (present && recorded.value(key).definition == statement) continue;
        // An older schema version may not have the table or its columns yet.
        if (!catalog_.hasRelation(index.table)) continue;
        const QStringList existing = catalog_.columns(index.table);
        const bool ready =
            std::all_of(index.columns.begin(), index.columns.end(), [&](const QString& column) {
                return existing.contains(column, Qt::CaseInsensitive);
            });
        if (!ready) continue;
        // Asked only when a trigram index is to be made: a server without the extension searches
        // without the index, only slower.
        if (index.order == SchemaIndex::Order::Trigram && !trigramsAvailable(trigrams)) continue;
        // An index whose statement has changed is dropped and then made again, and its old record
        // is replaced by the new statement.
        if (present) db.execute(u"DROP INDEX "_s + index.name());
        db.execute(statement);
        if (recorded.contains(key)) issued.forget(index.name());
        made << IssuedObject{index.name(), statement};
    }
    issued.record(IssuedKind::Index, made);
    for (auto it = recorded.cbegin(); it != recorded.cend(); ++it) {
        if (declared.contains(it.key())) continue;
        if (live.contains(it.key())) db.execute(u"DROP INDEX "_s + it->name);
        issued.forget(it->name);
    }
}

// Views count as current only if the number of recorded views equals the number declared, and each
// declared view exists and was recorded with exactly the SELECT that its dialect builds now. A
// single mismatch rebuilds every view, not only the stale one.
void SchemaBuilder::ensureViews()
{
    IssuedObjects issued(work_.db(), catalog_);
    const QHash<QString, IssuedObject> recorded = issued.all(IssuedKind::View);
    bool current = recorded.size() == schema_.views().size();
    for (const SchemaView& view : schema_.views()) {
        if (!current) break;
        current = catalog_.hasRelation(view.name) &&
                  recorded.value(view.name.toCaseFolded()).definition == view.select(work_.db().dialect());
    }
    if (current) return;
    dropViews();
    createViews();
}

// CASCADE is added on every backend except SQLite. Declared views are dropped in reverse
// declaration order, and IF EXISTS lets names that are already gone pass. All view records are
// then forgotten and the whole catalog is refreshed.
void SchemaBuilder::dropViews()
{
    Database& db = work_.db();
    IssuedObjects issued(db, catalog_);
    const QString cascade = db.backend() == Backend::Sqlite ? u""_s : u" CASCADE"_s;
    QSet<QString> declared;
    for (const SchemaView& view : schema_.views())
        declared.insert(view.name.toCaseFolded());
    // Views of an older program that are no longer declared go as well.
    for (const IssuedObject& view : issued.all(IssuedKind::View)) {
        if (!declared.contains(view.name.toCaseFolded()))
            db.execute(u"DROP VIEW IF EXISTS "_s + view.name + cascade);
    }
    for (auto it = schema_.views().crbegin(); it != schema_.views().crend(); ++it)
        db.execute(u"DROP VIEW IF EXISTS "_s + it->name + cascade);
    issued.forgetAll(IssuedKind::View);
    catalog_.refresh();
}

// Each attempt runs in its own UnitOfWork and is committed only when it succeeds. For example, if
// view B reads view A but is declared first, round one makes A and fails B, and round two makes B.
// A round in which every pending view fails throws, carrying the last error's statement and driver
// text, so the loop cannot run forever. Records are written only after every view has been made.
void SchemaBuilder::createViews()
{
    Database& db = work_.db();
    IssuedObjects issued(db, catalog_);
    // Views may read other views: create in rounds until every view stands. A view that
    // fails only because another is missing succeeds in a later round.
    QList<IssuedObject> made;
    QList<const SchemaView*> pending;
    for (const SchemaView& view : schema_.views())
        pending << &view;
    DbError lastError(u"no view"_s);
    while (!pending.isEmpty()) {
        QList<const SchemaView*> failed;
        for (const SchemaView* view : pending) {
            try {
                UnitOfWork attempt(db);
                const QString select = view->select(db.dialect());
                db.execute(u"CREATE VIEW "_s + view->name + u" AS "_s + select);
                // SQLite checks a view's tables only when it is read.
                db.execute(u"SELECT * FROM "_s + view->name + u" WHERE 1 = 0"_s);
                attempt.commit();
                made << IssuedObject{view->name, select};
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
    issued.record(IssuedKind::View, made);
    catalog_.refresh();
}

} // namespace cl
