#include "common/read_snapshot.h"

namespace cl {

ReadSnapshot::ReadSnapshot(Database& db)
    : db_(db)
{
    for (const QString& statement : db_.dialect().beginReadOnlySnapshot())
        db_.execute(statement);
}

ReadSnapshot::~ReadSnapshot()
{
    try {
        for (const QString& statement : db_.dialect().endReadOnlySnapshot())
            db_.execute(statement);
    } catch (...) {
        // The connection is gone: so is the transaction.
    }
}

} // namespace cl
