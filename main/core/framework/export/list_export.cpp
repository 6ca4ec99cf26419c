#include "main/core/framework/export/list_export.h"

#include "main/core/framework/export/sheet_writer.h"

#include <QFile>
#include <QSqlRecord>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// The file being written, removed unless it was completed.
class PartFile {
public:
    explicit PartFile(QString path)
        : path_(std::move(path))
    {
        QFile::remove(path_); // a leftover of an export that was killed
    }
    ~PartFile()
    {
        if (!path_.isEmpty()) QFile::remove(path_);
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    const QString& path() const { return path_; }
    void moveTo(const QString& target)
    {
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
            QSqlQuery query = db.exec(statement.pageSql(int(offset), chunkRows), statement.values);
            offset += chunkRows;
            return query;
        }
        const BoundSql sql = lastKey.isEmpty() ? keyedFirstRows(statement, chunkRows)
                                               : keyedRows(statement, KeyBound::After, lastKey.value(0),
                                                           lastKey.value(1), chunkRows);
        return db.exec(sql.sql, sql.values);
    }
};

// The footer of an export: the count under its column and exact sums of the sum columns.
class FooterTotals {
public:
    explicit FooterTotals(const ExportLayout& layout)
        : countAt_(layout.columns.indexOf(layout.countColumn))
    {
        for (const QString& column : layout.sumColumns)
            if (const int at = layout.columns.indexOf(column); at >= 0) sums_.insert(at, Money());
    }

    void add(const QVariantList& cells)
    {
        for (auto it = sums_.begin(); it != sums_.end(); ++it) {
            const QVariant& value = cells.value(it.key());
            if (value.isNull()) continue;
            try {
                it.value() += Money::fromSqlValue(value);
            } catch (const std::invalid_argument&) {
                // a text in a sum column counts for nothing, as in the grid's footer
            }
        }
    }

    FooterCells cells(qint64 rows) const
    {
        FooterCells footer;
        if (countAt_ >= 0) footer.texts.insert(countAt_, u"记录数：%1"_s.arg(rows));
        footer.sums = sums_;
        return footer;
    }

private:
    int countAt_;
    QHash<int, Money> sums_;
};

std::unique_ptr<SheetWriter> makeWriter(const QString& path, const ExportLayout& layout)
{
    return layout.format == ExportFormat::Csv ? makeCsvWriter(path, layout) : makeXlsxWriter(path, layout);
}

} // namespace

ExportFormat exportFormatOf(const QString& path)
{
    return path.endsWith(u".csv"_s, Qt::CaseInsensitive) ? ExportFormat::Csv : ExportFormat::Xlsx;
}

qint64 exportList(Database& db, const ListStatement& statement, const ExportLayout& layout,
                  const QString& path, const ExportProgress& progress, int chunkRows)
{
    chunkRows = qMax(1, chunkRows);
    PartFile part(path + u".part"_s); // destroyed after the writer: it removes what the writer wrote
    const std::unique_ptr<SheetWriter> writer = makeWriter(part.path(), layout);
    FooterTotals totals(layout);
    ChunkReader reader{db, statement, chunkRows};
    qint64 written = 0;
    QList<int> fields;
    QVariantList lastKey; // the last row's order and id values
    for (;;) {
        QSqlQuery query = reader.next(lastKey);
        if (fields.isEmpty()) {
            const QSqlRecord record = query.record();
            for (const QString& name : layout.columns) {
                const int index = record.indexOf(name);
                if (index < 0) throw std::runtime_error("not a column of the list: " + name.toStdString());
                fields << index;
            }
            const ListKey& key = statement.key;
            reader.idField = record.indexOf(key.idColumn);
            reader.orderField = key.orderColumn.isEmpty() ? reader.idField : record.indexOf(key.orderColumn);
            if (statement.isKeyed() && (reader.idField < 0 || reader.orderField < 0))
                throw std::runtime_error("the list's key is not among its columns");
        }
        int rows = 0;
        while (query.next()) {
            QVariantList cells;
            for (int field : fields)
                cells << query.value(field);
            writer->writeRow(cells);
            totals.add(cells);
            if (statement.isKeyed()) lastKey = {query.value(reader.orderField), query.value(reader.idField)};
            ++rows;
        }
        written += rows;
        if (progress) progress(written);
        if (rows < chunkRows) break;
    }
    writer->writeFooter(totals.cells(written));
    writer->close();
    part.moveTo(path);
    return written;
}

} // namespace cl
