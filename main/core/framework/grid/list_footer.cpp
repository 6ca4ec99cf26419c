#include "main/core/framework/grid/list_footer.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

namespace cl {

ListFooter::ListFooter(QTableView* grid, QWidget* parent)
    : QWidget(parent)
    , grid_(grid)
{
    setObjectName(QStringLiteral("footer"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto repaint = [this] { update(); };
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, repaint);
    connect(grid->horizontalHeader(), &QHeaderView::geometriesChanged, this, repaint);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

void ListFooter::setTexts(const QHash<int, QString>& textByColumn, const QSet<int>& rightAligned)
{
    texts_ = textByColumn;
    rightAligned_ = rightAligned;
    update();
}

QSize ListFooter::sizeHint() const
{
    return {100, fontMetrics().height() + 8};
}

void ListFooter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    painter.setPen(palette().mid().color());
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(palette().buttonText().color());
    // Columns start where the grid's viewport starts (after the row indicator and the frame).
    const int origin =
        grid_->viewport()->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    const QHeaderView* header = grid_->horizontalHeader();
    for (auto it = texts_.cbegin(); it != texts_.cend(); ++it) {
        if (header->isSectionHidden(it.key())) continue;
        const QRect cell(origin + header->sectionViewportPosition(it.key()) + 3, 0,
                         header->sectionSize(it.key()) - 6, height());
        const Qt::Alignment side = rightAligned_.contains(it.key()) ? Qt::AlignRight : Qt::AlignLeft;
        painter.drawText(cell, Qt::AlignVCenter | side, it.value());
    }
}

} // namespace cl
