#pragma once

#include "common/database.h"
#include "common/money.h"

namespace cl {

// What a repair item costs on one car type: hour rate (工时单价), standard hours (工时), fixed
// amount (价格, when priced by amount) and the dispatch commission in percent (提成(%)).
struct ItemPrice {
    Money hourPrice;
    Money manHour;
    Money amount;
    Money commission;
};

// Inserts the price row ("XMC" + time-based id) of an item for a car type, inside the caller's
// unit of work; the ids come from the one generator of time-based ids, so rows made in one loop
// never share an id. Returns the new id. Throws DbError.
QString insertItemPrice(Database& db, const QString& itemId, const QString& carTypeId,
                        const ItemPrice& price = {});

} // namespace cl
