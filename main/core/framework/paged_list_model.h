#pragma once

#include "main/core/framework/cell_format.h"
#include "main/core/framework/list_statement.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSqlRecord>
#include <QVariant>

namespace cl {

// Read-only rows of a list statement, fetched in chunks as the view scrolls (canFetchMore /
// fetchMore). Each chunk is its own LIMIT/OFFSET query, so neither backend reads more than the
// rows on show: QPSQL would otherwise load a whole result set at once.
class PagedListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // More than a list window shows at once: the first screen needs one chunk.
    static constexpr int kDefaultChunk = 40;

    explicit PagedListModel(Database& db, int chunkSize = kDefaultChunk, QObject* parent = nullptr);

    // Runs the statement and fetches its first chunk. Throws DbError when it fails.
    void open(const ListStatement& statement);
    // Runs the current statement again and fetches at least up to `row`.
    void reload(int row = 0);
    // Fetches chunks until `row` is loaded or the rows end.
    void fetchUpTo(int row);

    const ListStatement& statement() const { return statement_; }
    const QStringList& columnNames() const { return columns_; }
    int columnIndex(const QString& name) const;
    // How the column is shown (DisplayRole gives its text, the same on every backend;
    // EditRole the value as read).
    CellKind columnKind(int column) const;
    int chunkSize() const { return chunk_; }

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
    QList<QVariantList> readChunk(const ListStatement& statement, int offset, QSqlRecord* columns);

    Database& db_;
    int chunk_;
    ListStatement statement_;
    QStringList columns_;
    QList<CellKind> kinds_;
    QList<QVariantList> rows_;
    bool atEnd_ = true;
};

} // namespace cl
