/*
 * Drives the customer windows as a user would, then checks what they show, tell and write. The
 * windows covered are the client and vehicle editors, the client and vehicle lists, the client
 * chooser and the address-book export. Tests type into controls found by object name, click
 * buttons, answer questions and replace modal runs. The fixture records messages, questions and
 * notices. SetUp makes every modal dialog report Accepted unless a test swaps context.runModal.
 * column reads a grid's column after fetching up to 1000 rows.
 */
#include "main/core/customers/customer_commands.h"
#include "main/core/customers/tfrm_cararchiveedit.h"
#include "main/core/customers/tfrm_cararchiveview.h"
#include "main/core/customers/tfrm_clientedit.h"
#include "main/core/customers/tfrm_clientlist.h"
#include "main/core/customers/tfrm_clientview.h"
#include "main/core/framework/grid/list_grid.h"
#include "main/core/framework/grid/paged_list_model.h"
#include "main/core/framework/picker/picker_catalogue.h"
#include "main/core/framework/picker/picker_widget.h"
#include "main/core/photo/jpeg_codec.h"
#include "main/core/printing/report_data.h"
#include "tests/core/customers/customer_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/menu_press.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using cl::EditWindow;

class CustomerWindowTest : public cl::test::CustomerTest {
protected:
    void SetUp() override
    {
        CustomerTest::SetUp();
        if (IsSkipped()) return;
        // Any dialog a window runs modally returns Accepted at once, so no test blocks on one.
        context.runModal = [](QDialog&) { return int(QDialog::Accepted); };
    }
    template <typename T> static T* child(const QWidget& window, const QString& name)
    {
        // A missing control is reported as a failure that names it.
        T* found = window.findChild<T*>(name);
        EXPECT_TRUE(found) << name.toStdString();
        return found;
    }
    static void type(const QWidget& window, const QString& name, const QString& text)
    {
        child<QLineEdit>(window, name)->setText(text);
    }
    // The values of one column of a grid, in list order.
    static QStringList column(cl::ListGrid* grid, const QString& name)
    {
        cl::PagedListModel* model = grid->model();
        // Reading pages past the first makes rowCount cover every row these tests add.
        model->fetchUpTo(1000);
        QStringList values;
        for (int row = 0; row < model->rowCount(); ++row)
            values << model->index(row, model->columnIndex(name)).data().toString();
        return values;
    }
    // Fills the four fields the vehicle editor requires: plate, brand, type and owner.
    void fillVehicle(const cl::Tfrm_cararchiveedit& editor, const QString& carcode, const QString& ownerName)
    {
        type(editor, u"edt_carcode"_s, carcode);
        child<QComboBox>(editor, u"cbb_carbrand"_s)->setCurrentText(u"长安"_s);
        child<QComboBox>(editor, u"cbb_cartype"_s)->setCurrentText(u"轿车"_s);
        type(editor, u"edt_clientname"_s, ownerName);
    }
};

TEST_P(CustomerWindowTest, SearchesFindNamesByChineseOrInitialsInAnyCase)
{
    addClient(u"长安汽车"_s);
    addClient(u"张三"_s);
    addClient(u"李四"_s);
    // Both the picker and the client list match names by their Chinese text or by their initials,
    // in either case and anywhere inside. ca and CA match CAQC, qc matches its end, zs matches 张三,
    // and 王 matches nobody.
    const struct {
        QString text;
        QStringList names;
    } cases[] = {
        {u"ca"_s, {u"长安汽车"_s}}, {u"CA"_s, {u"长安汽车"_s}}, {u"张"_s, {u"张三"_s}},
        {u"zs"_s, {u"张三"_s}},     {u"qc"_s, {u"长安汽车"_s}}, {u"王"_s, {}},
    };
    cl::PickerWidget picker(context, cl::clientPicker());
    picker.open();
    cl::Tfrm_clientview list(context);
    list.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        picker.searchBox()->setText(c.text);
        EXPECT_EQ(column(picker.grid(), u"客户名称"_s), c.names);
        // The name field finds names by their initials too.
        auto* field = child<QComboBox>(list, u"cbb_search"_s);
        // The field combo is set to the client-name column before each search.
        field->setCurrentIndex(field->findText(u"客户名称"_s));
        type(list, u"edt_zhi"_s, c.text);
        QTest::mouseClick(child<QPushButton>(list, u"btn_search"_s), Qt::LeftButton);
        EXPECT_EQ(column(list.grid(), u"客户名称"_s), c.names);
    }
    // No search told the user anything, not even the one that found nothing.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u", "_s).toStdString();
}

