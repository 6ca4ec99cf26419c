/*
 * Drives the supplier list, editor and picker windows through the fixture's window context. It
 * checks that Add on the list opens the editor, saves and sends a change notice, that Delete voids
 * the supplier, that a refused rename keeps the editor open, and that picker and list searches
 * match live suppliers by name or initials. SetUp replaces modal execution with a hook that hands
 * any supplier editor to the test's duringEditor callback and then returns the window's result. A
 * test therefore sets duringEditor before clicking the button that opens the editor.
 */
#include "main/core/framework/grid/list_grid.h"
#include "main/core/framework/grid/paged_list_model.h"
#include "main/core/framework/grid/ruled_table_view.h"
#include "main/core/framework/picker/picker_catalogue.h"
#include "main/core/framework/picker/picker_widget.h"
#include "main/core/suppliers/supplier_service.h"
#include "main/core/suppliers/tfrm_provideedit.h"
#include "main/core/suppliers/tfrm_provideview.h"
#include "tests/core/repairitems/catalogue_fixture.h"
#include "tests/support/accessibility_check.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using cl::EditWindow;
using cl::Tfrm_provideedit;

class SupplierWindowTest : public cl::test::CatalogueTest {
protected:
    void SetUp() override
    {
        // The base SetUp can skip the test, and then no window context is prepared.
        CatalogueTest::SetUp();
        if (IsSkipped()) return;
        // The list window takes its title from this opening entry, as the first test checks.
        context.opening = {u"p_provide_edit"_s, u"供应商信息"_s, 0};
        context.runModal = [this](QDialog& window) {
            auto* editor = dynamic_cast<Tfrm_provideedit*>(&window);
            // duringEditor is empty unless a test sets it, so any other dialog run modally just
            // returns its current result.
            if (editor && duringEditor) duringEditor(*editor);
            return window.result();
        };
    }
    QString addSupplier(const QString& name)
    {
        cl::Supplier s;
        s.name = name;
        cl::SupplierService(db(), *catalog).add(s);
        return s.id;
    }
    static void type(const QWidget& window, const QString& name, const QString& text)
    {
        // In this void helper a failed ASSERT_TRUE returns only from the helper; the test is
        // marked failed but the caller keeps running.
        auto* box = window.findChild<QLineEdit*>(name);
        ASSERT_TRUE(box) << name.toStdString();
        box->setText(text);
    }

    std::function<void(Tfrm_provideedit&)> duringEditor;
};

TEST_P(SupplierWindowTest, ListAddsThroughTheEditorAndTellsTheOtherWorkstations)
{
    cl::Tfrm_provideview list(context);
    list.show();
    EXPECT_EQ(list.windowTitle(), u"供应商信息"_s);
    // Every control must carry an object name; on failure the unnamed ones are listed.
    EXPECT_TRUE(cl::test::unnamedControls(list).isEmpty())
        << cl::test::unnamedControls(list).join(u", "_s).toStdString();
    duringEditor = [](Tfrm_provideedit& editor) {
        editor.show();
        EXPECT_TRUE(cl::test::unnamedControls(editor).isEmpty())
            << cl::test::unnamedControls(editor).join(u", "_s).toStdString();
        type(editor, u"edt_name"_s, u"恒通配件"_s);
        type(editor, u"edt_tel"_s, u"0571-1234"_s);
        QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
    };
    // The click runs the editor through runModal, so the callback's typing and saving finish
    // before the click returns.
    QTest::mouseClick(list.button(cl::ListButton::Add), Qt::LeftButton);
    ASSERT_EQ(list.grid()->model()->rowCount(), 1);
    EXPECT_EQ(list.grid()->model()->row(0).text(u"供应商名称"_s), u"恒通配件"_s);
    // The initials column is filled in when the supplier is saved.
    EXPECT_EQ(list.grid()->model()->row(0).text(u"拼音码"_s), u"HTPJ"_s);
    // One change notice per save, so the other workstations learn of the new supplier.
    EXPECT_EQ(notices, QStringList{u"Report:changeprovide"_s});

    // Deleting voids the supplier and tells the others as well.
    list.grid()->selectRow(0);
    QTest::mouseClick(list.button(cl::ListButton::Delete), Qt::LeftButton);
    // The fixture records the confirmation question and lets the delete go ahead.
    EXPECT_EQ(questions, QStringList{u"确认要删除本条记录吗？"_s});
    EXPECT_EQ(list.grid()->model()->rowCount(), 0);
    // The row stays in provide and is marked voided instead of being removed.
    EXPECT_EQ(column(u"SELECT defeasance FROM provide"_s), QStringList{u"√"_s});
    EXPECT_EQ(notices, (QStringList{u"Report:changeprovide"_s, u"Report:changeprovide"_s}));
}

