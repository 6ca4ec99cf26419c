#pragma once

#include "main/core/services/type_nodes.h"

#include <QTreeWidget>

namespace cl {

// A type tree (goods types or repair item types) under a top node "全部类型". Choosing a node
// tells its type code; the top node tells an empty code (every type).
class TypeTreeView : public QTreeWidget {
    Q_OBJECT
public:
    TypeTreeView(Database& db, TypeTree tree, QWidget* parent = nullptr);

    // Reads the nodes again and chooses the top node, silently. Throws DbError.
    void reload();
    // The chosen node's type code; empty for the top node or none.
    QString currentCode() const;
    // Makes the node with this code the current one (which tells its code); false when absent.
    bool selectCode(const QString& code);

signals:
    void typeChosen(const QString& code);

private:
    Database& db_;
    TypeTree tree_;
};

} // namespace cl
