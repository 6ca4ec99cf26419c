/*
 * Posts the stock movements of purchase receipts, sales, work-order requisitions and their
 * voiding, transfers and stock counts, each inside the caller's unit of work. Every public posting
 * runs its body through guarded, which rereads the shop settings, queues the change-stock notice
 * on success and turns stray exceptions into StockPostingFailed. Bodies mostly follow one order:
 * lock and check the header, read the lines under a row lock, lock their goods with lockGoods,
 * then per line lock the batch, test holds, change or insert stock rows and mark the line, and
 * last mark the header.
 */
#include "main/core/stock/stock_postings.h"

#include "common/lan_notice.h"
#include "main/core/goods/goods_pricing.h"
#include "main/core/stock/stock_rows.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Refusal headlines for a batch short of stock: the first is raised through issue for sales and
// requisitions, the return text for receipt lines, the loss text for counts.
const QString kShortText = u"对不起,库存中货品数量不足,且不允许零库存出货!"_s;
const QString kReturnShortText = u"对不起,库存中货品数量不足,且不允许零库存出货,不能退货!"_s;
const QString kLossShortText = u"对不起,库存中货品数量不足,且不允许零库存出货,不能报损!"_s;

// A setting is on only when its trimmed text is "1" or "true" in any case; null, empty, "0" or any
// other text reads as off.
bool flagSet(const QVariant& v)
{
    const QString text = v.toString().trimmed();
    return text == u"1"_s || text.compare(u"true"_s, Qt::CaseInsensitive) == 0;
}

// One line of a document as a posting reads it: text and numbers by column name.
struct Line {
    // Keeps the whole record so each posting can pick the columns its own table has; numbers go
    // through Money::fromSqlValue.
    QSqlRecord record;
    QString text(const QString& column) const { return record.value(column).toString(); }
    Money number(const QString& column) const { return Money::fromSqlValue(record.value(column)); }
};

} // namespace

StockPostingFailed::StockPostingFailed(const QString& headline_, const QString& detail_)
    : std::runtime_error((headline_ + u' ' + detail_).toStdString())
    , headline(headline_)
    , detail(detail_)
{}

// Example: goods "M6" at "A1" with no prefix gives "货品名称为:M6 货位为:A1"; postSale passes "货品为:"
// instead, while postRequisition passes an empty prefix and so gets the default.
QString batchDetail(const QString& goodsName, const QString& storage, const QString& namePrefix)
{
    return (namePrefix.isEmpty() ? u"货品名称为:"_s : namePrefix) + goodsName + u" 货位为:"_s + storage;
}

// Reads only row 1 of defaultvalue; with no such row the defaults stay, so prices are not derived
// and issuing beyond stock is allowed.
StockSettings StockSettings::read(Database& db)
{
    QSqlQuery q =
        db.exec(u"SELECT salepricechangeflg, zerostockflag FROM defaultvalue WHERE defaultvalueid = 1"_s);
    StockSettings s;
    if (q.next()) {
        s.derivePrices = flagSet(q.value(0));
        // Only an explicit "no" forbids issuing beyond stock.
        s.zeroStockAllowed = q.isNull(1) || flagSet(q.value(1));
    }
    return s;
}

// The document header a posting marks, with the texts of its refusals.
struct StockPostings::Header {
    QString table;
    QString key;
    QString alreadyPosted;
};

// operatorName is written as verifyuser by markHeader on every header this instance posts.
StockPostings::StockPostings(UnitOfWork& work, SchemaCatalog& catalog, QString operatorName)
    : work_(work)
    , catalog_(catalog)
    , operator_(std::move(operatorName))
{}

// Settings are read afresh at the start of each posting, so a change takes effect on the next one.
// The notice is queued only when the body returns; a throw queues nothing. StockPostingFailed and
// DbError leave unchanged, any other std::exception is rewrapped, and exceptions not derived from
// std::exception pass through untouched.
template <typename Body> void StockPostings::guarded(const QString& failureHeadline, Body body)
{
    try {
        settings_ = StockSettings::read(work_.db());
        body();
        // Every posting moves stock: the open stock lists read again once it is committed.
        work_.noticeAfterCommit(QString(notice::kChangeStock));
    } catch (const StockPostingFailed&) {
        throw;
    } catch (const DbError&) {
        // The database's own answer (a lock given up, a lost connection): the caller shows it
        // and may try again.
        throw;
    } catch (const std::exception& e) {
        // Example: averageCost's overflow_error "cost out of range" becomes failureHeadline with
        // that text as the detail.
        throw StockPostingFailed(failureHeadline, QString::fromStdString(e.what()));
    }
}

