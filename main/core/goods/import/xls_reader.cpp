// Reads one worksheet of a binary Excel workbook (BIFF, Excel 97-2003) through FreeXL, which
// turns every text, whatever the file's code page (GBK included), into UTF-8.

#include "main/core/goods/import/sheet.h"

#include <QFile>
#include <freexl.h>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Owns the FreeXL handle, so every SheetError thrown after a successful open still closes it.
struct Handle {
    const void* xls = nullptr;
    ~Handle()
    {
        if (xls) freexl_close(xls);
    }
};

// A compound document without a workbook stream: a protected .xlsx keeps its real content in
// an "EncryptedPackage" stream.
bool isEncryptedPackage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // Searches the whole file, loaded into memory, for the stream name in 16-bit little-endian
    // characters, the form in which a compound document's directory stores names.
    const QByteArray name = QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
    return file.readAll().contains(name);
}

// Maps a failed open's code to a message for the user; only the workbook-not-found case looks at
// the file again.
QString openFailure(int code, const QString& path)
{
    switch (code) {
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        if (isEncryptedPackage(path)) return u"文件有密码保护，请先在Excel中取消密码再导入"_s;
        return u"这不是Excel工作簿，文件中没有工作表数据"_s;
    case FREEXL_INSUFFICIENT_MEMORY:
        return u"文件太大，内存不足，无法读取"_s;
    default:
        return u"文件已损坏或不完整，无法读取(错误%1)"_s.arg(code);
    }
}

QString numberText(double value)
{
    // Fifteen significant digits drop binary noise: 0.30000000000000004 shows "0.3", and 1234567
    // stays "1234567" rather than an exponent form.
    return QString::number(value, 'g', 15);
}

} // namespace

Sheet readXlsSheet(const QString& path)
{
    Handle handle;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &handle.xls);
    if (opened != FREEXL_OK) {
        // Cleared so the destructor does not close a handle whose open failed.
        handle.xls = nullptr;
        throw SheetError(openFailure(opened, path));
    }
    unsigned int info = 0;
    if (freexl_get_info(handle.xls, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED)
        throw SheetError(u"文件有密码保护，请先在Excel中取消密码再导入"_s);
    unsigned int sheets = 0;
    if (freexl_get_info(handle.xls, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        throw SheetError(u"工作簿中没有工作表"_s);
    // The first sheet is used unless a sheet named Sheet1 (any case) exists. For sheets "目录" and
    // "sheet1", sheet 1 is chosen and named "sheet1". If sheet 0's name cannot be read, the name
    // stays empty.
    unsigned short chosen = 0;
    Sheet sheet;
    for (unsigned short i = 0; i < sheets; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle.xls, i, &name) != FREEXL_OK || !name) continue;
        const QString text = QString::fromUtf8(name);
        if (i == 0) sheet.name = text;
        if (text.compare(u"Sheet1"_s, Qt::CaseInsensitive) == 0) {
            chosen = i;
            sheet.name = text;
            break;
        }
    }
    if (freexl_select_active_worksheet(handle.xls, chosen) != FREEXL_OK)
        throw SheetError(u"文件已损坏或不完整，无法读取工作表"_s);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle.xls, &rows, &columns) != FREEXL_OK)
        throw SheetError(u"文件已损坏或不完整，无法读取工作表"_s);
    // Merged ranges come from a second read of the file, found by sheet name.
    sheet.merged = xlsMergedRanges(path, sheet.name);
    sheet.rows.reserve(qsizetype(rows));
    for (unsigned int r = 0; r < rows; ++r) {
        QStringList row;
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            // An unreadable cell becomes an empty string, so later cells keep their column
            // positions.
            if (freexl_get_cell_value(handle.xls, r, c, &cell) != FREEXL_OK) {
                row.append(QString());
                continue;
            }
            switch (cell.type) {
            case FREEXL_CELL_INT:
                row.append(QString::number(cell.value.int_value));
                break;
            case FREEXL_CELL_DOUBLE:
                row.append(numberText(cell.value.double_value));
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_TIME:
                row.append(QString::fromUtf8(cell.value.text_value));
                break;
            case FREEXL_CELL_DATETIME:
                // FreeXL gives a date-time as "YYYY-MM-DD HH:MM:SS"; the first 10 characters keep
                // only the date.
                row.append(QString::fromUtf8(cell.value.text_value).left(10));
                break;
            default:
                row.append(QString());
            }
        }
        // Trailing empty cells are trimmed, but an all-empty row is still appended, so list
        // indexes match sheet rows.
        while (!row.isEmpty() && row.last().isEmpty())
            row.removeLast();
        sheet.rows.append(row);
    }
    return sheet;
}

} // namespace cl
