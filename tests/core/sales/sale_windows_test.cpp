/*
 * Drives the sale editor, the sale list and the payment dialog against a seeded database on each
 * backend. SetUp leaves one goods item, one goods type, one storage, one live client and batch
 * KC1, and it denies only the right to change sale prices. A test builds windows from `context`,
 * so context changes must come first. Any dialog the code runs goes to the `onModal` handler,
 * which `answerDialogs` or the test sets before the step that opens it. Results are read from the
 * fixture's `messages`, `questions` and `notices`, from window fields and from row counts.
 */
#include "main/core/framework/editor/document_lines_model.h"
#include "main/core/framework/editor/payment_fields.h"
#include "main/core/framework/grid/list_grid.h"
#include "main/core/framework/grid/paged_list_model.h"
#include "main/core/framework/grid/ruled_table_view.h"
#include "main/core/framework/picker/picker_widget.h"
#include "main/core/framework/window_keys.h"
#include "main/core/goods/goods_type_box.h"
#include "main/core/goods/tfrm_externalgoodsedit.h"
#include "main/core/printing/report_data.h"
#include "main/core/sales/tfrm_numberedit_pay.h"
#include "main/core/sales/tfrm_saleedit.h"
#include "main/core/sales/tfrm_saleview.h"
#include "main/core/stock/tfrm_numberedit.h"
#include "tests/core/purchases/trade_fixture.h"
#include "tests/support/accessibility_check.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using cl::Money;

// Adds the sale seeding and a dialog answerer to TradeTest. Every editor and list in these tests
// is built from the fixture's `context`, so a test must change it before it constructs a window.
class SaleWindowTest : public cl::test::TradeTest {
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        // When the base fixture has skipped the test, the seeding below is not run.
        if (IsSkipped()) return;
        // Every right is granted except `p_modsaleprice_edit`. This is why the quantity dialog's
        // price box is read-only in the first test.
        context.isGranted = [](const QString& key) { return key != u"p_modsaleprice_edit"_s; };
        context.opening = {u"p_sale_edit"_s, u"配件零售"_s, 0};
        addGoods(u"HP1"_s, u"机油"_s);
        // The external-goods dialog sets the type code T1, so that type must exist.
        db().execute(
            u"INSERT INTO goodstype (no_id, no_parent, typecode, typename) VALUES (1, 0, 'T1', '油品')"_s);
        db().execute(u"INSERT INTO base (id, storage) VALUES ('B1', '一号库')"_s);
        // The empty `defeasance` makes KH1 a live client.
        db().execute(
            u"INSERT INTO client (clientid, clientname, defeasance) VALUES ('KH1', '普通客户', '')"_s);
        // Batch KC1 holds 10 units at cost 4 and sale price 8. The tests rely on these figures: 10
        // × 8 = 80 due, 3 × 8 = 24 on a line, and 10 − 3 = 7 left in stock.
        addBatch(u"KC1"_s, u"HP1"_s, u"一号库"_s, u"10"_s, u"4"_s, u"8"_s);
        setStockFlags(false, false);
    }
    QVariantMap batchRow()
    {
        // Returns the KC1 row of `stock_st` with each field under its column name, as `addBatch`
        // and `lineDialog` take it. The map is empty when the row is missing.
        QSqlQuery q = db().exec(u"SELECT * FROM stock_st WHERE stockid = 'KC1'"_s);
        QVariantMap row;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                row.insert(q.record().fieldName(i), q.value(i));
        return row;
    }
    // The quantity dialog confirms `quantity`; the payment dialog takes `tendered`.
    void answerDialogs(const QString& quantity, const QString& tendered = {})
    {
        // The two texts are captured by value, so the handler stays valid after this call returns.
        // It replaces whatever handler was set before.
        onModal = [quantity, tendered](QDialog& window) {
            // The casts run in a fixed order: the payment dialog, then the external-goods dialog,
            // then a reference cast. For any other dialog type the reference cast throws
            // std::bad_cast and fails the test.
            if (auto* pay = dynamic_cast<cl::Tfrm_numberedit_pay*>(&window)) {
                pay->tenderedBox()->setText(tendered);
                // The result is Accepted only when `confirm` takes the typed text, so an empty or
                // non-numeric tender makes the dialog count as closed.
                return pay->confirm() ? int(QDialog::Accepted) : int(QDialog::Rejected);
            }
            if (auto* external = dynamic_cast<cl::Tfrm_externalgoodsedit*>(&window)) {
                // The external line is 1 unit at price 40 and cost 25. These 40 are added to the
                // due in the settling test: 24 + 40 = 64.
                const QList<std::pair<QString, QString>> typed{{u"edt_goodsname"_s, u"雨刮片"_s},
                                                               {u"edt_price"_s, u"40"_s},
                                                               {u"edt_number"_s, u"1"_s},
                                                               {u"edt_cost"_s, u"25"_s}};
                for (const auto& [name, text] : typed)
                    external->field(name)->setText(text);
                external->typeBox()->setCode(u"T1"_s);
                // Clicking confirm lets the dialog set its own result, which the handler then
                // passes back unchanged.
                external->confirmButton()->click();
                return external->result();
            }
            auto& dialog = dynamic_cast<cl::Tfrm_numberedit&>(window);
            dialog.quantityBox()->setText(quantity);
            return dialog.confirm() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
    }
};

