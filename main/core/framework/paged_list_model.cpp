/*
 * Serves a ListStatement's rows to Qt views in chunks of chunk_ rows, using LIMIT/OFFSET
 * statements. open reads the first chunk and column kinds and resets the model. Views then call
 * canFetchMore and fetchMore to append later chunks until a short chunk sets atEnd_. reload
 * re-opens the same statement and fetches up to a row, so a view can return to it. For example,
 * with chunk 100 and 250 rows, reads at offsets 0, 100 and 200 return 100, 100 and 50 rows, and
 * the last short read ends the fetching.
 */
#include "main/core/framework/paged_list_model.h"

#include "main/core/services/failure_text.h"

#include <QSqlRecord>

namespace cl {

// A chunk size below 1 is raised to 1, so each read can make progress.
PagedListModel::PagedListModel(Database& db, int chunkSize, QObject* parent)
    : QAbstractTableModel(parent)
    , db_(db)
    , chunk_(qMax(1, chunkSize))
{}

void PagedListModel::open(const ListStatement& statement)
{
    QSqlRecord record;
    // A throwing read leaves the previous statement, columns and rows untouched, because nothing
    // is reset until it succeeds.
    QList<QVariantList> first =
        readChunk(statement, 0, &record); // before the reset: a failure keeps the old rows
    beginResetModel();
    statement_ = statement;
    columns_.clear();
    kinds_.clear();
    for (int i = 0; i < record.count(); ++i) {
        columns_ << record.fieldName(i);
        kinds_ << cellKindOf(record.field(i));
    }
    // A first chunk shorter than chunk_ means the statement has no more rows. An exact multiple
    // needs one more empty read to find the end.
    atEnd_ = first.size() < chunk_;
    rows_ = std::move(first);
    endResetModel();
}

void PagedListModel::reload(int row)
{
    // A copy is passed, so open never reads from the member it is overwriting.
    ListStatement current = statement_;
    open(current);
    fetchUpTo(row);
}

void PagedListModel::fetchUpTo(int row)
{
    // The loop ends once the row is loaded or fetching stops, including after a failed fetch sets
    // atEnd_.
    while (row >= rows_.size() && canFetchMore({}))
        fetchMore({});
}

int PagedListModel::columnIndex(const QString& name) const
{
    // Column names match case-insensitively; -1 means no such column.
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QList<QVariantList> PagedListModel::readChunk(const ListStatement& statement, int offset, QSqlRecord* columns)
{
    QSqlQuery query = db_.exec(statement.pageSql(offset, chunk_), statement.values);
    const QSqlRecord record = query.record();
    if (columns) *columns = record;
    QList<QVariantList> rows;
    rows.reserve(chunk_);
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
    return parent.isValid() ? 0 : int(rows_.size());
}

int PagedListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant PagedListModel::data(const QModelIndex& index, int role) const
{
    // Any cell without a recorded kind is treated as text.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const CellKind kind = kinds_.value(index.column(), CellKind::Text);
    switch (role) {
    case Qt::DisplayRole:
        return cellText(rows_[index.row()].value(index.column()), kind);
    case Qt::EditRole:
        return rows_[index.row()].value(index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (isRightAligned(kind) ? Qt::AlignRight : Qt::AlignLeft));
    default:
        return {};
    }
}

CellKind PagedListModel::columnKind(int column) const
{
    return kinds_.value(column, CellKind::Text);
}

QVariant PagedListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return columns_.value(section);
    // The vertical header numbers rows from 1.
    return section + 1;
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
        // The next chunk starts at the current row count, so chunks follow one another without
        // overlap.
        more = readChunk(statement_, int(rows_.size()), nullptr);
    } catch (...) {
        // Called from painting and scrolling: stop fetching and report instead of throwing.
        atEnd_ = true;
        const FailureText failure = describeCurrentFailure();
        emit fetchFailed(failure.detail.isEmpty() ? failure.headline
                                                  : failure.headline + u'\n' + failure.detail);
        return;
    }
    atEnd_ = more.size() < chunk_;
    // An empty chunk inserts nothing, because beginInsertRows needs at least one row.
    if (more.isEmpty()) return;
    beginInsertRows({}, int(rows_.size()), int(rows_.size() + more.size() - 1));
    rows_.append(std::move(more));
    endInsertRows();
}

} // namespace cl
