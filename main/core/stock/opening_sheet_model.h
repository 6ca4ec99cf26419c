#pragma once

#include "main/core/stock/opening_stock_sheet.h"

#include <QAbstractTableModel>

namespace cl {

// The loaded rows of an opening-stock sheet: the sheet's row number, its twelve cells and what
// keeps the row from being imported. Read straight from the list: a large sheet makes no items.
class OpeningSheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void show(QList<OpeningSheetLine> lines);
    const QList<OpeningSheetLine>& lines() const { return lines_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<OpeningSheetLine> lines_;
};

} // namespace cl
