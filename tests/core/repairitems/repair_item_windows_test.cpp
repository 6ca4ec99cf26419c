/*
 * Exercises the repair-item windows (item list, item editor, pricing dialog, group view, group
 * picker and outside-job editor) against a catalogue database that the fixture sets up for each
 * backend. A separate plain test checks which repair-item and supplier commands are live once they
 * are registered. Each parameterised test seeds rows with db().execute and drives widgets by
 * object name, through QTest clicks or direct setText calls. It then compares the fixture's
 * messages, notices and questions lists, and the rows the database holds, with what it expects.
 * Where a window would open a modal dialog, context.runModal is replaced so the test decides that
 * dialog's result itself.
 */
#include "main/core/framework/grid/list_grid.h"
#include "main/core/framework/grid/paged_list_model.h"
#include "main/core/framework/picker/picker_widget.h"
#include "main/core/framework/picker/type_tree_view.h"
#include "main/core/repairitems/item_group_panel.h"
#include "main/core/repairitems/item_group_service.h"
#include "main/core/repairitems/price_row_columns.h"
#include "main/core/repairitems/repairitem_commands.h"
#include "main/core/repairitems/tfrm_itemappraised.h"
#include "main/core/repairitems/tfrm_itemedit.h"
#include "main/core/repairitems/tfrm_itemgroupview.h"
#include "main/core/repairitems/tfrm_itemview.h"
#include "main/core/repairitems/tfrm_outitemedit.h"
#include "main/core/suppliers/supplier_commands.h"
#include "tests/core/repairitems/catalogue_fixture.h"
#include "tests/support/accessibility_check.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using cl::EditWindow;
using cl::Money;

// Every window built in these tests shares the fixture's context, so a value set on it in SetUp or
// inside a test reaches each window constructed afterwards.
class RepairItemWindowTest : public cl::test::CatalogueTest {
protected:
    void SetUp() override
    {
        // The base setup runs first. When it marks the test skipped, the early return keeps the
        // inserts below from running against a database that was never prepared.
        CatalogueTest::SetUp();
        if (IsSkipped()) return;
        // Windows open under the p_item_edit entry unless a test replaces context.opening, as the
        // group and outside-job tests do before building their windows.
        context.opening = {u"p_item_edit"_s, u"维修项目信息"_s, 0};
        // Two car types make the item editor build one price row per type, which is why its grid
        // is expected to hold exactly 2 rows.
        db().execute(u"INSERT INTO cartype (cartypeid, cartype) VALUES ('CT1', '轿车'), ('CT2', '货车')"_s);
    }
    // Inserts a single root type (no_parent -1) whose code T1 is what the editor tests pass as the
    // item's type code.
    void addItemType()
    {
        db().execute(
            u"INSERT INTO itemtype (no_id, no_parent, typename, typecode) VALUES (0, -1, '维修项目', 'T1')"_s);
    }
    // The text of the label whose buddy the control is.
    static QString labelOf(const QWidget& window, const QWidget* control)
    {
        // The first label whose buddy is the control wins. An empty QString comes back when no
        // label points at it.
        for (const QLabel* label : window.findChildren<QLabel*>())
            if (label->buddy() == control) return label->text();
        return {};
    }
    template <typename T> static T* child(const QWidget& window, const QString& name)
    {
        T* found = window.findChild<T*>(name);
        // EXPECT rather than ASSERT records a failure naming the missing object and lets the test
        // carry on.
        EXPECT_TRUE(found) << name.toStdString();
        return found;
    }
};

