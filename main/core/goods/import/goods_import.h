#pragma once

#include "common/schema_catalog.h"
#include "main/core/goods/import/sheet.h"

#include <array>
#include <functional>
#include <optional>

namespace cl {

inline const QString kGoodsImportKey = QStringLiteral("p_exceltogrid_view");

// The six columns a sheet of the goods library carries, in the order of their headings.
enum class ImportField { Code, Name, Spec, Brand, Unit, Area };
inline constexpr int kImportFieldCount = 6;
// "货品编号", "货品名称", "规格", "品牌", "单位", "产地".
QString importHeading(ImportField field);

// Which sheet column (zero-based) holds each field; -1 where none does.
struct ImportMapping {
    std::array<int, kImportFieldCount> columns{-1, -1, -1, -1, -1, -1};
    int column(ImportField field) const { return columns[size_t(field)]; }
};
// The mapping the first row's headings give (exact headings, surrounding blanks ignored).
ImportMapping mappingFromHeadings(const QStringList& headings);

struct ImportRow {
    int sheetRow = 0; // as Excel numbers it (the headings are row 1)
    std::array<QString, kImportFieldCount> values;
    const QString& value(ImportField field) const { return values[size_t(field)]; }
};

struct RejectedRow {
    int sheetRow = 0;
    QString reason;
};

// The rows a sheet offers for import: the good ones once each, and the others with the reason.
struct ImportPreview {
    QList<ImportRow> rows;
    QList<RejectedRow> rejected;
    int repeatedRows = 0; // exact repeats of an earlier row of the sheet, left out
};

// Checks every data row (below the headings) of the sheet. Throws SheetError when the mapping
// has no name column or merged cells cover the data (their values would be taken apart).
ImportPreview previewImport(const Sheet& sheet, const ImportMapping& mapping);

struct ImportOutcome {
    int saved = 0;
    QStringList dropped; // rows equal to the one library row of their name, one text each
};

// Appends the rows to the system goods library in one transaction. A row is dropped when
// exactly one library row has its name and that row equals it in all six fields. `checkpoint`
// runs before each row and may throw to abandon the run (a cancel): the transaction is then
// rolled back and nothing is imported. `progress` gets the percentage done.
// Throws RightRefused without p_exceltogrid_view, DbError (rolled back).
ImportOutcome importGoodsLibrary(Database& db, SchemaCatalog& catalog, const QList<ImportRow>& rows,
                                 const std::function<void()>& checkpoint = {},
                                 const std::function<void(int percent)>& progress = {});

} // namespace cl
