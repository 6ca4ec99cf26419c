#pragma once

#include "main/core/services/item_prices.h"

#include <QList>
#include <QString>

namespace cl {

// A repair item's price on one car type, as the item editor's grid shows it.
struct ItemPriceRow {
    QString id; // "XMC" + time-based id; empty until saved
    QString carTypeId;
    QString carTypeName;
    ItemPrice price;
};

// A repair item (labour) as its editor shows it.
struct RepairItem {
    QString id; // "XM" + time-based id; empty when new
    QString name;
    QString code;
    QString typeCode; // the item type's typecode
    QString unit;
    QString remark;
};

} // namespace cl
