#include "main/core/stock/stock_rows.h"

#include "main/core/services/time_id.h"

#include <QSqlQuery>
#include <algorithm>
#include <limits>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

__extension__ typedef __int128 Wide; // __extension__ keeps -Wpedantic quiet

const QString kColumns =
    u"SELECT stockid, goodsid, storage, stocknumber, cost, saleprice, salenumber FROM stock "_s;

} // namespace

void StockRows::lockGoods(QStringList goodsIds)
{
    const QString clause = work_.db().dialect().rowLockClause();
    if (clause.isEmpty()) return;
    goodsIds.removeAll(QString());
    goodsIds.removeDuplicates();
    if (goodsIds.isEmpty()) return;
    QVariantList params;
    for (const QString& id : goodsIds)
        params << id;
    work_.db().execute(u"SELECT goodsid FROM goods WHERE goodsid IN (%1) ORDER BY goodsid"_s.arg(
                           QStringList(goodsIds.size(), u"?"_s).join(u", "_s)) +
                           clause,
                       params);
}

std::optional<StockRow> StockRows::lockOne(const QString& where, const QVariantList& params)
{
    QSqlQuery q = work_.db().exec(kColumns + where + work_.db().dialect().rowLockClause(), params);
    if (!q.next()) return std::nullopt;
    StockRow row{q.value(0).toString(),           q.value(1).toString(),
                 q.value(2).toString(),           Money::fromSqlValue(q.value(3)),
                 Money::fromSqlValue(q.value(4)), Money::fromSqlValue(q.value(5)),
                 Money::fromSqlValue(q.value(6))};
    return row;
}

std::optional<StockRow> StockRows::lock(const QString& stockId)
{
    return lockOne(u"WHERE stockid = ?"_s, {stockId});
}

std::optional<StockRow> StockRows::lockBatch(const QString& storage, const QString& goodsId,
                                             const QString& receiveLineId)
{
    return lockOne(
        u"WHERE storage = ? AND goodsid = ? AND stockreceivesecondaryid = ? ORDER BY stockid LIMIT 1"_s,
        {storage, goodsId, receiveLineId});
}

std::optional<StockRow> StockRows::lockFirstAt(const QString& storage, const QString& goodsId)
{
    return lockOne(u"WHERE storage = ? AND goodsid = ? ORDER BY batchorder, stockid LIMIT 1"_s,
                   {storage, goodsId});
}

void StockRows::change(const QString& stockId, const StockChange& c)
{
    // ROUND keeps SQLite's binary numbers on the three decimals quantities have, however many
    // movements add up; on PostgreSQL the numeric sum is exact anyway.
    QString sql =
        u"UPDATE stock SET stocknumber = ROUND(stocknumber + ?, 3), salenumber = ROUND(salenumber + ?, 3)"_s;
    QVariantList params{c.quantity.toSqlText(), c.sold.toSqlText()};
    if (c.cost) {
        sql += u", cost = ?"_s;
        params << c.cost->toSqlText();
    }
    if (c.salePrice) {
        sql += u", saleprice = ?"_s;
        params << c.salePrice->toSqlText();
    }
    params << stockId;
    work_.db().execute(sql + u" WHERE stockid = ?"_s, params);
}

QString StockRows::insert(const QString& goodsId, const QString& storage, const QString& receiveLineId,
                          Money quantity, Money cost, std::optional<Money> salePrice)
{
    const QString id = u"KC"_s + timeBasedId();
    // Made under the goods' lock (lockGoods), so no other batch of it takes the same order.
    QString columns =
        u"stockid, goodsid, storage, stockreceivesecondaryid, stocknumber, cost, salenumber, batchorder"_s;
    QString marks =
        u"?, ?, ?, ?, ?, ?, 0, (SELECT COALESCE(MAX(batchorder), 0) + 1 FROM stock WHERE goodsid = ? AND storage = ?)"_s;
    QVariantList params{id,      goodsId, storage, receiveLineId, quantity.toSqlText(), cost.toSqlText(),
                        goodsId, storage};
    if (salePrice) {
        columns += u", saleprice"_s;
        marks += u", ?"_s;
        params << salePrice->toSqlText();
    }
    work_.db().execute(u"INSERT INTO stock (%1) VALUES (%2)"_s.arg(columns, marks), params);
    return id;
}

Money averageCost(Money held, Money heldCost, Money incoming, Money incomingCost, int decimals)
{
    if (decimals < 0 || decimals > Money::kDecimals) throw std::invalid_argument("decimals outside 0..4");
    const Wide total = Wide(held.units()) + incoming.units();
    if (total == 0) return Money();
    // An average is only taken over units that are there: a batch that holds nothing or less
    // (sold beyond stock), or that is left short, takes the incoming cost.
    if (held <= Money() || total < 0) return incomingCost.rounded(decimals);
    // value in units² / quantity in units = cost in units; in units of 10^-decimals divide further.
    Wide step = 1;
    for (int i = decimals; i < Money::kDecimals; ++i)
        step *= 10;
    Wide numerator = Wide(held.units()) * heldCost.units() + Wide(incoming.units()) * incomingCost.units();
    Wide denominator = total * step;
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    Wide quotient = numerator / denominator;
    Wide remainder = numerator % denominator;
    if (remainder < 0) remainder = -remainder;
    const Wide twice = remainder * 2;
    if (twice > denominator || (twice == denominator && quotient % 2 != 0))
        quotient += numerator < 0 ? -1 : 1;
    // A return priced above what the batch is worth would leave a negative cost; none is kept.
    if (quotient < 0) return Money();
    const Wide units = quotient * step;
    if (units > std::numeric_limits<qint64>::max() || units < std::numeric_limits<qint64>::min())
        throw std::overflow_error("cost out of range");
    return Money::fromUnits(qint64(units));
}

} // namespace cl
