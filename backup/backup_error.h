#pragma once

#include "common/db_error.h"

namespace cl {

// A backup or restore that was refused or failed; the message is for the operator.
class BackupError : public DbError {
public:
    explicit BackupError(const QString& message, const QString& detail = {})
        : DbError(message, detail)
    {}
};

} // namespace cl
