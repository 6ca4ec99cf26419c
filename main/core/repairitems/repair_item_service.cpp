/*
 * Reads and writes repair items (item) and their price rows per car type (itemsecondary). Items
 * are never deleted: remove sets defeasance to '√', and only rows with an empty defeasance are
 * loaded, checked for names or updated. add gives the item a new id; add and change then share
 * save, which checks the right and required fields, locks item, writes the item, its price rows
 * and a journal line, and queues kChangeItem for after the commit. priceRows and writePriceRows
 * each add a row for any car type that lacks one.
 */
#include "main/core/repairitems/repair_item_service.h"

#include "common/lan_notice.h"
#include "common/program_clock.h"
#include "common/unit_of_work.h"
#include "main/core/services/current_operator.h"
#include "main/core/services/journal.h"
#include "main/core/services/refusal.h"
#include "main/core/services/rights_check.h"
#include "main/core/services/time_id.h"
#include "main/core/text/pinyin_initials.h"

#include <QHash>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Amounts are stored as SQL text rounded to cents.
QString money(const Money& value)
{
    return value.roundedToCents().toSqlText();
}

} // namespace

bool RepairItemService::hasItemTypes()
{
    // True as soon as at least one item type exists.
    return db_.scalar(u"SELECT 1 FROM itemtype LIMIT 1"_s).isValid();
}

std::optional<RepairItem> RepairItemService::load(const QString& id)
{
    QSqlQuery row = db_.exec(u"SELECT itemid, itemname, itemcode, itemtypeid, unit, remark FROM item "
                             u"WHERE itemid = ? AND defeasance = ''"_s,
                             {id});
    // An unknown or removed item gives nullopt.
    if (!row.next()) return std::nullopt;
    return RepairItem{row.value(0).toString(), row.value(1).toString(), row.value(2).toString(),
                      row.value(3).toString(), row.value(4).toString(), row.value(5).toString()};
}

QList<ItemPriceRow> RepairItemService::priceRows(const QString& itemId)
{
    QList<ItemPriceRow> rows;
    // The outer join keeps rows whose car type row is gone; their carTypeName is then empty.
    QSqlQuery read = db_.exec(
        u"SELECT itemsecondary.itemsecondaryid, itemsecondary.cartypeid, cartype.cartype, "
        u"itemsecondary.hourprice, "
        u"itemsecondary.manhour, itemsecondary.itmeprice, itemsecondary.pushmoney FROM itemsecondary "
        u"LEFT OUTER JOIN cartype ON itemsecondary.cartypeid = cartype.cartypeid "
        u"WHERE itemsecondary.itemid = ? ORDER BY cartype.cartype, itemsecondary.itemsecondaryid"_s,
        {itemId});
    while (read.next())
        rows.append({read.value(0).toString(),
                     read.value(1).toString(),
                     read.value(2).toString(),
                     {Money::fromSqlValue(read.value(3)), Money::fromSqlValue(read.value(4)),
                      Money::fromSqlValue(read.value(5)), Money::fromSqlValue(read.value(6))}});
    // Car types the item has no row for yet (all of them for a new item) get an unsaved one.
    QSqlQuery missing =
        db_.exec(u"SELECT cartypeid, cartype FROM cartype WHERE cartypeid NOT IN "
                 u"(SELECT cartypeid FROM itemsecondary WHERE itemid = ? AND cartypeid IS NOT NULL) "
                 u"ORDER BY cartype, cartypeid"_s,
                 {itemId});
    // Unsaved rows have an empty id and a default ItemPrice.
    while (missing.next())
        rows.append({{}, missing.value(0).toString(), missing.value(1).toString(), {}});
    return rows;
}

void RepairItemService::add(RepairItem& item, const QList<ItemPriceRow>& rows)
{
    // The id is set before save because the INSERT uses it; on failure it is cleared again, so the
    // item still reads as new and a retry draws a fresh id.
    item.id = u"XM"_s + timeBasedId();
    try {
        save(item, rows, true);
    } catch (...) {
        item.id.clear();
        throw;
    }
}

void RepairItemService::change(const RepairItem& item, const QList<ItemPriceRow>& rows)
{
    save(item, rows, false);
}

