#pragma once

#include <QStringList>

class QTableWidget;

namespace cl {

// The price-row grid of the item list and the item editor: the car type, then the hour rate and
// hours (工时制), the fixed amount (金额制) and the commission (派工提成).
enum PriceRowColumn { CarTypeColumn, HourPriceColumn, ManHourColumn, AmountColumn, CommissionColumn };

// Gives the grid its columns, each headed by its band and its own caption.
void setUpPriceRowGrid(QTableWidget* grid);

} // namespace cl
