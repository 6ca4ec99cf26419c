#pragma once

#include "main/core/framework/grid/cell_format.h"
#include "main/core/services/list_statement.h"

#include <QHash>
#include <QStringList>
#include <functional>

namespace cl {

enum class ExportFormat { Xlsx, Csv };

// The format a file name asks for: ".csv" is CSV, anything else an Excel workbook.
ExportFormat exportFormatOf(const QString& path);

// Which of the statement's columns go to the file, in order, and how: the grid's captions,
// kinds and decimals, widths and footer.
struct ExportLayout {
    ExportFormat format = ExportFormat::Xlsx;
    QStringList columns;                  // captions, also the statement's column names
    QHash<QString, ColumnFormat> formats; // by column: numbers get their decimals, dates their form
    QHash<QString, int> pixelWidths;      // column widths of the grid
    QString countColumn;                  // the footer's "记录数：N" goes under it
    QStringList sumColumns;               // the footer sums these
};

// Told the rows written so far after each chunk; may throw to stop the export.
using ExportProgress = std::function<void(qint64 rowsWritten)>;

// Rows read by one statement of an export: few statements, little memory.
constexpr int kExportChunkRows = 5000;

// Writes every row of the statement to a new file, a header row of captions first and a footer
// row with the count and the exact sums last, reading the rows chunk by chunk (a keyed
// statement's chunks continue after the last row's key, others skip an OFFSET). The file
// appears under `path` only when it is complete; whatever stops the export leaves no file and
// an existing file as it was. Returns the number of rows written; throws DbError,
// std::runtime_error or what `progress` throws.
qint64 exportList(Database& db, const ListStatement& statement, const ExportLayout& layout,
                  const QString& path, const ExportProgress& progress = {}, int chunkRows = kExportChunkRows);

} // namespace cl
