/*
 * Reads and writes the rights groups in table rightsgroup and each group's rights row in table
 * operatemanage, whose 0/1 columns are the rights that buildRightsTree shows. Every write first
 * checks the operator's own right through RightsCheck, refuses the administrator group, and runs
 * its statements inside one UnitOfWork that is committed only after all of them have run. The
 * administrator group is recognised by id and also by name, so no other group may take that name.
 */
#include "main/core/staff/rights_group_service.h"

#include "common/unit_of_work.h"
#include "main/core/schema/reference_data.h"
#include "main/core/services/rights_check.h"
#include "main/core/services/time_id.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Right required by saveRights.
const QString kRightsEditKey = u"p_worker_edit"_s;
// Right required to add, rename or delete a group.
const QString kGroupEditKey = u"p_base_edit"_s;
const QString kAdministratorGroupName = u"管理员"_s;

} // namespace

QList<RightsGroup> RightsGroupService::groups()
{
    QList<RightsGroup> result;
    // A NULL no_parent reads back through toInt as 0, which RightsGroup treats as a top-level
    // group.
    QSqlQuery query = db_.exec(u"SELECT id, rightsgroup, no_parent FROM rightsgroup ORDER BY id"_s);
    while (query.next())
        result.append({query.value(0).toInt(), query.value(1).toString(), query.value(2).toInt()});
    return result;
}

QList<RightsBranch> RightsGroupService::rightsTree()
{
    return buildRightsTree(describedColumns(db_, catalog_, u"operatemanage"_s));
}

QHash<QString, bool> RightsGroupService::rightsOf(int groupId)
{
    QHash<QString, bool> rights;
    QSqlQuery row =
        db_.exec(u"SELECT * FROM operatemanage WHERE rightsmanageid = ? ORDER BY operateid"_s, {groupId});
    // A group without a rights row gives an empty hash; when a group has several rows, only the
    // first by operateid is read.
    if (!row.next()) return rights;
    for (const RightsBranch& branch : rightsTree())
        for (const RightsLeaf& leaf : branch.rights)
            rights.insert(leaf.column, row.value(leaf.column).toInt() != 0);
    return rights;
}

bool RightsGroupService::isAdministratorGroup(int groupId)
{
    // Id 1 always counts, whatever its name; any other id counts only when its stored name equals
    // kAdministratorGroupName.
    if (groupId == kAdministratorGroupId) return true;
    return db_.scalar(u"SELECT rightsgroup FROM rightsgroup WHERE id = ?"_s, {groupId}).toString() ==
           kAdministratorGroupName;
}

void RightsGroupService::saveRights(int groupId, const QHash<QString, bool>& ticks)
{
    RightsCheck(db_, catalog_).require(kRightsEditKey);
    if (isAdministratorGroup(groupId)) throw Refusal(u"管理员权限不能修改"_s);
    // Only the columns the tree shows are written; a name not among them never reaches SQL.
    QSet<QString> shown;
    for (const RightsBranch& branch : rightsTree())
        for (const RightsLeaf& leaf : branch.rights)
            shown.insert(leaf.column);
    // Each accepted tick becomes one "column = ?" with 1 or 0 at the same position, e.g. ticks
    // {p_a: true, x: false} with only p_a shown give "p_a = ?" and values [1].
    QStringList assignments;
    QVariantList values;
    for (auto it = ticks.cbegin(); it != ticks.cend(); ++it) {
        if (!shown.contains(it.key())) continue;
        // The name is mapped through the catalog and quoted by the dialect before it is spliced
        // into the SQL text.
        assignments << SqlDialect::quoted(catalog_.column(u"operatemanage", it.key())) + u" = ?"_s;
        values << (it.value() ? 1 : 0);
    }
    UnitOfWork work(db_);
    // A group without a rights row gets one first, so the UPDATE has a row to change; its rights
    // columns start at the Bit default of 0.
    if (!db_.scalar(u"SELECT 1 FROM operatemanage WHERE rightsmanageid = ?"_s, {groupId}).isValid())
        db_.execute(u"INSERT INTO operatemanage (operateid, rightsmanageid) VALUES (?, ?)"_s,
                    {u"OPT"_s + timeBasedId(), groupId});
    // With no accepted ticks, the only write is the missing row, if there was one.
    if (!assignments.isEmpty())
        db_.execute(u"UPDATE operatemanage SET "_s + assignments.join(u", "_s) +
                        u" WHERE rightsmanageid = ?"_s,
                    values << groupId);
    work.commit();
}

