#pragma once

#include "common/schema_catalog.h"
#include "main/core/suppliers/supplier.h"

#include <optional>

namespace cl {

inline const QString kSupplierJournalModule = QStringLiteral("供应商资料");
inline const QString kSupplierEditKey = QStringLiteral("p_provide_edit");

// Reads and saves suppliers. Purchase documents name their supplier, so a name belongs to one
// live supplier: every save (adding and renaming alike) checks it under a lock on the table.
// Each save checks the operator's right itself and commits with its journal row; a refusal is
// Refusal, a missing right RightRefused, a database failure DbError (journalled as "失败").
class SupplierService {
public:
    SupplierService(Database& db, SchemaCatalog& catalog)
        : db_(db)
        , catalog_(catalog)
    {}

    // The supplier with this id, voided or not; nullopt when there is none.
    std::optional<Supplier> load(const QString& id);
    // The names of the live suppliers, in the order they were added.
    QStringList liveNames();
    // Whether a live supplier holds the (trimmed) name.
    bool hasLiveSupplier(const QString& name);
    // Adds the supplier and fills in its new id.
    void add(Supplier& supplier);
    // Saves the changes to a live supplier.
    void change(const Supplier& supplier);

private:
    void save(const Supplier& supplier, bool adding);

    Database& db_;
    SchemaCatalog& catalog_;
};

} // namespace cl
