#pragma once

#include "common/schema_catalog.h"
#include "common/unit_of_work.h"

namespace cl {

// Column descriptions (the texts the rights tree shows) live in the table column_description,
// which both database backends hold the same way.
void createColumnDescriptionTable(Database& db);

// Records the description of every column of `table` that has one.
void recordColumnDescriptions(UnitOfWork& work, const TableDef& table);
void setColumnDescription(UnitOfWork& work, const QString& table, const QString& column,
                          const QString& description);

struct DescribedColumn {
    QString column;
    QString description; // empty when the column has none
};

// Every column of a table in the table's order, with its description.
QList<DescribedColumn> describedColumns(Database& db, SchemaCatalog& catalog, const QString& table);

} // namespace cl
