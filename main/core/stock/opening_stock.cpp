/*
 * Records opening stock. Each entry is an InitalInventory row plus a stock batch made by
 * insertOpeningStock in the same unit of work; the sheet import also uses that function.
 * requireOpen() guards every change: it needs the editing right and refuses once a purchase, sale
 * or work order exists. Each change writes a journal line and queues a stock notice that is sent
 * only after the commit. remove() deletes an entry's batch only while that batch is still exactly
 * as the entry made it.
 */
#include "main/core/stock/opening_stock.h"

#include "common/lan_notice.h"
#include "main/core/goods/goods_pricing.h"
#include "main/core/services/current_operator.h"
#include "main/core/services/journal.h"
#include "main/core/services/rights_check.h"
#include "main/core/services/time_id.h"
#include "main/core/stock/stock_rows.h"

#include <QDate>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

const QString kModule = u"期初库存"_s;

} // namespace

bool insertOpeningStock(UnitOfWork& work, const OpeningStockEntry& entry)
{
    StockRows rows(work);
    // The goods is locked before the lookup, so the existence check and the insert happen under
    // the same lock.
    rows.lockGoods({entry.goodsId});
    if (rows.lockFirstAt(entry.storage, entry.goodsId)) return false;
    std::optional<Money> price = entry.salePrice;
    // A zero sale price is replaced by one derived from the cost, the goods' profit margin and its
    // sale decimals. Only the stock batch gets the derived price.
    if (price->isZero())
        price = derivedSalePrice(entry.cost, profitMarginOf(work.db(), entry.goodsId),
                                 saleDecimalsOf(work.db(), entry.goodsId));
    rows.insert(entry.goodsId, entry.storage, QString(), entry.quantity, entry.cost, price);
    return true;
}

QList<OpeningStockRow> OpeningStockService::entries()
{
    // The LEFT OUTER JOIN keeps entries whose goods row no longer exists; their goods columns come
    // back empty.
    QSqlQuery q = db_.exec(
        uR"(SELECT i.InitalInventoryid, g."货品名称", g."规格", g."单位", g."品牌", g."货品类型", g."编号",
                  i.storage, i.cost, i.number, i.goodssum, i.saleprice
           FROM InitalInventory i LEFT OUTER JOIN goods_st g ON i.goodsid = g.goodsid
           ORDER BY i.InitalInventoryid)"_s);
    QList<OpeningStockRow> rows;
    while (q.next()) {
        OpeningStockRow row;
        row.id = q.value(0).toString();
        row.goodsName = q.value(1).toString();
        row.spec = q.value(2).toString();
        row.unit = q.value(3).toString();
        row.brand = q.value(4).toString();
        row.type = q.value(5).toString();
        row.code = q.value(6).toString();
        row.storage = q.value(7).toString();
        row.cost = Money::fromSqlValue(q.value(8));
        row.quantity = Money::fromSqlValue(q.value(9));
        row.amount = Money::fromSqlValue(q.value(10));
        row.salePrice = Money::fromSqlValue(q.value(11));
        rows.append(row);
    }
    return rows;
}

bool OpeningStockService::isClosed()
{
    // Trading counts as begun as soon as any one of the three tables has a single row.
    for (const QString& table : {u"stockreceiveprimary"_s, u"saleprimary"_s, u"entrust"_s})
        if (db_.exec(u"SELECT 1 FROM %1 LIMIT 1"_s.arg(catalog_.relation(table))).next()) return true;
    return false;
}

void OpeningStockService::requireOpen()
{
    RightsCheck(db_, catalog_).require(u"p_stock_edit");
    // Rights are checked first, so a user without the right gets RightRefused even when stock is
    // closed.
    if (isClosed()) throw Refusal(kOpeningStockClosedText);
}

