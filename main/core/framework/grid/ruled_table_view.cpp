/*
 * Paints, under the last record of a table view, as many empty ruled rows as fit the viewport,
 * continuing the alternating colours and the grid lines. blankRowsShown counts them from where
 * recordsBottom says the records end, and paintEvent draws them after the table's own painting.
 */
#include "main/core/framework/grid/ruled_table_view.h"

#include <QHeaderView>
#include <QPainter>

namespace cl {

RuledTableView::RuledTableView(QWidget* parent)
    : QTableView(parent)
{
    setAlternatingRowColors(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setSectionsMovable(false);
    verticalHeader()->setSectionsMovable(false);
    // A fixed row height is what the blank rows use too (defaultSectionSize), so they line up with
    // the real ones.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::AlternateBase, QColor(234, 242, 255));
    setPalette(colours);
}

int RuledTableView::recordsBottom() const
{
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    if (rows == 0) return 0;
    // In viewport coordinates: negative once the last row is scrolled above the top.
    return rowViewportPosition(rows - 1) + rowHeight(rows - 1);
}

int RuledTableView::blankRowsShown() const
{
    const int bottom = recordsBottom();
    const int height = verticalHeader()->defaultSectionSize();
    if (bottom < 0 || height <= 0 || bottom >= viewport()->height()) return 0;
    // Rounds up so a partly visible row is still drawn: viewport 300, bottom 100 and height 26
    // give (200 + 25) / 26 = 9.
    return (viewport()->height() - bottom + height - 1) / height;
}

void RuledTableView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    const int blank = blankRowsShown();
    if (blank == 0 || !model()) return;
    const int rows = model()->rowCount(rootIndex());
    const int height = verticalHeader()->defaultSectionSize();
    const int top = recordsBottom();
    const QColor gridColour =
        QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, nullptr, this)));
    QPainter painter(viewport());
    painter.setPen(gridColour);
    for (int k = 0; k < blank; ++k) {
        const int row = rows + k;
        // Parity continues from the real rows, so the alternating colour carries on unbroken.
        const QBrush fill = (row % 2 == 1) ? palette().alternateBase() : palette().base();
        const int y = top + k * height;
        for (int column = 0; column < model()->columnCount(rootIndex()); ++column) {
            if (isColumnHidden(column)) continue;
            const QRect cell(columnViewportPosition(column), y, columnWidth(column), height);
            // The right and bottom pixels are left for the grid lines.
            painter.fillRect(cell.adjusted(0, 0, -1, -1), fill);
            if (showGrid()) {
                painter.drawLine(cell.topRight(), cell.bottomRight());
                painter.drawLine(cell.bottomLeft(), cell.bottomRight());
            }
        }
    }
}

} // namespace cl