int RightsGroupService::addGroup(int parentId)
{
    RightsCheck(db_, catalog_).require(kGroupEditKey);
    UnitOfWork work(db_);
    // Nobody else adds a group between the insert and reading its id back.
    work.lockTableExclusive(catalog_.relation(u"rightsgroup"));
    // no_id is the current highest id plus one, or 0 on an empty table; ids 1 to 5 give 6.
    const QVariant highest = db_.scalar(u"SELECT MAX(id) FROM rightsgroup"_s);
    const int nextNumber = highest.isNull() ? 0 : highest.toInt() + 1;
    db_.execute(u"INSERT INTO rightsgroup (rightsgroup, no_parent, no_id) VALUES (?, ?, ?)"_s,
                {u"新项目"_s, parentId > 0 ? QVariant(parentId) : QVariant(), nextNumber});
    // The new id comes from the identity column and is read back as the highest id, which the
    // exclusive lock keeps from being someone else's row.
    const int id = db_.scalar(u"SELECT MAX(id) FROM rightsgroup"_s).toInt();
    // The new rights row sets only its keys, so every right takes its default of 0.
    db_.execute(u"INSERT INTO operatemanage (operateid, rightsmanageid) VALUES (?, ?)"_s,
                {u"OPT"_s + timeBasedId(), id});
    work.commit();
    return id;
}

void RightsGroupService::renameGroup(int groupId, const QString& name)
{
    RightsCheck(db_, catalog_).require(kGroupEditKey);
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) throw Refusal(u"权限组名称不能为空"_s);
    // The administrator group is recognised by its name as well: it must stay unique and fixed.
    if (isAdministratorGroup(groupId)) throw Refusal(u"管理员不能修改"_s);
    // Another group bearing this name would itself count as the administrator group.
    if (trimmed == kAdministratorGroupName) throw Refusal(u"权限组名称已经存在"_s);
    UnitOfWork work(db_);
    db_.execute(u"UPDATE rightsgroup SET rightsgroup = ? WHERE id = ?"_s, {trimmed, groupId});
    work.commit();
}

void RightsGroupService::deleteGroup(int groupId)
{
    RightsCheck(db_, catalog_).require(kGroupEditKey);
    if (isAdministratorGroup(groupId)) throw Refusal(u"管理员不能删除"_s);
    const QList<RightsGroup> all = groups();
    // Breadth-first walk: doomed grows while it is read, and each pass adds the children of
    // doomed[i] not yet listed, so a cycle cannot loop forever. Group 3 with children 4 and 5,
    // where 4 has child 7, gives [3, 4, 5, 7].
    QList<int> doomed{groupId};
    for (qsizetype i = 0; i < doomed.size(); ++i)
        for (const RightsGroup& group : all)
            if (group.parentId == doomed[i] && !doomed.contains(group.id)) doomed.append(group.id);
    // The whole subtree is checked before anything is deleted, so one administrator group inside
    // it refuses the entire delete.
    for (int id : doomed)
        if (isAdministratorGroup(id)) throw Refusal(u"管理员不能删除"_s);
    UnitOfWork work(db_);
    for (int id : doomed) {
        // The rights row goes before its group.
        db_.execute(u"DELETE FROM operatemanage WHERE rightsmanageid = ?"_s, {id});
        db_.execute(u"DELETE FROM rightsgroup WHERE id = ?"_s, {id});
    }
    work.commit();
}

} // namespace cl
