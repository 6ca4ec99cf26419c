#pragma once

#include "common/money.h"
#include "main/core/goods/import/sheet.h"

namespace cl {

// The columns of an opening-stock sheet, found by the texts of its first row.
enum class OpeningColumn {
    Type,
    Code,
    Name,
    Spec,
    Brand,
    Unit,
    Area,
    Cost,
    Quantity,
    Amount,
    SalePrice,
    Storage
};
inline constexpr int kOpeningColumnCount = 12;
// "货品类型ID", "货品编号", "货品名称", "规格", "品牌", "单位", "产地", "成本", "数量", "金额", "售价",
// "货位".
QString openingHeading(OpeningColumn column);

// One distinct data row of the sheet: its cells (trimmed) in the order of the columns above.
struct OpeningSheetLine {
    int sheetRow = 0; // as Excel numbers it (the headings are row 1)
    QStringList cells;
    QString problem; // why the row cannot be imported; empty when it can

    const QString& cell(OpeningColumn column) const { return cells.at(int(column)); }
};

// The data rows of the sheet, each distinct row once (the first of equal rows), blank rows left
// out, each with the problem its cells alone show. Columns without a heading read as empty.
// Throws SheetError when the sheet has no heading for the name, cost, quantity or location.
QList<OpeningSheetLine> readOpeningSheet(const Sheet& sheet);

// Why these cells cannot be an opening-stock entry (a missing name or location, a cost, quantity
// or sale price that is not a number, a text too long for its column); empty when they can.
QString openingLineProblem(const QStringList& cells);

// An importable row, its numbers read: cost and sale price to the cent, quantity to three places.
// The amount is cost x quantity, whatever the sheet's 金额 says.
struct OpeningSheetEntry {
    int sheetRow = 0;
    QString typeCode, code, name, spec, brand, unit, storage;
    Money cost, quantity, amount, salePrice;
};
// The entry of a line without a problem.
OpeningSheetEntry openingEntryOf(const OpeningSheetLine& line);

} // namespace cl
