#include "tools/demoshop/demo_documents.h"

#include "common/program_clock.h"
#include "main/core/cash/account_book_service.h"
#include "main/core/purchases/purchase_service.h"
#include "main/core/sales/sale_service.h"
#include "main/core/stock/stock_documents.h"
#include "tools/demoshop/demo_cards.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace cl::demo {

namespace {

// One stock batch as the documents copy it; `available` is what may leave it: no more than it
// holds nor than its location holds over all its batches of the goods (a return's negative row
// counts), as the shop forbids issuing beyond stock.
struct Batch {
    QString stockId, goodsId, storage, name, spec, unit, brand, code;
    Money quantity, cost, salePrice, available;
};

// The batches of a random goods, in the order they were made (not by their ids, whose random
// parts differ from run to run).
QList<Batch> batchesOfSomeGoods(DemoDay& day)
{
    const QString goodsId = day.names.pick(day.goodsIds);
    QSqlQuery q =
        day.db.exec(u"SELECT s.stockid, s.storage, s.stocknumber, s.cost, g.goodsname, g.spec, g.unit, "
                    u"g.brand, g.code, s.saleprice FROM stock s JOIN goods g ON g.goodsid = s.goodsid "
                    u"WHERE s.goodsid = ? ORDER BY s.storage, s.batchorder"_s,
                    {goodsId});
    QList<Batch> batches;
    while (q.next())
        batches.append({q.value(0).toString(), goodsId, q.value(1).toString(), q.value(4).toString(),
                        q.value(5).toString(), q.value(6).toString(), q.value(7).toString(),
                        q.value(8).toString(), Money::fromSqlValue(q.value(2)),
                        Money::fromSqlValue(q.value(3)), Money::fromSqlValue(q.value(9)), Money()});
    QHash<QString, Money> atLocation;
    for (const Batch& b : batches)
        atLocation[b.storage] += b.quantity;
    for (Batch& b : batches)
        b.available = qMin(b.quantity, atLocation.value(b.storage));
    return batches;
}

// A batch that can give at least one unit, from up to five goods tried; `taken` names the
// goods already on the document (one line per goods keeps the location's total in reach).
std::optional<Batch> batchInStock(DemoDay& day, const QSet<QString>& taken = {})
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        QList<Batch> held;
        for (const Batch& b : batchesOfSomeGoods(day))
            if (b.available >= Money::fromInt(1) && !taken.contains(b.goodsId)) held << b;
        if (!held.isEmpty()) return held.at(day.names.between(0, int(held.size()) - 1));
    }
    return std::nullopt;
}

void copyGoods(DocumentLine& line, const Batch& b)
{
    line.values.insert(u"goodsid"_s, b.goodsId);
    line.values.insert(u"goodsname"_s, b.name);
    line.values.insert(u"spec"_s, b.spec);
    line.values.insert(u"unit"_s, b.unit);
    line.values.insert(u"brand"_s, b.brand);
    line.values.insert(u"code"_s, b.code);
}

// Up to `most` whole units of what a batch can give, at least one.
Money someOf(DemoDay& day, const Batch& b, int most)
{
    return Money::fromInt(day.names.between(1, int(qMin<qint64>(most, b.available.units() / Money::kScale))));
}

// `share` percent of an amount, to the cent.
Money percentOf(Money amount, int share)
{
    return amount.multipliedBy(Money::fromUnits(Money::kScale * share / 100), 2);
}

// How a customer or the shop settles: mostly in full, now and then owing part of it or
// having the odd yuan waived.
PaymentSplit settle(DemoDay& day, Money due)
{
    const int draw = day.names.between(0, 19);
    if (draw == 0) return splitPayment(due, percentOf(due, 10 * day.names.between(0, 8)), Remainder::Owed);
    if (draw == 1) // the odd jiao and fen waived
        return splitPayment(due, Money::fromUnits(due.units() / Money::kScale * Money::kScale),
                            Remainder::Waived);
    return splitPayment(due, due, Remainder::Owed);
}

// Fills in each line's amount as its editor would; returns the document's total.
Money priceLines(const LineColumns& columns, QList<DocumentLine>& lines)
{
    Money due;
    for (DocumentLine& line : lines) {
        columns.apply(line);
        due = due + line.number(u"goodssum"_s);
    }
    return due;
}

QString somePerson(DemoDay& day, const QStringList& names, const QString& walkIn, int regularsPercent)
{
    return names.isEmpty() || day.names.between(1, 100) > regularsPercent ? walkIn : day.names.pick(names);
}