TEST_P(CustomerWindowTest, FailedClientSaveKeepsTheEditorOpen)
{
    cl::Tfrm_clientedit editor(context, {});
    editor.setMode(EditWindow::Mode::Add);
    editor.show();
    // Every control in the editor has an object name.
    EXPECT_TRUE(cl::test::unnamedControls(editor).isEmpty())
        << cl::test::unnamedControls(editor).join(u", "_s).toStdString();
    type(editor, u"edt_clientname"_s, u"张三"_s);
    type(editor, u"edt_cellphone"_s, u"13800000000"_s);
    // The save fails at the database. One message is told, and the editor stays open with its
    // typed text and no Accepted result. No notice is made, and the failure is journalled.
    refuseWrites(u"client"_s, u"INSERT"_s);
    QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_NE(editor.result(), int(QDialog::Accepted));
    EXPECT_EQ(child<QLineEdit>(editor, u"edt_clientname"_s)->text(), u"张三"_s);
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM journal WHERE modul = '客户资料' AND result = '失败'"_s), 1);

    // Dropping the trigger that refuses client inserts lets the next save through. On SQLite the
    // trigger is named alone; the other backend also needs its table.
    db().execute(db().backend() == cl::Backend::Sqlite ? u"DROP TRIGGER refuse_client"_s
                                                       : u"DROP TRIGGER refuse_client ON client"_s);
    messages.clear();
    // A picture loaded before the retry is saved with the client, so the photo column holds bytes
    // afterwards.
    editor.loadPicture(QImage(8, 8, QImage::Format_RGB32));
    QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u", "_s).toStdString();
    EXPECT_EQ(editor.result(), int(QDialog::Accepted));
    EXPECT_EQ(notices, QStringList{u"Report:changeclient"_s});
    EXPECT_FALSE(
        db().scalar(u"SELECT photo FROM client WHERE clientname = '张三'"_s).toByteArray().isEmpty());
}

TEST_P(CustomerWindowTest, VehicleEditorTellsSuccessOnlyAfterTheCommit)
{
    cl::Tfrm_cararchiveedit editor(context, {});
    editor.setMode(EditWindow::Mode::Add);
    editor.show();
    EXPECT_TRUE(cl::test::unnamedControls(editor).isEmpty())
        << cl::test::unnamedControls(editor).join(u", "_s).toStdString();
    fillVehicle(editor, u"渝A12345"_s, u"长安汽车"_s);
    // A refused vehicle save tells something other than the success message and keeps the editor
    // open. It leaves no owner client behind.
    refuseWrites(u"cararchive"_s, u"INSERT"_s);
    QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_NE(messages.first(), u"保存成功！"_s);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_NE(editor.result(), int(QDialog::Accepted));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM client"_s), 0);
    EXPECT_TRUE(notices.isEmpty());

    db().execute(db().backend() == cl::Backend::Sqlite ? u"DROP TRIGGER refuse_cararchive"_s
                                                       : u"DROP TRIGGER refuse_cararchive ON cararchive"_s);
    messages.clear();
    QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
    // The success message comes only from this save, which committed.
    EXPECT_EQ(messages, QStringList{u"保存成功！"_s});
    EXPECT_EQ(editor.result(), int(QDialog::Accepted));
    EXPECT_EQ(notices, QStringList{u"Report:changecararchive"_s});
    EXPECT_EQ(text(u"SELECT clientname FROM cararchive WHERE carcode = '渝A12345'"_s), u"长安汽车"_s);
}

