/*
 * Keeps a document's lines as an editable table. Each line passes through the column set's apply,
 * which rounds numbers and fills computed cells, when lines are loaded, when one is added and
 * after every cell edit. setLines resets views without a signal of its own. addLine, removeLine
 * and a successful setData emit linesEdited, so the window can mark the document changed and
 * refresh its footer. Read-only state, for the whole model or per column, is enforced through
 * flags(), which setData consults first.
 */
#include "main/core/framework/editor/document_lines_model.h"

#include "main/core/framework/grid/cell_format.h"

namespace cl {

DocumentLinesModel::DocumentLinesModel(LineColumns columns, QObject* parent)
    : QAbstractTableModel(parent)
    , columns_(std::move(columns))
{}

void DocumentLinesModel::setLines(QList<DocumentLine> lines)
{
    beginResetModel();
    lines_ = std::move(lines);
    // Applied before endResetModel, so views never see a line that is not yet rounded or filled.
    for (DocumentLine& line : lines_)
        columns_.apply(line);
    endResetModel();
}

int DocumentLinesModel::addLine(DocumentLine line)
{
    // Applied before insertion: if apply throws, the model is left unchanged.
    columns_.apply(line);
    const int row = int(lines_.size());
    beginInsertRows({}, row, row);
    lines_.append(std::move(line));
    endInsertRows();
    emit linesEdited();
    return row;
}

void DocumentLinesModel::removeLine(int row)
{
    // An out-of-range row, such as -1 when no row is current, is ignored.
    if (row < 0 || row >= lines_.size()) return;
    beginRemoveRows({}, row, row);
    lines_.removeAt(row);
    endRemoveRows();
    emit linesEdited();
}

void DocumentLinesModel::setReadOnly(bool readOnly)
{
    if (readOnly_ == readOnly) return;
    readOnly_ = readOnly;
    // Every cell's flags change, so the whole table is reported. With no lines there is no valid
    // index to report.
    if (!lines_.isEmpty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int DocumentLinesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(lines_.size());
}

int DocumentLinesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_.size();
}

QVariant DocumentLinesModel::data(const QModelIndex& index, int role) const
{
    // An index belonging to another model is refused rather than read against this model's lines.
    if (!index.isValid() || index.model() != this) return {};
    const LineColumn& column = columns_.at(index.column());
    const DocumentLine& line = lines_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (!column.isNumber()) return line.text(column.field);
        // Number cells go out as SQL text and are formatted to the column's decimals, the same way
        // the footer formats sums.
        return cellText(line.number(column.field).toSqlText(), CellKind::Decimal, column.decimals);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (isRightAligned(column.isNumber() ? CellKind::Decimal : CellKind::Text)
                                        ? Qt::AlignRight
                                        : Qt::AlignLeft));
    default:
        return {};
    }
}

QVariant DocumentLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    // Row headers count from 1: the first line shows 1.
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0 || section >= columns_.size()) return {};
    return columns_.at(section).title;
}

Qt::ItemFlags DocumentLinesModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this) return Qt::NoItemFlags;
    const LineColumn& column = columns_.at(index.column());
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!readOnly_ && !column.readOnly) flags |= Qt::ItemIsEditable;
    return flags;
}

bool DocumentLinesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    const LineColumn& column = columns_.at(index.column());
    // The edit works on a copy, so a failed parse or a throwing apply leaves the stored line as it
    // was.
    DocumentLine changed = lines_.at(index.row());
    try {
        if (column.isNumber()) {
            const std::optional<Money> number = columns_.parse(index.column(), value.toString());
            // Text that does not parse as a number returns false, and the cell keeps its old
            // value.
            if (!number) return false;
            changed.setNumber(column.field, *number);
        } else {
            changed.values.insert(column.field, value.toString());
        }
        columns_.apply(changed); // an amount far beyond any real one overflows: the edit is refused
    } catch (const std::exception&) {
        return false;
    }
    lines_[index.row()] = std::move(changed);
    // The whole row is reported, since apply may change computed cells in other columns that this
    // one feeds.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    emit linesEdited();
    return true;
}

} // namespace cl