void savePurchase(DemoDay& day, const QString& type, QList<DocumentLine> lines)
{
    const Money due = priceLines(PurchaseService::lineColumns(), lines);
    Document document;
    document.header = {{u"stocktype"_s, type},
                       {u"provide"_s, somePerson(day, day.suppliers, u"普通供应商"_s, 90)},
                       {u"buyer"_s, u"管理员"_s},
                       {u"receivedate"_s, ProgramClock::todayText()},
                       {u"paymenttype"_s, u"采购付款"_s}};
    putPayment(document.header, settle(day, due));
    document.lines = std::move(lines);
    PurchaseService(day.db, day.catalog).save(document, SaveKind::Post);
}

DocumentLine purchaseLine(const Batch& b, Money price, Money quantity)
{
    DocumentLine line;
    copyGoods(line, b);
    line.values.insert(u"storage"_s, b.storage);
    line.setNumber(u"buyprice"_s, price);
    line.setNumber(u"number"_s, quantity);
    return line;
}

void saveSale(DemoDay& day, const QString& type, QList<DocumentLine> lines)
{
    const Money due = priceLines(SaleService::lineColumns(), lines);
    Document document;
    document.header = {{u"saletype"_s, type},
                       {u"clientname"_s, somePerson(day, day.clients, u"普通客户"_s, 30)},
                       {u"workername"_s, u"管理员"_s},
                       {u"saledate"_s, ProgramClock::todayText()},
                       {u"paymenttype"_s, u"销售收款"_s}};
    const PaymentSplit split = settle(day, due);
    putPayment(document.header, split);
    // Cash handed over in whole tens when buying; a refund is paid out exactly.
    const qint64 tens = Money::kScale * 10;
    const Money tendered =
        split.paid > Money() ? Money::fromUnits((split.paid.units() + tens - 1) / tens * tens) : Money();
    const Tender tender = tenderFor(split.paid, tendered);
    document.header.insert(u"gathering"_s, QVariant::fromValue(tender.gathering));
    document.header.insert(u"change"_s, QVariant::fromValue(tender.change));
    document.lines = std::move(lines);
    SaleService(day.db, day.catalog).save(document, SaveKind::Post);
}

DocumentLine saleLine(const Batch& b, Money quantity)
{
    DocumentLine line;
    copyGoods(line, b);
    line.values.insert(u"storage"_s, b.storage);
    line.values.insert(u"stockid"_s, b.stockId);
    line.values.insert(u"workername"_s, u"管理员"_s);
    line.setNumber(u"saleprice"_s, b.salePrice);
    line.setNumber(u"salenumber"_s, quantity);
    line.setNumber(u"curcost"_s, b.cost);
    return line;
}

void savePosted(DemoDay& day, StockDocumentKind kind, const QList<DocumentLine>& lines)
{
    Document document;
    document.lines = lines;
    document.header = {{u"remark"_s, QString()}};
    StockDocumentService(day.db, day.catalog, kind).save(document, SaveKind::Post);
}

} // namespace

bool makePurchase(DemoDay& day)
{
    // A delivery restocks a few goods at about their last cost, into the store they stand in.
    QList<DocumentLine> lines;
    const int wanted = day.names.between(1, 6);
    for (int i = 0; i < wanted; ++i) {
        const QList<Batch> batches = batchesOfSomeGoods(day);
        if (batches.isEmpty()) continue;
        const Batch& b = batches.first();
        lines << purchaseLine(b, percentOf(b.cost, day.names.between(95, 108)),
                              Money::fromInt(day.names.between(2, 30)));
    }
    if (lines.isEmpty()) return false;
    savePurchase(day, kPurchaseReceipt, lines);
    return true;
}

bool makePurchaseReturn(DemoDay& day)
{
    // A faulty or surplus part goes back to the supplier at its cost.
    const std::optional<Batch> b = batchInStock(day);
    if (!b) return false;
    savePurchase(day, kPurchaseReturn, {purchaseLine(*b, b->cost, -someOf(day, *b, 5))});
    return true;
}

bool makeSale(DemoDay& day)
{
    // A counter sale of one to four parts, each from a batch on the shelves.
    QList<DocumentLine> lines;
    QSet<QString> taken;
    const int wanted = day.names.between(1, 4);
    for (int i = 0; i < wanted; ++i) {
        const std::optional<Batch> b = batchInStock(day, taken);
        if (!b) continue;
        taken.insert(b->goodsId);
        lines << saleLine(*b, someOf(day, *b, 4));
    }
    if (lines.isEmpty()) return false;
    saveSale(day, kGoodsSale, lines);
    return true;
}

bool makeSaleReturn(DemoDay& day)
{
    // A customer brings a part back; it goes back into the batch it came from.
    const std::optional<Batch> b = batchInStock(day);
    if (!b) return false;
    saveSale(day, kSaleReturn, {saleLine(*b, -Money::fromInt(day.names.between(1, 2)))});
    return true;
}

