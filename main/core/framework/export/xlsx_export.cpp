/*
 * Writes a list statement's rows to an .xlsx file through libxlsxwriter, reading them chunk by
 * chunk. exportListToXlsx creates a PartFile at path plus ".part", opens a Workbook on it and a
 * SheetWriter that begins each sheet with a bold header row. ChunkReader issues each chunk's
 * query, continuing after the last row's order and id values when the statement is keyed, or by
 * OFFSET otherwise. A chunk shorter than chunkRows ends the loop; the workbook is then closed and
 * the part file renamed onto the target. Any exception before that lets the destructors close the
 * book and remove the part file.
 */
#include "main/core/framework/export/xlsx_export.h"

#include <QDateTime>
#include <QFile>
#include <QSqlRecord>
#include <stdexcept>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// cellText cuts text to this length.
constexpr int kMaxCellText = 32767; // a sheet cell holds no more characters

// Owns the libxlsxwriter workbook; the destructor closes it when close() was never reached, as on
// an exception.
class Workbook {
public:
    explicit Workbook(const QString& path)
    {
        lxw_workbook_options options{};
        // In constant-memory mode libxlsxwriter flushes each row once a later row is written, so
        // rows must come in order; the writer only ever moves row_ forward.
        options.constant_memory = LXW_TRUE; // rows go straight to disk: any number of rows
        book_ = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        if (!book_) throw std::runtime_error("cannot create the Excel file");
    }
    ~Workbook()
    {
        if (book_) workbook_close(book_);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_workbook* get() { return book_; }
    // book_ is cleared before any throw, so the destructor does not close the workbook twice.
    void close()
    {
        const lxw_error error = workbook_close(book_);
        book_ = nullptr;
        if (error != LXW_NO_ERROR) throw std::runtime_error(lxw_strerror(error));
    }

private:
    lxw_workbook* book_ = nullptr;
};

void check(lxw_error error)
{
    if (error != LXW_NO_ERROR) throw std::runtime_error(lxw_strerror(error));
}

// Dates and times get a fixed text form; any other value is cut to kMaxCellText characters.
QString cellText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
    if (value.typeId() == QMetaType::QDate) return value.toDate().toString(u"yyyy-MM-dd"_s);
    return value.toString().left(kMaxCellText);
}