TEST_P(CustomerWindowTest, OwnerFieldsShowTheLiveClientOfTheName)
{
    addClient(u"王五"_s, u"222"_s);
    const QString voided = addClient(u"赵六"_s, u"111"_s);
    db().execute(u"UPDATE client SET defeasance = '√' WHERE clientid = ?"_s, {voided});
    cl::Tfrm_cararchiveedit editor(context, {});
    editor.setMode(EditWindow::Mode::Add);
    editor.show();
    // takeOwnerName trims the typed name and shows the cellphone of the live client with that
    // name. A voided name (赵六) or an unknown one (孙七) clears the cellphone, so the case after 王五
    // shows a filled field being emptied.
    const struct {
        QString typed;
        QString cellphone;
    } cases[] = {{u" 王五 "_s, u"222"_s}, {u"赵六"_s, u""_s}, {u"王五"_s, u"222"_s}, {u"孙七"_s, u""_s}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        type(editor, u"edt_clientname"_s, c.typed);
        editor.takeOwnerName();
        EXPECT_EQ(child<QLineEdit>(editor, u"edt_clientname"_s)->text(), c.typed.trimmed());
        EXPECT_EQ(child<QLineEdit>(editor, u"edt_cellphone"_s)->text(), c.cellphone);
    }
}

TEST_P(CustomerWindowTest, VoidedPlateIsRestoredOnlyWhenTheUserAgrees)
{
    cl::Vehicle car = newVehicle(u"苏A12345"_s);
    ASSERT_EQ(vehicles().add(car, owner(u"张三"_s)), cl::VehicleSave::Saved);
    db().execute(u"UPDATE cararchive SET defeasance = '√'"_s);
    notices.clear();
    cl::Tfrm_cararchiveedit editor(context, {});
    editor.setMode(EditWindow::Mode::Add);
    editor.show();
    fillVehicle(editor, u"苏A12345"_s, u"李四"_s);

    // answer is what the restore question returns. Declining leaves the editor open, the plate
    // voided and nothing told.
    answer = false;
    QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
    EXPECT_EQ(questions, QStringList{u"此车辆牌号已存在！但在之前被删除,现在要还原吗？"_s});
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(text(u"SELECT defeasance FROM cararchive"_s), u"√"_s);
    EXPECT_TRUE(messages.isEmpty());

    answer = true;
    // Agreeing restores the vehicle with its original owner 张三, not the typed 李四. The editor tells
    // the restore message and closes with Accepted.
    QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{u"此车辆号信息还原成功！"_s});
    EXPECT_EQ(editor.result(), int(QDialog::Accepted));
    EXPECT_EQ(text(u"SELECT clientname || '|' || defeasance FROM cararchive"_s), u"张三|"_s);
    EXPECT_EQ(notices, QStringList{u"Report:changecararchive"_s});
}

TEST_P(CustomerWindowTest, VehicleListSearchesAsTypedAndSaysWhenTheTextIsEmpty)
{
    for (const QString& plate : {u"苏A11111"_s, u"苏B22222"_s}) {
        cl::Vehicle car = newVehicle(plate);
        ASSERT_EQ(vehicles().add(car, owner(u"张三"_s)), cl::VehicleSave::Saved);
    }
    cl::Tfrm_cararchiveview list(context);
    list.show();
    auto* value = child<QLineEdit>(list, u"edt_zhi"_s);
    value->setFocus();
    // The list searches as the text changes, and B2 matches only the second plate.
    QTest::keyClicks(value, u"B2"_s);
    EXPECT_EQ(column(list.grid(), u"车牌号码"_s), QStringList{u"苏B22222"_s});
    EXPECT_TRUE(messages.isEmpty());
    // After the first backspace the text B still matches one plate. After the second the text is
    // empty: the user is told once to choose a query condition, and the list shows both rows
    // again.
    QTest::keyClick(value, Qt::Key_Backspace);
    QTest::keyClick(value, Qt::Key_Backspace);
    EXPECT_EQ(messages, QStringList{u"请选择查询条件"_s});
    EXPECT_EQ(column(list.grid(), u"车牌号码"_s).size(), 2);
}

