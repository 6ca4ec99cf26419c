/*
 * Shows the rights groups as a tree beside a checkbox tree of the rights, and lets the operator
 * add, rename and delete groups and tick the rights of the selected group. load() builds the
 * rights tree and then fills the groups. Each change of group selection re-ticks the rights from
 * service_, and saveRights writes back the ticks of all leaves. Group edits rebuild the group tree
 * from the database and emit groupsChanged. Failures are caught in each handler and shown through
 * tellFailure.
 */
#include "main/core/staff/rights_group_panel.h"

#include "main/core/services/failure_text.h"
#include "main/core/services/rights_check.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// kIdRole and kColumnRole share one role because they are used on different trees: group items
// hold their id, and right leaves hold their column name.
constexpr int kIdRole = Qt::UserRole;
// Group items also keep their parent's id, which addGroup uses to add a sibling.
constexpr int kParentRole = Qt::UserRole + 1;
constexpr int kColumnRole = Qt::UserRole;
const QString kAdministratorGroupName = u"管理员"_s;

QPushButton* button(const QString& text, const QString& name)
{
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    return b;
}

QTreeWidget* tree(const QString& name, const QString& accessibleName)
{
    auto* t = new QTreeWidget;
    t->setObjectName(name);
    t->setAccessibleName(accessibleName);
    t->setHeaderHidden(true);
    t->setColumnCount(1);
    return t;
}

} // namespace

RightsGroupPanel::RightsGroupPanel(FormContext context, QWidget* parent)
    : QWidget(parent)
    , context_(std::move(context))
    , service_(*context_.db, *context_.catalog)
    , groups_(tree(u"groupTree"_s, u"用户权限组"_s))
    , rights_(tree(u"rightsTree"_s, u"管理员权限设置"_s))
    , addGroup_(button(u"增加"_s, u"btn_addgroup"_s))
    , renameGroup_(button(u"修改"_s, u"btn_renamegroup"_s))
    , deleteGroup_(button(u"删除"_s, u"btn_deletegroup"_s))
    , saveRights_(button(u"保存权限"_s, u"btn_saverights"_s))
{
    auto* groupBox = new QGroupBox(u"用户权限组"_s);
    auto* groupColumn = new QVBoxLayout(groupBox);
    groupColumn->addWidget(groups_, 1);
    auto* groupButtons = new QHBoxLayout;
    for (QPushButton* b : {addGroup_, renameGroup_, deleteGroup_})
        groupButtons->addWidget(b);
    groupColumn->addLayout(groupButtons);

    auto* rightsBox = new QGroupBox(u"管理员权限设置"_s);
    auto* rightsColumn = new QVBoxLayout(rightsBox);
    rightsColumn->addWidget(rights_, 1);
    auto* rightsButtons = new QHBoxLayout;
    rightsButtons->addStretch(1);
    rightsButtons->addWidget(saveRights_);
    rightsColumn->addLayout(rightsButtons);

    auto* row = new QHBoxLayout(this);
    row->addWidget(groupBox, 2);
    row->addWidget(rightsBox, 3);

    // Renaming happens in place; a double click must not start it without the button's checks.
    groups_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(groups_, &QTreeWidget::currentItemChanged, this, [this] { showRights(); });
    connect(groups_, &QTreeWidget::itemChanged, this, &RightsGroupPanel::onGroupEdited);
    connect(addGroup_, &QPushButton::clicked, this, &RightsGroupPanel::addGroup);
    connect(renameGroup_, &QPushButton::clicked, this, &RightsGroupPanel::renameGroup);
    connect(deleteGroup_, &QPushButton::clicked, this, &RightsGroupPanel::deleteGroup);
    connect(saveRights_, &QPushButton::clicked, this, &RightsGroupPanel::saveRights);
}

void RightsGroupPanel::load(int selectedGroupId)
{
    try {
        // The rights tree must exist before fillGroups, because filling ends in showRights, which
        // ticks its leaves.
        buildRightsTree();
        fillGroups(selectedGroupId);
    } catch (...) {
        tellFailure();
    }
}

void RightsGroupPanel::setReadOnly(bool readOnly)
{
    for (QPushButton* b : {addGroup_, renameGroup_, deleteGroup_, saveRights_})
        b->setEnabled(!readOnly);
}

void RightsGroupPanel::buildRightsTree()
{
    rights_->clear();
    // The first node names the whole menu; the groups follow it as further top-level nodes.
    rights_->addTopLevelItem(new QTreeWidgetItem(QStringList{u"权限菜单"_s}));
    for (const RightsBranch& branch : service_.rightsTree()) {
        auto* group = new QTreeWidgetItem(QStringList{branch.group});
        // Auto tristate makes a branch show checked, unchecked or partial from its leaves; only
        // the leaves carry a column name and are read or saved.
        group->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                        Qt::ItemIsAutoTristate);
        group->setCheckState(0, Qt::Unchecked);
        rights_->addTopLevelItem(group);
        for (const RightsLeaf& leaf : branch.rights) {
            auto* item = new QTreeWidgetItem(group, QStringList{leaf.label});
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setData(0, kColumnRole, leaf.column);
            item->setCheckState(0, Qt::Unchecked);
        }
    }
}

