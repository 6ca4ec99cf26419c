#pragma once

#include "common/money.h"
#include "common/unit_of_work.h"

#include <QStringList>
#include <optional>

namespace cl {

// One stock batch as a posting reads it.
struct StockRow {
    QString id;
    QString goodsId;
    QString storage;
    Money quantity;
    Money cost;
    Money salePrice;
    Money soldQuantity;
};

// What a posting changes in one batch: quantities move by the given amounts from whatever the row
// holds when the statement runs; cost and sale price are set only when given.
struct StockChange {
    Money quantity;
    Money sold;
    std::optional<Money> cost;
    std::optional<Money> salePrice;
};

// Reads and changes stock batches inside a posting's unit of work. Every read keeps the rows it
// returns locked until the unit ends, and quantities change relative to the stored value, so two
// workstations posting on one batch never overwrite each other's movement.
class StockRows {
public:
    explicit StockRows(UnitOfWork& work)
        : work_(work)
    {}

    // Locks the goods rows of every goods a posting moves, in one statement ordered by id: two
    // postings on the same goods queue up here instead of deadlocking on their batches later.
    void lockGoods(QStringList goodsIds);

    std::optional<StockRow> lock(const QString& stockId);
    // The batch of one purchase line in one location.
    std::optional<StockRow> lockBatch(const QString& storage, const QString& goodsId,
                                      const QString& receiveLineId);
    // The first batch made of a goods at a location, whatever its purchase line (transfers
    // merge into it): by the order batches are numbered in there, not by their ids.
    std::optional<StockRow> lockFirstAt(const QString& storage, const QString& goodsId);

    void change(const QString& stockId, const StockChange& change);
    // A new batch ("KC" id), the next in order at its location; its sale price keeps the column
    // default when none is given.
    QString insert(const QString& goodsId, const QString& storage, const QString& receiveLineId,
                   Money quantity, Money cost, std::optional<Money> salePrice);

private:
    std::optional<StockRow> lockOne(const QString& where, const QVariantList& params);

    UnitOfWork& work_;
};

// The moving average after `incoming` units at `incomingCost` join `held` units at `heldCost`,
// computed exactly and rounded once to `decimals` (halves to even); 0 when nothing is left.
// Never averaged across a negative quantity: when `held` is 0 or below, or the result is, the
// incoming cost is taken; never below 0.
Money averageCost(Money held, Money heldCost, Money incoming, Money incomingCost, int decimals);

} // namespace cl
