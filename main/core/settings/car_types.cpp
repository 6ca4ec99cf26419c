/*
 * Maintains car types, each with one repair-item price row per live item. add, rename and remove
 * each check the base-data right and run in one unit of work. add and rename lock the car-type
 * table so that two workstations cannot both pass the duplicate-name check.
 */
#include "main/core/settings/car_types.h"

#include "common/unit_of_work.h"
#include "main/core/services/item_prices.h"
#include "main/core/services/rights_check.h"
#include "main/core/services/time_id.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace cl {

QString CarTypes::add(const QString& name)
{
    RightsCheck(db_, catalog_).require(u"p_base_edit");
    UnitOfWork work(db_);
    work.lockTableExclusive(catalog_.relation(u"cartype")); // two workstations never add one name twice
    // The name check runs under the lock, so a second workstation's add waits and then sees this
    // name.
    if (db_.scalar(u"SELECT 1 FROM cartype WHERE cartype = ?"_s, {name}).isValid())
        throw Refusal(kCarTypeExistsText);
    const QString id = u"CTP"_s + timeBasedId();
    db_.execute(u"INSERT INTO cartype (cartypeid, cartype) VALUES (?, ?)"_s, {id, name});
    QStringList items;
    // Only items with an empty defeasance get a price row; voided items get none.
    QSqlQuery live = db_.exec(u"SELECT itemid FROM item WHERE defeasance = '' ORDER BY itemid"_s);
    while (live.next())
        items << live.value(0).toString();
    // All item ids are collected before the inserts begin, so the inserts do not run while the
    // select is still being read.
    for (const QString& item : items)
        insertItemPrice(db_, item, id);
    work.commit();
    return id;
}

void CarTypes::rename(const QString& carTypeId, const QString& name)
{
    RightsCheck(db_, catalog_).require(u"p_base_edit");
    UnitOfWork work(db_);
    work.lockTableExclusive(catalog_.relation(u"cartype"));
    // The own id is excluded, so renaming a type to its current name is allowed.
    if (db_.scalar(u"SELECT 1 FROM cartype WHERE cartype = ? AND cartypeid <> ?"_s, {name, carTypeId})
            .isValid())
        throw Refusal(kCarTypeExistsText);
    db_.execute(u"UPDATE cartype SET cartype = ? WHERE cartypeid = ?"_s, {name, carTypeId});
    work.commit();
}

void CarTypes::remove(const QString& carTypeId)
{
    RightsCheck(db_, catalog_).require(u"p_base_edit");
    UnitOfWork work(db_);
    // Price rows go first and in the same unit, so no price row is left pointing at a deleted
    // type.
    db_.execute(u"DELETE FROM itemsecondary WHERE cartypeid = ?"_s, {carTypeId});
    db_.execute(u"DELETE FROM cartype WHERE cartypeid = ?"_s, {carTypeId});
    work.commit();
}

} // namespace cl
