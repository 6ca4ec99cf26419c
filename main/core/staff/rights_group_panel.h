#pragma once

#include "main/core/framework/form_context.h"
#include "main/core/staff/rights_group_service.h"

#include <QWidget>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace cl {

// The rights groups as a tree (add, rename in place, delete) beside the rights of the selected
// group as a check tree built from the rights columns' descriptions, with "保存权限".
class RightsGroupPanel : public QWidget {
    Q_OBJECT
public:
    RightsGroupPanel(FormContext context, QWidget* parent = nullptr);

    // Reads the groups and the rights tree again and selects the group (the first when absent).
    void load(int selectedGroupId);
    void setReadOnly(bool readOnly);

    int selectedGroupId() const;
    QTreeWidget* groupTree() const { return groups_; }
    QTreeWidget* rightsTree() const { return rights_; }
    QPushButton* saveRightsButton() const { return saveRights_; }

    void saveRights();
    void addGroup();
    void renameGroup();
    void deleteGroup();

signals:
    // Groups were added, renamed or deleted: lists of group names must read them again.
    void groupsChanged();

private:
    void buildRightsTree();
    void fillGroups(int selectedGroupId);
    void showRights();
    void onGroupEdited(QTreeWidgetItem* item);
    void applyRename(int groupId, const QString& name);
    bool mayEditGroups();
    void tell(const QString& headline, const QString& detail = {});
    void tellFailure();

    FormContext context_;
    RightsGroupService service_;
    QTreeWidget* groups_;
    QTreeWidget* rights_;
    QPushButton* addGroup_;
    QPushButton* renameGroup_;
    QPushButton* deleteGroup_;
    QPushButton* saveRights_;
};

} // namespace cl
