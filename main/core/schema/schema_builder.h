#pragma once

#include "common/schema_catalog.h"
#include "common/unit_of_work.h"
#include "main/core/schema/schema_definition.h"

namespace cl {

// The schema of the whole system, declared once.
const SchemaDefinition& systemSchema();

// The schema version before the first upgrade step: what a new database starts from.
inline constexpr int kBaseSchemaVersion = 23;

// Turns declarations into tables, columns, indexes and views.
class SchemaBuilder {
public:
    SchemaBuilder(UnitOfWork& work, const SchemaDefinition& schema);

    // The bookkeeping tables (column descriptions, schema version) and every base table.
    void createBaseSchema();
    // The one-row table that records the schema version the database stands at.
    void createVersionTable(int version);
    // What one upgrade step adds: the tables it creates and the columns it adds (with their
    // descriptions). Columns already there are left alone. Returns the columns it added.
    QStringList applyStep(int step);
    // Creates every declared index whose table and columns exist and that is not there yet.
    void createIndexes();
    // Drops and creates every view in its current form.
    void recreateViews();

    SchemaCatalog& catalog() { return catalog_; }

private:
    void createTable(const SchemaTable& table, int version);
    void dropViews();

    UnitOfWork& work_;
    const SchemaDefinition& schema_;
    SchemaCatalog catalog_;
};

} // namespace cl