// Checks in order: the header must exist, its verify must be blank and its defeasance blank,
// whitespace alone counting as blank. Under the row lock a second posting of the same document
// reaches this check only after the first one's unit ends, and then finds verify set by markHeader
// and refuses.
void StockPostings::lockHeader(const Header& header, const QString& id)
{
    Database& db = work_.db();
    QSqlQuery q = db.exec(u"SELECT verify, defeasance FROM %1 WHERE %2 = ?"_s.arg(header.table, header.key) +
                              db.dialect().rowLockClause(),
                          {id});
    if (!q.next()) throw StockPostingFailed(u"单据已不存在，不能审核"_s);
    if (!q.value(0).toString().trimmed().isEmpty()) throw StockPostingFailed(header.alreadyPosted);
    if (!q.value(1).toString().trimmed().isEmpty()) throw StockPostingFailed(u"此单已作废，不能审核"_s);
}

// Writes the same '√' that lockHeader reads as non-blank, so this document cannot pass lockHeader
// again.
void StockPostings::markHeader(const Header& header, const QString& id)
{
    work_.db().execute(
        u"UPDATE %1 SET verify = '√', verifyuser = ? WHERE %2 = ?"_s.arg(header.table, header.key),
        {operator_, id});
}

// None when prices are not derived; StockRows::change then leaves the batch's sale price as it is,
// and the inserts here supply their own fallback through value_or.
std::optional<Money> StockPostings::derivedPrice(const QString& goodsId, Money cost)
{
    if (!settings_.derivePrices) return std::nullopt;
    return derivedSalePrice(cost, profitMarginOf(work_.db(), goodsId), saleDecimalsOf(work_.db(), goodsId));
}

namespace {

QList<Line> readLines(Database& db, const QString& sql, const QVariantList& params)
{
    QList<Line> lines;
    QSqlQuery q = db.exec(sql + db.dialect().rowLockClause(), params);
    while (q.next())
        lines.append({q.record()});
    return lines;
}

// A document whose header lost its posted mark while its lines kept theirs is not posted again:
// its movements are in stock already.
void refusePostedLines(const QList<Line>& lines, const QString& alreadyPosted)
{
    for (const Line& line : lines)
        if (!line.text(u"verify"_s).trimmed().isEmpty()) throw StockPostingFailed(alreadyPosted);
}

QStringList goodsOf(const QList<Line>& lines)
{
    QStringList ids;
    for (const Line& line : lines)
        ids << line.text(u"goodsid"_s);
    return ids;
}

} // namespace

// A positive quantity leaves stocknumber and is added to salenumber; cost and sale price stay.
// Example: a batch of 10 and a sale of 3 give 7 held and 3 more sold; a return of -2 adds 2 back
// and takes 2 off sold, and holds always allows it.
void StockPostings::issue(const QString& stockId, Money quantity, const QString& goodsName,
                          const QString& storage, const QString& namePrefix)
{
    StockRows rows(work_);
    const std::optional<StockRow> row = rows.lock(stockId);
    if (!row) throw StockPostingFailed(kMissingBatchText, batchDetail(goodsName, storage, namePrefix));
    // The batch as it is now, not as the line saw it: another workstation may have issued from it.
    if (!holds(row->goodsId, row->storage, row->quantity, quantity))
        throw StockPostingFailed(kShortText, batchDetail(goodsName, storage, namePrefix));
    rows.change(stockId, {-quantity, quantity, std::nullopt, std::nullopt});
}

namespace {

// All rows of the goods at the location count, negative ones included; no rows at all sum to 0.
Money heldAt(Database& db, const QString& goodsId, const QString& storage)
{
    return Money::fromSqlValue(
        db.scalar(u"SELECT COALESCE(SUM(stocknumber), 0) FROM stock WHERE goodsid = ? AND storage = ?"_s,
                  {goodsId, storage}));
}

} // namespace