TEST_P(SupplierWindowTest, ARefusedRenameKeepsTheEditorOpenAndTellsNoOne)
{
    addSupplier(u"恒通配件"_s);
    const QString other = addSupplier(u"华东汽配"_s);
    // Drops the notices from the two setup adds, so only notices from the rename are counted.
    notices.clear();
    Tfrm_provideedit editor(context, other);
    editor.setMode(EditWindow::Mode::Change);
    editor.show();
    type(editor, u"edt_name"_s, u"恒通配件"_s);
    QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{u"此供应商已存在！"_s});
    // The dialog stays shown and unaccepted, so the user can correct the name.
    EXPECT_TRUE(editor.isVisible());
    EXPECT_NE(editor.result(), int(QDialog::Accepted));
    // The editor keeps the typed name while the database keeps the old one.
    EXPECT_EQ(editor.supplier().name, u"恒通配件"_s);
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(column(u"SELECT name FROM provide WHERE provideid = ?"_s, {other}), QStringList{u"华东汽配"_s});
}

TEST_P(SupplierWindowTest, AsAPickerItReturnsTheChosenName)
{
    addSupplier(u"恒通配件"_s);
    // Without an opening entry the window uses its picker title.
    context.opening = {};
    cl::Tfrm_provideview picker(context, cl::Tfrm_provideview::Use::Picker);
    picker.show();
    EXPECT_EQ(picker.windowTitle(), u"供应商查询"_s);
    auto* choose = picker.findChild<QPushButton*>(u"btn_choose"_s);
    ASSERT_TRUE(choose);
    EXPECT_EQ(choose->text(), u"选定"_s);
    picker.grid()->selectRow(0);
    QTest::mouseClick(choose, Qt::LeftButton);
    EXPECT_EQ(picker.chosenName(), u"恒通配件"_s);
    EXPECT_EQ(picker.result(), int(QDialog::Accepted));

    // A double click chooses as well.
    cl::Tfrm_provideview again(context, cl::Tfrm_provideview::Use::Picker);
    again.show();
    again.grid()->selectRow(0);
    // Emits doubleClicked directly on the view's current index instead of simulating mouse clicks.
    emit again.grid()->view()->doubleClicked(again.grid()->view()->currentIndex());
    EXPECT_EQ(again.chosenName(), u"恒通配件"_s);
}

TEST_P(SupplierWindowTest, PickerAndListFindLiveSuppliersByNameOrInitials)
{
    addSupplier(u"恒通配件"_s);
    addSupplier(u"华东汽配"_s);
    // A voided supplier whose name and initials would match two of the searches, added to show
    // that searches skip voided rows.
    db().execute(
        u"INSERT INTO provide (provideid, name, py, defeasance) VALUES ('GYS0', '恒通旧店', 'HTJD', '√')"_s);
    cl::PickerWidget picker(context, cl::supplierPicker());
    picker.open();
    // "ht" matches the initials HTPJ despite its case, and "QP" matches part of HDQP; "HTJD" only
    // fits the voided row, so nothing is found.
    const struct {
        QString text;
        QStringList names;
    } cases[] = {
        {u"恒通"_s, {u"恒通配件"_s}},
        {u"ht"_s, {u"恒通配件"_s}},
        {u"QP"_s, {u"华东汽配"_s}},
        {u"HTJD"_s, {}},
    };
    cl::Tfrm_provideview list(context);
    list.show();
    // Collects the supplier-name column of every row the grid shows, in display order.
    const auto names = [](cl::ListGrid& grid) {
        QStringList shown;
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            shown << grid.model()->row(r).text(u"供应商名称"_s);
        return shown;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        picker.searchBox()->setText(c.text);
        EXPECT_EQ(names(*picker.grid()), c.names);
        // The list's name field finds them the same way.
        type(list, u"edt_zhi"_s, c.text);
        QTest::mouseClick(list.findChild<QPushButton*>(u"btn_search"_s), Qt::LeftButton);
        EXPECT_EQ(names(*list.grid()), c.names);
    }
}

CL_INSTANTIATE_FOR_BACKENDS(SupplierWindowTest);

} // namespace