void RightsGroupPanel::fillGroups(int selectedGroupId)
{
    // Signals are blocked while the tree is rebuilt, so clearing and setting the current item
    // neither call showRights nor start itemChanged renames; showRights runs once at the end.
    QSignalBlocker blocker(groups_);
    groups_->clear();
    QHash<int, QTreeWidgetItem*> items;
    const QList<RightsGroup> all = service_.groups();
    for (const RightsGroup& group : all) {
        auto* item = new QTreeWidgetItem(QStringList{group.name});
        item->setData(0, kIdRole, group.id);
        item->setData(0, kParentRole, group.parentId);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        items.insert(group.id, item);
    }
    for (const RightsGroup& group : all) {
        QTreeWidgetItem* parent = items.value(group.parentId);
        // A group whose parent is missing or is itself is shown at top level, so a
        // self-referencing row cannot make an item its own child.
        if (parent && group.parentId != group.id)
            parent->addChild(items.value(group.id));
        else
            groups_->addTopLevelItem(items.value(group.id));
    }
    groups_->expandAll();
    // An id with no group, such as the 0 passed after a delete, falls back to the first top-level
    // group.
    QTreeWidgetItem* selected = items.value(selectedGroupId, groups_->topLevelItem(0));
    groups_->setCurrentItem(selected);
    blocker.unblock();
    showRights();
}

int RightsGroupPanel::selectedGroupId() const
{
    const QTreeWidgetItem* item = groups_->currentItem();
    // 0 means no selection; showRights and saveRights treat ids of 0 or below as nothing to show
    // or save.
    return item ? item->data(0, kIdRole).toInt() : 0;
}

void RightsGroupPanel::showRights()
{
    QHash<QString, bool> granted;
    try {
        // With no group selected, or when reading fails, granted stays empty and every leaf is
        // unticked.
        if (selectedGroupId() > 0) granted = service_.rightsOf(selectedGroupId());
    } catch (...) {
        tellFailure();
    }
    // The first top-level node, "权限菜单", has no children, so only the leaves under the branches are
    // set.
    for (int g = 0; g < rights_->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = rights_->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i) {
            QTreeWidgetItem* item = group->child(i);
            item->setCheckState(0, granted.value(item->data(0, kColumnRole).toString()) ? Qt::Checked
                                                                                        : Qt::Unchecked);
        }
    }
}

void RightsGroupPanel::saveRights()
{
    const int groupId = selectedGroupId();
    if (groupId <= 0) return;
    // Every leaf is sent, ticked or not, so a save sets each right of the group explicitly.
    QHash<QString, bool> ticks;
    for (int g = 0; g < rights_->topLevelItemCount(); ++g) {
        const QTreeWidgetItem* group = rights_->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i)
            ticks.insert(group->child(i)->data(0, kColumnRole).toString(),
                         group->child(i)->checkState(0) == Qt::Checked);
    }
    try {
        service_.saveRights(groupId, ticks);
    } catch (...) {
        return tellFailure();
    }
    tell(u"保存成功!"_s);
}

bool RightsGroupPanel::mayEditGroups()
{
    bool granted = false;
    try {
        // A failing right lookup is shown and treated as no right.
        granted = context_.isGranted(u"p_base_edit"_s);
    } catch (...) {
        tellFailure();
        return false;
    }
    if (!granted) tell(kNoEditRightText);
    return granted;
}

void RightsGroupPanel::addGroup()
{
    if (!mayEditGroups()) return;
    const QTreeWidgetItem* current = groups_->currentItem();
    // The new group takes the current group's parent, so it is added beside the current group;
    // with nothing selected, parent 0 is passed.
    const int parentId = current ? current->data(0, kParentRole).toInt() : 0;
    int id = 0;
    try {
        id = service_.addGroup(parentId);
        // The tree is rebuilt with the new group selected; editItem below then opens its name for
        // typing, which is saved through onGroupEdited.
        fillGroups(id);
    } catch (...) {
        return tellFailure();
    }
    emit groupsChanged();
    groups_->editItem(groups_->currentItem());
}

void RightsGroupPanel::renameGroup()
{
    if (!mayEditGroups() || !groups_->currentItem()) return;
    groups_->editItem(groups_->currentItem());
}

void RightsGroupPanel::onGroupEdited(QTreeWidgetItem* item)
{
    // The tree is read again afterwards, which deletes the item whose signal runs now.
    const int id = item->data(0, kIdRole).toInt();
    const QString name = item->text(0);
    // The id and name are copied now; the queued call runs after the editor has let go of the
    // item.
    QMetaObject::invokeMethod(
        this, [this, id, name] { applyRename(id, name); }, Qt::QueuedConnection);
}

void RightsGroupPanel::applyRename(int groupId, const QString& name)
{
    try {
        service_.renameGroup(groupId, name);
    } catch (...) {
        tellFailure();
    }
    // What the tree shows is what the database holds, refused or not.
    try {
        // Keeps the selection on the renamed group.
        fillGroups(groupId);
    } catch (...) {
        tellFailure();
    }
    // Emitted even when the rename was refused.
    emit groupsChanged();
}

void RightsGroupPanel::deleteGroup()
{
    if (!mayEditGroups()) return;
    const QTreeWidgetItem* current = groups_->currentItem();
    if (!current) return;
    // Group id 1 and any group named "管理员" are both protected.
    if (current->data(0, kIdRole).toInt() == 1 || current->text(0) == kAdministratorGroupName)
        return tell(u"管理员不能删除"_s);
    if (!context_.ask(u"确认要删除此节点吗？"_s, this)) return;
    try {
        service_.deleteGroup(current->data(0, kIdRole).toInt());
        // After a delete, the selection falls back to the first top-level group.
        fillGroups(0);
    } catch (...) {
        return tellFailure();
    }
    emit groupsChanged();
}

void RightsGroupPanel::tell(const QString& headline, const QString& detail)
{
    context_.tell(headline, detail, this);
}

void RightsGroupPanel::tellFailure()
{
    const FailureText failure = describeCurrentFailure();
    tell(failure.headline, failure.detail);
}

} // namespace cl
