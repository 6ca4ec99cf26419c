#pragma once

#include "common/schema_catalog.h"
#include "main/core/goods/goods.h"
#include "main/core/services/list_statement.h"
#include "main/core/services/refusal.h"

#include <functional>
#include <optional>

namespace cl {

inline const QString kLotGoodsKey = QStringLiteral("p_lotgoodsedit_edit");

// What one batch entry did.
struct LotGoodsResult {
    QStringList createdIds; // new catalogue rows, in library order
    int skipped = 0;        // equal to a catalogue row already there
    int restored = 0;       // of those, voided rows put back in use
    QStringList messages;   // one line per skipped row
};

// The parameters every row of one batch entry gets.
struct LotGoodsDefaults {
    QString typeCode;
    Money stockLower = Money::fromInt(5);
    Money profitMargin = Money::fromInt(30);
    int digit = 2;
};

// Batch entry: ticks rows of the system goods library (goods_py) and turns the ticked ones into
// catalogue rows in one transaction. Every write checks p_lotgoodsedit_edit itself.
class LotGoodsService {
public:
    LotGoodsService(Database& db, SchemaCatalog& catalog)
        : db_(db)
        , catalog_(catalog)
    {}

    // The library rows for the grid, newest first: every row, or only those not used yet;
    // narrowed by a search text (the name for text with a Chinese character, else the initials).
    ListStatement libraryRows(bool showUsed, const QString& search) const;

    // Unticks every library row.
    void clearTicks();
    // Ticks the first 2000 rows not used yet.
    void tickFirst2000();
    // Ticks or unticks one row; a used row cannot be ticked ("此货品已在使用中,不能再添加!").
    void setTicked(const QString& libraryId, bool ticked);

    // Turns every ticked row into a catalogue row (a row equal to an existing one, voided or
    // not, is skipped and restored instead), then marks the ticked rows used; all in one
    // transaction. `progress` gets the percentage done and the current row's text. Throws
    // Refusal for a missing type or no ticked row, RightRefused, DbError (nothing written).
    LotGoodsResult createGoods(const LotGoodsDefaults& defaults,
                               const std::function<void(int percent, const QString& text)>& progress = {});

    // "<<": deletes a catalogue row made by batch entry and frees its library row. A row that
    // stock already refers to is refused.
    void removeGoods(const QString& goodsId);

private:
    Database& db_;
    SchemaCatalog& catalog_;
};

} // namespace cl
