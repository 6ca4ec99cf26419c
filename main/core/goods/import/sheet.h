#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace cl {

// The cells of one worksheet as text, row by row (row 0 is the first row of the sheet). Numbers
// read as their shortest text ("1001", "2.5"), dates as "yyyy-MM-dd", formulas as their last
// computed value. `merged` lists merged ranges ("A2:A3") where the format keeps them.
struct Sheet {
    QString name;
    QList<QStringList> rows;
    QStringList merged;
};

// A file that cannot be read as a workbook; what() is the message the user sees, in Chinese.
class SheetError : public std::runtime_error {
public:
    explicit SheetError(const QString& message)
        : std::runtime_error(message.toStdString())
    {}
    QString message() const { return QString::fromStdString(what()); }
};

// Reads the sheet named "Sheet1" of an .xlsx or .xls workbook (the first sheet when none has
// that name); the format is told by the file's content, not its name. Throws SheetError for an
// empty, truncated, password-protected or foreign file.
Sheet readWorkbookSheet(const QString& path);

// The readers of each format, for the same contract.
Sheet readXlsxSheet(const QString& path);
Sheet readXlsSheet(const QString& path);

// The merged ranges ("B3:B4") of the named worksheet of an .xls workbook, which FreeXL does not
// report. Empty when the workbook stream cannot be read this way (the cell reader tells why).
QStringList xlsMergedRanges(const QString& path, const QString& sheetName);

// "A", "B", … "AA" for a zero-based column.
QString sheetColumnName(int column);
// "A2:B3" for zero-based cell positions.
QString cellRangeName(int firstRow, int firstColumn, int lastRow, int lastColumn);

} // namespace cl
