#pragma once

#include <QStyledItemDelegate>

namespace cl {

// Edits a money or quantity cell: the editor takes only a signed decimal number with at most
// the column's decimals, and hands the model nothing else.
class NumberDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    NumberDelegate(int decimals, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    int decimals_;
};

} // namespace cl
