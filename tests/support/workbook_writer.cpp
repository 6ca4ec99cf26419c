/*
 * Writes small spreadsheet files for tests from rows of QVariant cells: writeXlsx through
 * libxlsxwriter, writeXls by building the older binary format by hand. In both, Int and Double
 * cells become numbers, QDate cells dates and other cells their text, with empty text left blank.
 * writeXls first assembles the workbook stream from records of type, length and body, globals then
 * sheet, and patches the sheet's offset into the globals. It then wraps that stream in a compound
 * document of 4096-byte sectors: header, stream sectors, one directory sector and the allocation
 * table.
 */
#include "tests/support/workbook_writer.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QtEndian>
#include <cstring>
#include <stdexcept>
#include <xlsxwriter.h>

namespace cl::test {

void writeXlsx(const QString& path, const WorkbookRows& rows, const QString& sheetName,
               const QStringList& merged)
{
    // encodeName gives the path in the local file system's encoding.
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* workbook = workbook_new(file.constData());
    if (!workbook) throw std::runtime_error("cannot create the workbook");
    const QByteArray name = sheetName.toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, name.constData());
    lxw_format* date = workbook_add_format(workbook);
    format_set_num_format(date, "yyyy-mm-dd");
    // Each range such as B2:C3 is read by libxlsxwriter's name helpers into its first and last row
    // and column.
    for (const QString& range : merged) {
        const QByteArray text = range.toLatin1();
        const lxw_row_t first = lxw_name_to_row(text.constData());
        const lxw_col_t firstColumn = lxw_name_to_col(text.constData());
        const lxw_row_t last = lxw_name_to_row_2(text.constData());
        const lxw_col_t lastColumn = lxw_name_to_col_2(text.constData());
        worksheet_merge_range(sheet, first, firstColumn, last, lastColumn, "", nullptr);
    }
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant& cell = rows[r][c];
            if (cell.typeId() == QMetaType::Double || cell.typeId() == QMetaType::Int) {
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), cell.toDouble(), nullptr);
            } else if (cell.typeId() == QMetaType::QDate) {
                const QDate d = cell.toDate();
                // Midnight of the date, shown with the yyyy-mm-dd format.
                lxw_datetime when{d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(sheet, lxw_row_t(r), lxw_col_t(c), &when, date);
            } else {
                const QString text = cell.toString();
                if (text.isEmpty()) continue;
                // A text such as =A1+1|3 is a formula with its cached result 3; without a bar,
                // indexOf gives -1 and the whole text serves as both.
                if (text.startsWith(u'=')) {
                    const qsizetype bar = text.indexOf(u'|');
                    const QByteArray formula = text.left(bar).toUtf8();
                    const QByteArray value = text.mid(bar + 1).toUtf8();
                    worksheet_write_formula_str(sheet, lxw_row_t(r), lxw_col_t(c), formula.constData(),
                                                nullptr, value.constData());
                } else {
                    const QByteArray bytes = text.toUtf8();
                    worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), bytes.constData(), nullptr);
                }
            }
        }
    }
    // The file is only written on close, so failures to write show up here.
    if (workbook_close(workbook) != LXW_NO_ERROR) throw std::runtime_error("cannot write the workbook");
}

