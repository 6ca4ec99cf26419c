#pragma once

#include "common/schema_catalog.h"
#include "common/unit_of_work.h"
#include "main/core/schema/schema_definition.h"

#include <optional>

namespace cl {

// The schema of the whole system, declared once.
const SchemaDefinition& systemSchema();

// The schema version before the first upgrade step: what a new database starts from.
inline constexpr int kBaseSchemaVersion = 23;

// Turns declarations into tables, columns, indexes and views.
class SchemaBuilder {
public:
    SchemaBuilder(UnitOfWork& work, const SchemaDefinition& schema);

    // The bookkeeping tables (column descriptions, schema version) and every table as it
    // stands at `version`, recorded as that version.
    void createSchemaAt(int version);
    // The base schema, from which a new database walks every upgrade step.
    void createBaseSchema() { createSchemaAt(kBaseSchemaVersion); }
    // The one-row table that records the schema version the database stands at.
    void createVersionTable(int version);
    // What one upgrade step changes: the tables it creates, the columns it adds (with their
    // descriptions) and the column types it changes. Columns already there are left alone.
    // No view may stand (dropViews()). Returns the columns it added.
    QStringList applyStep(int step);
    // Creates every declared index whose table and columns exist and that is missing or was made
    // by another statement than its declaration's; drops the indexes no longer declared.
    void ensureIndexes();
    // Makes every view again when one is missing or was made from another definition than its
    // declaration; otherwise touches none.
    void ensureViews();
    // Drops every view the schema declares or the database records.
    void dropViews();

    SchemaCatalog& catalog() { return catalog_; }

private:
    void createTable(const SchemaTable& table, int version);
    void retypeColumns(int step);
    void createViews();
    // Whether trigram indexes can be made (installing their extension the first time it is
    // asked); `known` keeps the answer for one pass over the indexes.
    bool trigramsAvailable(std::optional<bool>& known);

    UnitOfWork& work_;
    const SchemaDefinition& schema_;
    SchemaCatalog catalog_;
};

} // namespace cl
