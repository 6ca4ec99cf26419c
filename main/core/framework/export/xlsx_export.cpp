#include "main/core/framework/export/xlsx_export.h"

#include <QDateTime>
#include <QFile>
#include <QSqlRecord>
#include <stdexcept>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

constexpr int kChunk = 5000;
constexpr int kMaxCellText = 32767; // a sheet cell holds no more characters

class Workbook {
public:
    explicit Workbook(const QString& path)
    {
        lxw_workbook_options options{};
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

QString cellText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
    if (value.typeId() == QMetaType::QDate) return value.toDate().toString(u"yyyy-MM-dd"_s);
    return value.toString().left(kMaxCellText);
}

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
        if (!sheet_ || row_ >= LXW_ROW_MAX) startSheet();
        for (int c = 0; c < cells.size(); ++c)
            writeCell(lxw_col_t(c), cells[c]);
        ++row_;
    }

private:
    void startSheet()
    {
        sheet_ = workbook_add_worksheet(book_.get(), nullptr);
        if (!sheet_) throw std::runtime_error("cannot add a worksheet");
        for (int c = 0; c < layout_.columns.size(); ++c) {
            const QString& name = layout_.columns[c];
            // Roughly seven pixels to a character of the default font.
            check(worksheet_set_column(sheet_, lxw_col_t(c), lxw_col_t(c),
                                       layout_.pixelWidths.value(name, 100) / 7.0, nullptr));
            check(worksheet_write_string(sheet_, 0, lxw_col_t(c), name.toUtf8().constData(), bold_));
        }
        row_ = 1;
    }

    void writeCell(lxw_col_t column, const QVariant& value)
    {
        if (value.isNull()) return;
        if (isNumberType(value)) {
            check(worksheet_write_number(sheet_, row_, column, value.toDouble(), nullptr));
            return;
        }
        const QString text = cellText(value);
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
    const XlsxLayout& layout_;
    lxw_format* bold_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_row_t row_ = 0;
};

} // namespace

qint64 exportListToXlsx(Database& db, const ListStatement& statement, const XlsxLayout& layout,
                        const QString& path)
{
    Workbook book(path);
    SheetWriter writer(book, layout);
    qint64 written = 0;
    QList<int> fields;
    for (int offset = 0;; offset += kChunk) {
        QSqlQuery query = db.exec(statement.pageSql(offset, kChunk), statement.values);
        if (fields.isEmpty()) {
            const QSqlRecord record = query.record();
            for (const QString& name : layout.columns) {
                const int index = record.indexOf(name);
                if (index < 0) throw std::runtime_error("not a column of the list: " + name.toStdString());
                fields << index;
            }
        }
        int rows = 0;
        while (query.next()) {
            QVariantList cells;
            for (int field : fields)
                cells << query.value(field);
            writer.writeRow(cells);
            ++rows;
        }
        written += rows;
        if (rows < kChunk) break;
    }
    if (written == 0) writer.writeRow({}); // an empty list still gets its header row
    book.close();
    return written;
}

} // namespace cl
