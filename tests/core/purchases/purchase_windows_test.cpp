/*
 * Drives the purchase editor, its quantity and new-goods dialogs, and the purchase list through
 * their widgets on a real database. Modal dialogs are answered by the fixture's onModal hook. The
 * messages, questions and notices lists collect what the windows showed and announced, and the
 * tests compare them. SetUp gives goods HP1 a last price and a default location, and adds two
 * locations and one live supplier; confirmQuantity and draftReceipt build on that. Each test then
 * checks the database, stock and cash journal, and that every control carries a name.
 */
#include "main/core/framework/editor/document_lines_model.h"
#include "main/core/framework/editor/payment_fields.h"
#include "main/core/framework/grid/list_grid.h"
#include "main/core/framework/grid/paged_list_model.h"
#include "main/core/framework/grid/ruled_table_view.h"
#include "main/core/framework/picker/lookup_combo_box.h"
#include "main/core/framework/picker/picker_widget.h"
#include "main/core/goods/goods_type_box.h"
#include "main/core/printing/report_data.h"
#include "main/core/purchases/purchase_service.h"
#include "main/core/purchases/tfrm_stockaddgoodsedit.h"
#include "main/core/purchases/tfrm_stockreceiveedit.h"
#include "main/core/purchases/tfrm_stockreceiveview.h"
#include "main/core/stock/tfrm_numberedit.h"
#include "tests/core/purchases/trade_fixture.h"
#include "tests/support/accessibility_check.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using cl::Money;

class PurchaseWindowTest : public cl::test::TradeTest {
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        if (IsSkipped()) return;
        // The editor opens under this rights key and title, and the list window later shows the
        // same title.
        context.opening = {u"p_stockreceive_edit"_s, u"采购入库"_s, 0};
        addGoods(u"HP1"_s, u"机油"_s);
        // 6.5 is the price the quantity dialog proposes, and 二号库 is the location it presets.
        db().execute(u"UPDATE goods SET lasttimebuyprice = 6.5, storage = '二号库' WHERE goodsid = 'HP1'"_s);
        // Both locations exist as base rows, so either can be chosen in the location box.
        for (const QString& storage : {u"一号库"_s, u"二号库"_s})
            db().execute(u"INSERT INTO base (id, storage) VALUES (?, ?)"_s, {u"B"_s + storage, storage});
        // A live supplier (empty void mark) that the editor's supplier box can take.
        db().execute(u"INSERT INTO provide (provideid, name, defeasance) VALUES ('GYS1', '东风配件', '')"_s);
    }
    QVariantMap goodsRow()
    {
        // Reads HP1 through the goods list view and returns its columns by name, the row handed to
        // the editor's addGoods. The map is empty when the goods is missing.
        QSqlQuery q = db().exec(u"SELECT * FROM goods_st WHERE goodsid = 'HP1'"_s);
        QVariantMap row;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                row.insert(q.record().fieldName(i), q.value(i));
        return row;
    }
    // The quantity dialog confirms `quantity` at the preset price and location.
    void confirmQuantity(const QString& quantity)
    {
        // Answers the next modal dialog, which must be the quantity dialog, since the reference
        // cast throws otherwise. It reports Accepted only when confirm() accepts the entry.
        onModal = [quantity](QDialog& window) {
            auto& dialog = dynamic_cast<cl::Tfrm_numberedit&>(window);
            dialog.quantityBox()->setText(quantity);
            return dialog.confirm() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
    }
    // A receipt of 4 at the goods' last price, made in the editor and saved as a draft.
    QString draftReceipt()
    {
        // 4 at the preset 6.50 is 26.00, paid in full with 26.
        cl::Tfrm_stockreceiveedit editor(context);
        editor.openNewOfType(cl::kPurchaseReceipt);
        editor.supplierBox()->setCurrentText(u"东风配件"_s);
        editor.buyerBox()->setCurrentText(u"管理员"_s);
        confirmQuantity(u"4"_s);
        EXPECT_TRUE(editor.addGoods(goodsRow()));
        editor.payment()->paidBox()->setText(u"26"_s);
        EXPECT_TRUE(editor.saveAs(cl::SaveKind::Draft));
        // The newest header by stockorder is the draft just saved.
        return db()
            .scalar(u"SELECT stockreceiveprimaryid FROM stockreceiveprimary ORDER BY stockorder DESC"_s)
            .toString();
    }
};