TEST_P(RepairItemWindowTest, AddingNeedsAnItemTypeFirst)
{
    cl::Tfrm_itemview list(context);
    list.show();
    // unnamedControls lists the window's controls that lack an object name. On failure their names
    // are printed joined by commas.
    EXPECT_TRUE(cl::test::unnamedControls(list).isEmpty())
        << cl::test::unnamedControls(list).join(u", "_s).toStdString();
    bool editorOpened = false;
    // The stub only records that some dialog was opened and rejects it, so nothing could be saved
    // even if the editor did appear.
    context.runModal = [&](QDialog&) {
        editorOpened = true;
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(list.button(cl::ListButton::Add), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{u"请先添加项目类型"_s});
    EXPECT_FALSE(editorOpened);
}

// Unify applies the typed value to every price row, and then row 1 alone gets 1.5 hours. The query
// scales the decimals by 10 before casting to integer, so 1.5 hours becomes 15 and 12.5 % becomes
// 125, while the untouched row keeps 0 hours. Both sides are sorted so that the order in which
// rows come back does not matter.
TEST_P(RepairItemWindowTest, TheEditorUnifiesPricesAndSavesARowPerCarType)
{
    addItemType();
    cl::Tfrm_itemedit editor(context, {}, u"T1"_s);
    editor.setMode(EditWindow::Mode::Add);
    editor.show();
    EXPECT_TRUE(cl::test::unnamedControls(editor).isEmpty())
        << cl::test::unnamedControls(editor).join(u", "_s).toStdString();
    ASSERT_EQ(editor.priceGrid()->rowCount(), 2);
    child<QLineEdit>(editor, u"edt_itemname"_s)->setText(u"更换机油"_s);
    child<QLineEdit>(editor, u"unifyHourPrice"_s)->setText(u"80"_s);
    QTest::mouseClick(child<QPushButton>(editor, u"unifyHourPriceButton"_s), Qt::LeftButton);
    child<QLineEdit>(editor, u"unifyCommission"_s)->setText(u"12.5"_s);
    QTest::mouseClick(child<QPushButton>(editor, u"unifyCommissionButton"_s), Qt::LeftButton);
    editor.priceGrid()->item(1, cl::ManHourColumn)->setText(u"1.5"_s);
    QTest::mouseClick(editor.saveButton(), Qt::LeftButton);

    EXPECT_TRUE(messages.isEmpty()) << messages.join(u", "_s).toStdString();
    EXPECT_EQ(editor.result(), int(QDialog::Accepted));
    EXPECT_EQ(sorted(column(u"SELECT \"汽车类型\" || ':' || CAST(\"工时单价\" AS INTEGER) || ':' || "
                            u"CAST(\"工时\" * 10 AS INTEGER) || ':' || CAST(\"派工提成(%)\" * 10 AS INTEGER) "
                            u"FROM itemsecondary_st WHERE \"项目名称\" = '更换机油'"_s)),
              sorted({u"轿车:80:15:125"_s, u"货车:80:0:125"_s}));
    // A successful save raises exactly one change notice for items.
    EXPECT_EQ(notices, QStringList{u"Report:changeitem"_s});
}

TEST_P(RepairItemWindowTest, AFailedSaveKeepsTheEditorOpenAndTellsNoOne)
{
    addItemType();
    // Only the price-row insert is refused. The item count of 0 checked at the end shows the item
    // row written in the same save did not survive either.
    refuseWrites(u"itemsecondary"_s, u"INSERT"_s);
    cl::Tfrm_itemedit editor(context, {}, u"T1"_s);
    editor.setMode(EditWindow::Mode::Add);
    editor.show();
    child<QLineEdit>(editor, u"edt_itemname"_s)->setText(u"更换机油"_s);
    QTest::mouseClick(editor.saveButton(), Qt::LeftButton);

    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_NE(editor.result(), int(QDialog::Accepted));
    EXPECT_EQ(child<QLineEdit>(editor, u"edt_itemname"_s)->text(), u"更换机油"_s);
    EXPECT_TRUE(notices.isEmpty());
    // The failed save is journalled once under the item-data heading, even though no notice went
    // out.
    EXPECT_EQ(journalOf(u"项目资料"_s), QStringList{u"失败:异常"_s});
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM item"_s).toInt(), 0);
}

TEST_P(RepairItemWindowTest, TheListShowsTheItemsOfATypeAndThePricesOfTheCurrentItem)
{
    addItemType();
    db().execute(
        u"INSERT INTO itemtype (no_id, no_parent, typename, typecode) VALUES (1, -1, '钣金', 'T2')"_s);
    // XM3 is marked void. Before any type is chosen the grid shows 2 rows, and after T1 is chosen
    // it shows 1, so the void item is left out in both views.
    db().execute(u"INSERT INTO item (itemid, itemname, itemtypeid, defeasance) VALUES "
                 u"('XM1', '换机油', 'T1', ''), ('XM2', '喷漆', 'T2', ''), ('XM3', '旧项目', 'T1', '√')"_s);
    db().execute(u"INSERT INTO itemsecondary (itemsecondaryid, itemid, cartypeid, hourprice) VALUES "
                 u"('XMC1', 'XM1', 'CT1', 60), ('XMC2', 'XM1', 'CT2', 90)"_s);
    cl::Tfrm_itemview list(context);
    list.show();
    EXPECT_EQ(list.grid()->model()->rowCount(), 2);
    ASSERT_TRUE(list.typeTree()->selectCode(u"T1"_s));
    ASSERT_EQ(list.grid()->model()->rowCount(), 1);
    list.grid()->selectRow(0);
    ASSERT_EQ(list.priceRows()->rowCount(), 2);
    QStringList shown;
    for (int r = 0; r < 2; ++r)
        shown << list.priceRows()->item(r, cl::CarTypeColumn)->text() + u":"_s +
                     list.priceRows()->item(r, cl::HourPriceColumn)->text();
    // Prices are shown with two decimals, so the stored 60 and 90 read as 60.00 and 90.00.
    EXPECT_EQ(sorted(shown), sorted({u"轿车:60.00"_s, u"货车:90.00"_s}));

    // No question stub is needed here. Deleting the item also deletes its price rows, which leaves
    // itemsecondary empty and raises the same item notice as a save.
    QTest::mouseClick(list.button(cl::ListButton::Delete), Qt::LeftButton);
    EXPECT_EQ(list.grid()->model()->rowCount(), 0);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM itemsecondary"_s).toInt(), 0);
    EXPECT_EQ(notices, QStringList{u"Report:changeitem"_s});
}

TEST_P(RepairItemWindowTest, ThePricingDialogPresetsByThePricingModeAndTheDiscount)
{
    // Every literal passed to m is a valid number, so dereferencing the parse result never meets
    // an empty value.
    const auto m = [](const char* text) { return *Money::parse(QString::fromLatin1(text)); };
    const struct {
        const char* what;
        QString itemType;
        const char *rate, *hours, *fixed, *discount;
        QString quantity, price, amount, quantityLabel;
    } cases[] = {
        {"hours", u"维修项目"_s, "80", "1.5", "0", "1", u"1.50"_s, u"80.00"_s, u"120.00"_s, u"工时数："_s},
        {"hours with a member discount", u"维修项目"_s, "80", "1.5", "0", "0.85", u"1.50"_s, u"68.00"_s,
         u"102.00"_s, u"工时数："_s},
        {"fixed amount kept", u"钣金"_s, "80", "0", "150", "1", u"1.00"_s, u"80.00"_s, u"150.00"_s,
         u"数量："_s},
        {"fixed amount given up for a discount", u"钣金"_s, "80", "0", "150", "0.9", u"1.00"_s, u"72.00"_s,
         u"72.00"_s, u"数量："_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cl::Tfrm_itemappraised dialog(
            context, cl::LabourPricingInput::fromCatalogue(u"X1"_s, u"换机油"_s, c.itemType, m(c.rate),
                                                           m(c.hours), m(c.fixed), m(c.discount)));
        dialog.show();
        EXPECT_TRUE(cl::test::unnamedControls(dialog).isEmpty());
        EXPECT_EQ(child<QLineEdit>(dialog, u"quantity"_s)->text(), c.quantity);
        EXPECT_EQ(child<QLineEdit>(dialog, u"price"_s)->text(), c.price);
        EXPECT_EQ(child<QLineEdit>(dialog, u"amount"_s)->text(), c.amount);
        // The quantity field's label text depends on the case, which shows the dialog relabels it
        // by pricing mode.
        EXPECT_EQ(labelOf(dialog, child<QLineEdit>(dialog, u"quantity"_s)), c.quantityLabel);
        QTest::mouseClick(child<QPushButton>(dialog, u"btn_save"_s), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        // The accepted quote carries the same amount the dialog showed, formatted to two decimals.
        EXPECT_EQ(dialog.quote().amount.toString(2), c.amount);
    }
    // Changing the quantity recomputes the amount from the execution price.
    cl::Tfrm_itemappraised dialog(context,
                                  cl::LabourPricingInput::fromCatalogue(u"X1"_s, u"换机油"_s, u"钣金"_s,
                                                                        m("80"), m("0"), m("150"), m("1")));
    dialog.show();
    auto* quantity = child<QLineEdit>(dialog, u"quantity"_s);
    quantity->setText(u"2"_s);
    // setText does not emit editingFinished, so it is emitted by hand to trigger the
    // recalculation: 2 × 80 = 160, replacing the fixed 150.
    emit quantity->editingFinished();
    EXPECT_EQ(child<QLineEdit>(dialog, u"amount"_s)->text(), u"160.00"_s);
    // An empty quantity makes saving fail the required-field check, and the dialog is left
    // unaccepted.
    quantity->clear();
    QTest::mouseClick(child<QPushButton>(dialog, u"btn_save"_s), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{u"红色标注为必填项！"_s});
    EXPECT_NE(dialog.result(), int(QDialog::Accepted));
}

TEST_P(RepairItemWindowTest, GroupLinesArePricedOnceAndGoWithTheirGroup)
{
    addItemType();
    db().execute(u"INSERT INTO item (itemid, itemname, itemtypeid, mnemonic, defeasance) "
                 u"VALUES ('XM1', '换机油', 'T1', 'HJY', '')"_s);
    // One price row at 60 per hour with 2 hours, so adding the item to a group should price the
    // line at 60 × 2 = 120.
    db().execute(u"INSERT INTO itemsecondary (itemsecondaryid, itemid, cartypeid, hourprice, manhour) "
                 u"VALUES ('XMC1', 'XM1', 'CT1', 60, 2)"_s);
    // addGroup returns the new group's id. With a single group, the view opens with that group
    // current.
    const int group = cl::ItemGroupService(db(), *catalog).addGroup(u"保养套餐"_s);
    context.opening = {u"p_itemgroup_edit"_s, u"维修项目组合"_s, 0};
    // Only the pricing dialog is accepted, after its title is checked. Any other modal window is
    // rejected.
    context.runModal = [](QDialog& window) {
        if (auto* pricing = dynamic_cast<cl::Tfrm_itemappraised*>(&window)) {
            EXPECT_EQ(pricing->windowTitle(), u"项目估价"_s);
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    };
    cl::Tfrm_itemgroupview view(context);
    view.show();
    EXPECT_TRUE(cl::test::unnamedControls(view).isEmpty())
        << cl::test::unnamedControls(view).join(u", "_s).toStdString();
    ASSERT_EQ(view.groups()->currentGroupId(), group);
    EXPECT_EQ(child<QLabel>(view, u"currentGroupName"_s)->text(), u"当前组合名称:保养套餐"_s);
    // The catalogue is searched by mnemonic, so HJY finds the one seeded item in row 0.
    view.catalogue()->searchBox()->setText(u"HJY"_s);
    view.catalogue()->grid()->selectRow(0);
    QTest::mouseClick(child<QPushButton>(view, u"btn_addline"_s), Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u", "_s).toStdString();
    EXPECT_EQ(column(u"SELECT \"项目名称\" || ':' || CAST(\"金额\" AS INTEGER) || ':' || \"计价方式\" "
                     u"FROM itemgroupsecondary_st"_s),
              QStringList{u"换机油:120:标准工时"_s});
    // A later catalogue price leaves the group line as it was priced.
    db().execute(u"UPDATE itemsecondary SET hourprice = 99"_s);
    EXPECT_EQ(column(u"SELECT CAST(itemprice AS INTEGER) FROM itemgroupsecondary"_s), QStringList{u"60"_s});

    // Deleting a group asks the confirmation question once, then removes the group row and its
    // lines together.
    QTest::mouseClick(child<QPushButton>(view, u"btn_deletegroup"_s), Qt::LeftButton);
    EXPECT_EQ(questions, QStringList{u"确认要删除本条记录吗？"_s});
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM itemgroupfather"_s).toInt(), 0);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM itemgroupsecondary"_s).toInt(), 0);

    // Without the edit right nothing changes.
    cl::ItemGroupService(db(), *catalog).addGroup(u"轮胎套餐"_s);
    view.groups()->reload();
    messages.clear();
    // After logging in without rights, the same click shows the no-edit-right message and the
    // second group stays in place.
    logInWithoutRights();
    QTest::mouseClick(child<QPushButton>(view, u"btn_deletegroup"_s), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{u"对不起,您没权限编辑!请与系统管理员联系!"_s});
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM itemgroupfather"_s).toInt(), 1);
}

TEST_P(RepairItemWindowTest, TheGroupPickerReturnsTheChosenGroup)
{
    cl::ItemGroupService groups(db(), *catalog);
    groups.addGroup(u"保养套餐"_s);
    const int tyres = groups.addGroup(u"轮胎套餐"_s);
    cl::Tfrm_itemgroup_xd picker(context);
    picker.show();
    EXPECT_EQ(picker.windowTitle(), u"组合项目查询"_s);
    ASSERT_EQ(picker.groups()->groups()->model()->rowCount(), 2);
    // Groups are listed newest first, so the last group added is current when the picker opens.
    EXPECT_EQ(picker.groups()->currentGroupId(), tyres); // newest first
    QTest::mouseClick(child<QPushButton>(picker, u"btn_choose"_s), Qt::LeftButton);
    EXPECT_EQ(picker.chosenGroupId(), tyres);
    EXPECT_EQ(picker.result(), int(QDialog::Accepted));
}

// The length check runs on textEdited, so the test sets the text and emits that signal by hand.
// Twenty-five copies of the character fit the fifty-byte limit the test is named for; twenty-six
// do not.
TEST_P(RepairItemWindowTest, AnOutsideJobNameStopsAtFiftyBytes)
{
    context.opening = {u"p_outitem_edit"_s, {}, 0};
    cl::Tfrm_outitemedit editor(context, {});
    editor.setMode(EditWindow::Mode::Add);
    editor.show();
    EXPECT_TRUE(cl::test::unnamedControls(editor).isEmpty())
        << cl::test::unnamedControls(editor).join(u", "_s).toStdString();
    auto* name = child<QLineEdit>(editor, u"edt_outname"_s);
    const auto typeName = [name](const QString& text) {
        name->setText(text);
        emit name->textEdited(text);
    };
    typeName(QString(25, u'漆'));
    EXPECT_TRUE(messages.isEmpty());
    typeName(QString(26, u'漆'));
    // An over-long name is cut back to the last accepted text rather than saved, and one warning
    // is shown.
    EXPECT_EQ(name->text(), QString(25, u'漆'));
    EXPECT_EQ(messages, QStringList{u"项目名称长度超过规定值！"_s});
    // The mnemonic follows the name, one Q for each of the 25 characters.
    EXPECT_EQ(child<QLineEdit>(editor, u"edt_mnemonic"_s)->text(), QString(25, u'Q'));
    QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
    EXPECT_EQ(editor.result(), int(QDialog::Accepted));
    EXPECT_EQ(column(u"SELECT outname FROM outitem"_s), QStringList{QString(25, u'漆')});
}

// Instantiates every parameterised test above once per backend the macro covers.
CL_INSTANTIATE_FOR_BACKENDS(RepairItemWindowTest);

} // namespace

// Starts from the standard command catalogue. Registering the two command sets makes the listed
// entries live, while the type-editor entry stays not live.
TEST(RepairItemCommandsTest, MakesTheCatalogueAndSupplierCommandsLive)
{
    cl::CommandCatalogue catalogue = cl::CommandCatalogue::standard();
    cl::registerRepairItemCommands(catalogue);
    cl::registerSupplierCommands(catalogue);
    for (const QString& id :
         {u"维修项目信息"_s, u"维修项目组合"_s, u"外加工信息"_s, u"其它服务项目"_s, u"供应商信息"_s})
        EXPECT_TRUE(catalogue.find(id)->isLive()) << id.toStdString();
    EXPECT_FALSE(catalogue.find(u"维修项目分类"_s)->isLive()); // the settings' type editor
}
