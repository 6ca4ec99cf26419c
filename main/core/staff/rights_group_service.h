#pragma once

#include "common/schema_catalog.h"
#include "main/core/services/refusal.h"
#include "main/core/staff/rights_tree.h"

#include <QHash>
#include <optional>

namespace cl {

// One rights group of the group tree.
struct RightsGroup {
    int id = 0;
    QString name;
    int parentId = 0; // 0: a top-level group
};

// The rights groups and their rights rows. Writes check the operator's right themselves and run
// in one transaction; they throw DbError when the database refuses them.
class RightsGroupService {
public:
    RightsGroupService(Database& db, SchemaCatalog& catalog)
        : db_(db)
        , catalog_(catalog)
    {}

    QList<RightsGroup> groups();
    // The rights tree as the rights columns' descriptions define it now.
    QList<RightsBranch> rightsTree();
    // The columns of the group's rights row that the tree shows, by column name; empty when the
    // group has no rights row.
    QHash<QString, bool> rightsOf(int groupId);

    // Stores the ticks of the tree's columns; other columns keep their values. The built-in
    // administrator group is refused.
    void saveRights(int groupId, const QHash<QString, bool>& ticks);

    // A new group "新项目" under `parentId` (0: top level) with a rights row that grants nothing.
    int addGroup(int parentId);
    void renameGroup(int groupId, const QString& name);
    // Deletes the group, the groups under it and their rights rows. Employees of a deleted group
    // keep it and are refused every right.
    void deleteGroup(int groupId);

private:
    bool isAdministratorGroup(int groupId);

    Database& db_;
    SchemaCatalog& catalog_;
};

} // namespace cl