// Example with issuing beyond stock forbidden: a batch of 10 beside another row of -4 makes a
// location total of 6, so outgoing 8 passes the batch test but fails the total. Outgoing of zero
// or less, stock coming in, always passes; with no batch only the total is judged.
bool StockPostings::holds(const QString& goodsId, const QString& storage, std::optional<Money> batchHeld,
                          Money outgoing)
{
    if (settings_.zeroStockAllowed || outgoing <= Money()) return true;
    // The goods are locked (lockGoods), so the total cannot change before this unit ends; a
    // batch alone is not enough, a negative row of a return beside it counts too.
    if (batchHeld && *batchHeld < outgoing) return false;
    return heldAt(work_.db(), goodsId, storage) >= outgoing;
}

// Both quantities are shown with three decimals; the batch part is left out when there is no
// batch.
StockPostingFailed StockPostings::shortage(const QString& headline, const QString& goodsName,
                                           const QString& goodsId, const QString& storage,
                                           std::optional<Money> batchHeld)
{
    QString detail =
        batchDetail(goodsName, storage) + u" 货位库存:"_s + heldAt(work_.db(), goodsId, storage).toString(3);
    if (batchHeld) detail += u" 本批次库存:"_s + batchHeld->toString(3);
    return StockPostingFailed(headline, detail);
}

void StockPostings::postReceipt(const QString& receiptId)
{
    guarded(u"审核异常，请重新审核"_s, [&] {
        Database& db = work_.db();
        const Header header{u"stockreceiveprimary"_s, u"stockreceiveprimaryid"_s,
                            u"此单已审核，不能重复审核"_s};
        lockHeader(header, receiptId);
        const QList<Line> lines = readLines(
            db,
            u"SELECT * FROM stockreceivesecondary WHERE stockreceiveprimaryid = ? ORDER BY stockreceivesecondaryid"_s,
            {receiptId});
        refusePostedLines(lines, header.alreadyPosted);
        StockRows rows(work_);
        rows.lockGoods(goodsOf(lines));
        for (const Line& line : lines) {
            const QString goodsId = line.text(u"goodsid"_s);
            const QString lineId = line.text(u"stockreceivesecondaryid"_s);
            const Money price = line.number(u"buyprice"_s);
            const Money quantity = line.number(u"number"_s);
            const QString storage = line.text(u"storage"_s);
            // Only a batch tagged with this very receipt line is averaged into; any other line
            // makes a batch of its own.
            const auto batch = rows.lockBatch(storage, goodsId, lineId);
            const std::optional<Money> held = batch ? std::optional(batch->quantity) : std::nullopt;
            // The sign turns round: a return line of -4 becomes 4 outgoing and is checked, while
            // an ordinary receipt is negative outgoing and always passes.
            if (!holds(goodsId, storage, held, -quantity))
                throw shortage(kReturnShortText, line.text(u"goodsname"_s), goodsId, storage, held);
            if (const auto& row = batch) {
                // Example: a batch of 10 at 2.00 receiving 5 at 3.20 averages (20.00 + 16.00) / 15
                // = 2.40, rounded to the goods' sale decimals.
                const Money cost =
                    averageCost(row->quantity, row->cost, quantity, price, saleDecimalsOf(db, goodsId));
                rows.change(row->id, {quantity, Money(), cost, derivedPrice(goodsId, cost)});
            } else {
                // A new batch sells at the goods' reference price unless the shop derives prices
                // from costs: never at nothing.
                rows.insert(goodsId, storage, lineId, quantity, price,
                            derivedPrice(goodsId, price).value_or(referenceSalePriceOf(db, goodsId)));
            }
            // Overwritten line by line, so a goods on several lines ends with the price of its
            // last line in line-id order.
            db.execute(u"UPDATE goods SET lasttimebuyprice = ? WHERE goodsid = ?"_s,
                       {price.toSqlText(), goodsId});
            db.execute(u"UPDATE stockreceivesecondary SET verify = '√' WHERE stockreceivesecondaryid = ?"_s,
                       {lineId});
        }
        markHeader(header, receiptId);
    });
}

void StockPostings::postSale(const QString& saleId)
{
    guarded(u"审核异常，请重新审核"_s, [&] {
        const Header header{u"saleprimary"_s, u"saleprimaryid"_s, u"此单已结算，不能重复结算"_s};
        lockHeader(header, saleId);
        const QList<Line> lines = readLines(
            work_.db(), u"SELECT * FROM salesecondary WHERE saleprimaryid = ? ORDER BY salesecondaryid"_s,
            {saleId});
        StockRows(work_).lockGoods(goodsOf(lines));
        for (const Line& line : lines) {
            // Lines at this storage move no stock and need no batch.
            if (line.text(u"storage"_s) == u"外部"_s) continue;
            issue(line.text(u"stockid"_s), line.number(u"salenumber"_s), line.text(u"goodsname"_s),
                  line.text(u"storage"_s), u"货品为:"_s);
        }
        markHeader(header, saleId);
    });
}