TEST_P(PurchaseWindowTest, QuantityDialogPresetsPriceAndLocationAndStoresTheDefaultLocation)
{
    cl::Tfrm_stockreceiveedit editor(context);
    // A return, so the dialog proposes a negative quantity and shows the hint to enter one.
    editor.openNewOfType(cl::kPurchaseReturn);
    auto dialog = editor.lineDialog(goodsRow());
    auto& numbers = dynamic_cast<cl::Tfrm_numberedit&>(*dialog);
    EXPECT_EQ(numbers.priceBox()->text(), u"6.50"_s);
    EXPECT_EQ(numbers.quantityBox()->text(), u"-1"_s);
    EXPECT_EQ(numbers.returnHint()->text(), u"采购退货时数量请输入负数"_s);
    EXPECT_EQ(numbers.storageBox()->value(), u"二号库"_s);
    numbers.quantityBox()->setText(u"-2.5"_s);
    numbers.priceBox()->setText(u"3.333"_s);
    EXPECT_EQ(numbers.amountBox()->text(), u"-8.32"_s); // 3.33 × -2.5 = -8.325, halves to even
    // Without a location, confirming fails and the remember box refuses to tick, each showing its
    // own message.
    numbers.storageBox()->setCurrentIndex(-1);
    EXPECT_FALSE(numbers.confirm());
    numbers.rememberBox()->setChecked(true);
    EXPECT_FALSE(numbers.rememberBox()->isChecked());
    EXPECT_EQ(messages, (QStringList{u"请选择货位!"_s, u"请选择存放货位！"_s}));
    // Once a location is chosen, ticking remember writes it into the goods row at once, before the
    // dialog is confirmed.
    numbers.storageBox()->setValue(u"一号库"_s);
    numbers.rememberBox()->setChecked(true);
    EXPECT_EQ(db().scalar(u"SELECT storage FROM goods WHERE goodsid = 'HP1'"_s).toString(), u"一号库"_s);
    ASSERT_TRUE(numbers.confirm());
    // The confirmed line keeps the rounded amount shown in the dialog and the chosen location.
    EXPECT_EQ(numbers.line()->number(u"goodssum"_s), *Money::parse(u"-8.32"));
    EXPECT_EQ(numbers.line()->text(u"storage"_s), u"一号库"_s);
    EXPECT_EQ(cl::test::unnamedControls(numbers), QStringList());
}

