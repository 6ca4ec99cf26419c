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
// number. A busy day goes on past 999 with a letter in front of three digits: 1000 is "A000",
// 1999 "A999", 2000 "B000", up to "Z999"; these still sort after "999" as text, so lists ordered
// by number stay in order. Past that the draw fails with DocumentNumbersExhausted.
QString nextDocumentNumber(UnitOfWork& work, SchemaCatalog& catalog, const QString& table,
                           const QString& column, const QString& prefix);

// "yyyyMMdd-NNN" of the number above, without the prefix.
QString dailyDocumentNumber(UnitOfWork& work, SchemaCatalog& catalog, const QString& table,
                            const QString& column, const QString& prefix);

class DocumentNumbersExhausted : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int kDocumentsPerDay = 26999;

// The count part of a number of the day ("010", "A000") as a number; -1 when it is not one.
int documentCount(QStringView countText);
// The count part for a number: "001" to "999", then "A000" to "Z999".
QString documentCountText(int count);

} // namespace cl
