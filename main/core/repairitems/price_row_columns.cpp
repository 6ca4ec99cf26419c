/*
 * Gives a QTableWidget the five price-row columns in the order of PriceRowColumn, with one row
 * selected at a time.
 */
#include "main/core/repairitems/price_row_columns.h"

#include <QHeaderView>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace cl {

void setUpPriceRowGrid(QTableWidget* grid)
{
    grid->setColumnCount(5);
    // The "\n" in each caption puts the band name on a first line above the column's own caption.
    grid->setHorizontalHeaderLabels(
        {u"汽车类型"_s, u"工时制\n工时单价"_s, u"工时制\n工时"_s, u"金额制\n价格"_s, u"派工提成\n提成(%)"_s});
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(CarTypeColumn, 140);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
}

} // namespace cl
