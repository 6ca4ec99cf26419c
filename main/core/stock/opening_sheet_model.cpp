/*
 * Table model over the loaded sheet lines. Column 0 is the sheet row number, the next
 * kOpeningColumnCount columns are the cells, and the last column is the reason the row cannot be
 * imported. show() swaps the whole list inside a model reset, and every column of a row with a
 * problem shows in red.
 */
#include "main/core/stock/opening_sheet_model.h"

#include <QBrush>

using namespace Qt::StringLiterals;

namespace cl {

void OpeningSheetModel::show(QList<OpeningSheetLine> lines)
{
    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
}

int OpeningSheetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(lines_.size());
}

int OpeningSheetModel::columnCount(const QModelIndex& parent) const
{
    // Two more than the cell count: one for the row number and one for the reason.
    return parent.isValid() ? 0 : kOpeningColumnCount + 2;
}

QVariant OpeningSheetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= lines_.size()) return {};
    const OpeningSheetLine& line = lines_.at(index.row());
    if (role == Qt::ForegroundRole && !line.problem.isEmpty()) return QBrush(Qt::red);
    if (role != Qt::DisplayRole) return {};
    if (index.column() == 0) return line.sheetRow;
    // value() returns an empty string for a line with fewer cells.
    if (index.column() <= kOpeningColumnCount) return line.cells.value(index.column() - 1);
    return line.problem;
}

QVariant OpeningSheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section == 0) return u"行号"_s;
    if (section <= kOpeningColumnCount) return openingHeading(OpeningColumn(section - 1));
    return u"不能导入的原因"_s;
}

} // namespace cl
