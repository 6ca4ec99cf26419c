/*
 * Edits one type tree (goods types or repair item types) shown as a QTreeWidget, and writes each
 * add, rename and delete to the database at once through TypeTreeEditing. The tree is read on
 * first show and read again after every successful add or delete, so the widget mirrors the stored
 * rows. Each item carries its node id under kNodeIdRole. Renames arrive through itemChanged, which
 * the loading_ flag silences while load() builds the items. Every database failure is turned into
 * a message by describeCurrentFailure and shown through the form context.
 */
#include "main/core/settings/tfrm_typeedit.h"

#include "main/core/services/failure_text.h"
#include "main/core/services/rights_check.h"
#include "main/core/services/type_tree_editing.h"

#include <QHBoxLayout>
#include <QHash>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Role under which each item stores its node id; an item lacking it reads back as 0 through toInt.
constexpr int kNodeIdRole = Qt::UserRole + 1;

} // namespace

Tfrm_typeedit::Tfrm_typeedit(FormContext context, TypeTree tree, QWidget* parent)
    : EditWindow(std::move(context), parent)
    , kind_(tree)
    , tree_(new QTreeWidget)
{
    setWindowTitle(tree == TypeTree::Goods ? u"货品类型编辑"_s : u"项目分类编辑"_s);
    setMode(Mode::Change);
    saveButton()->hide(); // every change is written at once
    tree_->setObjectName(u"typeTree"_s);
    tree_->setHeaderHidden(true);
    tree_->setAccessibleName(windowTitle());
    // Editing starts only through editItem, from the rename button or after an add, so the right
    // check in mayEdit runs first; the items are still flagged editable so that editItem works.
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setMinimumSize(320, 380);
    BaseDialog::keepOwnEnter(tree_);

    auto* sibling = new QPushButton(u"同类增加"_s);
    auto* child = new QPushButton(u"子类增加"_s);
    auto* rename = new QPushButton(u"修改"_s);
    auto* remove = new QPushButton(u"删除"_s);
    sibling->setObjectName(u"btnSibling"_s);
    child->setObjectName(u"btnChild"_s);
    rename->setObjectName(u"btnRename"_s);
    remove->setObjectName(u"btnDelete"_s);
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {sibling, child, rename, remove})
        commands->addWidget(b);
    auto* page = new QVBoxLayout(fieldPanel());
    page->addLayout(commands);
    page->addWidget(tree_, 1);

    connect(sibling, &QPushButton::clicked, this, &Tfrm_typeedit::addSibling);
    connect(child, &QPushButton::clicked, this, &Tfrm_typeedit::addChild);
    connect(rename, &QPushButton::clicked, this, &Tfrm_typeedit::renameCurrent);
    connect(remove, &QPushButton::clicked, this, &Tfrm_typeedit::removeCurrent);
    // Fires for every text change, including those made while items are built; loading_ keeps
    // those from being written back as renames.
    connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        if (!loading_) renameItem(item);
    });
}

int Tfrm_typeedit::nodeIdOf(const QTreeWidgetItem* item)
{
    // A null item gives -1, which addUnder receives as "no parent" for a top-level node.
    return item ? item->data(0, kNodeIdRole).toInt() : -1;
}

void Tfrm_typeedit::showEvent(QShowEvent* event)
{
    // The tree is read only on the first show; load() sets loaded_ itself, so a failed read is not
    // retried by later shows.
    if (!loaded_) load();
    EditWindow::showEvent(event);
}

