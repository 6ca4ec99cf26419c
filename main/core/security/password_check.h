#pragma once

#include "common/database.h"

#include <optional>

namespace cl {

struct PasswordVerdict {
    bool accepted = false;
    // A hash to store in place of an older stored form, after a successful check.
    std::optional<QString> replacement;
};

// Checks a typed password (trimmed) against a stored value: a salted hash, or the older
// reversible form that needs `cipherKey` (from the settings). An empty or damaged stored value
// is a refusal. A match in the older form asks for the value to be replaced by a hash.
PasswordVerdict checkStoredPassword(const QString& stored, const QString& typed, const QString& cipherKey);

// Checks an operator's password and, when it was still stored in the older form, replaces it
// with a hash. False for an unknown operator.
bool verifyOperatorPassword(Database& db, const QString& workerId, const QString& typed,
                            const QString& cipherKey);

} // namespace cl