QString OpeningStockService::add(const OpeningStockEntry& entry)
{
    // The unit of work is opened before any check, so a refusal thrown below leaves nothing
    // committed.
    UnitOfWork work(db_);
    requireOpen();
    if (entry.storage.trimmed().isEmpty()) throw Refusal(u"请选择货位!"_s);
    // Allows one entry per goods and storage location.
    if (db_.exec(u"SELECT 1 FROM InitalInventory WHERE goodsid = ? AND storage = ?"_s,
                 {entry.goodsId, entry.storage})
            .next())
        throw Refusal(u"该货品在当前仓库中已经存在!不能重复添加"_s);
    // A batch that is already there came from elsewhere (a transfer): an entry would claim stock
    // it did not create, and deleting the entry later would take that batch with it.
    if (!insertOpeningStock(work, entry)) throw Refusal(u"该货品在当前仓库中已有库存,不能再录入期初库存!"_s);
    const QString id = u"QCKC"_s + timeBasedId();
    // InitalInventory keeps the sale price as given, zero included. goodssum is cost times
    // quantity, for example cost 2.50 and quantity 3 give 7.50.
    db_.execute(u"INSERT INTO InitalInventory (InitalInventoryid, goodsid, storage, cost, number, goodssum, "
                u"saleprice, operate, operatedate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                {id, entry.goodsId, entry.storage, entry.cost.toSqlText(), entry.quantity.toSqlText(),
                 entry.cost.multipliedBy(entry.quantity, 2).toSqlText(), entry.salePrice.toSqlText(),
                 CurrentOperator::name(), QDate::currentDate().toString(u"yyyy-MM-dd"_s)});
    writeJournal(db_, kModule, u"增加"_s, u"增加期初库存"_s + entry.storage);
    work.noticeAfterCommit(QString(notice::kChangeStock));
    work.commit();
    return id;
}

void OpeningStockService::remove(const QString& entryId)
{
    UnitOfWork work(db_);
    requireOpen();
    // The dialect's row-lock clause locks the entry row until the unit of work ends.
    QSqlQuery entry = db_.exec(u"SELECT goodsid, storage, number, cost FROM InitalInventory "
                               u"WHERE InitalInventoryid = ?"_s +
                                   db_.dialect().rowLockClause(),
                               {entryId});
    if (!entry.next()) throw Refusal(u"该期初库存记录已不存在"_s);
    const QString goodsId = entry.value(0).toString();
    const QString storage = entry.value(1).toString();
    const Money quantity = Money::fromSqlValue(entry.value(2));
    const Money cost = Money::fromSqlValue(entry.value(3));
    // The result is finished before the next queries run on the same database.
    entry.finish();

    // The entry's own batch: the first batch of the goods there, made without a purchase line.
    // Only that one goes, and only while it still holds exactly what the entry put in.
    StockRows rows(work);
    rows.lockGoods({goodsId});
    // The oldest batch of the goods at that location that has an empty stockreceivesecondaryid.
    QSqlQuery own = db_.exec(u"SELECT stockid FROM stock WHERE storage = ? AND goodsid = ? "
                             u"AND stockreceivesecondaryid = '' ORDER BY stockid LIMIT 1"_s,
                             {storage, goodsId});
    if (own.next()) {
        const auto batch = rows.lock(own.value(0).toString());
        own.finish();
        // If no such batch is found, or it cannot be locked, no stock is deleted, but the entry
        // below is still removed.
        if (batch) {
            // The batch counts as moved when its quantity or cost differs from the entry, when
            // anything of it has been sold, or when a transfer or loss/overage line refers to it.
            // For example, entry quantity 10 against a batch now holding 8 refuses the delete.
            const bool moved = batch->quantity != quantity || batch->cost != cost ||
                               !batch->soldQuantity.isZero() ||
                               db_.exec(u"SELECT 1 FROM flittingsecondary WHERE outstockid = ? UNION ALL "
                                        u"SELECT 1 FROM numberlossoversecondary WHERE stockid = ? UNION ALL "
                                        u"SELECT 1 FROM moneylossoversecondary WHERE stockid = ?"_s,
                                        {batch->id, batch->id, batch->id})
                                   .next();
            if (moved) throw Refusal(u"该期初库存已有调拨或损溢,不能删除!"_s);
            db_.execute(u"DELETE FROM stock WHERE stockid = ?"_s, {batch->id});
        }
    }
    db_.execute(u"DELETE FROM InitalInventory WHERE InitalInventoryid = ?"_s, {entryId});
    writeJournal(db_, kModule, u"删除"_s, u"删除期初库存"_s + storage);
    work.noticeAfterCommit(QString(notice::kChangeStock));
    work.commit();
}

} // namespace cl