TEST_P(SaleWindowTest, LinesNeedAClerkKeepTheBatchPriceAndAreRefusedBeyondStock)
{
    cl::Tfrm_saleedit editor(context);
    editor.openNewOfType(cl::kGoodsSale);
    // With no clerk chosen, the batch is refused before any quantity is asked for.
    editor.clerkBox()->setCurrentText(QString());
    answerDialogs(u"10"_s);
    EXPECT_FALSE(editor.addBatch(batchRow()));
    editor.clerkBox()->setCurrentText(u"管理员"_s);
    // 10.5 is more than the 10 the batch holds, so the line is refused for short stock.
    answerDialogs(u"10.5"_s);
    EXPECT_FALSE(editor.addBatch(batchRow()));
    // The two refusals give exactly these two messages, in this order.
    EXPECT_EQ(messages, (QStringList{u"请先选择营业员"_s, cl::kShortStockText}));
    answerDialogs(u"10"_s); // all the batch holds
    ASSERT_TRUE(editor.addBatch(batchRow()));
    // The line takes its stock id and storage from the batch row and its clerk from the clerk box.
    // Its cost is the batch's cost of 4.
    const cl::DocumentLine line = editor.currentDocument().lines.first();
    EXPECT_EQ(line.text(u"stockid"_s), u"KC1"_s);
    EXPECT_EQ(line.text(u"storage"_s), u"一号库"_s);
    EXPECT_EQ(line.text(u"workername"_s), u"管理员"_s);
    EXPECT_EQ(line.number(u"curcost"_s), Money::fromInt(4));
    // The due is 10 units × price 8 = 80.00.
    EXPECT_EQ(editor.payment()->dueBox()->text(), u"80.00"_s);

    // `lineDialog` builds the dialog for a batch without running it, so its fields can be read
    // directly.
    auto dialog = editor.lineDialog(batchRow());
    auto& numbers = dynamic_cast<cl::Tfrm_numberedit&>(*dialog);
    EXPECT_EQ(numbers.priceBox()->text(), u"8.00"_s);
    EXPECT_TRUE(numbers.priceBox()->isReadOnly()); // without the right to change sale prices
    // An empty list means that every control the check finds has an object name.
    EXPECT_EQ(cl::test::unnamedControls(numbers), QStringList());
    EXPECT_EQ(cl::test::unnamedControls(editor), QStringList());
}

