#pragma once

#include "common/database.h"
#include "common/money.h"

#include <optional>

namespace cl {

// The highest number of sale-price decimals a goods row may ask for (money keeps four).
inline constexpr int kMaxSaleDecimals = 4;

// The sale price that gives `marginPercent` profit on `cost`: cost / (1 - m/100), computed
// exactly and rounded once to `decimals` places, halves to even. nullopt for a margin of 100 or
// more (no price gives it) or decimals outside 0..4.
std::optional<Money> derivedSalePrice(Money cost, Money marginPercent, int decimals);

// The pricing parameters the stock postings read by goods id: the profit margin (20 when no
// goods row has the id) and the sale-price decimals (2 when none; kept within 0..4). Throw DbError.
Money profitMarginOf(Database& db, const QString& goodsId);
int saleDecimalsOf(Database& db, const QString& goodsId);
// The goods' reference sale price (参考售价); 0 when no goods row has the id or it holds none.
Money referenceSalePriceOf(Database& db, const QString& goodsId);

} // namespace cl
