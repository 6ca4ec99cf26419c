#pragma once

#include "common/database.h"
#include "main/core/goods/goods.h"

namespace cl {

// The id of the first goods row (voided ones included) whose name, code, spec, unit, type and
// brand all equal the given ones exactly, letter case included; empty when there is none.
// Throws DbError.
QString findEqualGoods(Database& db, const GoodsIdentity& identity);

} // namespace cl
