#pragma once

#include "main/core/framework/grid/list_statement.h"

#include <QHash>
#include <QStringList>

namespace cl {

// Which of the statement's columns go to the sheet, in order, and how.
struct XlsxLayout {
    QStringList columns;             // header names, also the statement's column names
    QStringList numberColumns;       // written as numbers (money and quantities)
    QHash<QString, int> pixelWidths; // column widths of the grid
};

// Writes every row of the statement to a new .xlsx file, reading the rows chunk by chunk.
// Returns the number of rows written; throws DbError or std::runtime_error (file not written).
qint64 exportListToXlsx(Database& db, const ListStatement& statement, const XlsxLayout& layout,
                        const QString& path);

} // namespace cl
