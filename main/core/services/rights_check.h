#pragma once

#include "common/database.h"
#include "common/schema_catalog.h"

namespace cl {

// Whether the current operator's rights group grants a rights key (a 0/1 column of
// operatemanage). A group without a rights row, or a null column, grants nothing. A key that
// is not a rights column is the caller's mistake: std::invalid_argument, never SQL built from it.
class RightsCheck {
public:
    RightsCheck(Database& db, SchemaCatalog& catalog)
        : db_(db)
        , catalog_(catalog)
    {}

    bool isGranted(QStringView key);
    bool isGranted(QStringView key, const QString& operatorId);

private:
    Database& db_;
    SchemaCatalog& catalog_;
};

} // namespace cl
