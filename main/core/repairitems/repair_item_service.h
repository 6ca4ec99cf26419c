#pragma once

#include "common/schema_catalog.h"
#include "main/core/repairitems/repair_item.h"

#include <optional>

namespace cl {

inline const QString kItemJournalModule = QStringLiteral("项目资料");
inline const QString kItemEditKey = QStringLiteral("p_item_edit");

// Repair items and their price rows, one per car type. A save writes the item and its rows in
// one transaction with its journal row; each write checks the operator's right itself. A refusal
// is Refusal, a missing right RightRefused, a database failure DbError (journalled as "失败").
class RepairItemService {
public:
    RepairItemService(Database& db, SchemaCatalog& catalog)
        : db_(db)
        , catalog_(catalog)
    {}

    // Whether any item type exists (items are added under one).
    bool hasItemTypes();
    // The live item with this id; nullopt when there is none.
    std::optional<RepairItem> load(const QString& id);
    // The item's price rows by car type name, then an unsaved row for each car type it has none
    // for (every car type, for a new item with an empty id).
    QList<ItemPriceRow> priceRows(const QString& itemId);

    // Adds the item with a price row for every car type there is when it is saved (values from
    // `rows` by car type, zero for a type added meanwhile) and fills in its new id.
    void add(RepairItem& item, const QList<ItemPriceRow>& rows);
    // Saves the item and the values of its rows; a car type without a row gets one.
    void change(const RepairItem& item, const QList<ItemPriceRow>& rows);
    // Marks the item deleted. Its price rows go with it, except those that work orders, dispatch
    // rows or item groups still refer to: they keep old documents readable. False when no live
    // item has the id.
    bool remove(const QString& itemId);

private:
    void save(const RepairItem& item, const QList<ItemPriceRow>& rows, bool adding);
    void writePriceRows(const QString& itemId, const QList<ItemPriceRow>& rows);

    Database& db_;
    SchemaCatalog& catalog_;
};

} // namespace cl
