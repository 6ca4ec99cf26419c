/*
 * Builds a one-column tree of type nodes read from the database under a fixed top node, and emits
 * typeChosen with the code stored in an item's user role whenever the current item changes. The
 * constructor only wires that signal, so the tree stays empty until reload runs. reload rebuilds
 * every item with signals blocked and ends on the top node. currentCode and selectCode read and
 * match the same role.
 */
#include "main/core/framework/picker/type_tree_view.h"

#include <QHash>
#include <QHeaderView>
#include <QSet>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Each item keeps its type code under this role; the top node keeps a null string.
constexpr int kCodeRole = Qt::UserRole;

// Whether following the parents from `id` ends at a top node rather than going round.
bool reachesTop(const QHash<int, TypeNode>& nodes, int id)
{
    // Remembers the ids visited, so a parent chain that comes back to any of them stops with
    // false. For example, 3 → 5 → 3 stops when it reaches 3 again. A chain that reaches an id
    // absent from `nodes` ends the walk and counts as reaching the top.
    QSet<int> seen;
    for (int at = id; nodes.contains(at); at = nodes.value(at).parent) {
        if (seen.contains(at)) return false;
        seen.insert(at);
    }
    return true;
}

} // namespace

TypeTreeView::TypeTreeView(Database& db, TypeTree tree, QWidget* parent)
    : QTreeWidget(parent)
    , db_(db)
    , tree_(tree)
{
    const bool goods = tree == TypeTree::Goods;
    setObjectName(goods ? u"goodsTypeTree"_s : u"itemTypeTree"_s);
    setAccessibleName(goods ? u"货品类型"_s : u"项目类型"_s);
    setHeaderHidden(true);
    setColumnCount(1);
    // This fires for user clicks and for selectCode alike; changes made during reload are silenced
    // by its blocker.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (current) emit typeChosen(current->data(0, kCodeRole).toString());
    });
}

void TypeTreeView::reload()
{
    // The nodes are read before the tree is cleared, so a DbError thrown here leaves the old tree
    // as it was.
    const QList<TypeNode> read = readTypeNodes(db_, tree_);
    const QSignalBlocker quiet(this);
    clear();
    auto* top = new QTreeWidgetItem(this, {u"全部类型"_s});
    top->setData(0, kCodeRole, QString());

    QHash<int, TypeNode> nodes;
    QHash<int, QTreeWidgetItem*> items; // the first node of each id
    QList<QTreeWidgetItem*> made;
    // Every read row gets an item, duplicates included, but only the first row of each id enters
    // the lookup maps.
    for (const TypeNode& node : read) {
        auto* item = new QTreeWidgetItem({node.name});
        item->setData(0, kCodeRole, node.code);
        item->setToolTip(0, node.name);
        made << item;
        if (!items.contains(node.id)) {
            nodes.insert(node.id, node);
            items.insert(node.id, item);
        }
    }
    // A node whose parent is missing, whose parents go round or whose id another node has
    // already hangs under the top node.
    for (qsizetype i = 0; i < read.size(); ++i) {
        // All items already exist, so a child may come before its parent in the read order. For
        // example, A(id 1, parent 2) and B(id 2, parent 1) both fail reachesTop and hang under the
        // top node.
        QTreeWidgetItem* parent = items.value(read[i].parent);
        if (!parent || items.value(read[i].id) != made[i] || !reachesTop(nodes, read[i].id)) parent = top;
        parent->addChild(made[i]);
    }
    expandItem(top);
    setCurrentItem(top);
}

QString TypeTreeView::currentCode() const
{
    return currentItem() ? currentItem()->data(0, kCodeRole).toString() : QString();
}

bool TypeTreeView::selectCode(const QString& code)
{
    // Walks depth first from the top node; when codes repeat, the first match wins, and
    // setCurrentItem emits typeChosen.
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if ((*it)->data(0, kCodeRole).toString() == code) {
            setCurrentItem(*it);
            return true;
        }
    return false;
}

} // namespace cl
