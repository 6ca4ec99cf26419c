#include "main/core/framework/export/sheet_writer.h"

#include <QFile>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// One field of a line: quoted when it holds a separator, a quote or a line break. A text that a
// spreadsheet would run as a formula gets a leading apostrophe, so an exported remark such as
// "=HYPERLINK(...)" stays a remark when the file is opened.
QString csvField(QString text, bool isNumber)
{
    static const QString formulaStarts = u"=+-@\t\r"_s;
    if (!isNumber && !text.isEmpty() && formulaStarts.contains(text.front())) text.prepend(u'\'');
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r'))
        text = u'"' + text.replace(u'"', u"\"\""_s) + u'"';
    return text;
}

bool isNumberKind(CellKind kind)
{
    return kind == CellKind::Decimal || kind == CellKind::Integer;
}

// Comma-separated UTF-8 with a byte-order mark (spreadsheets then read the Chinese captions
// right), CRLF line ends, every value as the grid shows it.
class CsvSheetWriter : public SheetWriter {
public:
    CsvSheetWriter(const QString& path, const ExportLayout& layout)
        : file_(path)
    {
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot create " + path.toStdString() + ": " +
                                     file_.errorString().toStdString());
        for (const QString& column : layout.columns)
            formats_ << layout.formats.value(column, {CellKind::Text, 0});
        write("\xEF\xBB\xBF");
        QStringList captions;
        for (const QString& column : layout.columns)
            captions << csvField(column, false);
        writeLine(captions);
    }

    void writeRow(const QVariantList& cells) override
    {
        QStringList fields;
        for (int c = 0; c < cells.size(); ++c) {
            const ColumnFormat& format = formats_[c];
            fields << csvField(cellText(cells[c], format.kind, format.decimals), isNumberKind(format.kind));
        }
        writeLine(fields);
    }

    void writeFooter(const FooterCells& footer) override
    {
        QStringList fields(formats_.size());
        for (auto it = footer.texts.cbegin(); it != footer.texts.cend(); ++it)
            fields[it.key()] = csvField(it.value(), false);
        for (auto it = footer.sums.cbegin(); it != footer.sums.cend(); ++it) {
            const ColumnFormat format = formats_.value(it.key());
            fields[it.key()] = it.value().toString(format.kind == CellKind::Integer ? 0 : format.decimals);
        }
        writeLine(fields);
    }

    void close() override
    {
        if (!file_.flush()) throw std::runtime_error(file_.errorString().toStdString());
        file_.close();
    }

private:
    void writeLine(const QStringList& fields) { write((fields.join(u',') + u"\r\n"_s).toUtf8()); }
    void write(const QByteArray& bytes)
    {
        if (file_.write(bytes) != bytes.size()) throw std::runtime_error(file_.errorString().toStdString());
    }

    QFile file_;
    QList<ColumnFormat> formats_;
};

} // namespace

std::unique_ptr<SheetWriter> makeCsvWriter(const QString& path, const ExportLayout& layout)
{
    return std::make_unique<CsvSheetWriter>(path, layout);
}

} // namespace cl
