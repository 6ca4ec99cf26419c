#include "tools/demoshop/demo_documents.h"

#include "common/program_clock.h"
#include "main/core/cash/account_book_service.h"
#include "main/core/stock/stock_documents.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace cl::demo {

namespace {

// One stock batch as the documents copy it.
struct Batch {
    QString stockId, goodsId, storage, name, spec, unit, brand, code;
    Money quantity, cost;
};

// The batches of a random goods, in an order that does not depend on the drawn row ids.
QList<Batch> batchesOfSomeGoods(DemoDay& day)
{
    const QString goodsId = day.names.pick(day.goodsIds);
    QSqlQuery q =
        day.db.exec(u"SELECT s.stockid, s.storage, s.stocknumber, s.cost, g.goodsname, g.spec, g.unit, "
                    u"g.brand, g.code FROM stock s JOIN goods g ON g.goodsid = s.goodsid "
                    u"WHERE s.goodsid = ? ORDER BY s.storage, s.stockid"_s,
                    {goodsId});
    QList<Batch> batches;
    while (q.next())
        batches.append({q.value(0).toString(), goodsId, q.value(1).toString(), q.value(4).toString(),
                        q.value(5).toString(), q.value(6).toString(), q.value(7).toString(),
                        q.value(8).toString(), Money::fromSqlValue(q.value(2)),
                        Money::fromSqlValue(q.value(3))});
    return batches;
}

// A batch holding at least one unit, from up to five goods tried.
std::optional<Batch> batchInStock(DemoDay& day)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        QList<Batch> held;
        for (const Batch& b : batchesOfSomeGoods(day))
            if (b.quantity >= Money::fromInt(1)) held << b;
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

void savePosted(DemoDay& day, StockDocumentKind kind, const QList<DocumentLine>& lines)
{
    Document document;
    document.lines = lines;
    document.header = {{u"remark"_s, QString()}};
    StockDocumentService(day.db, day.catalog, kind).save(document, SaveKind::Post);
}

} // namespace

bool makeTransfer(DemoDay& day)
{
    const std::optional<Batch> b = batchInStock(day);
    if (!b) return false;
    QStringList targets = storages();
    targets.removeAll(b->storage);
    const int most = int(qMin<qint64>(5, b->quantity.units() / Money::kScale));
    DocumentLine line;
    copyGoods(line, *b);
    line.values.insert(u"flittingoutstorage"_s, b->storage);
    line.values.insert(u"flittinginstorage"_s, day.names.pick(targets));
    line.values.insert(u"outstockid"_s, b->stockId);
    line.setNumber(u"flittingcost"_s, b->cost);
    line.setNumber(u"flittingnumber"_s, Money::fromInt(day.names.between(1, most)));
    savePosted(day, StockDocumentKind::Transfer, {line});
    return true;
}

bool makeQuantityCount(DemoDay& day)
{
    const std::optional<Batch> b = batchInStock(day);
    if (!b) return false;
    const bool loss = day.names.between(0, 2) == 0;
    const Money amount = Money::fromInt(day.names.between(1, 3));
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

const QList<DemoDocumentKind>& demoDocumentKinds()
{
    static const QList<DemoDocumentKind> kinds{
        {u"transfer"_s, 45, &makeTransfer},
        {u"quantity count"_s, 20, &makeQuantityCount},
        {u"cost count"_s, 10, &makeCostCount},
        {u"account book"_s, 25, &makeAccountBookEntry},
    };
    return kinds;
}

} // namespace cl::demo
