#pragma once

#include "common/database.h"

#include <QMap>
#include <QStringList>

namespace cl::test {

// What a restore must reproduce: the relations with their columns, the indexes, and per table
// its row count and a checksum over all its rows (in a fixed order).
struct DatabaseFingerprint {
    QStringList relations;
    QStringList indexes;
    QMap<QString, QString> tables; // table -> "rows:checksum"

    static DatabaseFingerprint of(Database& db);
    bool operator==(const DatabaseFingerprint&) const = default;
};

} // namespace cl::test
