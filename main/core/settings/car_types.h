#pragma once

#include "common/schema_catalog.h"
#include "main/core/services/refusal.h"

#include <QString>

namespace cl {

inline const QString kCarTypeExistsText = QStringLiteral("此类型数据库中已经存在！");

// Car types and the repair-item prices kept per type. Every change needs the base-data right
// (RightRefused) and runs in one transaction.
class CarTypes {
public:
    CarTypes(Database& db, SchemaCatalog& catalog)
        : db_(db)
        , catalog_(catalog)
    {}

    // Adds a type ("CTP" id) with one price row ("XMC" id) for every live repair item; throws
    // Refusal when the name is taken. Returns the new id.
    QString add(const QString& name);
    // Renames a type; throws Refusal when another type has the name.
    void rename(const QString& carTypeId, const QString& name);
    // Deletes the type and its price rows together.
    void remove(const QString& carTypeId);

private:
    Database& db_;
    SchemaCatalog& catalog_;
};

} // namespace cl
