/*
 * Checks editing of the item-type and goods-type trees through the TypeTreeEditing service and the
 * Tfrm_typeedit window. Nodes are rows with no_id, no_parent, typecode and typename; a top node's
 * code has no underscore, a child's code starts with its parent's code and an underscore, and ids
 * count up from 0 in an empty table. In the window, deleting a node asks for confirmation and is
 * refused when a sub-type is referenced by goods, while an unreferenced node goes with its
 * sub-types.
 */
#include "main/core/services/rights_check.h"
#include "main/core/services/type_tree_editing.h"
#include "main/core/settings/tfrm_typeedit.h"
#include "tests/core/settings/settings_fixture.h"
#include "tests/support/accessibility_check.h"

#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

class TypeEditorTest : public cl::test::SettingsWindowTest {
protected:
    // The table name is always one of the test's own literals.
    QString codeOf(const QString& table, int id)
    {
        return db().scalar(u"SELECT typecode FROM "_s + table + u" WHERE no_id = ?"_s, {id}).toString();
    }
    int count(const QString& table) { return db().scalar(u"SELECT COUNT(*) FROM "_s + table).toInt(); }
};

TEST_P(TypeEditorTest, CodesFollowTheTreeAndNodeIdsCountUp)
{
    // Emptying the table makes the first node's id 0.
    db().execute(u"DELETE FROM itemtype"_s);
    cl::TypeTreeEditing editing(db(), *catalog, cl::TypeTree::Items);
    // A parent id of -1 adds a top-level node.
    const cl::TypeNode top = editing.add(-1, u"机修"_s);
    const cl::TypeNode child = editing.add(top.id, u"发动机'类"_s);
    EXPECT_EQ(top.id, 0); // the first node of an empty tree
    EXPECT_EQ(child.id, 1);
    EXPECT_FALSE(top.code.contains(u'_'));
    EXPECT_TRUE(codeOf(u"itemtype"_s, 1).startsWith(top.code + u"_"_s))
        << codeOf(u"itemtype"_s, 1).toStdString();
    EXPECT_EQ(db().scalar(u"SELECT no_parent FROM itemtype WHERE no_id = 1"_s).toInt(), 0);
    // A top-level node stores NULL as its parent, not -1.
    EXPECT_TRUE(db().scalar(u"SELECT no_parent FROM itemtype WHERE no_id = 0"_s).isNull());
    // rename changes only the name, addressed by node id.
    editing.rename(1, u"发动机"_s);
    EXPECT_EQ(db().scalar(u"SELECT typename FROM itemtype WHERE no_id = 1"_s).toString(), u"发动机"_s);
}

TEST_P(TypeEditorTest, ATypeWhoseSubTypeIsInUseIsNotDeleted)
{
    db().execute(u"DELETE FROM goodstype"_s);
    cl::TypeTreeEditing editing(db(), *catalog, cl::TypeTree::Goods);
    const cl::TypeNode top = editing.add(-1, u"油品"_s);
    const cl::TypeNode used = editing.add(top.id, u"机油"_s);
    const cl::TypeNode spare = editing.add(-1, u"轮胎"_s);
    editing.add(spare.id, u"雪地胎"_s);
    // Goods refer to their type by its code, not its id.
    db().execute(u"INSERT INTO goods (goodsid, goodsname, goodstypeid) VALUES ('G1', '壳牌', ?)"_s,
                 {used.code});

    cl::Tfrm_typeedit window(context, cl::TypeTree::Goods);
    window.load();
    EXPECT_EQ(window.windowTitle(), u"货品类型编辑"_s);
    // Two top-level nodes, the two sub-types below them.
    EXPECT_EQ(window.tree()->topLevelItemCount(), 2);
    EXPECT_TRUE(cl::test::unnamedControls(window).isEmpty());
    window.tree()->setCurrentItem(window.tree()->topLevelItem(0)); // 油品, whose child is in use
    window.removeCurrent();
    EXPECT_EQ(questions, QStringList{u"确认要删除此节点吗？"_s});
    EXPECT_EQ(messages, QStringList{u"此数据被其它部分引用，不能删除！"_s});
    // The refused delete leaves all four rows.
    EXPECT_EQ(count(u"goodstype"_s), 4);

    window.tree()->setCurrentItem(window.tree()->topLevelItem(1)); // 轮胎 and its sub-type: unused
    window.removeCurrent();
    // The unused top node is removed together with its sub-type: 4 rows become 2.
    EXPECT_EQ(count(u"goodstype"_s), 2);
    EXPECT_EQ(window.tree()->topLevelItemCount(), 1);
}

TEST_P(TypeEditorTest, ChangesNeedTheBaseDataRight)
{
    const int before = count(u"itemtype"_s);
    logInWithoutRights();
    // The service refuses on its own, before any window is involved.
    EXPECT_THROW(cl::TypeTreeEditing(db(), *catalog, cl::TypeTree::Items).add(-1, u"x"_s), cl::RightRefused);
    cl::Tfrm_typeedit window(context, cl::TypeTree::Items);
    window.load();
    // Adding through the window shows the refusal message and adds no row.
    window.addSibling();
    EXPECT_EQ(messages, QStringList{u"对不起,您没权限编辑!请与系统管理员联系!"_s});
    EXPECT_EQ(count(u"itemtype"_s), before);
}

CL_INSTANTIATE_FOR_BACKENDS(TypeEditorTest);

} // namespace