TEST_P(PurchaseWindowTest, EditorSavesAndVerifiesOnceAndTheListRefusesChangingAVerifiedDocument)
{
    QStringList printed;
    // Captures what would be previewed: the report file, the sm variable and the first row of row
    // set 1 joined with bars.
    context.printPreview = [&printed](const QString& file, const cl::ReportData& data, QWidget*) {
        printed << file + u' ' + data.variables().value(u"sm"_s) + u' ' +
                       data.rowSet(1)->rows.value(0).join(u'|');
    };
    cl::Tfrm_stockreceiveedit editor(context);
    editor.openNewOfType(cl::kPurchaseReceipt);
    // A new receipt starts with the default supplier.
    EXPECT_EQ(editor.supplierBox()->currentText(), u"普通供应商"_s);
    editor.supplierBox()->setCurrentText(u"东风配件"_s);
    editor.buyerBox()->setCurrentText(u"管理员"_s);
    confirmQuantity(u"10"_s);
    ASSERT_TRUE(editor.addGoods(goodsRow()));
    // 10 at 6.50 is 65.00 due; paying 60 leaves 5.00, which is offered as a discount.
    EXPECT_EQ(editor.payment()->dueBox()->text(), u"65.00"_s);
    editor.payment()->paidBox()->setText(u"60"_s);
    EXPECT_EQ(editor.payment()->restBox()->text(), u"5.00"_s);
    EXPECT_EQ(editor.payment()->waiveChoice()->text(), u"优惠我方5.00元"_s);
    editor.payment()->waiveChoice()->setChecked(true);
    // Posting asks for confirmation, reports success and sends the stock and receipt change
    // notices. The editor then turns read-only and can print.
    ASSERT_TRUE(editor.post());
    EXPECT_EQ(questions, QStringList{u"确定要审核结算吗？"_s});
    EXPECT_EQ(messages, QStringList{u"此单已审核成功！"_s});
    EXPECT_EQ(notices, (QStringList{u"Report:changestock"_s, u"Report:changereceive"_s}));
    EXPECT_TRUE(editor.isReadOnly());
    EXPECT_TRUE(editor.printButton()->isEnabled());
    editor.printButton()->click();
    // The printed header records the 5.00 discount; the line shows price, quantity with 3
    // decimals, amount and location.
    EXPECT_EQ(printed, QStringList{u"stockreceive.frf 对方优惠:5.00元 机油||||||6.50|10.000|65.00|二号库"_s});
    EXPECT_EQ(stockOfGoods(), u"10.000"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM stockreceiveprimary WHERE favourable = 5 AND clearstate = '√'"_s),
              1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CashWater WHERE WaterType = 2 AND Cash = 60"_s), 1);
    EXPECT_EQ(cl::test::unnamedControls(editor), QStringList());

    // Messages are cleared so only the list's refusals are compared.
    messages.clear();
    cl::Tfrm_stockreceiveview list(context, cl::kPurchaseReceipt);
    list.openList();
    EXPECT_EQ(list.windowTitle(), u"采购入库"_s);
    // With the verified receipt selected, change, delete and verify are each refused with their
    // own message, and stock stays at 10.
    list.grid()->view()->setCurrentIndex(list.grid()->model()->index(0, 0));
    list.button(cl::ListButton::Change)->click();
    list.button(cl::ListButton::Delete)->click();
    list.verifyCurrent();
    EXPECT_EQ(messages,
              (QStringList{u"此单已经审核，无法更改！"_s, u"此单已经审核，无法删除！只能进行退货!"_s,
                           u"此单已经审核，不能再次审核！"_s}));
    EXPECT_EQ(stockOfGoods(), u"10.000"_s);
    EXPECT_EQ(cl::test::unnamedControls(list), QStringList());
}

TEST_P(PurchaseWindowTest, AFailedSaveIsShownAndTheEditorKeepsItsLines)
{
    cl::Tfrm_stockreceiveedit editor(context);
    editor.openNewOfType(cl::kPurchaseReceipt);
    editor.supplierBox()->setCurrentText(u"东风配件"_s);
    editor.buyerBox()->setCurrentText(u"管理员"_s);
    confirmQuantity(u"2"_s);
    ASSERT_TRUE(editor.addGoods(goodsRow()));
    editor.payment()->paidBox()->setText(u"13"_s);
    // The lines cannot be written: the header written before them must not stay behind.
    db().execute(u"ALTER TABLE stockreceivesecondary RENAME TO stockreceivesecondary_gone"_s);
    questions.clear();
    // The save fails and shows exactly one non-empty error.
    EXPECT_FALSE(editor.saveAs(cl::SaveKind::Draft));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_FALSE(messages.first().isEmpty());
    EXPECT_EQ(editor.result(), 0); // still open
    EXPECT_EQ(editor.currentDocument().lines.size(), 1);
    // The header written before the failing lines was rolled back.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM stockreceiveprimary"_s), 0);
    // With the table restored, the same editor content saves.
    db().execute(u"ALTER TABLE stockreceivesecondary_gone RENAME TO stockreceivesecondary"_s);
    EXPECT_TRUE(editor.saveAs(cl::SaveKind::Draft));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM stockreceiveprimary"_s), 1);
}

TEST_P(PurchaseWindowTest, AReturnCopiesAPastReceiptWithNegativeQuantitiesAndAnUnknownSupplierCanBeAdded)
{
    // A draft receipt of 4 at 6.50 with 26 paid, to copy from.
    const QString receiptId = draftReceipt();
    cl::Tfrm_stockreceiveedit editor(context);
    editor.openNewOfType(cl::kPurchaseReturn);
    // A supplier name with no row, so saving asks whether to add it.
    editor.supplierBox()->setCurrentText(u"新供应商"_s);
    editor.buyerBox()->setCurrentText(u"管理员"_s);
    // Copying into a return negates quantities: 4 becomes -4, and the due 4 × 6.50 becomes -26.00.
    editor.copyFrom(receiptId);
    ASSERT_EQ(editor.currentDocument().lines.size(), 1);
    EXPECT_EQ(editor.currentDocument().lines.first().number(u"number"_s), *Money::parse(u"-4"));
    EXPECT_EQ(editor.payment()->dueBox()->text(), u"-26.00"_s);
    questions.clear();
    messages.clear();
    // Nothing is paid, so the save first asks to confirm a zero payment, then asks to add the
    // supplier, and then reports success.
    ASSERT_TRUE(editor.saveAs(cl::SaveKind::Draft));
    EXPECT_EQ(questions,
              (QStringList{u"实付为0元！确定要保存单据吗？"_s, u"系统中没有此供应商,是否添加此客户？"_s}));
    EXPECT_EQ(messages, QStringList{u"保存成功!"_s});
    // The supplier was added as live, and the return was saved with deal -26.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM provide WHERE name = '新供应商' AND defeasance = ''"_s), 1);
    EXPECT_EQ(
        count(u"SELECT COUNT(*) FROM stockreceiveprimary WHERE stocktype = '采购退货' AND deal = -26"_s), 1);
}

TEST_P(PurchaseWindowTest, NewGoodsGoIntoTheCatalogueOnceAndOntoTheDocument)
{
    // A goods type coded T1 for the new goods to be filed under.
    db().execute(
        u"INSERT INTO goodstype (no_id, no_parent, typecode, typename) VALUES (1, 0, 'T1', '油品')"_s);
    // Answers the new-goods dialog. A first confirm with only name and price fails. With type,
    // quantity 3 and location it computes 12.5 × 3 = 37.50 and accepts.
    onModal = [](QDialog& window) {
        auto& dialog = dynamic_cast<cl::Tfrm_stockaddgoodsedit&>(window);
        dialog.field(u"edt_goodsname"_s)->setText(u"刹车油"_s);
        dialog.field(u"edt_price"_s)->setText(u"12.5"_s);
        EXPECT_FALSE(dialog.confirm()); // no type, quantity or location yet
        dialog.typeBox()->setCode(u"T1"_s);
        dialog.field(u"edt_number"_s)->setText(u"3"_s);
        EXPECT_EQ(dialog.field(u"edt_goodssum"_s)->text(), u"37.50"_s);
        dialog.storageBox()->setValue(u"一号库"_s);
        EXPECT_EQ(cl::test::unnamedControls(dialog), QStringList());
        return dialog.confirm() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    cl::Tfrm_stockreceiveedit editor(context);
    editor.openNewOfType(cl::kPurchaseReceipt);
    ASSERT_TRUE(editor.addNewGoods());
    // The second run adds no catalogue row, so the added notice appears once. Both runs show the
    // required-fields message from the first confirm.
    ASSERT_TRUE(editor.addNewGoods()); // the same goods again: found, not added twice
    EXPECT_EQ(messages, (QStringList{u"红色项目为必填"_s,
                                     u"您所添加的外部货品在货品资料中没有,程序已自动添加,请稍后完善资料!"_s,
                                     u"红色项目为必填"_s}));
    // The catalogue row takes the entered price as sale price and 0 as reference cost.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM goods WHERE goodsname = '刹车油' AND saleprice = 12.5 AND "
                    u"referencecost = 0"_s),
              1);
    ASSERT_EQ(editor.currentDocument().lines.size(), 2);
    EXPECT_EQ(editor.currentDocument().lines.first().text(u"storage"_s), u"一号库"_s);
    // Two lines of 37.50 make 75.00 due.
    EXPECT_EQ(editor.payment()->dueBox()->text(), u"75.00"_s);
}

