/*
 * Keeps a description text per column in column_description, keyed by lower-cased table and column
 * names, and pairs those texts with a table's columns as the catalog reports them.
 * setColumnDescription replaces any stored row for its key, and recordColumnDescriptions calls it
 * for each column whose description is not empty. describedColumns resolves the table through the
 * catalog, loads its descriptions into a hash, then follows the catalog's columns in order.
 */
#include "main/core/schema/column_descriptions.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace cl {

void createColumnDescriptionTable(Database& db)
{
    db.execute(u"CREATE TABLE column_description (table_name VARCHAR(100) NOT NULL, "
               u"column_name VARCHAR(100) NOT NULL, description VARCHAR(200) NOT NULL DEFAULT '', "
               u"PRIMARY KEY (table_name, column_name))"_s);
}

void setColumnDescription(UnitOfWork& work, const QString& table, const QString& column,
                          const QString& description)
{
    // Names are kept folded so that look-ups match whatever case the backend reports.
    const QVariantList key{table.toLower(), column.toLower()};
    // Deleting first makes a repeated call replace the text rather than break the primary key.
    work.db().execute(u"DELETE FROM column_description WHERE table_name = ? AND column_name = ?"_s, key);
    work.db().execute(
        u"INSERT INTO column_description (table_name, column_name, description) VALUES (?, ?, ?)"_s,
        key + QVariantList{description});
}

void recordColumnDescriptions(UnitOfWork& work, const TableDef& table)
{
    for (const ColumnDef& column : table.columns) {
        if (!column.description.isEmpty())
            setColumnDescription(work, table.name, column.name, column.description);
    }
}

QList<DescribedColumn> describedColumns(Database& db, SchemaCatalog& catalog, const QString& table)
{
    const QString name = catalog.relation(table);
    QHash<QString, QString> descriptions;
    QSqlQuery query = db.exec(
        u"SELECT column_name, description FROM column_description WHERE table_name = ?"_s, {name.toLower()});
    while (query.next())
        descriptions.insert(query.value(0).toString(), query.value(1).toString());
    query.finish();

    QList<DescribedColumn> result;
    for (const QString& column : catalog.columns(name))
        result << DescribedColumn{column, descriptions.value(column.toLower())};
    return result;
}

} // namespace cl