TEST_P(CustomerWindowTest, MenuCommandsOpenTheListsWithTheirCaptions)
{
    // Each command found by its id opens a window titled with that id.
    cl::CommandCatalogue catalogue = cl::CommandCatalogue::standard();
    cl::registerCustomerCommands(catalogue);
    cl::CommandEnvironment env;
    env.form = context;
    for (const QString& id : {u"客户信息"_s, u"车辆信息"_s}) {
        const cl::Command* command = catalogue.find(id);
        ASSERT_TRUE(command && command->isLive()) << id.toStdString();
        std::unique_ptr<QDialog> window = command->window(env, *command, nullptr);
        ASSERT_TRUE(window);
        window->show();
        EXPECT_EQ(window->windowTitle(), id);
    }
    // Opened to select, the client list has the chooser title, hides the add button and shows the
    // choose button.
    cl::Tfrm_clientview chooser(context, cl::Tfrm_clientview::Purpose::Select);
    chooser.show();
    EXPECT_EQ(chooser.windowTitle(), u"客户查询"_s);
    EXPECT_FALSE(child<QPushButton>(chooser, u"btn_add"_s)->isVisible());
    EXPECT_TRUE(child<QPushButton>(chooser, u"btn_choose"_s)->isVisible());
}

TEST_P(CustomerWindowTest, AddressBookExportsTheTickedClientsWithAMobileNumber)
{
    addClient(u"张三"_s, u"13800000001"_s);
    addClient(u"李四"_s, u" "_s);
    addClient(u"王五"_s, u"13800000003"_s);
    cl::Tfrm_clientlist window(context, u"SMS1"_s);
    window.show();
    EXPECT_TRUE(cl::test::unnamedControls(window).isEmpty())
        << cl::test::unnamedControls(window).join(u", "_s).toStdString();
    // The count label shows all three live clients, the one with a blank number included.
    EXPECT_EQ(child<QLabel>(window, u"lbl_count"_s)->text(), u"记录数:3"_s);
    QTableWidget* table = window.table();
    const auto ticked = [table] {
        QStringList names;
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->item(row, 0)->checkState() == Qt::Checked) names << table->item(row, 1)->text();
        names.sort(); // ids drawn within one second do not keep the order of saving
        return names;
    };
    QTest::mouseClick(child<QPushButton>(window, u"btn_all"_s), Qt::LeftButton);
    EXPECT_EQ(ticked(), (QStringList{u"张三"_s, u"李四"_s, u"王五"_s}));
    QTest::mouseClick(child<QPushButton>(window, u"btn_none"_s), Qt::LeftButton);
    EXPECT_TRUE(ticked().isEmpty());
    // With nothing ticked, 王五 is ticked by hand. Invert then leaves exactly the other two.
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 1)->text() == u"王五"_s) table->item(row, 0)->setCheckState(Qt::Checked);
    QTest::mouseClick(child<QPushButton>(window, u"btn_invert"_s), Qt::LeftButton);
    EXPECT_EQ(ticked(), (QStringList{u"张三"_s, u"李四"_s}));

    // Exporting tells success, closes with Accepted and writes only 张三 under batch SMS1, because
    // 李四 is ticked but has no number.
    QTest::mouseClick(child<QPushButton>(window, u"btn_export"_s), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{u"导出成功!"_s});
    EXPECT_EQ(window.result(), int(QDialog::Accepted));
    EXPECT_EQ(text(u"SELECT sms_id || '|' || sendname || '|' || sendtel FROM sms_sendhistory"_s),
              u"SMS1|张三|13800000001"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM sms_sendhistory"_s), 1);
}

