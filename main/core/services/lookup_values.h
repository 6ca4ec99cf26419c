#pragma once

#include "common/database.h"

#include <QStringList>

namespace cl {

// The kinds of short lists kept in the lookup table `base`, one column each.
enum class LookupKind {
    Area,
    Unit,
    Brand,
    Manufacturer,
    Storage,
    InvoiceType,
    CarColor,
    CarBrand,
    MaintainType,
    InsuranceCompany,
    Department,
    Position,
};

// The column of `base` that holds the kind, and the caption users know it by ("单位").
QString lookupColumn(LookupKind kind);
QString lookupCaption(LookupKind kind);

// The values of one kind in the order they were entered, each once. A row carries a value in
// one kind's column and empty texts in the others. Throws DbError.
QStringList readLookupValues(Database& db, LookupKind kind);

} // namespace cl
