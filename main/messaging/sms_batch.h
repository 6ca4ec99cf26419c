#pragma once

#include "common/database.h"

namespace cl {

// One batch of queued SMS rows for the gateway: their ids and their numbers, each joined with
// ",". Taken from at most 600 live, unsent rows (state 0) of one sender id with a number.
struct SmsBatch {
    QString ids;
    QString numbers;
    bool isEmpty() const { return ids.isEmpty(); }
};

inline constexpr int kSmsBatchLimit = 600;

SmsBatch nextSmsBatch(Database& db, const QString& smsId);

} // namespace cl
