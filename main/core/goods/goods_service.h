#pragma once

#include "common/schema_catalog.h"
#include "main/core/goods/goods.h"
#include "main/core/services/record_voiding.h"
#include "main/core/services/refusal.h"

#include <optional>

namespace cl {

inline const QString kGoodsJournalModule = QStringLiteral("货品资料");
inline const QString kGoodsEditKey = QStringLiteral("p_goods_edit");

// Reads, adds, changes and voids catalogue goods. Every write checks p_goods_edit itself and
// runs in one transaction with its journal row; a write the database refuses is rolled back,
// journalled as "失败"/"异常" and thrown on (DbError), so the caller can show it.
class GoodsService {
public:
    GoodsService(Database& db, SchemaCatalog& catalog)
        : db_(db)
        , catalog_(catalog)
    {}

    // Whether any goods type exists: goods are added under one.
    bool hasGoodsTypes();

    // The goods row with this id, voided or not; nullopt when there is none.
    std::optional<Goods> load(const QString& id);

    // Checks and inserts a new row; `goods.id` then holds its new id.
    void add(Goods& goods);
    // Checks and saves the changes of a live row; an equal article elsewhere is no refusal here.
    void change(const Goods& goods);

    // Where the list's "删除" voids a row: the goods row, and its library row becomes free again.
    static VoidTarget voidTarget();

private:
    void checkFields(const Goods& goods) const;
    void write(const Goods& goods, bool adding);

    Database& db_;
    SchemaCatalog& catalog_;
};

// Writes the journal row of a failed goods write in a transaction of its own; a journal that
// cannot be written either must not hide the failure itself.
void journalGoodsFailure(Database& db);

} // namespace cl
