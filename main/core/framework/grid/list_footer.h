#pragma once

#include <QHash>
#include <QSet>
#include <QWidget>

class QTableView;

namespace cl {

// The footer row under a grid: texts drawn under their columns, following the columns' widths
// and the horizontal scrolling.
class ListFooter : public QWidget {
    Q_OBJECT
public:
    explicit ListFooter(QTableView* grid, QWidget* parent = nullptr);

    // Sums sit right-aligned under their right-aligned numbers; other texts start at the left.
    void setTexts(const QHash<int, QString>& textByColumn, const QSet<int>& rightAligned = {});
    QString textOf(int column) const { return texts_.value(column); }
    // The footer as a screen reader speaks it (its accessible name): "记录数：2　金额：10.00".
    QString spokenText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTableView* grid_;
    QHash<int, QString> texts_;
    QSet<int> rightAligned_;
};

} // namespace cl
