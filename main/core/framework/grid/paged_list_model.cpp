/*
 * Serves a list statement's rows to a Qt view a chunk at a time, keeping only a window of the list
 * in rows_, with above_ rows of the list before it. open, showLoaded and reloadAt replace the
 * window under a model reset. fetchMore appends after the last loaded row and fetchAbove prepends
 * before the first, by keyset bounds when the statement is keyed and both key columns were found
 * in the result; otherwise fetchMore pages by offset. Kinds and decimals come from the declared
 * formats or the field types, and each query run on db_ is counted in queries_.
 */
#include "main/core/framework/grid/paged_list_model.h"

#include "main/core/photo/jpeg_codec.h"
#include "main/core/services/failure_text.h"

#include <QFont>
#include <QSqlRecord>
#include <algorithm>

namespace cl {

// A chunk size below one is raised to one, so each fetch asks for at least a row and the rows <
// chunk_ end test keeps its meaning.
PagedListModel::PagedListModel(Database& db, int chunkSize, QObject* parent)
    : QAbstractTableModel(parent)
    , db_(db)
    , chunk_(qMax(1, chunkSize))
{}

namespace {
// A return this close to the top reads the rows above too, in the same query: a short list
// keeps every row loaded from the first.
constexpr int kEagerChunksAbove = 10;
} // namespace

void PagedListModel::open(const ListStatement& statement)
{
    QSqlRecord record;
    const BoundSql first = statement.isKeyed() ? keyedFirstRows(statement, chunk_)
                                               : BoundSql{statement.pageSql(0, chunk_), statement.values};
    QList<QVariantList> rows = readRows(first, &record); // before the reset: a failure keeps the old rows
    beginResetModel();
    statement_ = statement;
    columns_.clear();
    for (int i = 0; i < record.count(); ++i)
        columns_ << record.fieldName(i);
    // Uses formats_ as setColumnFormats last left them, so formats must be set before open to
    // count.
    applyFormats(record);
    // Needs statement_ and columns_ already replaced, so it comes after both.
    takeKeyColumns();
    above_ = 0;
    // A first chunk shorter than asked means there is no more: chunk 40 with 25 rows read sets
    // atEnd_ and canFetchMore turns false.
    atEnd_ = rows.size() < chunk_;
    rows_ = std::move(rows);
    endResetModel();
}

void PagedListModel::reload(int row)
{
    // open gets a copy rather than statement_ itself, which it overwrites.
    ListStatement current = statement_;
    open(current);
    fetchUpTo(row);
}

int PagedListModel::reloadAt(int listRow)
{
    // Without usable keys the record cannot be followed, so the list is read again up to the same
    // row.
    if (!keyed()) {
        reload(listRow);
        return listRow;
    }
    // The record's key: from the loaded rows, else read by its old position.
    QVariantList record = rows_.value(listRow - above_);
    // The row lies outside the loaded window, so the single row at that offset is read for its
    // key.
    if (record.isEmpty()) {
        const QList<QVariantList> found =
            readRows({statement_.pageSql(qMax(0, listRow), 1), statement_.values}, nullptr);
        // Nothing is at that position any more: fall back to the top of the list.
        if (found.isEmpty()) {
            reload(0);
            return 0;
        }
        record = found.first();
    }
    const QVariant order = orderValueOf(record);
    const QVariant id = idValueOf(record);
    // The rows sorting before the record's key give its list position now.
    const BoundSql count = keyedCountBefore(statement_, order, id);
    QSqlQuery counted = db_.exec(count.sql, count.values);
    ++queries_;
    const int before = counted.next() ? counted.value(0).toInt() : 0;

    QList<QVariantList> rows;
    int above = 0;
    int asked = chunk_;
    // With chunk 40, a record with 300 rows before it (under 400) reads the first 340 rows in one
    // query; with 400 or more before it only a chunk from the record on is read, and above_ keeps
    // the 400 skipped.
    if (before < kEagerChunksAbove * chunk_) {
        asked = before + chunk_;
        rows = readRows(keyedFirstRows(statement_, asked), nullptr);
    } else {
        rows = readRows(keyedRows(statement_, KeyBound::From, order, id, chunk_), nullptr);
        above = before;
    }
    // Every read is done before the reset, so a throw leaves the old rows and position.
    beginResetModel();
    above_ = above;
    atEnd_ = rows.size() < asked;
    rows_ = std::move(rows);
    endResetModel();
    return before;
}

int PagedListModel::fetchAbove()
{
    // Nothing above, no row to anchor on or no keys: above_ is zeroed so canFetchAbove turns
    // false.
    if (!canFetchAbove() || rows_.isEmpty() || !keyed()) {
        above_ = 0;
        return 0;
    }
    QList<QVariantList> rows = readRows(keyedRows(statement_, KeyBound::Before, orderValueOf(rows_.first()),
                                                  idValueOf(rows_.first()), chunk_),
                                        nullptr);
    // The count that placed the window may be stale: a short chunk means the top was reached.
    above_ = rows.size() < chunk_ ? 0 : qMax(0, above_ - int(rows.size()));
    // For example above_ 100 and 40 rows read leaves 60; 25 rows read leaves 0.
    if (rows.isEmpty()) return 0;
    std::reverse(rows.begin(), rows.end()); // they came nearest first
    const int added = int(rows.size());
    // The older rows keep their order and move down by `added`.
    beginInsertRows({}, 0, added - 1);
    rows.append(std::move(rows_));
    rows_ = std::move(rows);
    endInsertRows();
    return added;
}

void PagedListModel::fetchUpTo(int row)
{
    // `row` is a model row; the loop stops when the rows end, so it may still be missing.
    while (row >= rows_.size() && canFetchMore({}))
        fetchMore({});
}

int PagedListModel::columnIndex(const QString& name) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void PagedListModel::takeKeyColumns()
{
    const ListKey& key = statement_.key;
    idColumn_ = key.isEmpty() ? -1 : columnIndex(key.idColumn);
    // An empty order column falls back to the id column; either index is -1 when the result lacks
    // the column, which makes keyed() false.
    orderColumn_ = key.orderColumn.isEmpty() ? idColumn_ : columnIndex(key.orderColumn);
}

bool PagedListModel::keyed() const
{
    return statement_.isKeyed() && idColumn_ >= 0 && orderColumn_ >= 0;
}

QVariant PagedListModel::orderValueOf(const QVariantList& row) const
{
    // A -1 index gives an invalid QVariant.
    return row.value(orderColumn_);
}

QVariant PagedListModel::idValueOf(const QVariantList& row) const
{
    return row.value(idColumn_);
}

// Static, so kinds come from the field types alone, not from formats_, and the query is not
// counted.
LoadedList PagedListModel::readAll(Database& db, const ListStatement& statement)
{
    QSqlRecord record;
    LoadedList list;
    list.rows = readRows(db, {statement.sql, statement.values}, &record);
    for (int i = 0; i < record.count(); ++i) {
        list.columns << record.fieldName(i);
        list.kinds << cellKindOf(record.field(i));
    }
    return list;
}

void PagedListModel::showLoaded(const ListStatement& statement, LoadedList list)
{
    beginResetModel();
    statement_ = statement;
    columns_ = std::move(list.columns);
    kinds_ = std::move(list.kinds);
    takeKeyColumns();
    above_ = 0;
    // The list already holds the whole result, so fetchMore never runs.
    atEnd_ = true;
    rows_ = std::move(list.rows);
    endResetModel();
}

QList<QVariantList> PagedListModel::readRows(const BoundSql& sql, QSqlRecord* columns)
{
    ++queries_;
    return readRows(db_, sql, columns);
}

QList<QVariantList> PagedListModel::readRows(Database& db, const BoundSql& sql, QSqlRecord* columns)
{
    // `columns`, when given, gets the result's record even when no rows come.
    QSqlQuery query = db.exec(sql.sql, sql.values);
    const QSqlRecord record = query.record();
    if (columns) *columns = record;
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            row << query.value(i);
        rows << std::move(row);
    }
    return rows;
}

int PagedListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: no index has children.
    return parent.isValid() ? 0 : int(rows_.size());
}

int PagedListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant PagedListModel::data(const QModelIndex& index, int role) const
{
    // Out-of-range and child indexes give nothing.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const CellKind kind = kinds_.value(index.column(), CellKind::Text);
    switch (role) {
    case Qt::DisplayRole:
        // DisplayRole formats the value by kind and decimals; EditRole returns it as read.
        return cellText(rows_[index.row()].value(index.column()), kind, columnDecimals(index.column()));
    case Qt::EditRole:
        return rows_[index.row()].value(index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (isRightAligned(kind) ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::DecorationRole:
        return kind == CellKind::Picture ? thumbnail(rows_[index.row()].value(index.column())) : QVariant();
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
    case Qt::FontRole:
        return styleData(index.row(), role);
    default:
        return {};
    }
}

QVariant PagedListModel::thumbnail(const QVariant& jpeg) const
{
    const QByteArray bytes = jpeg.toByteArray();
    // Bytes that do not decode are not cached, so they are decoded again on each paint.
    if (bytes.isEmpty()) return {};
    const size_t key = qHash(bytes);
    if (const QPixmap* known = thumbnails_.object(key)) return *known;
    const DecodedJpeg decoded = decodeJpeg(bytes);
    if (decoded.image.isNull()) return {};
    constexpr int kHeight = 20; // within a grid row
    auto* picture =
        new QPixmap(QPixmap::fromImage(decoded.image.scaledToHeight(kHeight, Qt::SmoothTransformation)));
    thumbnails_.insert(key, picture);
    return *picture;
}

QVariant PagedListModel::styleData(int row, int role) const
{
    // The styler is called once per styled role of each cell painted, with a ListRow built from
    // the loaded row.
    if (!styler_) return {};
    const RowStyle style = styler_(this->row(row));
    switch (role) {
    case Qt::ForegroundRole:
        return style.foreground.isValid() ? QVariant(style.foreground) : QVariant();
    case Qt::BackgroundRole:
        return style.background.isValid() ? QVariant(style.background) : QVariant();
    // FontRole: a default font with strike-out, only for struck-out rows.
    default: {
        if (!style.struckOut) return {};
        QFont font;
        font.setStrikeOut(true);
        return font;
    }
    }
}

void PagedListModel::setColumnFormats(const QHash<QString, ColumnFormat>& formats)
{
    formats_.clear();
    // Keys are lower-cased so applyFormats matches field names whatever their case; they take
    // effect at the next open.
    for (auto it = formats.cbegin(); it != formats.cend(); ++it)
        formats_.insert(it.key().toLower(), it.value());
}

void PagedListModel::applyFormats(const QSqlRecord& record)
{
    kinds_.clear();
    decimals_.clear();
    for (int i = 0; i < record.count(); ++i) {
        const auto declared = formats_.constFind(record.fieldName(i).toLower());
        kinds_ << (declared != formats_.cend() ? declared->kind : cellKindOf(record.field(i)));
        // Columns without a declared format show two decimals.
        decimals_ << (declared != formats_.cend() ? declared->decimals : 2);
    }
}

ListRow PagedListModel::row(int row) const
{
    if (row < 0 || row >= rows_.size()) return {};
    return {columns_, rows_[row]};
}

void PagedListModel::setRowStyler(RowStyler styler)
{
    // A reset makes the view ask every row for its style again.
    beginResetModel();
    styler_ = std::move(styler);
    endResetModel();
}

CellKind PagedListModel::columnKind(int column) const
{
    return kinds_.value(column, CellKind::Text);
}

QVariant PagedListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return columns_.value(section);
    // With 400 rows above, the first model row is numbered 401.
    return above_ + section + 1; // the row's number in the whole list
}

bool PagedListModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !atEnd_;
}

void PagedListModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent)) return;
    QList<QVariantList> more;
    try {
        // Keyed: the chunk after the last loaded row's key. Otherwise an offset past the window:
        // above_ 0 with 80 rows loaded reads from 80.
        if (keyed() && !rows_.isEmpty())
            more = readRows(keyedRows(statement_, KeyBound::After, orderValueOf(rows_.last()),
                                      idValueOf(rows_.last()), chunk_),
                            nullptr);
        else
            more = readRows({statement_.pageSql(above_ + int(rows_.size()), chunk_), statement_.values},
                            nullptr);
    } catch (...) {
        // Called from painting and scrolling: stop fetching and report instead of throwing.
        atEnd_ = true;
        const FailureText failure = describeCurrentFailure();
        emit fetchFailed(failure.detail.isEmpty() ? failure.headline
                                                  : failure.headline + u'\n' + failure.detail);
        return;
    }
    // A short chunk ends the list; an empty one inserts nothing.
    atEnd_ = more.size() < chunk_;
    if (more.isEmpty()) return;
    beginInsertRows({}, int(rows_.size()), int(rows_.size() + more.size() - 1));
    rows_.append(std::move(more));
    endInsertRows();
}

} // namespace cl
