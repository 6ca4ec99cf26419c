#pragma once

#include "common/database.h"

namespace cl {

// A read-only transaction for as long as it lives: every statement sees the database as it was
// at the first read, and nothing is written or kept from writers. Ends with a rollback.
// On SQLite the connection also refuses writes meanwhile.
class ReadSnapshot {
public:
    explicit ReadSnapshot(Database& db);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    Database& db_;
};

} // namespace cl
