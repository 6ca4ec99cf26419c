/*
 * Tests for car types at three levels. CarTypes adds and removes types directly. The
 * Tfrm_cartypeview list window is driven through its buttons, with the editor's modal run replaced
 * by a lambda. The brand and type pickers are tested on their own. SetUp opens windows under
 * p_base_edit and inserts three items, one of them voided with '√'. The tests count itemsecondary
 * price rows to see which items a type's prices cover.
 */
#include "main/core/framework/grid/list_grid.h"
#include "main/core/framework/grid/paged_list_model.h"
#include "main/core/framework/picker/car_pickers.h"
#include "main/core/framework/picker/picker_dialog.h"
#include "main/core/settings/car_types.h"
#include "main/core/settings/tfrm_cartypeview.h"
#include "tests/core/settings/settings_fixture.h"
#include "tests/support/accessibility_check.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class CarTypesTest : public cl::test::SettingsWindowTest {
protected:
    void SetUp() override
    {
        SettingsWindowTest::SetUp();
        // If the base fixture skipped the test, there is no database to insert into.
        if (IsSkipped()) return;
        context.opening = {u"p_base_edit"_s, u"汽车类型查看"_s, 0};
        // I1 and I2 are live; I3 is voided and must get no price row.
        db().execute(u"INSERT INTO item (itemid, itemname, defeasance) VALUES ('I1', '换机油', ''), "
                     u"('I2', '补胎', ''), ('I3', '旧项目', '√')"_s);
    }
    int pricesOf(const QString& carType)
    {
        return db().scalar(u"SELECT COUNT(*) FROM itemsecondary WHERE cartypeid = ?"_s, {carType}).toInt();
    }
};

TEST_P(CarTypesTest, ANewTypeGetsOnePriceRowPerLiveItemAndLosesThemOnDelete)
{
    // A price row belonging to another type, to show that removing the new type leaves it in
    // place.
    db().execute(
        u"INSERT INTO itemsecondary (itemsecondaryid, itemid, cartypeid) VALUES ('XMC0', 'I1', 'CTPOLD')"_s);
    cl::CarTypes types(db(), *catalog);
    const QString id = types.add(u"轿车"_s);
    EXPECT_TRUE(id.startsWith(u"CTP"_s));
    // Only the live items I1 and I2 get rows; I3 is left out.
    EXPECT_EQ(column(u"SELECT itemid FROM itemsecondary WHERE cartypeid = ? ORDER BY itemid"_s, {id}),
              (QStringList{u"I1"_s, u"I2"_s}));
    // Each new price row's id is XMC followed by digits only.
    EXPECT_EQ(column(u"SELECT itemsecondaryid FROM itemsecondary WHERE cartypeid = ?"_s, {id})
                  .filter(QRegularExpression(u"^XMC\\d+$"_s))
                  .size(),
              2);
    // A second type with the same name is refused, and no cartype row is added.
    EXPECT_THROW(types.add(u"轿车"_s), cl::Refusal);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM cartype"_s).toInt(), 1);

    types.remove(id);
    EXPECT_EQ(pricesOf(id), 0);
    EXPECT_EQ(pricesOf(u"CTPOLD"_s), 1); // other types keep theirs
    EXPECT_FALSE(db().scalar(u"SELECT 1 FROM cartype WHERE cartypeid = ?"_s, {id}).isValid());
}

TEST_P(CarTypesTest, TheListAddsRefusesADuplicateAndDeletesAfterAsking)
{
    QString typed = u"货车"_s;
    // Replaces the editor's modal loop. It types the captured name, saves, and returns the
    // dialog's result as if the user had closed it.
    context.runModal = [&typed](QDialog& window) {
        auto& editor = static_cast<cl::Tfrm_cartypeedit&>(window);
        editor.nameBox()->setText(typed);
        editor.saveButton()->click();
        return editor.result();
    };
    cl::Tfrm_cartypeview view(context);
    view.openList();
    EXPECT_EQ(view.windowTitle(), u"汽车类型查看"_s);
    view.button(cl::ListButton::Add)->click();
    ASSERT_EQ(view.grid()->model()->rowCount(), 1);
    EXPECT_EQ(view.grid()->model()->row(0).text(u"汽车类型"_s), u"货车"_s);
    // The repeated name makes the editor show the duplicate message, and the list keeps its one
    // row.
    view.button(cl::ListButton::Add)->click(); // the same name again
    EXPECT_EQ(messages, QStringList{u"此类型数据库中已经存在！"_s});
    EXPECT_EQ(view.grid()->model()->rowCount(), 1);
    const QString id = view.grid()->model()->row(0).text(u"cartypeid"_s);
    EXPECT_EQ(pricesOf(id), 2);

    view.grid()->selectRow(0);
    // Refusing the question leaves the row; accepting it deletes the row and its two price rows.
    answer = false;
    view.button(cl::ListButton::Delete)->click();
    EXPECT_EQ(view.grid()->model()->rowCount(), 1);
    answer = true;
    view.button(cl::ListButton::Delete)->click();
    EXPECT_EQ(questions.last(), u"确认要删除本条记录吗？"_s);
    EXPECT_EQ(view.grid()->model()->rowCount(), 0);
    EXPECT_EQ(pricesOf(id), 0);
    EXPECT_TRUE(cl::test::unnamedControls(view).isEmpty());
}

TEST_P(CarTypesTest, BrandAndTypePickersSearchOnEveryChangeAndTellTheChosenName)
{
    db().execute(u"DELETE FROM base WHERE carbrand <> ''"_s);
    // Three brands, so the empty search lists 3, and "田" matches 丰田 and 本田 for 2.
    db().execute(u"INSERT INTO base (id, carbrand) VALUES ('B1', '丰田'), ('B2', '本田'), ('B3', '大众')"_s);
    // B4 contains 田 but sets unit rather than carbrand, so it never counts as a brand.
    db().execute(u"INSERT INTO base (id, unit) VALUES ('B4', '田')"_s); // not a brand
    db().execute(u"INSERT INTO cartype (cartypeid, cartype) VALUES ('CTP1', '轿车'), ('CTP2', '货车')"_s);

    cl::PickerDialog brands(context, cl::carBrandPicker());
    brands.picker()->open();
    EXPECT_EQ(brands.picker()->grid()->model()->rowCount(), 3);
    brands.picker()->searchBox()->setText(u"田"_s);
    EXPECT_EQ(brands.picker()->grid()->model()->rowCount(), 2);
    // A search that would widen an unbound condition matches nothing, since the text is searched
    // for as it stands.
    brands.picker()->searchBox()->setText(u"' OR '1'='1"_s);
    EXPECT_EQ(brands.picker()->grid()->model()->rowCount(), 0);
    EXPECT_TRUE(cl::test::unnamedControls(brands).isEmpty());

    // Typing 货 leaves only 货车, and Return chooses it, so chooseCarType returns its name.
    context.runModal = [](QDialog& window) {
        auto& picker = static_cast<cl::PickerDialog&>(window);
        picker.picker()->open();
        picker.picker()->searchBox()->setText(u"货"_s);
        QTest::keyClick(picker.picker()->searchBox(), Qt::Key_Return);
        return picker.result();
    };
    EXPECT_EQ(cl::chooseCarType(context), std::optional<QString>(u"货车"_s));
}

CL_INSTANTIATE_FOR_BACKENDS(CarTypesTest);

} // namespace