TEST_P(SaleWindowTest, SettlingTakesTheTenderIssuesStockOnceSkipsExternalGoodsAndLocksTheSale)
{
    // Turns on the external-goods setting, which `addExternalGoods` uses in this test.
    db().execute(u"UPDATE defaultvalue SET externalgoodsflag = 1"_s);
    QStringList printed;
    // The print preview is replaced by a recorder. It keeps the report file, the `sm` variable and
    // the first row of row set 1 joined with '|'.
    context.printPreview = [&printed](const QString& file, const cl::ReportData& data, QWidget*) {
        printed << file + u' ' + data.variables().value(u"sm"_s) + u' ' +
                       data.rowSet(1)->rows.value(0).join(u'|');
    };
    cl::Tfrm_saleedit editor(context);
    editor.openNewOfType(cl::kGoodsSale);
    editor.clerkBox()->setCurrentText(u"管理员"_s);
    // 3 units, and a tender of 100 for the payment dialog that `post` opens.
    answerDialogs(u"3"_s, u"100"_s);
    ASSERT_TRUE(editor.addBatch(batchRow()));
    ASSERT_TRUE(editor.addExternalGoods());
    // 3 × 8 = 24 for the batch plus 40 for the external line gives 64.00.
    EXPECT_EQ(editor.payment()->dueBox()->text(), u"64.00"_s);
    editor.payment()->paidBox()->setText(u"60"_s);
    // Paying 60 of the 64 and waiving the rest gives a discount of 64 − 60 = 4, which the choice
    // text shows.
    editor.payment()->waiveChoice()->setChecked(true);
    EXPECT_EQ(editor.payment()->waiveChoice()->text(), u"我方优惠4.00元"_s);
    // Clearing the messages lets the check after `post` see only what settling itself reported.
    messages.clear();
    ASSERT_TRUE(editor.post());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u' ').toStdString();
    EXPECT_EQ(questions.last(), u"结算成功！是否要打印？"_s);
    // The sale prints once. Its first line is the batch line: 3 × 8.00 = 24.00.
    EXPECT_EQ(printed, QStringList{u"sale.frf 优惠客户:4.00元 1|机油|||8.00|3.000|24.00"_s});
    EXPECT_EQ(editor.result(), int(QDialog::Accepted));
    EXPECT_EQ(notices,
              (QStringList{u"Report:changegoods"_s, u"Report:changestock"_s, u"Report:changesale"_s}));
    // Only the batch line issues stock, 10 − 3 = 7. The external line is stored with storage '外部'
    // and an empty stock id, and it touches no batch.
    EXPECT_EQ(batch(u"KC1"_s, u"stocknumber"_s, 3), u"7.000"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM salesecondary WHERE storage = '外部' AND stockid = ''"_s), 1);
    // The sale is verified and cleared with fact 60 paid, favourable 4 waived, gathering 100
    // tendered and change 40 = 100 − 60.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM saleprimary WHERE verify = '√' AND clearstate = '√' AND "
                    u"fact = 60 AND favourable = 4 AND gathering = 100 AND change = 40"_s),
              1);
    // The cash entry records the 60 paid, not the 100 tendered.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CashWater WHERE WaterType = 3 AND Cash = 60"_s), 1);

    messages.clear();
    cl::Tfrm_saleview list(context, cl::kGoodsSale);
    list.openList();
    EXPECT_EQ(list.windowTitle(), u"配件零售"_s);
    // The settled sale is the only row, so index 0 selects it before Change and Delete are
    // clicked.
    list.grid()->view()->setCurrentIndex(list.grid()->model()->index(0, 0));
    list.button(cl::ListButton::Change)->click();
    list.button(cl::ListButton::Delete)->click();
    // Both actions are refused because the sale is settled, each with its own message.
    EXPECT_EQ(messages, (QStringList{u"此单已结算，不能再修改"_s, u"此单已结，无法删除！只能进行退货!"_s}));
    EXPECT_EQ(cl::test::unnamedControls(list), QStringList());
}