TEST_P(CustomerWindowTest, ClientListPrintsItsRowsWithTheClientForm)
{
    QList<std::pair<QString, cl::ReportData>> printed;
    // The print command hands its form file and data to this capture instead of showing a preview.
    context.printPreview = [&printed](const QString& file, const cl::ReportData& data, QWidget*) {
        printed.append({file, data});
    };
    const QString withPhoto = addClient(u"张三"_s, u"13800000001"_s);
    addClient(u"李四"_s, u"13800000002"_s);
    QImage photo(40, 60, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    // Only 张三 gets a photo, stored as JPEG bytes.
    db().execute(u"UPDATE client SET photo = ? WHERE clientid = ?"_s, {cl::encodeJpeg(photo), withPhoto});
    cl::Tfrm_clientview list(context);
    list.show();
    // The photo is drawn as a small picture; its bytes never show as text.
    cl::PagedListModel* model = list.grid()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex cell = model->index(row, model->columnIndex(u"照片"_s));
        const bool hasPhoto = model->row(row).text(u"clientid"_s) == withPhoto;
        // The 40 by 60 photo is drawn as a pixmap 20 high. A row without a photo gives a null
        // pixmap of height 0, and no cell shows photo bytes as text.
        EXPECT_EQ(cell.data(Qt::DecorationRole).value<QPixmap>().height(), hasPhoto ? 20 : 0);
        EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), u""_s);
    }
    cl::test::chooseMenuEntry(list.findChild<QAction*>(u"print_report"_s));
    ASSERT_EQ(printed.size(), 1);
    // Printing uses client.frf with the listed rows as row set 1 and the photo column empty. The
    // rows are sorted because list order is not what is checked.
    EXPECT_EQ(printed[0].first, u"client.frf"_s);
    ASSERT_TRUE(printed[0].second.rowSet(1).has_value());
    const cl::ReportRowSet& rows = *printed[0].second.rowSet(1);
    const int name = int(rows.columns.indexOf(u"客户名称"_s));
    const int cellphone = int(rows.columns.indexOf(u"手机"_s));
    QStringList printedRows;
    for (const QStringList& row : rows.rows)
        printedRows << row.value(name) + u'|' + row.value(cellphone);
    printedRows.sort();
    EXPECT_EQ(printedRows, (QStringList{u"张三|13800000001"_s, u"李四|13800000002"_s}));
    const int photoColumn = int(rows.columns.indexOf(u"照片"_s));
    for (const QStringList& row : rows.rows)
        EXPECT_EQ(row.value(photoColumn), u""_s);
}

TEST_P(CustomerWindowTest, ChosenClientBecomesTheVehicleOwner)
{
    addClient(u"张三"_s, u"13800000001"_s);
    addClient(u"李四"_s, u"13800000002"_s);
    QStringList chooserTitles;
    // The chooser runs in place of a modal dialog: it selects 张三's row and clicks choose. Its
    // result becomes runModal's return value.
    context.runModal = [&chooserTitles](QDialog& window) {
        auto& chooser = dynamic_cast<cl::Tfrm_clientview&>(window);
        chooser.show();
        chooserTitles << chooser.windowTitle();
        cl::PagedListModel* model = chooser.grid()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->row(row).text(u"客户名称"_s) == u"张三"_s) chooser.grid()->selectRow(row);
        QTest::mouseClick(chooser.findChild<QPushButton*>(u"btn_choose"_s), Qt::LeftButton);
        return chooser.result();
    };
    cl::Tfrm_cararchiveedit editor(context, {});
    editor.setMode(EditWindow::Mode::Add);
    editor.show();
    // The find-client button opens the chooser once. The chosen client's name and cellphone fill
    // the owner fields, and nothing is told.
    QTest::mouseClick(child<QPushButton>(editor, u"btn_findclient"_s), Qt::LeftButton);
    EXPECT_EQ(chooserTitles, QStringList{u"客户查询"_s});
    EXPECT_EQ(child<QLineEdit>(editor, u"edt_clientname"_s)->text(), u"张三"_s);
    EXPECT_EQ(child<QLineEdit>(editor, u"edt_cellphone"_s)->text(), u"13800000001"_s);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u", "_s).toStdString();
}

CL_INSTANTIATE_FOR_BACKENDS(CustomerWindowTest);

} // namespace
