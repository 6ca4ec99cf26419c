/*
 * Adds, renames and deletes nodes of one type tree, with the table chosen from tree_. Each change
 * first checks the base-data right and then runs inside its own unit of work. Node codes form
 * prefix chains, so deletion and the in-use check both find a node and everything below it by code
 * prefix.
 */
#include "main/core/services/type_tree_editing.h"

#include "common/unit_of_work.h"
#include "main/core/services/rights_check.h"
#include "main/core/services/time_id.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cl {

QString TypeTreeEditing::table() const
{
    return tree_ == TypeTree::Goods ? u"goodstype"_s : u"itemtype"_s;
}

QString TypeTreeEditing::codeOf(int nodeId)
{
    // An invalid scalar means no row with that id, which is reported as invalid_argument rather
    // than an empty code.
    const QVariant code = db_.scalar(u"SELECT typecode FROM "_s + table() + u" WHERE no_id = ?"_s, {nodeId});
    if (!code.isValid()) throw std::invalid_argument("no such type node");
    return code.toString();
}

TypeNode TypeTreeEditing::add(int parentId, const QString& name)
{
    RightsCheck(db_, catalog_).require(u"p_base_edit");
    UnitOfWork work(db_);
    // The exclusive lock holds from the MAX read to the insert, so concurrent adds cannot compute
    // the same next id.
    work.lockTableExclusive(catalog_.relation(table())); // two workstations never take one node id
    TypeNode node;
    const QVariant highest = db_.scalar(u"SELECT MAX(no_id) FROM "_s + table());
    // Example: with a highest id of 7 the new node gets 8; an empty table has a NULL MAX and the
    // node gets 0.
    node.id = highest.isNull() ? 0 : highest.toInt() + 1;
    node.parent = parentId;
    node.name = name;
    // An unknown parent makes codeOf throw inside the unit, before anything is inserted.
    node.code = parentId < 0 ? timeBasedId() : codeOf(parentId) + u"_"_s + timeBasedId();
    db_.execute(u"INSERT INTO "_s + table() +
                    u" (no_id, no_parent, typecode, typename) VALUES (?, ?, ?, ?)"_s,
                {node.id, parentId < 0 ? QVariant() : QVariant(parentId), node.code, node.name});
    work.commit();
    return node;
}

void TypeTreeEditing::rename(int nodeId, const QString& name)
{
    RightsCheck(db_, catalog_).require(u"p_base_edit");
    UnitOfWork work(db_);
    // An unknown node id updates no rows and still commits without error.
    db_.execute(u"UPDATE "_s + table() + u" SET typename = ? WHERE no_id = ?"_s, {name, nodeId});
    work.commit();
}

QString TypeTreeEditing::usedBy(int nodeId)
{
    const QString user = tree_ == TypeTree::Goods ? u"goods"_s : u"item"_s;
    const QString column = tree_ == TypeTree::Goods ? u"goodstypeid"_s : u"itemtypeid"_s;
    // The dialect's prefix predicate takes the two bounds from prefixBounds as bound values, so
    // the node's code is never spliced into the SQL.
    const QVariant found =
        db_.scalar(u"SELECT 1 FROM "_s + user + u" WHERE "_s + db_.dialect().startsWith(column),
                   SqlDialect::prefixBounds(codeOf(nodeId)));
    return found.isValid() ? user : QString();
}

bool TypeTreeEditing::remove(int nodeId)
{
    RightsCheck(db_, catalog_).require(u"p_base_edit");
    UnitOfWork work(db_);
    // Returning before commit discards the unit, so an in-use type leaves the tree unchanged.
    if (!usedBy(nodeId).isEmpty()) return false;
    QVariantList bounds = SqlDialect::prefixBounds(codeOf(nodeId));
    // Example: for code X this deletes X and X_Y alike, so every descendant goes with the node.
    db_.execute(u"DELETE FROM "_s + table() + u" WHERE "_s + db_.dialect().startsWith(u"typecode"_s), bounds);
    work.commit();
    return true;
}

} // namespace cl
