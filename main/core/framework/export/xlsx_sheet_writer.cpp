/*
 * Implements the .xlsx SheetWriter behind makeXlsxWriter on libxlsxwriter in constant-memory mode.
 * The constructor opens the workbook and derives each column's ColumnFormat and number format from
 * the layout. writeRow and writeFooter write at row_ on the current sheet and start a new sheet
 * with a bold header row when there is none or it is full. close makes sure a header exists, then
 * closes the workbook. Numbers go in as doubles with number formats cached by decimals and
 * boldness.
 */
#include "main/core/framework/export/sheet_writer.h"

#include <QFile>
#include <stdexcept>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

constexpr int kMaxCellText = 32767; // a sheet cell holds no more characters

void check(lxw_error error)
{
    if (error != LXW_NO_ERROR) throw std::runtime_error(lxw_strerror(error));
}

// Only Decimal and Integer columns are written as numbers.
bool isNumberKind(CellKind kind)
{
    return kind == CellKind::Decimal || kind == CellKind::Integer;
}

class XlsxSheetWriter : public SheetWriter {
public:
    XlsxSheetWriter(const QString& path, const ExportLayout& layout)
        : layout_(layout)
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE; // rows go straight to disk: any number of rows
        book_ = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        if (!book_) throw std::runtime_error("cannot create the Excel file");
        bold_ = workbook_add_format(book_);
        format_set_bold(bold_);
        for (const QString& column : layout_.columns) {
            // A column without a format is written as text with no decimals.
            const ColumnFormat format = layout_.formats.value(column, {CellKind::Text, 0});
            formats_ << format;
            // Parallel to the columns, with nullptr for columns that are not numbers.
            numberFormats_ << (isNumberKind(format.kind) ? numberFormat(format, false) : nullptr);
        }
    }
    ~XlsxSheetWriter() override
    {
        // Closes the workbook if close() was never reached, as when the export throws.
        if (book_) workbook_close(book_);
    }

    void writeRow(const QVariantList& cells) override
    {
        startSheetIfFull();
        for (int c = 0; c < cells.size(); ++c)
            writeCell(lxw_col_t(c), cells[c]);
        ++row_;
    }

    void writeFooter(const FooterCells& footer) override
    {
        // The footer takes the next row and can start a new sheet if the current one is full.
        startSheetIfFull();
        for (auto it = footer.texts.cbegin(); it != footer.texts.cend(); ++it)
            writeText(lxw_col_t(it.key()), it.value(), bold_);
        for (auto it = footer.sums.cbegin(); it != footer.sums.cend(); ++it)
            writeNumber(lxw_col_t(it.key()), it.value(), numberFormat(formats_.value(it.key()), true));
        ++row_;
    }

    void close() override
    {
        // With no rows written there is no sheet yet, so this writes the header alone.
        startSheetIfFull(); // an empty list still gets its header row
        const lxw_error error = workbook_close(book_);
        // Cleared before the check, so the destructor does not close again after an error.
        book_ = nullptr;
        check(error);
    }

private:
    void startSheetIfFull()
    {
        if (sheet_ && row_ < LXW_ROW_MAX) return;
        sheet_ = workbook_add_worksheet(book_, nullptr);
        if (!sheet_) throw std::runtime_error("cannot add a worksheet");
        for (int c = 0; c < layout_.columns.size(); ++c) {
            const QString& name = layout_.columns[c];
            // Roughly seven pixels to a character of the default font.
            check(worksheet_set_column(sheet_, lxw_col_t(c), lxw_col_t(c),
                                       layout_.pixelWidths.value(name, 100) / 7.0, nullptr));
            writeText(lxw_col_t(c), name, bold_);
        }
        row_ = 1;
    }

    void writeCell(lxw_col_t column, const QVariant& value)
    {
        if (value.isNull()) return;
        // formats_ is indexed by the column's position in the layout.
        const ColumnFormat& format = formats_[column];
        if (isNumberKind(format.kind)) {
            try {
                // A value that Money::fromSqlValue rejects throws and is written as text below.
                writeNumber(column, Money::fromSqlValue(value), numberFormats_[column]);
                return;
            } catch (const std::exception&) {
                // not a number after all: written as the grid shows it
            }
        }
        writeText(column, cellText(value, format.kind, format.decimals), nullptr);
    }

    void writeText(lxw_col_t column, const QString& text, lxw_format* format)
    {
        check(worksheet_write_string(sheet_, row_, column, text.left(kMaxCellText).toUtf8().constData(),
                                     format));
    }

    void writeNumber(lxw_col_t column, Money amount, lxw_format* format)
    {
        // The sheet keeps doubles; four decimals survive that exactly enough to show.
        check(worksheet_write_number(sheet_, row_, column, double(amount.units()) / Money::kScale, format));
    }

    // "0", "0.00", "0.000"... as the grid shows the column; one format object per look.
    lxw_format* numberFormat(const ColumnFormat& format, bool bold)
    {
        const int decimals = format.kind == CellKind::Integer ? 0 : format.decimals;
        // Two decimals give key 4, or 5 when bold; an Integer column always gives 0 or 1.
        const int key = decimals * 2 + (bold ? 1 : 0);
        if (lxw_format* known = numberFormatByKey_.value(key)) return known;
        lxw_format* made = workbook_add_format(book_);
        // Three decimals give the pattern "0.000", none give "0".
        const QByteArray pattern = decimals > 0 ? "0." + QByteArray(decimals, '0') : QByteArray("0");
        format_set_num_format(made, pattern.constData());
        if (bold) format_set_bold(made);
        numberFormatByKey_.insert(key, made);
        return made;
    }

    const ExportLayout& layout_;
    lxw_workbook* book_ = nullptr;
    lxw_format* bold_ = nullptr;
    QList<ColumnFormat> formats_;
    QList<lxw_format*> numberFormats_;
    QHash<int, lxw_format*> numberFormatByKey_;
    lxw_worksheet* sheet_ = nullptr;
    lxw_row_t row_ = 0;
};

} // namespace

std::unique_ptr<SheetWriter> makeXlsxWriter(const QString& path, const ExportLayout& layout)
{
    return std::make_unique<XlsxSheetWriter>(path, layout);
}

} // namespace cl
