/*
 * Tests the goods and stock pickers, the picker dialog and the lookup combo box against a test
 * database. The PickerTest fixture builds a FormContext whose tell callback collects every
 * message, so TearDown fails any test that produced one. addSample inserts a small type tree whose
 * codes hold LIKE wildcards, plus six goods: one is voided and one has no type. idsOf drains the
 * picker's paged model and joins the ids in row order, so a mismatch prints as one line. Each test
 * adds its data, builds a widget from a ready-made PickerDeclaration, opens or shows it, and
 * drives it through its search box, type tree, mouse or keyboard.
 */
#include "main/core/framework/grid/list_grid.h"
#include "main/core/framework/grid/paged_list_model.h"
#include "main/core/framework/grid/ruled_table_view.h"
#include "main/core/framework/picker/lookup_combo_box.h"
#include "main/core/framework/picker/picker_catalogue.h"
#include "main/core/framework/picker/picker_dialog.h"
#include "main/core/framework/picker/type_tree_view.h"
#include "main/core/schema/reference_data.h"
#include "tests/core/framework/form_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <tuple>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Goods under a small type tree. Type codes hold "_" and "%", which a LIKE pattern would take as
// wildcards: "X_1" must not reach "XA1", "P%" must not reach "PQ".
class PickerTest : public cl::test::FormDatabaseTest {
protected:
    void SetUp() override
    {
        FormDatabaseTest::SetUp();
        // When the base fixture skips this backend, the context stays unwired and the test body
        // does not run.
        if (IsSkipped()) return;
        context.db = &db();
        context.catalog = catalog.get();
        // Each message the code under test would show is recorded as headline and detail joined by
        // a space, and not displayed. The parent widget argument is ignored.
        context.tell = [this](const QString& headline, const QString& detail, QWidget*) {
            messages << headline + u' ' + detail;
        };
    }
    void TearDown() override
    {
        // Any recorded message fails the test and is printed, so an unexpected error such as a
        // wrong list definition cannot pass silently.
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        FormDatabaseTest::TearDown();
    }
    void addType(int id, int parent, const QString& code, const QString& name)
    {
        // A negative parent is stored as a typed NULL int, which makes the type a root: addType(1,
        // -1, ...) stores no_parent as NULL.
        db().execute(u"INSERT INTO goodstype (no_id, no_parent, typecode, typename) VALUES (?, ?, ?, ?)"_s,
                     {id, parent < 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(parent), code, name});
    }
    void addGoods(const QString& id, const QString& name, const QString& mnemo, const QString& type,
                  const QString& voided = {})
    {
        // voided defaults to an empty text, the value the live goods rows here carry. G4 passes
        // the √ mark instead.
        db().execute(u"INSERT INTO goods (goodsid, goodsname, mnemocode, goodstypeid, defeasance) "
                     u"VALUES (?, ?, ?, ?, ?)"_s,
                     {id, name, mnemo, type, voided});
    }
    void addSample()
    {
        // X_1 is the parent of X_1_2. XA1 and PQ are roots whose codes a LIKE on X_1 or P% would
        // wrongly match.
        addType(1, -1, u"X_1"_s, u"机油类"_s);
        addType(2, 1, u"X_1_2"_s, u"滤清器"_s);
        addType(3, -1, u"XA1"_s, u"轮胎"_s);
        addType(4, -1, u"P%"_s, u"百分"_s);
        addType(5, -1, u"PQ"_s, u"其它"_s);
        addGoods(u"G1"_s, u"机油滤清器"_s, u"JYLQQ"_s, u"X_1"_s);
        addGoods(u"G2"_s, u"空气滤清器"_s, u"KQLQQ"_s, u"X_1_2"_s);
        addGoods(u"G3"_s, u"火花塞"_s, u"HHS"_s, u"XA1"_s);
        addGoods(u"G4"_s, u"机油"_s, u"JY"_s, u"P%"_s, u"√"_s); // voided: never offered
        addGoods(u"G5"_s, u"轮胎螺丝"_s, u"LTLS"_s, u"PQ"_s);
        // G6 has an empty type code, so only the all-types listing shows it.
        addGoods(u"G6"_s, u"雨刮"_s, u"YG"_s, {});
    }
    // The ids the picker lists, top to bottom, as one text that a failure prints readably.
    static std::string idsOf(const cl::PickerWidget& picker, const QString& idColumn = u"goodsid"_s)
    {
        cl::PagedListModel* model = picker.grid()->model();
        // Fetching up to 1000 rows first makes rowCount cover every match rather than only the
        // first loaded page.
        model->fetchUpTo(1000);
        QStringList ids;
        for (int row = 0; row < model->rowCount(); ++row)
            ids << model->index(row, model->columnIndex(idColumn)).data().toString();
        return ids.join(u' ').toStdString();
    }
    static QTreeWidgetItem* itemOf(cl::TypeTreeView& tree, const QString& code)
    {
        // Walks every item depth-first and returns the first whose Qt::UserRole data equals the
        // code. Returns nullptr when no item has the code.
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == code) return *it;
        return nullptr;
    }

    cl::FormContext context;
    QStringList messages;
};

