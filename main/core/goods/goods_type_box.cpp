/*
 * Fills a combo box with the goods type tree read from the database, each name indented two spaces
 * per level with its type code as the item's data, and lets callers read or choose the current
 * type by that code.
 */
#include "main/core/goods/goods_type_box.h"

#include "main/core/services/type_nodes.h"

#include <QHash>
#include <QSet>
#include <functional>

using namespace Qt::StringLiterals;

namespace cl {

GoodsTypeBox::GoodsTypeBox(Database& db, QWidget* parent)
    : QComboBox(parent)
    , db_(db)
{
    setAccessibleName(u"货品类型"_s);
}

void GoodsTypeBox::reload()
{
    const QString chosen = code();
    const QList<TypeNode> nodes = readTypeNodes(db_, TypeTree::Goods);
    QHash<int, QList<const TypeNode*>> children;
    QSet<int> ids;
    for (const TypeNode& node : nodes)
        ids.insert(node.id);
    // A type whose parent id is not among the ids just read is filed under -1, the top level, so
    // it still shows.
    for (const TypeNode& node : nodes)
        children[ids.contains(node.parent) ? node.parent : -1].append(&node);
    clear();
    // Depth first, so each type follows its parent; a type whose parent is gone shows at the top.
    const std::function<void(int, int)> add = [&](int parent, int depth) {
        for (const TypeNode* node : children.value(parent)) {
            addItem(QString(depth * 2, u' ') + node->name, node->code);
            // A node naming itself as parent is not descended into, and recursion stops below
            // depth 32, so a cyclic tree cannot recurse without end.
            if (node->id != parent && depth < 32) add(node->id, depth + 1);
        }
    };
    add(-1, 0);
    setCode(chosen);
}

QString GoodsTypeBox::code() const
{
    return currentIndex() < 0 ? QString() : currentData().toString();
}

bool GoodsTypeBox::setCode(const QString& code)
{
    const int index = code.isEmpty() ? -1 : findData(code);
    setCurrentIndex(index);
    return index >= 0;
}

} // namespace cl
