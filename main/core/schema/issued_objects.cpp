/*
 * Keeps the schema_object table, one row per issued index or view with its name, its kind text and
 * the statement that made it. The constructor creates the table once and refreshes the catalog.
 * all() reads one kind keyed by folded name, record() inserts in batches, and forget()/forgetAll()
 * delete by name or by kind.
 */
#include "main/core/schema/issued_objects.h"

using namespace Qt::StringLiterals;

namespace cl {

namespace {

QString kindText(IssuedKind kind)
{
    // Every kind other than Index is stored as "view".
    return kind == IssuedKind::Index ? u"index"_s : u"view"_s;
}

} // namespace

IssuedObjects::IssuedObjects(Database& db, SchemaCatalog& catalog)
    : db_(db)
{
    if (catalog.hasRelation(u"schema_object")) return;
    db_.execute(u"CREATE TABLE schema_object (name VARCHAR(100) NOT NULL PRIMARY KEY, "
                u"kind VARCHAR(10) NOT NULL, definition TEXT NOT NULL)"_s);
    // Refreshing lets later catalog lookups see the new table.
    catalog.refresh(u"schema_object");
}

QHash<QString, IssuedObject> IssuedObjects::all(IssuedKind kind)
{
    QHash<QString, IssuedObject> objects;
    QSqlQuery query =
        db_.exec(u"SELECT name, definition FROM schema_object WHERE kind = ?"_s, {kindText(kind)});
    while (query.next()) {
        const QString name = query.value(0).toString();
        // Only the key is folded; the stored name keeps its case.
        objects.insert(name.toCaseFolded(), IssuedObject{name, query.value(1).toString()});
    }
    return objects;
}

void IssuedObjects::record(IssuedKind kind, const QList<IssuedObject>& objects)
{
    // Many rows per statement: a new database records some two hundred objects.
    constexpr qsizetype kRowsPerStatement = 100;
    // For example, 230 objects give statements of 100, 100 and 30 rows; an empty list issues none.
    for (qsizetype first = 0; first < objects.size(); first += kRowsPerStatement) {
        QStringList rows;
        QVariantList values;
        for (const IssuedObject& object : objects.mid(first, kRowsPerStatement)) {
            rows << u"(?, ?, ?)"_s;
            values << object.name << kindText(kind) << object.definition;
        }
        db_.execute(u"INSERT INTO schema_object (name, kind, definition) VALUES "_s + rows.join(u", "_s),
                    values);
    }
}

void IssuedObjects::forget(const QString& name)
{
    db_.execute(u"DELETE FROM schema_object WHERE name = ?"_s, {name});
}

void IssuedObjects::forgetAll(IssuedKind kind)
{
    db_.execute(u"DELETE FROM schema_object WHERE kind = ?"_s, {kindText(kind)});
}

} // namespace cl
