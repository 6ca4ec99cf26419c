#pragma once

#include "common/database.h"

#include <QList>
#include <QString>

namespace cl {

// The two type trees: goods types (goodstype, goods.goodstypeid) and repair item types
// (itemtype, item.itemtypeid). A type's code is its parent's code + "_" + an id, so the rows of
// a type and of all its sub-types are those whose type code starts with the type's code.
enum class TypeTree { Goods, Items };

struct TypeNode {
    int id = 0;
    int parent = -1; // -1: a top node
    QString code;
    QString name;
};

// Every node of the tree in node-id order (parents do not necessarily come first). Throws DbError.
QList<TypeNode> readTypeNodes(Database& db, TypeTree tree);

} // namespace cl
