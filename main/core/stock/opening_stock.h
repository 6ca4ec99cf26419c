#pragma once

#include "common/money.h"
#include "common/schema_catalog.h"
#include "common/unit_of_work.h"
#include "main/core/services/refusal.h"

namespace cl {

// One opening-stock entry: what stood on the shelf of one location when the system went live.
struct OpeningStockEntry {
    QString goodsId;
    QString storage;
    Money cost;
    Money quantity;
    Money salePrice; // 0: derived from the cost and the goods margin
};

// An entry as the opening-stock window lists it, with its goods' attributes.
struct OpeningStockRow {
    QString id;
    QString goodsName, spec, unit, brand, type, code, storage;
    Money cost, quantity, amount, salePrice;
};

// An entry refused for a reason the user can act on; what() is the text shown.
inline const QString kOpeningStockClosedText = QStringLiteral("产生过交易记录后就不能再进行期初库存录入");

// The stock row of an opening entry, inside the caller's unit of work, under the same locks as
// every posting. Returns false, changing nothing, when the goods already has a batch there.
bool insertOpeningStock(UnitOfWork& work, const OpeningStockEntry& entry);

// Opening stock entries. Every change needs the stock editing right and is refused once any
// purchase, sale or work order exists.
class OpeningStockService {
public:
    OpeningStockService(Database& db, SchemaCatalog& catalog)
        : db_(db)
        , catalog_(catalog)
    {}

    // Every entry, in the order they were made. Throws DbError.
    QList<OpeningStockRow> entries();
    // Whether trading has begun (a purchase, a sale or a work order exists).
    bool isClosed();
    // Adds the entry and its stock row in one unit of work; returns the entry's id. Throws
    // RightRefused, Refusal or DbError; then nothing is stored.
    QString add(const OpeningStockEntry& entry);
    // Deletes the entry and the stock row it made, provided nothing has moved that row since.
    void remove(const QString& entryId);
    // Throws RightRefused without the stock editing right, Refusal once trading has
    // begun.
    void requireOpen();

private:
    Database& db_;
    SchemaCatalog& catalog_;
};

} // namespace cl
