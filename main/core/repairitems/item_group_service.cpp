/*
 * Changes item groups (itemgroupfather) and their lines (itemgroupsecondary), each call first
 * requiring kItemGroupEditKey. Adding a group and adding a line, and removing a group together
 * with its lines, run in a UnitOfWork whose commit is the last step. A line stores its quote's
 * quantity, price and amount rounded to cents as SQL text, beside the pricing mode's stored text.
 */
#include "main/core/repairitems/item_group_service.h"

#include "common/unit_of_work.h"
#include "main/core/services/refusal.h"
#include "main/core/services/rights_check.h"

using namespace Qt::StringLiterals;

namespace cl {

int ItemGroupService::addGroup(const QString& name)
{
    RightsCheck(db_, catalog_).require(kItemGroupEditKey);
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) throw Refusal(u"请输入组合名称"_s);
    UnitOfWork work(db_);
    // The exclusive lock spans the duplicate check, the insert and the read-back, so two
    // workstations cannot both add the same name, and the name found afterwards is the row just
    // inserted.
    work.lockTableExclusive(catalog_.relation(u"itemgroupfather"));
    if (db_.scalar(u"SELECT 1 FROM itemgroupfather WHERE itemgroupfather = ?"_s, {trimmed}).isValid())
        throw Refusal(u"组合名称已经存在!不能重复"_s);
    db_.execute(u"INSERT INTO itemgroupfather (itemgroupfather) VALUES (?)"_s, {trimmed});
    const int id =
        db_.scalar(u"SELECT id FROM itemgroupfather WHERE itemgroupfather = ?"_s, {trimmed}).toInt();
    work.commit();
    return id;
}

bool ItemGroupService::removeGroup(int groupId)
{
    RightsCheck(db_, catalog_).require(kItemGroupEditKey);
    UnitOfWork work(db_);
    // The lines go first and with the head: none is left behind pointing at no group.
    db_.execute(u"DELETE FROM itemgroupsecondary WHERE itemgroupfatherid = ?"_s, {groupId});
    // True only when the head row existed; for an unknown id the line delete above matches
    // nothing.
    const bool removed = db_.execute(u"DELETE FROM itemgroupfather WHERE id = ?"_s, {groupId}) > 0;
    work.commit();
    return removed;
}

int ItemGroupService::addLine(int groupId, const ItemGroupLine& line)
{
    RightsCheck(db_, catalog_).require(kItemGroupEditKey);
    UnitOfWork work(db_);
    // A missing group is refused before anything is inserted.
    if (!db_.scalar(u"SELECT 1 FROM itemgroupfather WHERE id = ?"_s, {groupId}).isValid())
        throw Refusal(u"请选择一个组合项目名称"_s);
    db_.execute(u"INSERT INTO itemgroupsecondary (itemgroupfatherid, itemsecondaryid, itemname, itemnumber, "
                u"itemprice, itemmoney, pricingtype, clearingproperty) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                {groupId, line.priceRowId, line.itemName, line.quote.quantity.roundedToCents().toSqlText(),
                 line.quote.price.roundedToCents().toSqlText(),
                 line.quote.amount.roundedToCents().toSqlText(), pricingModeText(line.quote.mode),
                 line.quote.clearingProperty});
    // The new line's id is read back as the highest id under the group.
    const int id =
        db_.scalar(u"SELECT MAX(id) FROM itemgroupsecondary WHERE itemgroupfatherid = ?"_s, {groupId})
            .toInt();
    work.commit();
    return id;
}

bool ItemGroupService::removeLine(int lineId)
{
    RightsCheck(db_, catalog_).require(kItemGroupEditKey);
    // A single statement, so it runs without a unit of work.
    return db_.execute(u"DELETE FROM itemgroupsecondary WHERE id = ?"_s, {lineId}) > 0;
}

} // namespace cl
