/*
 * Drives the goods windows through their widgets. It covers the editor's input checks, its failed
 * and successful saves and the sale price it derives; the list's narrowing by type and its add
 * flow; the goods commands; and that every control carries an object name. The fixture sends every
 * modal dialog to duringEditor, so a test can work the editor the list opens and return its
 * result. Outcomes are read from the messages and notices the base fixture collects, and from the
 * database.
 */
#include "main/core/framework/grid/list_grid.h"
#include "main/core/framework/grid/paged_list_model.h"
#include "main/core/framework/picker/type_tree_view.h"
#include "main/core/goods/goods_commands.h"
#include "main/core/goods/goods_type_box.h"
#include "main/core/goods/import/tfrm_exceltogrid.h"
#include "main/core/goods/tfrm_externalgoodsedit.h"
#include "main/core/goods/tfrm_goodsedit.h"
#include "main/core/goods/tfrm_goodsview.h"
#include "main/core/goods/tfrm_lotgoodsedit.h"
#include "tests/core/goods/goods_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/refusal_of.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

using cl::EditWindow;
using cl::Tfrm_goodsedit;

class GoodsWindowTest : public cl::test::GoodsTest {
protected:
    // After the base setup, which may skip a backend, sets the form key the windows open with and
    // routes runModal to duringEditor; with none set, the dialog is reported rejected without
    // being shown. The static_cast holds only while every modal opened here is a Tfrm_goodsedit.
    void SetUp() override
    {
        GoodsTest::SetUp();
        if (IsSkipped()) return;
        context.opening = {u"p_goods_edit"_s, {}, 0};
        context.runModal = [this](QDialog& window) {
            if (duringEditor) return duringEditor(static_cast<Tfrm_goodsedit&>(window));
            return int(QDialog::Rejected);
        };
    }
    // Fills a line edit found by object name. When the box is missing, the ASSERT ends only this
    // helper, not the test.
    static void type(const QWidget& window, const QString& name, const QString& text)
    {
        auto* box = window.findChild<QLineEdit*>(name);
        ASSERT_TRUE(box) << name.toStdString();
        box->setText(text);
    }
    // Dereferences without a check, so it is used only for boxes known to exist.
    static QString text(const QWidget& window, const QString& name)
    {
        return window.findChild<QLineEdit*>(name)->text();
    }
    static QStringList namesShown(const cl::ListWindow& list)
    {
        QStringList names;
        const auto* model = list.grid()->model();
        // Finds the name column by its header's position in the grid's column list.
        const int column = list.grid()->columns().indexOf(u"货品名称"_s);
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, column).data().toString();
        // Ids drawn within one second have no order of their own.
        names.sort();
        return names;
    }

    // Runs in place of the modal loop when the list opens the editor; null makes runModal report
    // Rejected.
    std::function<int(Tfrm_goodsedit&)> duringEditor;
};

TEST_P(GoodsWindowTest, SavedGoodsAreAnnouncedAndAFailedSaveKeepsTheEditorOpen)
{
    // The third argument preselects type T1_2 in the editor's type box.
    Tfrm_goodsedit editor(context, {}, u"T1_2"_s);
    editor.setMode(EditWindow::Mode::Add);
    editor.show();
    EXPECT_EQ(editor.typeBox()->code(), u"T1_2"_s);
    type(editor, u"edt_goodsname"_s, u"刹车片"_s);
    EXPECT_EQ(text(editor, u"edt_mnemocode"_s), u"SCP"_s);
    // A non-numeric stock lower stops the save with a message before anything is written.
    type(editor, u"edt_stocklower"_s, u"5x"_s);
    QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{u"库存下限不是有效的数字"_s});

    messages.clear();
    type(editor, u"edt_stocklower"_s, u"5"_s);
    // With goods inserts refused, the save fails with one message. The editor stays open with its
    // input and no notice is sent, yet a failure journal row is written.
    refuseInserts(u"goods"_s);
    QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_NE(editor.result(), int(QDialog::Accepted));
    EXPECT_EQ(text(editor, u"edt_goodsname"_s), u"刹车片"_s);
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM journal WHERE result = '失败' AND modul = '货品资料'"_s), 1);

    // SQLite drops a trigger by name alone, while the other backend also needs the table it is on.
    db().execute(db().backend() == cl::Backend::Sqlite ? u"DROP TRIGGER refuse_goods"_s
                                                       : u"DROP TRIGGER refuse_goods ON goods"_s);
    messages.clear();
    QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty());
    // The same editor then saves, accepts the dialog and announces the change.
    EXPECT_EQ(editor.result(), int(QDialog::Accepted));
    EXPECT_EQ(notices, QStringList{u"Report:changegoods"_s});
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM goods WHERE goodsname = '刹车片' AND goodstypeid = 'T1_2' "
                    u"AND stocklower = 5"_s),
              1);
}

