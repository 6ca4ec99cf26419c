#pragma once

#include "main/core/framework/edit_window.h"
#include "main/core/services/type_nodes.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace cl {

// The types editor of the goods types or the repair item types: a tree whose nodes are added,
// renamed and deleted at once. A type in use by goods or items (or with a sub-type in use) is
// never deleted.
class Tfrm_typeedit : public EditWindow {
    Q_OBJECT
public:
    Tfrm_typeedit(FormContext context, TypeTree tree, QWidget* parent = nullptr);

    void load();
    void addSibling();
    void addChild();
    void renameCurrent();
    void removeCurrent();

    QTreeWidget* tree() const { return tree_; }
    // The node id of a tree item.
    static int nodeIdOf(const QTreeWidgetItem* item);

protected:
    bool save() override { return false; }
    void showEvent(QShowEvent* event) override;

private:
    bool mayEdit();
    void addUnder(int parentId, const QString& name);
    void renameItem(QTreeWidgetItem* item);
    void selectNode(int nodeId, bool edit);

    TypeTree kind_;
    QTreeWidget* tree_;
    bool loading_ = false;
    bool loaded_ = false;
};

} // namespace cl