TEST_P(SaleWindowTest, TheListOpensOnTheLastTenDaysAndItsSearchGoesOverAllDates)
{
    const QDate today = QDate::currentDate();
    // Seeds three unverified sales dated 30, 9 and 0 days before today.
    for (const auto& [id, days] : {std::pair{"XSDZ1", 30}, {"XSDZ2", 9}, {"XSDZ3", 0}})
        db().execute(
            u"INSERT INTO saleprimary (saleprimaryid, saleorder, saletype, saledate, defeasance, verify) "
            u"VALUES (?, ?, '货品销售', ?, '', '')"_s,
            {QString::fromLatin1(id), u"XSD-"_s + QString::fromLatin1(id),
             today.addDays(-days).toString(u"yyyy-MM-dd"_s)});
    cl::Tfrm_saleview list(context, cl::kGoodsSale);
    list.openList();
    // Collects the order numbers in the order the list model holds them.
    const auto shown = [&list] {
        QStringList numbers;
        for (int row = 0; row < list.grid()->model()->rowCount(); ++row)
            numbers << list.grid()->model()->row(row).text(u"单号"_s);
        return numbers;
    };
    // The sale from 30 days ago falls outside the opening range, and the newest sale comes first.
    EXPECT_EQ(shown(), (QStringList{u"XSD-XSDZ3"_s, u"XSD-XSDZ2"_s}));
    // A search with no condition covers all dates, so the old sale appears as well.
    list.search();
    EXPECT_EQ(shown(), (QStringList{u"XSD-XSDZ3"_s, u"XSD-XSDZ2"_s, u"XSD-XSDZ1"_s}));
    list.findChild<QComboBox*>(u"cbb_search"_s)->setCurrentText(u"单号"_s);
    // 'DZ1' occurs in XSD-XSDZ1 only, so the search matches on part of the order number.
    list.findChild<QLineEdit*>(u"edt_zhi"_s)->setText(u"DZ1"_s);
    list.search();
    EXPECT_EQ(shown(), QStringList{u"XSD-XSDZ1"_s});
}

TEST_P(SaleWindowTest, ClosingThePaymentWindowSettlesNothingAndATemporarySaveClosesTheEditor)
{
    cl::Tfrm_saleedit editor(context);
    // A return sale. Its quantity below is negative.
    editor.openNewOfType(cl::kSaleReturn);
    editor.clerkBox()->setCurrentText(u"管理员"_s);
    editor.clientBox()->setCurrentText(u"李四"_s);
    // −2 units at price 8 give the deal of −16 checked further down.
    answerDialogs(u"-2"_s);
    ASSERT_TRUE(editor.addBatch(batchRow()));
    // Every modal is now rejected, which acts as closing the payment window.
    onModal = [](QDialog&) { return int(QDialog::Rejected); }; // the payment window closed
    EXPECT_FALSE(editor.post());
    // Nothing is written when the payment window closes unsettled.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM saleprimary"_s), 0);
    EXPECT_TRUE(editor.saveAs(cl::SaveKind::Draft));
    EXPECT_EQ(editor.result(), int(QDialog::Accepted));
    // The unknown client brings one question, and after it the client row exists.
    EXPECT_EQ(questions, QStringList{u"系统中没有此客户,是否添加此客户？"_s});
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM client WHERE clientname = '李四'"_s), 1);
    EXPECT_EQ(
        count(
            u"SELECT COUNT(*) FROM saleprimary WHERE saletype = '销售退货' AND deal = -16 AND verify = ''"_s),
        1);
    // The draft issues no stock, so the batch still holds 10.
    EXPECT_EQ(batch(u"KC1"_s, u"stocknumber"_s, 3), u"10.000"_s);
}

TEST(PaymentWindow, ChangeFollowsTheTenderedCash)
{
    cl::FormContext context;
    // A payment window for a due of 86.5.
    cl::Tfrm_numberedit_pay pay(context, *Money::parse(u"86.5"));
    EXPECT_EQ(pay.dueBox()->text(), u"86.50"_s);
    pay.tenderedBox()->setText(u"100"_s);
    // 100 − 86.50 = 13.50.
    EXPECT_EQ(pay.changeBox()->text(), u"13.50"_s);
    pay.tenderedBox()->setText(u"0"_s);
    // A tender below the due shows 0.00 change rather than a negative amount.
    EXPECT_EQ(pay.changeBox()->text(), u"0.00"_s);
    pay.tenderedBox()->setText(u"abc"_s);
    // Text that is not a number cannot be confirmed.
    EXPECT_FALSE(pay.confirm());
}