TEST_P(GoodsWindowTest, MarginOfAHundredIsResetAndCostAndMarginDeriveTheSalePrice)
{
    Tfrm_goodsedit editor(context, {});
    editor.setMode(EditWindow::Mode::Add);
    editor.show();
    QLineEdit* margin = editor.field(u"edt_profitmargin"_s);
    // A new editor starts at margin 30.00. checkMargin refuses a margin of 100 with a message and
    // resets the box to 30.
    EXPECT_EQ(margin->text(), u"30.00"_s);
    margin->setText(u"100"_s);
    editor.checkMargin();
    EXPECT_EQ(messages, QStringList{u"对不起利润率不能超过100%"_s});
    EXPECT_EQ(margin->text(), u"30"_s);

    struct Step {
        QString field, typed, salePrice;
    };
    // keyClicks types into the cleared box, and the sale price is derived again from cost and
    // margin. 100 / 0.7 = 142.857… gives 142.86, 100 / 0.8 gives 125.00, and 0.1 / 0.8 = 0.125
    // gives 0.12; three decimals then show 0.125 unrounded.
    const QList<Step> steps{
        {u"edt_referencecost"_s, u"100"_s, u"142.86"_s},
        {u"edt_profitmargin"_s, u"20"_s, u"125.00"_s},
        {u"edt_referencecost"_s, u"0.1"_s, u"0.12"_s}, // 0.125, half to even
        {u"edt_digit"_s, u"3"_s, u"0.125"_s},
    };
    for (const Step& step : steps) {
        QLineEdit* box = editor.field(step.field);
        box->clear();
        QTest::keyClicks(box, step.typed);
        EXPECT_EQ(text(editor, u"edt_saleprice"_s), step.salePrice) << step.typed.toStdString();
    }
    // A price the user typed himself stays.
    type(editor, u"edt_saleprice"_s, u"9.90"_s);
    // The cost box still holds 0.1, so this makes it 0.15, which would derive 0.1875, or 0.188 at
    // three decimals; the typed 9.90 stays instead.
    QTest::keyClicks(editor.field(u"edt_referencecost"_s), u"5"_s);
    EXPECT_EQ(text(editor, u"edt_saleprice"_s), u"9.90"_s);
}

TEST_P(GoodsWindowTest, ListNarrowsByTypeAndAddNeedsAType)
{
    addGoods(u"机油滤芯"_s);
    cl::Goods sub = newGoods(u"空气滤芯"_s);
    sub.typeCode = u"T1_2"_s;
    ASSERT_EQ(cl::test::refusalOf([&] { cl::GoodsService(db(), *catalog).add(sub); }), QString());
    // Cleared so that the notice checked later comes only from the editor the list opens.
    notices.clear();

    cl::Tfrm_goodsview list(context);
    list.show();
    EXPECT_EQ(list.windowTitle(), u"货品资料查看"_s);
    EXPECT_EQ(namesShown(list), (QStringList{u"机油滤芯"_s, u"空气滤芯"_s}));
    // Choosing T1_2 in the type tree leaves only the goods of that type.
    ASSERT_TRUE(list.typeTree()->selectCode(u"T1_2"_s));
    EXPECT_EQ(namesShown(list), QStringList{u"空气滤芯"_s});

    // Adding opens the editor under the chosen type; its save reads the list again.
    duringEditor = [](Tfrm_goodsedit& editor) {
        EXPECT_EQ(editor.typeBox()->code(), u"T1_2"_s);
        editor.field(u"edt_goodsname"_s)->setText(u"燃油滤芯"_s);
        editor.saveButton()->click();
        return editor.result();
    };
    list.button(cl::ListButton::Add)->click();
    // The list reloads after the save and shows the new goods under T1_2 beside the earlier one.
    EXPECT_EQ(namesShown(list), (QStringList{u"燃油滤芯"_s, u"空气滤芯"_s}));
    EXPECT_EQ(notices, QStringList{u"Report:changegoods"_s});

    // With no goods types left, Add answers with a message.
    db().execute(u"DELETE FROM goodstype"_s);
    duringEditor = nullptr;
    list.button(cl::ListButton::Add)->click();
    EXPECT_EQ(messages, QStringList{u"请先添加项目类型"_s});
}

TEST_P(GoodsWindowTest, GoodsCommandsOpenTheirWindows)
{
    // The standard catalogue plus the goods commands. Each command must have a window factory
    // whose window carries the expected title.
    cl::CommandCatalogue catalogue = cl::CommandCatalogue::standard();
    cl::registerGoodsCommands(catalogue);
    cl::CommandEnvironment env;
    env.form = context;
    const struct {
        QString command;
        QString caption;
    } cases[] = {
        {u"货品信息"_s, u"货品资料查看"_s},
        {u"货品批量录入"_s, u"批量货品资料录入"_s},
        {u"导入自定义货品"_s, u"从Excel导入"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        const cl::Command* command = catalogue.find(c.command);
        ASSERT_TRUE(command);
        ASSERT_TRUE(command->window);
        auto window = command->window(env, *command, nullptr);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->windowTitle(), c.caption);
    }
}

TEST_P(GoodsWindowTest, EveryControlOfTheGoodsWindowsHasAName)
{
    Tfrm_goodsedit editor(context, {});
    cl::Tfrm_goodsview list(context);
    cl::Tfrm_externalgoodsedit external(context);
    cl::Tfrm_lotgoodsedit lot(context);
    cl::Tfrm_exceltogrid import(context);
    // Each window is shown before unnamedControls lists its controls without an object name, and
    // that list must be empty.
    for (QDialog* window : std::initializer_list<QDialog*>{&editor, &list, &external, &lot, &import}) {
        window->show();
        EXPECT_EQ(cl::test::unnamedControls(*window), QStringList{}) << window->windowTitle().toStdString();
    }
}

// Runs the window tests once per backend.
CL_INSTANTIATE_FOR_BACKENDS(GoodsWindowTest);

} // namespace