TEST_P(PickerTest, SearchLooksInTheNameForChineseTextElseInThePinyinCode)
{
    addSample();
    cl::PickerWidget picker(context, cl::goodsPicker());
    picker.open();
    // Expected ids are in listing order, highest goodsid first, as one string that compares
    // directly with idsOf.
    const struct {
        QString text;
        const char* ids;
    } cases[] = {
        {u""_s, "G6 G5 G3 G2 G1"},
        {u"滤清"_s, "G2 G1"},
        {u"机油"_s, "G1"},  // the voided 机油 stays out
        {u"jy"_s, "G1"},    // initials are stored upper-case
        {u" hHs "_s, "G3"}, // trimmed, any case
        {u"qq"_s, "G2 G1"},
        {u"HH火"_s, ""}, // a Chinese character: the name, which has no "HH"
        {u"LQQ滤"_s, ""},
        {u"%"_s, ""}, // wildcards are plain characters
        {u"_"_s, ""},
        {u"' OR '1'='1"_s, ""}, // only ever a value to look for
    };
    for (const auto& c : cases) {
        // Setting the text alone refreshes the list; no Enter press is needed before reading the
        // rows.
        picker.searchBox()->setText(c.text);
        EXPECT_EQ(idsOf(picker), c.ids) << c.text.toStdString();
    }
}

TEST_P(PickerTest, TypeClickListsTheTypeAndItsSubtypesOnly)
{
    addSample();
    addType(6, 99, u"Z9"_s, u"旧类型"_s); // its parent was deleted
    cl::PickerWidget picker(context, cl::goodsPicker());
    // The widget must be shown and exposed so that visualItemRect yields real coordinates for the
    // mouse clicks below.
    picker.resize(900, 500);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    cl::TypeTreeView& tree = *picker.typeTree();
    tree.expandAll();
    // One root holds all types. A type whose parent id matches no row, such as Z9 with parent 99,
    // hangs under that root and is not dropped.
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), u"全部类型"_s);
    EXPECT_EQ(itemOf(tree, u"X_1_2"_s)->parent(), itemOf(tree, u"X_1"_s));
    EXPECT_EQ(itemOf(tree, u"Z9"_s)->parent(), tree.topLevelItem(0));

    const struct {
        QString code;
        const char* ids;
    } cases[] = {
        {u"X_1"_s, "G2 G1"}, // the sub-type's goods too, not XA1's
        {u"X_1_2"_s, "G2"},  {u"XA1"_s, "G3"},
        {u"P%"_s, ""}, // its only goods is voided; PQ's is not its own
        {u"PQ"_s, "G5"},     {u""_s, "G6 G5 G3 G2 G1"},
    };
    for (const auto& c : cases) {
        QTreeWidgetItem* item = itemOf(tree, c.code);
        ASSERT_NE(item, nullptr) << c.code.toStdString();
        // Scrolling first keeps the item on screen, so the click at its rect centre lands on it.
        tree.scrollToItem(item);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
        // The clicked item's code becomes the picker's type filter. The root's code gives every
        // live goods, including the untyped G6.
        EXPECT_EQ(picker.typeCode(), c.code);
        EXPECT_EQ(idsOf(picker), c.ids) << c.code.toStdString();
    }
    // The search text narrows within the type.
    tree.selectCode(u"X_1"_s);
    picker.searchBox()->setText(u"kq"_s);
    EXPECT_EQ(idsOf(picker), "G2");
}