TEST_P(SaleWindowTest, EachFunctionKeyReachesItsOneOwnerAndTheDialogsOpenOnWhatTheClerkTypes)
{
    // Every three-way question is answered Cancel, so Esc below keeps the editor open.
    context.askYesNoCancel = [this](const QString& question, QWidget*) {
        questions << question;
        return cl::FormContext::Reply::Cancel;
    };
    cl::Tfrm_saleedit editor(context);
    editor.openNewOfType(cl::kGoodsSale);
    editor.clerkBox()->setCurrentText(u"管理员"_s);
    // The window must be shown and active before key clicks reach it and focus can be checked.
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    QStringList opened;
    // Records each dialog's title and the object name of its focused control, then closes it as
    // rejected so nothing is added.
    onModal = [&opened](QDialog& window) {
        window.show(); // where the focus starts is decided when the dialog is shown
        opened << window.windowTitle() + u' ' +
                      (window.focusWidget() ? window.focusWidget()->objectName() : QString());
        window.hide();
        return int(QDialog::Rejected);
    };
    // F3 from the lines, Enter on the batch it finds: the quantity dialog (sale price read-only).
    editor.linesView()->setFocus();
    QTest::keyClick(editor.linesView(), Qt::Key_F3);
    // F3 moves the focus from the lines to the picker's search box.
    EXPECT_EQ(QApplication::focusWidget(), editor.picker()->searchBox());
    editor.picker()->searchBox()->setText(u"机油"_s); // typed as one text: QTest types ASCII only
    QTest::keyClick(editor.picker()->searchBox(), Qt::Key_Return);
    EXPECT_EQ(opened, QStringList{u"编辑框 edt_number"_s});

    // With the quantity now answered as 2, the same Return adds a line.
    answerDialogs(u"2"_s);
    QTest::keyClick(editor.picker()->searchBox(), Qt::Key_Return);
    ASSERT_EQ(editor.linesModel()->rowCount(), 1);
    // Back on the new line once the editor is active again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.focusWidget() == editor.linesView(); }, 1000));
    // Re-activating the editor mimics the return from the modal dialog, after which the focus must
    // still be on the lines.
    editor.activateWindow(); // as when the modal dialog closes
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    EXPECT_EQ(QApplication::focusWidget(), editor.linesView());
    // F5 puts the focus on the paid amount.
    QTest::keyClick(editor.linesView(), Qt::Key_F5);
    EXPECT_EQ(QApplication::focusWidget(), editor.payment()->paidBox());
    // Letters never reach a money field.
    editor.payment()->paidBox()->clear();
    QTest::keyClicks(editor.payment()->paidBox(), u"7x"_s);
    EXPECT_EQ(editor.payment()->paidBox()->text(), u"7"_s);
    // Leaving it with an incomplete number says why.
    editor.payment()->paidBox()->setText(u"-"_s);
    QTest::keyClick(editor.payment()->paidBox(), Qt::Key_Tab);
    // The message comes only after the focus has left the box, so the test waits for it.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !messages.isEmpty(); }, 1000));
    EXPECT_EQ(messages, QStringList{u"“-”不是完整的数字!"_s});
    messages.clear();
    // 16 is the due, 2 × 8.
    editor.payment()->paidBox()->setText(u"16"_s);

    // F4: the payment window, on 收款; closing it settles nothing.
    opened.clear();
    onModal = [&opened](QDialog& window) {
        window.show();
        opened << window.windowTitle() + u' ' +
                      (window.focusWidget() ? window.focusWidget()->objectName() : QString());
        window.hide();
        return int(QDialog::Rejected);
    };
    // F4 opens the payment window with the focus on the tender box.
    QTest::keyClick(editor.linesView(), Qt::Key_F4);
    EXPECT_EQ(opened, QStringList{u"收款窗口 edt_gathering"_s});
    // Esc asks about the changes; 取消 keeps the editor open.
    QTest::keyClick(editor.linesView(), Qt::Key_Escape);
    EXPECT_EQ(questions.last(), u"单据已修改，是否保存？"_s);
    EXPECT_TRUE(editor.isVisible());
    // F2: the temporary save, which closes the editor.
    QTest::keyClick(editor.linesView(), Qt::Key_F2);
    EXPECT_FALSE(editor.isVisible());
    // The draft keeps the paid 16 with an empty verify mark.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM saleprimary WHERE verify = '' AND fact = 16"_s), 1);
    // F3 is already bound on this editor, so a second binding throws.
    EXPECT_THROW(cl::bindWindowKey(&editor, Qt::Key_F3, [] {}), std::logic_error);
}

// Each TEST_P above runs once for every backend this macro instantiates.
CL_INSTANTIATE_FOR_BACKENDS(SaleWindowTest);

} // namespace