namespace {

void put16(QByteArray& out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// A record is its type, the body length and the body, all little-endian: record(out, 0x000A, {})
// appends 0A 00 00 00.
void record(QByteArray& out, quint16 type, const QByteArray& body)
{
    put16(out, type);
    put16(out, quint16(body.size()));
    out.append(body);
}

// Start record body; the callers pass kind 0x0005 for the globals and 0x0010 for the sheet.
QByteArray bof(quint16 kind)
{
    QByteArray b;
    put16(b, 0x0600);
    put16(b, kind);
    put16(b, 0x0DBB);
    put16(b, 0x07CC);
    put32(b, 0);
    put32(b, 0x06);
    return b;
}

// Cell formats: 15 style formats, then one general cell format (15) and one dated one (16).
QByteArray cellFormat(quint16 numberFormat, bool style)
{
    QByteArray b;
    put16(b, 0);            // font
    put16(b, numberFormat); // number format
    put16(b, style ? 0xFFF5 : 0x0001);
    put16(b, 0x0020);
    put16(b, 0);
    put32(b, 0);
    put32(b, 0);
    put16(b, 0x20C0);
    return b;
}

// The count is in UTF-16 code units, one byte for short strings and two for cell text, then a flag
// byte and the units little-endian: "Ab" with a short count gives 02 01 41 00 62 00.
QByteArray unicodeText(const QString& text, bool longCount)
{
    QByteArray b;
    if (longCount)
        put16(b, quint16(text.size()));
    else
        b.append(char(text.size()));
    b.append(char(1)); // UTF-16
    for (const QChar c : text)
        put16(b, c.unicode());
    return b;
}

} // namespace

void writeXls(const QString& path, const WorkbookRows& rows, const QString& sheetName,
              const QString& streamName, const QStringList& merged)
{
    // The workbook stream: globals, then the sheet.
    QByteArray globals;
    // The globals open with a start record and close with the empty end record at the bottom of
    // this block.
    record(globals, 0x0809, bof(0x0005));
    QByteArray codepage;
    put16(codepage, 1200);
    record(globals, 0x0042, codepage);
    QByteArray font;
    put16(font, 200);
    put16(font, 0);
    put16(font, 0x7FFF);
    put16(font, 400);
    put16(font, 0);
    font.append(char(0)).append(char(0)).append(char(0)).append(char(0));
    font.append(unicodeText(QStringLiteral("Arial"), false));
    record(globals, 0x0031, font);
    for (int i = 0; i < 15; ++i)
        record(globals, 0x00E0, cellFormat(0, true));
    record(globals, 0x00E0, cellFormat(0, false));
    record(globals, 0x00E0, cellFormat(14, false));
    QByteArray sheetRecord;
    put32(sheetRecord, 0); // the sheet's offset, set below
    sheetRecord.append(char(0)).append(char(0));
    sheetRecord.append(unicodeText(sheetName, false));
    // The +4 skips the record's type and length, so this is where the sheet record's offset field
    // lands in the stream; it is filled in at the end, once the globals' size is final.
    const qsizetype sheetOffsetAt = globals.size() + 4;
    record(globals, 0x0085, sheetRecord);
    record(globals, 0x000A, {});

    QByteArray sheet;
    record(sheet, 0x0809, bof(0x0010));
    // The widest row gives the column count for the dimensions record.
    int columns = 0;
    for (const QVariantList& row : rows)
        columns = qMax(columns, int(row.size()));
    QByteArray dimensions;
    put32(dimensions, 0);
    put32(dimensions, quint32(rows.size()));
    put16(dimensions, 0);
    put16(dimensions, quint16(columns));
    put16(dimensions, 0);
    record(sheet, 0x0200, dimensions);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant& cell = rows[r][c];
            QByteArray b;
            put16(b, quint16(r));
            put16(b, quint16(c));
            if (cell.typeId() == QMetaType::Double || cell.typeId() == QMetaType::Int ||
                cell.typeId() == QMetaType::QDate) {
                const bool dated = cell.typeId() == QMetaType::QDate;
                // Cells refer to formats by index: 16 is the dated cell format, 15 the general
                // one.
                put16(b, dated ? 16 : 15);
                // Dates become days since 1899-12-30, so 1900-01-01 gives 2.
                const double value =
                    dated ? double(QDate(1899, 12, 30).daysTo(cell.toDate())) : cell.toDouble();
                char bytes[8];
                std::memcpy(bytes, &value, 8);
                b.append(bytes, 8);
                record(sheet, 0x0203, b);
            } else {
                const QString text = cell.toString();
                if (text.isEmpty()) continue;
                // Text cells use the general format and a 16-bit character count.
                put16(b, 15);
                b.append(unicodeText(text, true));
                record(sheet, 0x0204, b);
            }
        }
    }
    if (!merged.isEmpty()) {
        // Only one-letter columns A to Z are accepted; rows are 1-based in the text and 0-based in
        // the record, so A2:B3 gives rows 1 to 2 and columns 0 to 1.
        static const QRegularExpression range(QStringLiteral("^([A-Z])(\\d+):([A-Z])(\\d+)$"));
        QByteArray cells;
        put16(cells, quint16(merged.size()));
        for (const QString& text : merged) {
            const QRegularExpressionMatch m = range.match(text);
            if (!m.hasMatch()) throw std::invalid_argument("merged ranges look like A2:B3");
            put16(cells, quint16(m.captured(2).toInt() - 1));
            put16(cells, quint16(m.captured(4).toInt() - 1));
            put16(cells, quint16(m.captured(1).at(0).unicode() - u'A'));
            put16(cells, quint16(m.captured(3).at(0).unicode() - u'A'));
        }
        record(sheet, 0x00E5, cells);
    }
    record(sheet, 0x000A, {});

    QByteArray stream = globals + sheet;
    // The sheet's start record follows the globals directly, so its offset is the globals' size.
    qToLittleEndian(quint32(globals.size()), stream.data() + sheetOffsetAt);
    // A stream below the 4096-byte cut-off would belong in the mini stream: pad it.
    while (stream.size() < 4096)
        stream.append(char(0));

    // The compound document, version 4 (4096-byte sectors): stream, directory, allocation table.
    constexpr int kSector = 4096;
    constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD;
    // Rounded up: a 5000-byte stream takes 2 sectors.
    const int streamSectors = int((stream.size() + kSector - 1) / kSector);
    int fatSectors = 1;
    // Each table sector holds 1024 entries, which must cover the stream sectors, the directory
    // sector and the table's own sectors; 2 stream sectors need 2 + 1 + 1 = 4 entries, so one
    // table sector.
    while (fatSectors * (kSector / 4) < streamSectors + 1 + fatSectors)
        ++fatSectors;
    // The header has room for 109 table sector numbers, filled in by the loop below.
    if (fatSectors > 109) throw std::runtime_error("workbook too large for the test writer");
    // Sectors are laid out stream first from 0, then the directory, then the table.
    const quint32 directorySector = quint32(streamSectors);

    QByteArray header;
    // Compound document signature.
    header.append(QByteArray::fromHex("D0CF11E0A1B11AE1"));
    header.append(QByteArray(16, '\0'));
    put16(header, 0x003E);
    put16(header, 0x0004);
    put16(header, 0xFFFE);
    // Sector size as a power of two: 1 << 12 = 4096, matching kSector.
    put16(header, 12);
    put16(header, 6);
    header.append(QByteArray(6, '\0'));
    put32(header, 1); // directory sectors
    put32(header, quint32(fatSectors));
    put32(header, directorySector);
    put32(header, 0);
    // Streams smaller than this 4096-byte cut-off would go in the mini stream, hence the padding
    // above.
    put32(header, 4096);
    put32(header, kEnd);
    put32(header, 0);
    put32(header, kEnd);
    put32(header, 0);
    // The first fatSectors slots name the table's sectors, which follow the directory; the rest
    // are free.
    for (int i = 0; i < 109; ++i)
        put32(header, i < fatSectors ? directorySector + 1 + quint32(i) : kFree);
    // The header is padded to a whole sector; sector numbering starts after it, so the stream
    // begins at sector 0.
    header.append(QByteArray(kSector - header.size(), '\0'));

    stream.append(QByteArray(streamSectors * kSector - stream.size(), '\0'));

    // Directory entries are 128 bytes: the UTF-16 name padded to 64 bytes, its byte length
    // counting the terminating null ("Root Entry" gives 22), type, colour, no siblings, the child,
    // start sector and size.
    const auto entry = [](const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e;
        for (const QChar c : name)
            put16(e, c.unicode());
        e.append(QByteArray(64 - e.size(), '\0'));
        put16(e, name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
        e.append(char(type));
        e.append(char(1));
        put32(e, 0xFFFFFFFF);
        put32(e, 0xFFFFFFFF);
        put32(e, child);
        e.append(QByteArray(16 + 4 + 16, '\0'));
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        return e;
    };
    // The root's child is entry 1, the stream; it has no mini stream, so its start is the end
    // marker.
    QByteArray directory = entry(QStringLiteral("Root Entry"), 5, 1, kEnd, 0);
    // The size counts the padding, so it is a whole number of sectors.
    directory += entry(streamName, 2, 0xFFFFFFFF, 0, quint32(stream.size()));
    // Empty entries fill the directory's single sector, 32 entries of 128 bytes.
    while (directory.size() < kSector)
        directory += entry(QString(), 0, 0xFFFFFFFF, 0, 0);

    QByteArray fat;
    // The stream's chain: each sector points to the next and the last ends it, so 2 sectors give
    // 1, end.
    for (int i = 0; i < streamSectors; ++i)
        put32(fat, i + 1 == streamSectors ? kEnd : quint32(i + 1));
    // The single directory sector is a chain of its own.
    put32(fat, kEnd);
    // The table's own sectors are marked as table sectors.
    for (int i = 0; i < fatSectors; ++i)
        put32(fat, kFatSector);
    while (fat.size() < fatSectors * kSector)
        put32(fat, kFree);

    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the workbook");
    // Written in sector order, matching the sector numbers stored in the header, directory and
    // table.
    out.write(header + stream + directory + fat);
}

} // namespace cl::test
