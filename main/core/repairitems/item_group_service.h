#pragma once

#include "common/schema_catalog.h"
#include "main/core/repairitems/labour_pricing.h"

namespace cl {

inline const QString kItemGroupEditKey = QStringLiteral("p_itemgroup_edit");

// A labour line of an item group, priced when it was added: later catalogue prices leave it.
struct ItemGroupLine {
    QString priceRowId; // itemsecondaryid
    QString itemName;
    LabourQuote quote;
};

// Item groups: named packages of labour lines that a work order takes in one step. Every
// change checks the operator's right itself. A refusal is Refusal, a missing right
// RightRefused, a database failure DbError.
class ItemGroupService {
public:
    ItemGroupService(Database& db, SchemaCatalog& catalog)
        : db_(db)
        , catalog_(catalog)
    {}

    // Adds a group and returns its id.
    int addGroup(const QString& name);
    // Deletes the group with its lines, together. False when there is no such group.
    bool removeGroup(int groupId);
    // Adds a line to a group and returns the line's id.
    int addLine(int groupId, const ItemGroupLine& line);
    // Deletes one line; false when there is no such line.
    bool removeLine(int lineId);

private:
    Database& db_;
    SchemaCatalog& catalog_;
};

} // namespace cl
