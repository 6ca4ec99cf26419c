/*
 * Loads every row of a goods or repair-item type table as flat nodes sorted by node id, leaving
 * tree building to the caller.
 */
#include "main/core/services/type_nodes.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace cl {

QList<TypeNode> readTypeNodes(Database& db, TypeTree tree)
{
    const QString table = tree == TypeTree::Goods ? u"goodstype"_s : u"itemtype"_s;
    QSqlQuery query =
        db.exec(u"SELECT no_id, no_parent, typecode, typename FROM "_s + table + u" ORDER BY no_id"_s);
    QList<TypeNode> nodes;
    while (query.next()) {
        TypeNode node;
        node.id = query.value(0).toInt();
        // A NULL parent marks a top node and is stored as -1.
        node.parent = query.value(1).isNull() ? -1 : query.value(1).toInt();
        node.code = query.value(2).toString();
        node.name = query.value(3).toString();
        nodes << node;
    }
    return nodes;
}

} // namespace cl