TEST_P(PickerTest, EnterInTheSearchBoxOrADoubleClickChoosesTheCurrentRow)
{
    addSample();
    cl::PickerDialog dialog(context, cl::goodsPicker());
    dialog.show();
    dialog.activateWindow();
    // The window must be active so that the key clicks below reach the focused widget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QLineEdit* box = dialog.picker()->searchBox();
    // The search label is the box's buddy and shows the F3 shortcut, and the type tree carries an
    // accessible name.
    EXPECT_EQ(dialog.findChild<QLabel*>(u"pickerSearchLabel"_s)->buddy(), box);
    EXPECT_EQ(dialog.findChild<QLabel*>(u"pickerSearchLabel"_s)->text(), u"品名速查(F3)："_s);
    EXPECT_FALSE(dialog.picker()->typeTree()->accessibleName().isEmpty());

    // Focus starts in the grid so that the F3 check proves the shortcut moves focus to the search
    // box.
    dialog.picker()->grid()->setFocus();
    QTest::keyClick(&dialog, Qt::Key_F3);
    EXPECT_TRUE(box->hasFocus());
    QTest::keyClicks(box, u"zz"_s);
    QTest::keyClick(box, Qt::Key_Return); // nothing listed: nothing chosen
    // The dialog is still visible, which shows that Return with no listed rows did not accept it.
    EXPECT_TRUE(dialog.isVisible());

    box->clear();
    QTest::keyClicks(box, u"lqq"_s); // 空气滤清器, 机油滤清器
    // lqq lists G2 then G1. The Down presses end on the last row, G1; Up and Down again return to
    // it, so Return chooses G1.
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Down); // stays on the last row
    QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // chosenRow is keyed both by the raw id column and by the displayed captions 货品名称 and 拼音码.
    EXPECT_EQ(dialog.chosenRow().value(u"goodsid"_s).toString(), u"G1"_s);
    EXPECT_EQ(dialog.chosenRow().value(u"货品名称"_s).toString(), u"机油滤清器"_s);
    EXPECT_EQ(dialog.chosenRow().value(u"拼音码"_s).toString(), u"JYLQQ"_s);

    // A second dialog checks the mouse path on its own, apart from the keyboard path above.
    cl::PickerDialog again(context, cl::goodsPicker());
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    again.picker()->searchBox()->setText(u"火花"_s);
    cl::RuledTableView* rows = again.picker()->grid()->view();
    // 火花 matches only G3, so row 0 is G3; the cell is taken in the name column.
    const QModelIndex cell =
        rows->model()->index(0, again.picker()->grid()->model()->columnIndex(u"货品名称"_s));
    // A real double click presses the button first.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(cell).center());
    QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(cell).center());
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(again.chosenRow().value(u"goodsid"_s).toString(), u"G3"_s);
}

TEST_P(PickerTest, StockPickerKeepsItsLocationAndBatchesInStock)
{
    addSample();
    // Three batches: S1 and S2 both hold G1 in 一号库, with S2 at zero, and S3 holds G2 in 二号库.
    for (const auto& [id, goods, storage, number] :
         {std::tuple{u"S1"_s, u"G1"_s, u"一号库"_s, 5}, std::tuple{u"S2"_s, u"G1"_s, u"一号库"_s, 0},
          std::tuple{u"S3"_s, u"G2"_s, u"二号库"_s, 3}})
        db().execute(u"INSERT INTO stock (stockid, goodsid, storage, stocknumber) VALUES (?, ?, ?, ?)"_s,
                     {id, goods, storage, number});
    // The first stockBatchPicker argument narrows the list to one storage, and the second drops
    // the empty S2. lqq and LQQ give the same rows because the search ignores case.
    const struct {
        cl::PickerDeclaration declared;
        QString text;
        const char* ids;
    } cases[] = {
        {cl::stockBatchPicker(), u"lqq"_s, "S3 S2 S1"},
        {cl::stockBatchPicker(u"一号库"_s), u"滤清器"_s, "S2 S1"},
        {cl::stockBatchPicker(u"一号库"_s, true), {}, "S1"},
        {cl::stockBatchPicker({}, true), u"LQQ"_s, "S3 S1"},
    };
    for (const auto& c : cases) {
        cl::PickerWidget picker(context, c.declared);
        picker.open();
        picker.searchBox()->setText(c.text);
        EXPECT_EQ(idsOf(picker, u"stockid"_s), c.ids) << c.text.toStdString();
        // For every declaration, the cost column is present in the model but hidden in the view.
        const int cost = picker.grid()->model()->columnIndex(u"成本"_s);
        EXPECT_TRUE(picker.grid()->view()->isColumnHidden(cost));
    }
}