void Tfrm_typeedit::load()
{
    loaded_ = true;
    loading_ = true;
    tree_->clear();
    try {
        const QList<TypeNode> nodes = readTypeNodes(*context().db, kind_);
        QHash<int, QTreeWidgetItem*> items;
        for (const TypeNode& node : nodes) {
            auto* item = new QTreeWidgetItem({node.name});
            item->setData(0, kNodeIdRole, node.id);
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            items.insert(node.id, item);
        }
        // Parents do not necessarily come before their children.
        for (const TypeNode& node : nodes) {
            // A parent id with no matching node yields null from value(), so such a node is shown
            // at top level rather than lost.
            QTreeWidgetItem* parent = items.value(node.parent);
            if (parent)
                parent->addChild(items.value(node.id));
            else
                tree_->addTopLevelItem(items.value(node.id));
        }
        tree_->expandAll();
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        context().tell(failure.headline, failure.detail, this);
    }
    // Cleared after the catch as well, so a failed read does not leave renames switched off.
    loading_ = false;
}

bool Tfrm_typeedit::mayEdit()
{
    if (context().isGranted(u"p_base_edit"_s)) return true;
    context().tell(kNoEditRightText, QString(), this);
    return false;
}

void Tfrm_typeedit::addSibling()
{
    if (!mayEdit()) return;
    QTreeWidgetItem* current = tree_->currentItem();
    // A sibling takes the current node's parent id, or -1 when the current node is top-level or
    // nothing is selected, which adds a new top-level node.
    addUnder(current && current->parent() ? nodeIdOf(current->parent()) : -1, u"新项目"_s);
}

void Tfrm_typeedit::addChild()
{
    if (!mayEdit()) return;
    QTreeWidgetItem* current = tree_->currentItem();
    // A child needs a selected node; without one the click does nothing.
    if (!current) return;
    addUnder(nodeIdOf(current), u"新子项目"_s);
}

void Tfrm_typeedit::addUnder(int parentId, const QString& name)
{
    try {
        const TypeNode node = TypeTreeEditing(*context().db, *context().catalog, kind_).add(parentId, name);
        // The whole tree is rebuilt, so the new node is found again by id and opened for editing;
        // the name typed there reaches renameItem through itemChanged.
        load();
        selectNode(node.id, true);
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        context().tell(failure.headline, failure.detail, this);
    }
}

void Tfrm_typeedit::renameCurrent()
{
    if (!mayEdit()) return;
    if (QTreeWidgetItem* current = tree_->currentItem()) tree_->editItem(current);
}

void Tfrm_typeedit::renameItem(QTreeWidgetItem* item)
{
    // The name is trimmed before saving, but the tree keeps showing the untrimmed text until the
    // next load.
    const QString name = item->text(0).trimmed();
    try {
        TypeTreeEditing(*context().db, *context().catalog, kind_).rename(nodeIdOf(item), name);
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        context().tell(failure.headline, failure.detail, this);
        // Back to what the database holds, once the tree has finished with the edited item.
        QMetaObject::invokeMethod(
            this,
            [this, id = nodeIdOf(item)] {
                load();
                selectNode(id, false);
            },
            Qt::QueuedConnection);
    }
}

void Tfrm_typeedit::removeCurrent()
{
    if (!mayEdit()) return;
    QTreeWidgetItem* current = tree_->currentItem();
    if (!current) return;
    if (!context().ask(u"确认要删除此节点吗？"_s, this)) return;
    try {
        TypeTreeEditing editing(*context().db, *context().catalog, kind_);
        // usedBy names the referencing table, empty when there is none; a false result from remove
        // gets the same message, then with an empty table name.
        const QString user = editing.usedBy(nodeIdOf(current));
        if (!user.isEmpty() || !editing.remove(nodeIdOf(current))) {
            context().tell(u"此数据被其它部分引用，不能删除！"_s, u"引用表为："_s + user, this);
            return;
        }
        load();
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        context().tell(failure.headline, failure.detail, this);
    }
}

void Tfrm_typeedit::selectNode(int nodeId, bool edit)
{
    // Walks every item depth-first and stops at the first one with the id; when none matches, the
    // current item stays as it was.
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        if (nodeIdOf(*it) != nodeId) continue;
        tree_->setCurrentItem(*it);
        if (edit) tree_->editItem(*it);
        return;
    }
}

} // namespace cl
