/*
 * Inserts one price row of a repair item for a car type, with each money figure rounded to cents
 * and passed as SQL text.
 */
#include "main/core/services/item_prices.h"

#include "main/core/services/time_id.h"

using namespace Qt::StringLiterals;

namespace cl {

QString insertItemPrice(Database& db, const QString& itemId, const QString& carTypeId, const ItemPrice& price)
{
    // The "XMC" prefix plus a time-based id is both the row's key and what the caller gets back.
    const QString id = u"XMC"_s + timeBasedId();
    db.execute(
        u"INSERT INTO itemsecondary (itemsecondaryid, itemid, cartypeid, hourprice, manhour, itmeprice, "
        u"pushmoney) VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
        {id, itemId, carTypeId, price.hourPrice.roundedToCents().toSqlText(),
         price.manHour.roundedToCents().toSqlText(), price.amount.roundedToCents().toSqlText(),
         price.commission.roundedToCents().toSqlText()});
    return id;
}

} // namespace cl
