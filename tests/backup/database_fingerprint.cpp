/*
 * Reduces a database to a value that two databases can be compared by: sorted relation names each
 * with its column list, sorted index names, and per table its row count with a SHA-256 over its
 * rows. Each row is turned into text cell by cell, and the rows are sorted before hashing, so the
 * order in which the server returns rows does not change the result.
 */
#include "tests/backup/database_fingerprint.h"

#include "common/schema_catalog.h"

#include <QCryptographicHash>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace cl::test {

namespace {

QStringList names(Database& db, const QString& query)
{
    QStringList found;
    QSqlQuery rows = db.exec(query);
    while (rows.next())
        found << rows.value(0).toString();
    // Sorting makes the list independent of the order the catalog query returns.
    found.sort();
    return found;
}

QString cellText(const QVariant& value)
{
    // Null gets its own marker so it differs from an empty string; byte arrays become hex so
    // binary cells compare as text.
    if (value.isNull()) return u"<null>"_s;
    if (value.typeId() == QMetaType::QByteArray) return QString::fromLatin1(value.toByteArray().toHex());
    return value.toString();
}

} // namespace

DatabaseFingerprint DatabaseFingerprint::of(Database& db)
{
    DatabaseFingerprint print;
    SchemaCatalog catalog(db);
    for (const QString& relation : names(db, db.dialect().listRelationsQuery()))
        print.relations << relation + u'(' + catalog.columns(relation).join(u',') + u')';
    print.indexes = names(db, db.dialect().listIndexesQuery());
    const QString tablesQuery =
        db.backend() == Backend::Sqlite
            ? u"SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"_s
            : u"SELECT tablename FROM pg_tables WHERE schemaname = current_schema()"_s;
    for (const QString& table : names(db, tablesQuery)) {
        QStringList rows;
        QSqlQuery query = db.exec(u"SELECT * FROM "_s + SqlDialect::quoted(table));
        while (query.next()) {
            QStringList cells;
            for (int i = 0; i < query.record().count(); ++i)
                cells << cellText(query.value(i));
            // Cells are joined with 0x1f and rows with 0x1e, so moving a value across a cell or
            // row boundary changes the hash.
            rows << cells.join(u'\x1f');
        }
        rows.sort();
        const QByteArray sum =
            QCryptographicHash::hash(rows.join(u'\x1e').toUtf8(), QCryptographicHash::Sha256);
        // A table of 3 rows stores "3:" followed by the 64 hex digits of the SHA-256.
        print.tables.insert(table, u"%1:%2"_s.arg(rows.size()).arg(QString::fromLatin1(sum.toHex())));
    }
    return print;
}

} // namespace cl::test