void StockPostings::postRequisition(const QString& workOrderId, const RequisitionLines& source)
{
    guarded(u"审核异常，请重新审核"_s, [&] {
        Database& db = work_.db();
        const QString table = catalog_.relation(source.table);
        const QString owner = catalog_.column(table, source.ownerColumn);
        const QString key = catalog_.column(table, table + u"id"_s);
        // Only lines not yet taken, read under the lock: a line another workstation has just
        // posted no longer matches once its posting commits.
        const QList<Line> lines = readLines(
            db, u"SELECT * FROM %1 WHERE %2 = ? AND verify = '' ORDER BY %3"_s.arg(table, owner, key),
            {workOrderId});
        StockRows(work_).lockGoods(goodsOf(lines));
        for (const Line& line : lines) {
            if (line.text(u"storage"_s) == u"外部"_s) continue;
            issue(line.text(u"stockid"_s), line.number(u"salenumber"_s), line.text(u"goodsname"_s),
                  line.text(u"storage"_s), {});
            db.execute(u"UPDATE %1 SET verify = '√' WHERE %2 = ?"_s.arg(table, key), {line.text(key)});
        }
        db.execute(u"UPDATE entrust SET requisitionstate = '√' WHERE entrustid = ?"_s, {workOrderId});
    });
}

void StockPostings::reverseRequisition(const QString& workOrderId, const RequisitionLines& source)
{
    guarded(u"作废异常，请重新作废"_s, [&] {
        Database& db = work_.db();
        const QString table = catalog_.relation(source.table);
        const QString owner = catalog_.column(table, source.ownerColumn);
        const QString key = catalog_.column(table, table + u"id"_s);
        const QList<Line> lines = readLines(
            db, u"SELECT * FROM %1 WHERE %2 = ? AND verify = '√' ORDER BY %3"_s.arg(table, owner, key),
            {workOrderId});
        StockRows rows(work_);
        rows.lockGoods(goodsOf(lines));
        for (const Line& line : lines) {
            const Money quantity = line.number(u"salenumber"_s);
            // A batch that is gone is skipped, yet its line is still marked "del", so nothing
            // comes back for it. Example: a batch of 4 at 10.00 taking back 2 at curcost 13.00
            // averages (40.00 + 26.00) / 6 = 11.00.
            if (const auto row = rows.lock(line.text(u"stockid"_s))) {
                const Money cost =
                    averageCost(row->quantity, row->cost, quantity, line.number(u"curcost"_s), 2);
                // Units return to stocknumber and leave salenumber; no holds test is made since
                // nothing leaves.
                rows.change(row->id, {quantity, -quantity, cost, derivedPrice(row->goodsId, cost)});
            }
            db.execute(u"UPDATE %1 SET verify = 'del' WHERE %2 = ?"_s.arg(table, key), {line.text(key)});
        }
    });
}