// Each ready-made declaration is opened against a database without sample rows. It must raise no
// message, which TearDown would report, and the searches 张 and a must list nothing.
TEST_P(PickerTest, EveryReadyMadePickerOpensOnItsView)
{
    for (const cl::PickerDeclaration& declared :
         {cl::goodsPicker(), cl::stockBatchPicker(u"一号库"_s, true), cl::repairItemPicker(u"轿车"_s),
          cl::clientPicker(), cl::vehiclePicker(), cl::supplierPicker(), cl::employeePicker()}) {
        cl::PickerWidget picker(context, declared);
        picker.open(); // a wrong name would be told as "列表定义错误!"
        for (const QString& text : {u"张"_s, u"a"_s})
            picker.searchBox()->setText(text);
        EXPECT_EQ(picker.grid()->model()->rowCount(), 0) << declared.list.viewName.toStdString();
    }
    cl::PickerWidget employees(context, cl::employeePicker());
    employees.open();
    employees.searchBox()->setText(u"管理"_s);
    // Only the administrator row matches 管理, so it is the single employee listed.
    EXPECT_EQ(idsOf(employees, u"workerid"_s), cl::kAdministratorId.toString().toStdString());
}

TEST_P(PickerTest, LookupComboListsTheValuesOfItsColumn)
{
    int next = 0;
    // Unit 个 is inserted twice, but the expected Unit list holds it once, so the combo lists
    // distinct values of its column.
    for (const auto& [column, value] :
         {std::pair{u"unit"_s, u"个"_s}, std::pair{u"brand"_s, u"博世"_s}, std::pair{u"unit"_s, u"升"_s},
          std::pair{u"unit"_s, u"个"_s}, std::pair{u"storage"_s, u"一号库"_s}})
        db().execute(u"INSERT INTO base (id, "_s + column + u") VALUES (?, ?)"_s,
                     {u"BASE%1"_s.arg(++next, 3, 10, QChar(u'0')), value});
    const struct {
        cl::LookupKind kind;
        QStringList values;
    } cases[] = {
        {cl::LookupKind::Unit, {u"个"_s, u"升"_s}},
        {cl::LookupKind::Brand, {u"博世"_s}},
        {cl::LookupKind::Storage, {u"一号库"_s}},
        {cl::LookupKind::Department, {u"系统管理"_s}}, // kept by every new database
        {cl::LookupKind::CarColor, {}},
    };
    for (const auto& c : cases) {
        // The combo's items are read here after reload. CarColor has no rows and lists nothing.
        cl::LookupComboBox combo(db(), c.kind);
        combo.reload();
        QStringList listed;
        for (int i = 0; i < combo.count(); ++i)
            listed << combo.itemText(i);
        EXPECT_EQ(listed, c.values) << cl::lookupColumn(c.kind).toStdString();
        EXPECT_FALSE(combo.accessibleName().isEmpty());
    }
    cl::LookupComboBox units(db(), cl::LookupKind::Unit);
    units.reload();
    // After a reload the chosen 升 is still shown, and a value absent from the list still reads
    // back, so an old record keeps its unit when edited.
    units.setValue(u"升"_s);
    units.reload();
    EXPECT_EQ(units.value(), u"升"_s); // a reload keeps the value shown
    units.setValue(u"桶"_s);           // an old record's unit that is no longer listed
    EXPECT_EQ(units.value(), u"桶"_s);
    EXPECT_EQ(units.accessibleName(), u"单位"_s);
}

// TEST_P cases run only once instantiated; this line instantiates PickerTest for the backends.
CL_INSTANTIATE_FOR_BACKENDS(PickerTest);

} // namespace
