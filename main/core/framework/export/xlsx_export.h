#pragma once

#include "main/core/framework/grid/list_statement.h"

#include <QHash>
#include <QStringList>
#include <functional>

namespace cl {

// Which of the statement's columns go to the sheet, in order, and how.
struct XlsxLayout {
    QStringList columns;             // header names, also the statement's column names
    QStringList numberColumns;       // written as numbers (money and quantities)
    QHash<QString, int> pixelWidths; // column widths of the grid
};

// Told the rows written so far after each chunk; may throw to stop the export.
using XlsxProgress = std::function<void(qint64 rowsWritten)>;

// Rows read by one statement of an export: few statements, little memory.
constexpr int kXlsxChunkRows = 5000;

// Writes every row of the statement to a new .xlsx file, reading the rows chunk by chunk (a
// keyed statement's chunks continue after the last row's key, others skip an OFFSET). The file
// appears under `path` only when it is complete; whatever stops the export leaves no file and
// an existing file as it was. Returns the number of rows written; throws DbError,
// std::runtime_error or what `progress` throws.
qint64 exportListToXlsx(Database& db, const ListStatement& statement, const XlsxLayout& layout,
                        const QString& path, const XlsxProgress& progress = {},
                        int chunkRows = kXlsxChunkRows);

} // namespace cl
