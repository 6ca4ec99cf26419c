#pragma once

#include "common/money.h"
#include "common/schema_catalog.h"

namespace cl {

// What the stock list reads and the one change it makes itself.
class StockService {
public:
    StockService(Database& db, SchemaCatalog& catalog)
        : db_(db)
        , catalog_(catalog)
    {}

    // Whether the shop hides batches without stock.
    bool zeroStockHidden();
    // Whether any batch holds no more than its goods' lower limit.
    bool anyBelowLowerLimit();
    // Sets the sale price of one batch, with the stock editing right; false when the batch is gone.
    // Throws RightRefused or DbError.
    bool changeSalePrice(const QString& stockId, Money price);

private:
    Database& db_;
    SchemaCatalog& catalog_;
};

} // namespace cl
