#pragma once

#include "common/schema_catalog.h"
#include "main/core/goods/goods.h"
#include "main/core/services/refusal.h"

#include <optional>

namespace cl {

// An article entered by hand on a document line, not drawn from stock.
struct ExternalGoods {
    QString name;
    QString spec;
    QString unit;
    QString code;
    QString brand;
    QString area;
    QString typeCode;
    Money listPrice;
    Money chargedPrice; // list price x discount
    Money quantity;
    Money amount; // charged price x quantity
    Money cost;
    // The sale price a new catalogue row starts with; none: the column's default.
    std::optional<Money> catalogueSalePrice;

    GoodsIdentity identity() const { return {typeCode, name, code, brand, unit, spec}; }
};

// The charged price and amount of a line: list price x discount (empty discount: 1), then x
// quantity, each rounded to the cent, halves to even.
struct ExternalLinePrices {
    Money chargedPrice;
    Money amount;
};
ExternalLinePrices externalLinePrices(Money listPrice, Money discount, Money quantity);

// The catalogue row behind an external goods line.
struct ExternalGoodsRow {
    QString goodsId;
    bool created = false; // a new catalogue row was added for it
};

// Inserts the complete catalogue row of an article (new "HP" id, type, name, attributes, pinyin
// initials of the trimmed name, the cost as reference cost, the catalogue sale price when given,
// operator, journal row) inside the caller's unit of work; returns its id. Throws DbError.
QString insertExternalGoodsRow(Database& db, const ExternalGoods& goods);

// Finds or adds the catalogue row of external goods for the document editors.
class ExternalGoodsService {
public:
    ExternalGoodsService(Database& db, SchemaCatalog& catalog)
        : db_(db)
        , catalog_(catalog)
    {}

    // Throws Refusal when the shop's settings do not allow external goods.
    void requireAllowed();

    // The id of the equal article (six attributes and type), or of a complete new catalogue row
    // (type, name, attributes, initials, the cost as reference cost, operator, journal row) when
    // there is none. `documentEditKey` is the calling document's edit right, checked here.
    // Throws RightRefused, DbError (nothing added).
    ExternalGoodsRow resolve(const ExternalGoods& goods, const QString& documentEditKey);

private:
    Database& db_;
    SchemaCatalog& catalog_;
};

} // namespace cl
