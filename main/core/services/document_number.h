#pragma once

#include "common/schema_catalog.h"
#include "common/unit_of_work.h"

#include <stdexcept>

namespace cl {

// The daily document number: a three-letter prefix, today's date "yyyyMMdd", "-" and a
// three-digit count that starts at 001 every day ("WTD20120216-010").
//
// It is drawn inside the caller's saving transaction, with the table locked against other
// writers until that transaction ends, from the highest number of today with this prefix; and
// the header tables carry a unique index on the column. Two workstations never get the same
// number. After number 999 of a day the draw fails with DocumentNumbersExhausted.
QString nextDocumentNumber(UnitOfWork& work, SchemaCatalog& catalog, const QString& table, const QString& column,
                           const QString& prefix);

// "yyyyMMdd-NNN" of the number above, without the prefix.
QString dailyDocumentNumber(UnitOfWork& work, SchemaCatalog& catalog, const QString& table, const QString& column,
                            const QString& prefix);

class DocumentNumbersExhausted : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int kDocumentsPerDay = 999;

} // namespace cl
