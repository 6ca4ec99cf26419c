#pragma once

#include "main/core/services/document_lines.h"

#include <QAbstractTableModel>

namespace cl {

// The lines of the document being edited, held in memory until the document is saved. Number
// cells take only numbers; a computed cell follows its inputs at once, by the same rule the
// saving service applies.
class DocumentLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DocumentLinesModel(LineColumns columns, QObject* parent = nullptr);

    const LineColumns& columns() const { return columns_; }
    const QList<DocumentLine>& lines() const { return lines_; }
    void setLines(QList<DocumentLine> lines);
    // Appends a line (numbers rounded, computed cells filled); returns its row.
    int addLine(DocumentLine line);
    void removeLine(int row);
    Money total(const QString& field) const { return columns_.total(lines_, field); }

    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Refuses text that is not a number in a number column, and every edit when read-only.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // A line was added, removed or changed by the user (not by setLines).
    void linesEdited();

private:
    LineColumns columns_;
    QList<DocumentLine> lines_;
    bool readOnly_ = false;
};

} // namespace cl
