/*
 * Names cells in spreadsheet letters and opens a workbook, choosing its reader by the file's first
 * eight bytes rather than its name.
 */
#include "main/core/goods/import/sheet.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace cl {

QString sheetColumnName(int column)
{
    QString name;
    // Base 26 without a zero digit: column 25 gives "Z"; column 26 starts with c = 27, prepends
    // "A", then c = 1 prepends another "A", giving "AA".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

QString cellRangeName(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    return sheetColumnName(firstColumn) + QString::number(firstRow + 1) + u":"_s +
           sheetColumnName(lastColumn) + QString::number(lastRow + 1);
}

Sheet readWorkbookSheet(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw SheetError(u"无法打开文件：%1"_s.arg(file.errorString()));
    const QByteArray head = file.read(8);
    if (head.isEmpty()) throw SheetError(u"文件是空的，没有可导入的数据"_s);
    // .xlsx is a zip archive; .xls (and a password-protected .xlsx) a compound document.
    if (head.startsWith("PK\x03\x04")) return readXlsxSheet(path);
    if (head.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1"))) return readXlsSheet(path);
    throw SheetError(u"这不是Excel文件(.xls或.xlsx)，请选择Excel文件"_s);
}

} // namespace cl
