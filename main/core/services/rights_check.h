#pragma once

#include "common/database.h"
#include "common/schema_catalog.h"

#include <stdexcept>

namespace cl {

// The refusal most commands show when the operator may not change records.
inline const QString kNoEditRightText = QStringLiteral("对不起,您没权限编辑!请与系统管理员联系!");

// A service refused the current operator: what() is the refusal text the user sees.
class RightRefused : public std::runtime_error {
public:
    explicit RightRefused(const QString& refusal)
        : std::runtime_error(refusal.toStdString())
    {}
};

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
    // Services call this before they change anything, so no window or other path can bypass
    // the right: throws RightRefused(refusal) unless the current operator holds the key.
    void require(QStringView key, const QString& refusal = kNoEditRightText);

private:
    Database& db_;
    SchemaCatalog& catalog_;
};

} // namespace cl
