#pragma once

#include "common/schema_catalog.h"
#include "main/core/services/type_nodes.h"

#include <QString>

namespace cl {

// Changes to a type tree. Every change needs the base-data right (RightRefused otherwise) and
// runs in one transaction; names and codes are bound values.
class TypeTreeEditing {
public:
    TypeTreeEditing(Database& db, SchemaCatalog& catalog, TypeTree tree)
        : db_(db)
        , catalog_(catalog)
        , tree_(tree)
    {}

    // Adds a node under `parentId` (-1: a top node) with the next node id (0 for the first);
    // its code is the parent's code + "_" + a time-based id, or a bare time-based id at the top.
    TypeNode add(int parentId, const QString& name);
    void rename(int nodeId, const QString& name);
    // The table whose rows use the node's code or a code below it ("goods" or "item"); empty
    // when none does.
    QString usedBy(int nodeId);
    // Deletes the node and the nodes below it; false (nothing deleted) when the type is in use.
    bool remove(int nodeId);

private:
    QString table() const;
    QString codeOf(int nodeId);

    Database& db_;
    SchemaCatalog& catalog_;
    TypeTree tree_;
};

} // namespace cl
