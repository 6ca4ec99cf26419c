#pragma once

#include "main/core/stock/opening_stock.h"
#include "main/core/stock/opening_stock_sheet.h"

namespace cl {

struct OpeningImportOutcome {
    int entries = 0;      // opening-stock entries made, one per line
    int goodsCreated = 0; // catalogue rows added for goods the catalogue did not have
};

// The opening stock of a whole sheet, all of it or nothing. Same rights and the same closing
// rule as a single entry.
class OpeningStockImport {
public:
    OpeningStockImport(Database& db, SchemaCatalog& catalog)
        : db_(db)
        , catalog_(catalog)
    {}

    // Checks every line first (cells, goods type ids) and refuses the sheet naming every bad row;
    // then, in one unit of work, per line: the goods with the same type, name, code, brand, unit
    // and spec, or a new catalogue row for it; the stock row; the entry. A goods and location that
    // already has stock or an entry refuses the sheet, naming the row. Throws RightRefused or
    // Refusal (headline, and the row in the detail); then nothing is stored.
    // `beforeLine` runs before each line is written (a worker's cancel check and progress); what
    // it throws also leaves nothing stored.
    OpeningImportOutcome run(const QList<OpeningSheetLine>& lines,
                             const std::function<void(int done, int total)>& beforeLine = {});

private:
    QStringList problemsOf(const QList<OpeningSheetLine>& lines);

    Database& db_;
    SchemaCatalog& catalog_;
};

} // namespace cl
