#pragma once

#include "main/core/framework/grid/cell_format.h"
#include "main/core/framework/grid/list_row.h"
#include "main/core/services/list_statement.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QSqlRecord>
#include <QVariant>

namespace cl {

// Every row of a statement, read at once (by a worker, for small results such as reports).
struct LoadedList {
    QStringList columns;
    QList<CellKind> kinds;
    QList<QVariantList> rows;
};

// Read-only rows of a list statement, fetched in chunks as the view scrolls (canFetchMore /
// fetchMore). Each chunk is its own LIMIT query, so neither backend reads more than the rows on
// show: QPSQL would otherwise load a whole result set at once. A keyed statement's next chunk
// continues after the key of the last row read; other statements skip an OFFSET.
//
// The loaded rows are a window of the list: after a return deep into a keyed list, rowsAbove()
// rows above the first loaded one are read on demand (fetchAbove) as the view scrolls up.
class PagedListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // More than a list window shows at once: the first screen needs one chunk.
    static constexpr int kDefaultChunk = 40;

    explicit PagedListModel(Database& db, int chunkSize = kDefaultChunk, QObject* parent = nullptr);

    // Runs the statement and fetches its first chunk. Throws DbError when it fails.
    void open(const ListStatement& statement);
    // Reads every row of the statement on `db`; throws DbError. Safe on a worker's connection.
    static LoadedList readAll(Database& db, const ListStatement& statement);
    // Shows rows read elsewhere (readAll) as the statement's whole result.
    void showLoaded(const ListStatement& statement, LoadedList list);
    // Runs the current statement again and fetches at least up to `row`.
    void reload(int row = 0);
    // Fetches chunks until `row` (a model row) is loaded or the rows end.
    void fetchUpTo(int row);
    // Runs the current statement again and loads the record at list row `listRow` (rowsAbove()
    // plus a model row), wherever other saves have moved it, with at most three queries on a
    // keyed list. Returns the record's list row now (the next record's if it is gone). Throws
    // DbError when it fails; the old rows then stay.
    int reloadAt(int listRow);

    // How many rows of the list precede the first loaded one.
    int rowsAbove() const { return above_; }
    bool canFetchAbove() const { return above_ > 0; }
    // Reads up to a chunk of the rows just above the loaded ones and inserts them at the top.
    // Returns how many came. Throws DbError when it fails.
    int fetchAbove();
    // Statements this model has run, for checks and measurements.
    int queryCount() const { return queries_; }

    const ListStatement& statement() const { return statement_; }
    const QStringList& columnNames() const { return columns_; }
    int columnIndex(const QString& name) const;
    // How the column is shown (DisplayRole gives its text, the same on every backend;
    // EditRole the value as read).
    CellKind columnKind(int column) const;
    int chunkSize() const { return chunk_; }
    // A loaded row (model row); invalid when there is none.
    ListRow row(int row) const;
    // Kinds and decimals the list declares for some columns (by name), instead of their types'.
    void setColumnFormats(const QHash<QString, ColumnFormat>& formats);
    int columnDecimals(int column) const { return decimals_.value(column, 2); }
    // Colours and strikes out rows (foreground, background and font roles).
    void setRowStyler(RowStyler styler);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // A later chunk could not be read; the rows fetched so far stay.
    void fetchFailed(const QString& message);

private:
    QVariant styleData(int row, int role) const;
    // A picture cell's image at the grid's row height; nothing when the bytes are no JPEG.
    QVariant thumbnail(const QVariant& jpeg) const;
    QList<QVariantList> readRows(const BoundSql& sql, QSqlRecord* columns);
    static QList<QVariantList> readRows(Database& db, const BoundSql& sql, QSqlRecord* columns);
    // The order and id values of a loaded row, for the keyset statements.
    QVariant orderValueOf(const QVariantList& row) const;
    QVariant idValueOf(const QVariantList& row) const;
    void takeKeyColumns();
    void applyFormats(const QSqlRecord& record);
    bool keyed() const;

    Database& db_;
    int chunk_;
    ListStatement statement_;
    QStringList columns_;
    QList<CellKind> kinds_;
    QList<int> decimals_;
    QHash<QString, ColumnFormat> formats_; // by lower-case column name
    QList<QVariantList> rows_;
    // Pictures of Picture columns, decoded once, by the hash of their bytes.
    mutable QCache<size_t, QPixmap> thumbnails_{256};
    bool atEnd_ = true;
    int above_ = 0;
    int orderColumn_ = -1;
    int idColumn_ = -1;
    int queries_ = 0;
    RowStyler styler_;
};

} // namespace cl