bool makeTransfer(DemoDay& day)
{
    const std::optional<Batch> b = batchInStock(day);
    if (!b) return false;
    QStringList targets = storages();
    targets.removeAll(b->storage);
    DocumentLine line;
    copyGoods(line, *b);
    line.values.insert(u"flittingoutstorage"_s, b->storage);
    line.values.insert(u"flittinginstorage"_s, day.names.pick(targets));
    line.values.insert(u"outstockid"_s, b->stockId);
    line.setNumber(u"flittingcost"_s, b->cost);
    line.setNumber(u"flittingnumber"_s, someOf(day, *b, 5));
    savePosted(day, StockDocumentKind::Transfer, {line});
    return true;
}

bool makeQuantityCount(DemoDay& day)
{
    const std::optional<Batch> b = batchInStock(day);
    if (!b) return false;
    const bool loss = day.names.between(0, 2) == 0;
    const Money amount = someOf(day, *b, 3);
    DocumentLine line;
    copyGoods(line, *b);
    line.values.insert(u"storage"_s, b->storage);
    line.values.insert(u"stockid"_s, b->stockId);
    line.values.insert(u"remark"_s, loss ? u"盘亏"_s : u"盘盈"_s);
    line.setNumber(u"beforenumber"_s, b->quantity);
    line.setNumber(u"lossnumber"_s, loss ? amount : Money());
    line.setNumber(u"overnumber"_s, loss ? Money() : amount);
    line.setNumber(u"afternumber"_s, loss ? b->quantity - amount : b->quantity + amount);
    savePosted(day, StockDocumentKind::QuantityCount, {line});
    return true;
}

bool makeCostCount(DemoDay& day)
{
    const std::optional<Batch> b = batchInStock(day);
    if (!b) return false;
    // Revalued by up to a tenth either way.
    const Money after =
        b->cost.multipliedBy(Money::fromUnits(Money::kScale * day.names.between(90, 110) / 100), 2);
    const Money change = (after - b->cost).multipliedBy(b->quantity, 2);
    DocumentLine line;
    copyGoods(line, *b);
    line.values.insert(u"storage"_s, b->storage);
    line.values.insert(u"stockid"_s, b->stockId);
    line.setNumber(u"lossovernumber"_s, b->quantity);
    line.setNumber(u"beforemoney"_s, b->cost);
    line.setNumber(u"aftermoney"_s, after);
    line.setNumber(u"lossmoney"_s, after < b->cost ? -change : Money());
    line.setNumber(u"overmoney"_s, after < b->cost ? Money() : change);
    savePosted(day, StockDocumentKind::CostCount, {line});
    return true;
}

bool makeAccountBookEntry(DemoDay& day)
{
    static const QStringList expenses =
        u"电费 水费 房租 员工午餐 办公用品 快递费 网络费 车间耗材 洗车用水"_s.split(u' ');
    static const QStringList incomes = u"废旧机油回收 废旧电瓶回收 场地出租 旧轮胎回收"_s.split(u' ');
    AccountBookEntry entry;
    const bool income = day.names.between(0, 4) == 0;
    entry.type = income ? kIncomeText : kExpenseText;
    entry.remark = day.names.pick(income ? incomes : expenses);
    entry.amount = Money::fromInt(day.names.between(20, income ? 600 : 2500));
    entry.way = day.names.between(0, 5) == 0 ? SettlementWay::BankCard : SettlementWay::Cash;
    entry.happenDate = ProgramClock::today();
    AccountBookService(day.db, day.catalog).add(entry);
    return true;
}

bool makeCardIssue(DemoDay& day)
{
    return day.cards.issue();
}

bool makeCardTopUp(DemoDay& day)
{
    return day.cards.topUp();
}

bool makeCardChange(DemoDay& day)
{
    return day.cards.change();
}

bool makeCardClosing(DemoDay& day)
{
    return day.cards.close();
}

const QList<DemoDocumentKind>& demoDocumentKinds()
{
    static const QList<DemoDocumentKind> kinds{
        {u"purchase"_s, 14, &makePurchase},
        {u"purchase return"_s, 2, &makePurchaseReturn},
        {u"sale"_s, 36, &makeSale},
        {u"sale return"_s, 3, &makeSaleReturn},
        {u"transfer"_s, 17, &makeTransfer},
        {u"quantity count"_s, 7, &makeQuantityCount},
        {u"cost count"_s, 4, &makeCostCount},
        {u"account book"_s, 17, &makeAccountBookEntry},
        {u"card issue"_s, 3, &makeCardIssue},
        {u"card top-up"_s, 3, &makeCardTopUp},
        {u"card change"_s, 1, &makeCardChange},
        {u"card closing"_s, 1, &makeCardClosing},
    };
    return kinds;
}

} // namespace cl::demo
