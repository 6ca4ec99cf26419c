#pragma once

#include "common/money.h"
#include "common/schema_catalog.h"

namespace cl {

// Generic one-row and one-column services over any table. Table and column names are checked
// against the live schema (std::invalid_argument when unknown); values are always bound.
class RecordAccess {
public:
    RecordAccess(Database& db, SchemaCatalog& catalog)
        : db_(db)
        , catalog_(catalog)
    {}

    // At least one row whose column equals the value (voided rows count).
    bool exists(const QString& table, const QString& column, const QVariant& value);
    // At least one such row that is not voided (defeasance = '').
    bool liveRowExists(const QString& table, const QString& column, const QVariant& value);
    // The column of the first row found by key, as text: "0" when there is no row, "" for null;
    // the same text on every backend (see canonicalValueText).
    QString read(const QString& table, const QString& keyColumn, const QVariant& key, const QString& column);
    // Sets one column of the rows found by key; false when there is no such row.
    bool set(const QString& table, const QString& keyColumn, const QVariant& key, const QString& column,
             const QVariant& value);
    // The sum of a column over the rows found by key; 0 when there are none or all are null.
    Money sum(const QString& table, const QString& keyColumn, const QVariant& key, const QString& column);
    // Deletes the rows whose column equals the value; returns how many.
    int remove(const QString& table, const QString& column, const QVariant& value);

private:
    Database& db_;
    SchemaCatalog& catalog_;
};

} // namespace cl