void RepairItemService::save(const RepairItem& item, const QList<ItemPriceRow>& rows, bool adding)
{
    RightsCheck(db_, catalog_).require(kItemEditKey);
    const QString name = item.name.trimmed();
    // Checked before any database work; typeCode is not trimmed.
    if (name.isEmpty() || item.typeCode.isEmpty()) throw Refusal(u"请完整输入"_s, u"红色字体为必填项"_s);
    try {
        UnitOfWork work(db_);
        // Names are unique among items in use; the lock keeps two workstations from both adding one.
        work.lockTableExclusive(catalog_.relation(u"item"));
        // The item's own id is excluded so that change may keep its name; when adding, the new id
        // matches no row.
        if (db_.scalar(u"SELECT 1 FROM item WHERE itemname = ? AND defeasance = '' AND itemid <> ?"_s,
                       {name, item.id})
                .isValid())
            throw Refusal(u"此项目名已存在"_s, u"项目名不能重复"_s);
        // The order fits both the INSERT and the UPDATE placeholders, with item.id last as the
        // INSERT's itemid or the UPDATE's WHERE key.
        const QVariantList fields{name,
                                  item.code.trimmed(),
                                  pinyinInitials(name),
                                  item.typeCode,
                                  item.unit,
                                  item.remark,
                                  CurrentOperator::name(),
                                  ProgramClock::todayText() + u" 00:00:00"_s,
                                  item.id};
        if (adding) {
            db_.execute(u"INSERT INTO item (itemname, itemcode, mnemonic, itemtypeid, unit, remark, operate, "
                        u"operatedate, itemid, defeasance) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '')"_s,
                        fields);
        } else if (db_.execute(u"UPDATE item SET itemname = ?, itemcode = ?, mnemonic = ?, itemtypeid = ?, "
                               u"unit = ?, remark = ?, operate = ?, operatedate = ? "
                               u"WHERE itemid = ? AND defeasance = ''"_s,
                               fields) == 0) {
            throw Refusal(u"该项目已不存在或已被删除"_s);
        }
        writePriceRows(item.id, rows);
        if (adding)
            writeJournal(db_, kItemJournalModule, u"增加"_s, u"增加项目"_s + name);
        else
            writeJournal(db_, kItemJournalModule, u"修改"_s, u"修改项目"_s + name);
        work.noticeAfterCommit(QString(notice::kChangeItem));
        work.commit();
    } catch (const Refusal&) {
        throw;
    } catch (...) {
        writeFailureJournal(db_, kItemJournalModule);
        throw;
    }
}

void RepairItemService::writePriceRows(const QString& itemId, const QList<ItemPriceRow>& rows)
{
    QHash<QString, ItemPrice> byCarType;
    for (const ItemPriceRow& row : rows) {
        // Every row, saved or not, records its price by car type for the inserts below; a repeated
        // car type keeps the last row's price.
        byCarType.insert(row.carTypeId, row.price);
        // Unsaved rows are not updated here; they become inserts below, and only if their car type
        // still has no row.
        if (row.id.isEmpty()) continue;
        // Matching itemid as well means a row id that belongs to another item updates nothing.
        db_.execute(u"UPDATE itemsecondary SET hourprice = ?, manhour = ?, itmeprice = ?, pushmoney = ? "
                    u"WHERE itemsecondaryid = ? AND itemid = ?"_s,
                    {money(row.price.hourPrice), money(row.price.manHour), money(row.price.amount),
                     money(row.price.commission), row.id, itemId});
    }
    // Every car type there is now, including one added while the editor was open, has a row.
    QStringList missing;
    QSqlQuery types =
        db_.exec(u"SELECT cartypeid FROM cartype WHERE cartypeid NOT IN "
                 u"(SELECT cartypeid FROM itemsecondary WHERE itemid = ? AND cartypeid IS NOT NULL) "
                 u"ORDER BY cartypeid"_s,
                 {itemId});
    while (types.next())
        missing << types.value(0).toString();
    for (const QString& carType : missing)
        insertItemPrice(db_, itemId, carType, byCarType.value(carType));
}

bool RepairItemService::remove(const QString& itemId)
{
    RightsCheck(db_, catalog_).require(kItemEditKey);
    UnitOfWork work(db_);
    // The name is read before marking so that the journal can name the item; it is empty when none
    // is found.
    const QString name =
        db_.scalar(u"SELECT itemname FROM item WHERE itemid = ? AND defeasance = ''"_s, {itemId}).toString();
    // An unknown or already removed item returns false before the journal entry and the commit.
    if (db_.execute(u"UPDATE item SET defeasance = '√' WHERE itemid = ? AND defeasance = ''"_s, {itemId}) ==
        0)
        return false;
    // A price row is deleted only when no entrustitem, workcard or itemgroupsecondary row points
    // at it; referenced rows stay for those records.
    db_.execute(
        u"DELETE FROM itemsecondary WHERE itemid = ? "
        u"AND NOT EXISTS (SELECT 1 FROM entrustitem e WHERE e.itemsecondaryid = "
        u"itemsecondary.itemsecondaryid) "
        u"AND NOT EXISTS (SELECT 1 FROM workcard w WHERE w.itemsecondaryid = itemsecondary.itemsecondaryid) "
        u"AND NOT EXISTS (SELECT 1 FROM itemgroupsecondary g "
        u"WHERE g.itemsecondaryid = itemsecondary.itemsecondaryid)"_s,
        {itemId});
    writeJournal(db_, kItemJournalModule, u"删除"_s, u"删除项目"_s + name);
    work.noticeAfterCommit(QString(notice::kChangeItem));
    work.commit();
    return true;
}

} // namespace cl