TEST_P(PurchaseWindowTest, EachFunctionKeyReachesItsOneOwnerAndTheQuantityDialogOpensOnThePrice)
{
    cl::Tfrm_stockreceiveedit editor(context);
    editor.openNewOfType(cl::kPurchaseReceipt);
    editor.supplierBox()->setCurrentText(u"东风配件"_s);
    editor.buyerBox()->setCurrentText(u"管理员"_s);
    // The editor is shown and active so key clicks and focus behave as they would for a clerk.
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    QString focusedInDialog;
    onModal = [&focusedInDialog](QDialog& window) {
        window.show(); // where the focus starts is decided when the dialog is shown
        focusedInDialog = window.focusWidget() ? window.focusWidget()->objectName() : QString();
        auto& dialog = dynamic_cast<cl::Tfrm_numberedit&>(window);
        // The proposed price is selected: what the clerk types replaces it.
        QTest::keyClicks(dialog.priceBox(), u"7.5x"_s);
        dialog.quantityBox()->setText(u"10"_s);
        window.hide();
        return dialog.confirm() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    // F3 from the paid box moves focus to the picker's search box.
    QTest::keyClick(editor.payment()->paidBox(), Qt::Key_F3);
    EXPECT_EQ(QApplication::focusWidget(), editor.picker()->searchBox());
    editor.picker()->searchBox()->setText(u"机油"_s); // typed as one text: QTest types ASCII only
    // Return picks the goods and opens the quantity dialog with focus on the price box.
    QTest::keyClick(editor.picker()->searchBox(), Qt::Key_Return);
    EXPECT_EQ(focusedInDialog, u"edt_price"_s);
    ASSERT_EQ(editor.linesModel()->rowCount(), 1);
    // The typed 7.5 replaced the proposed price and the x was dropped, so 7.5 × 10 = 75.
    EXPECT_EQ(editor.currentDocument().lines.first().number(u"goodssum"_s), Money::fromInt(75));
    // After the dialog closes, focus goes back to the lines view.
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.focusWidget() == editor.linesView(); }, 1000));
    editor.activateWindow(); // as when the modal dialog closes
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    EXPECT_EQ(QApplication::focusWidget(), editor.linesView());

    // F5 jumps to the paid box.
    QTest::keyClick(editor.linesView(), Qt::Key_F5);
    EXPECT_EQ(QApplication::focusWidget(), editor.payment()->paidBox());
    QTest::keyClicks(editor.payment()->paidBox(), u"-7x5"_s); // signed: a return is paid negative
    // Only the sign and the digits of -7x5 are kept.
    EXPECT_EQ(editor.payment()->paidBox()->text(), u"-75"_s);
    editor.payment()->paidBox()->setText(u"75"_s);
    // F2 saves a draft; F4 then asks for confirmation and verifies it with 75 paid; Escape closes
    // the editor.
    QTest::keyClick(editor.linesView(), Qt::Key_F2);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM stockreceiveprimary WHERE verify = ''"_s), 1);
    QTest::keyClick(editor.linesView(), Qt::Key_F4);
    EXPECT_EQ(questions.last(), u"确定要审核结算吗？"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM stockreceiveprimary WHERE verify = '√' AND fact = 75"_s), 1);
    QTest::keyClick(editor.linesView(), Qt::Key_Escape);
    EXPECT_FALSE(editor.isVisible());
    // The draft save added no message; only the verification success was shown.
    EXPECT_EQ(messages, QStringList{u"此单已审核成功！"_s});
}

CL_INSTANTIATE_FOR_BACKENDS(PurchaseWindowTest);

} // namespace
