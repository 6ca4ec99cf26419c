#include "main/core/goods/goods_identity.h"

#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace cl {

QString findEqualGoods(Database& db, const GoodsIdentity& wanted)
{
    // Compared here rather than in SQL, so that no collation of either backend folds case or
    // trailing blanks; the name index keeps the candidates few.
    QSqlQuery rows = db.exec(u"SELECT goodsid, code, spec, unit, goodstypeid, brand FROM goods "
                             u"WHERE goodsname = ? ORDER BY goodsid"_s,
                             {wanted.name});
    while (rows.next()) {
        if (rows.value(1).toString() == wanted.code && rows.value(2).toString() == wanted.spec &&
            rows.value(3).toString() == wanted.unit && rows.value(4).toString() == wanted.typeCode &&
            rows.value(5).toString() == wanted.brand)
            return rows.value(0).toString();
    }
    return {};
}

} // namespace cl