// Only these types are written as numbers directly; text from the database can still become a
// number through numberColumns.
bool isNumberType(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// Writes rows at row_ on the current sheet, opening a new sheet with its header row when there is
// none yet or the current one is full.
class SheetWriter {
public:
    SheetWriter(Workbook& book, const XlsxLayout& layout)
        : book_(book)
        , layout_(layout)
    {
        bold_ = workbook_add_format(book_.get());
        format_set_bold(bold_);
    }

    void writeRow(const QVariantList& cells)
    {
        // A list longer than a sheet spills onto further sheets, each starting again with its own
        // header.
        if (!sheet_ || row_ >= LXW_ROW_MAX) startSheet();
        for (int c = 0; c < cells.size(); ++c)
            writeCell(lxw_col_t(c), cells[c]);
        // Advances even for an empty row, which only needs its header written.
        ++row_;
    }

private:
    void startSheet()
    {
        // A null name lets libxlsxwriter name the sheet.
        sheet_ = workbook_add_worksheet(book_.get(), nullptr);
        if (!sheet_) throw std::runtime_error("cannot add a worksheet");
        for (int c = 0; c < layout_.columns.size(); ++c) {
            const QString& name = layout_.columns[c];
            // Roughly seven pixels to a character of the default font.
            check(worksheet_set_column(sheet_, lxw_col_t(c), lxw_col_t(c),
                                       layout_.pixelWidths.value(name, 100) / 7.0, nullptr));
            check(worksheet_write_string(sheet_, 0, lxw_col_t(c), name.toUtf8().constData(), bold_));
        }
        // Data rows start just under the header.
        row_ = 1;
    }

    void writeCell(lxw_col_t column, const QVariant& value)
    {
        // Null values leave the cell empty.
        if (value.isNull()) return;
        if (isNumberType(value)) {
            check(worksheet_write_number(sheet_, row_, column, value.toDouble(), nullptr));
            return;
        }
        const QString text = cellText(value);
        // In a number column, text that Money::parse accepts is written as a number; text it
        // rejects falls through to a string.
        if (layout_.numberColumns.contains(layout_.columns[column])) {
            if (const auto amount = Money::parse(text)) {
                // The sheet keeps doubles; four decimals survive that exactly enough to show.
                check(worksheet_write_number(sheet_, row_, column, double(amount->units()) / Money::kScale,
                                             nullptr));
                return;
            }
        }
        check(worksheet_write_string(sheet_, row_, column, text.toUtf8().constData(), nullptr));
    }

    Workbook& book_;
    // A reference to the caller's layout, which must outlive the writer.
    const XlsxLayout& layout_;
    lxw_format* bold_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_row_t row_ = 0;
};

// The file being written, removed unless it was completed.
class PartFile {
public:
    explicit PartFile(QString path)
        : path_(std::move(path))
    {
        // A leftover is removed so the workbook starts from nothing.
        QFile::remove(path_); // a leftover of an export that was killed
    }
    ~PartFile()
    {
        // moveTo clears the path, so only an unfinished file is removed.
        if (!path_.isEmpty()) QFile::remove(path_);
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    const QString& path() const { return path_; }
    void moveTo(const QString& target)
    {
        // QFile::rename does not overwrite, so an existing target is removed first; a failure
        // leaves the part file for the destructor.
        if (QFile::exists(target) && !QFile::remove(target))
            throw std::runtime_error("cannot replace " + target.toStdString());
        if (!QFile::rename(path_, target)) throw std::runtime_error("cannot write " + target.toStdString());
        path_.clear();
    }

private:
    QString path_;
};

// The statements of the chunks of a list, each continuing where the last one ended.
struct ChunkReader {
    Database& db;
    const ListStatement& statement;
    int chunkRows;
    int orderField = -1;
    int idField = -1;
    qint64 offset = 0;

    // `lastKey`: the order and id values of the last row read, empty before the first chunk.
    QSqlQuery next(const QVariantList& lastKey)
    {
        if (!statement.isKeyed()) {
            // Without a key each call moves the OFFSET on by one chunk: 0, 5000, 10000 with the
            // default size.
            QSqlQuery query = db.exec(statement.pageSql(int(offset), chunkRows), statement.values);
            offset += chunkRows;
            return query;
        }
        // The first chunk has no bound; later ones start after the last row's (order, id) pair.
        const BoundSql sql = lastKey.isEmpty() ? keyedFirstRows(statement, chunkRows)
                                               : keyedRows(statement, KeyBound::After, lastKey.value(0),
                                                           lastKey.value(1), chunkRows);
        return db.exec(sql.sql, sql.values);
    }
};

} // namespace

qint64 exportListToXlsx(Database& db, const ListStatement& statement, const XlsxLayout& layout,
                        const QString& path, const XlsxProgress& progress, int chunkRows)
{
    // At least one row per chunk keeps the offset moving.
    chunkRows = qMax(1, chunkRows);
    // Declared before the book, so the book is closed first on the way out and only then is its
    // file removed.
    PartFile part(path + u".part"_s); // destroyed after the book: it removes what the book wrote
    Workbook book(part.path());
    SheetWriter writer(book, layout);
    ChunkReader reader{db, statement, chunkRows};
    qint64 written = 0;
    QList<int> fields;
    QVariantList lastKey; // the last row's order and id values
    for (;;) {
        QSqlQuery query = reader.next(lastKey);
        // The first query's record resolves the column and key positions once for all chunks.
        if (fields.isEmpty()) {
            const QSqlRecord record = query.record();
            for (const QString& name : layout.columns) {
                const int index = record.indexOf(name);
                if (index < 0) throw std::runtime_error("not a column of the list: " + name.toStdString());
                fields << index;
            }
            const ListKey& key = statement.key;
            reader.idField = record.indexOf(key.idColumn);
            // Without an order column the id alone orders the rows.
            reader.orderField = key.orderColumn.isEmpty() ? reader.idField : record.indexOf(key.orderColumn);
            if (statement.isKeyed() && (reader.idField < 0 || reader.orderField < 0))
                throw std::runtime_error("the list's key is not among its columns");
        }
        int rows = 0;
        while (query.next()) {
            QVariantList cells;
            for (int field : fields)
                cells << query.value(field);
            writer.writeRow(cells);
            // Taken on every row, so after the loop it holds the chunk's last row.
            if (statement.isKeyed()) lastKey = {query.value(reader.orderField), query.value(reader.idField)};
            ++rows;
        }
        written += rows;
        // Called once per chunk; anything it throws stops the export.
        if (progress) progress(written);
        // With 10000 rows and chunks of 5000 the queries return 5000, 5000 and 0; the empty one
        // ends the loop.
        if (rows < chunkRows) break;
    }
    // An empty row writes no cells, but writeRow still starts a sheet, which writes the header.
    if (written == 0) writer.writeRow({}); // an empty list still gets its header row
    // The book is closed before the rename, so the target only ever holds a finished file.
    book.close();
    part.moveTo(path);
    return written;
}

} // namespace cl