void StockPostings::postTransfer(const QString& transferId)
{
    guarded(u"审核异常，请重新审核"_s, [&] {
        Database& db = work_.db();
        const Header header{u"flittingprimary"_s, u"flittingprimaryid"_s, u"此单已调拨，不能重复调拨"_s};
        lockHeader(header, transferId);
        const QList<Line> lines = readLines(
            db, u"SELECT * FROM flittingsecondary WHERE flittingprimaryid = ? ORDER BY flittingsecondaryid"_s,
            {transferId});
        refusePostedLines(lines, header.alreadyPosted);
        StockRows rows(work_);
        rows.lockGoods(goodsOf(lines));
        for (const Line& line : lines) {
            const QString goodsId = line.text(u"goodsid"_s);
            const QString name = line.text(u"goodsname"_s);
            const QString from = line.text(u"flittingoutstorage"_s);
            const QString to = line.text(u"flittinginstorage"_s);
            const Money quantity = line.number(u"flittingnumber"_s);
            const auto source = rows.lock(line.text(u"outstockid"_s));
            if (!source) throw StockPostingFailed(kMissingBatchText, batchDetail(name, from));
            // The cost the units have now, not when the line was drafted: the value that leaves
            // the source is the value that arrives, and the line records it.
            const Money cost = source->cost;
            // A transfer never moves more than the batch holds now, nor, where the shop forbids
            // issuing beyond stock, more than the location holds.
            if (source->quantity < quantity || !holds(goodsId, source->storage, source->quantity, quantity))
                throw StockPostingFailed(u"对不起,调出数量大于库存数量,不能进行库存调拨!"_s,
                                         batchDetail(name, from));
            // The units join the first batch at the destination by batchorder, averaged at two
            // decimals: 6 at 4.00 plus 4 at 3.00 gives 3.60.
            if (const auto target = rows.lockFirstAt(to, goodsId)) {
                const Money average = averageCost(target->quantity, target->cost, quantity, cost, 2);
                rows.change(target->id, {quantity, Money(), average, derivedPrice(goodsId, average)});
            } else {
                // The units keep the price they had where they came from, unless it is derived.
                rows.insert(goodsId, to, QString(), quantity, cost,
                            derivedPrice(goodsId, cost).value_or(source->salePrice));
            }
            // The source gives up the units without touching salenumber: a transfer is not a sale.
            rows.change(source->id, {-quantity, Money(), std::nullopt, std::nullopt});
            // goodssum is cost times quantity at two decimals: 5 units at 3.20 record 16.00.
            db.execute(u"UPDATE flittingsecondary SET verify = '√', flittingcost = ?, goodssum = ? "
                       u"WHERE flittingsecondaryid = ?"_s,
                       {cost.toSqlText(), cost.multipliedBy(quantity, 2).toSqlText(),
                        line.text(u"flittingsecondaryid"_s)});
        }
        markHeader(header, transferId);
    });
}

template <typename ChangeOf>
void StockPostings::postCount(const QString& document, const QString& countId, ChangeOf changeOf)
{
    guarded(u"审核异常，请重新审核"_s, [&] {
        Database& db = work_.db();
        // Example: "numberlossover" reads the header numberlossoverprimary keyed by
        // numberlossoverprimaryid and lines of numberlossoversecondary keyed by
        // numberlossoversecondaryid.
        const QString primary = document + u"primary"_s;
        const QString secondary = document + u"secondary"_s;
        const Header header{primary, primary + u"id"_s, u"此单已审核过，不能重复审核"_s};
        lockHeader(header, countId);
        const QList<Line> lines = readLines(
            db, u"SELECT * FROM %1 WHERE %2id = ? ORDER BY %1id"_s.arg(secondary, primary), {countId});
        refusePostedLines(lines, header.alreadyPosted);
        StockRows rows(work_);
        rows.lockGoods(goodsOf(lines));
        for (const Line& line : lines) {
            const auto row = rows.lock(line.text(u"stockid"_s));
            if (!row)
                throw StockPostingFailed(kMissingBatchText,
                                         batchDetail(line.text(u"goodsname"_s), line.text(u"storage"_s)));
            const StockChange change = changeOf(line);
            // A negative change is a loss and is tested as outgoing; a cost count changes no
            // quantity and so always passes.
            if (!holds(row->goodsId, row->storage, row->quantity, -change.quantity))
                throw shortage(kLossShortText, line.text(u"goodsname"_s), row->goodsId, row->storage,
                               row->quantity);
            rows.change(row->id, change);
            db.execute(u"UPDATE %1 SET verify = '√' WHERE %1id = ?"_s.arg(secondary),
                       {line.text(secondary + u"id"_s)});
        }
        markHeader(header, countId);
    });
}

void StockPostings::postQuantityCount(const QString& countId)
{
    // Applied to the batch as it is now, so movements since the count stay counted.
    postCount(u"numberlossover"_s, countId, [](const Line& line) {
        // Example: over 0 and loss 3 give -3, so a batch now holding 10 becomes 7 and 3 outgoing
        // are tested.
        return StockChange{line.number(u"overnumber"_s) - line.number(u"lossnumber"_s), Money(), std::nullopt,
                           std::nullopt};
    });
}

void StockPostings::postCostCount(const QString& countId)
{
    postCount(u"moneylossover"_s, countId, [](const Line& line) {
        // Only cost moves, to aftermoney; the sale price stays because none is given.
        return StockChange{Money(), Money(), line.number(u"aftermoney"_s), std::nullopt};
    });
}

} // namespace cl
