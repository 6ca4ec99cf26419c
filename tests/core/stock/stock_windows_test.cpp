/*
 * Drives the stock windows and dialogs through their widgets against a seeded database, covering
 * batch listing, price changes, transfers, quantity and cost counts, and opening-stock entry and
 * sheet import. The fixture gives one goods item HP1 with a lower limit of 3, two locations and
 * three batches: KC1 holds 10 in 一号库, KC2 holds 0 and KC3 holds 2 in 二号库. Modal dialogs are
 * answered through onModal, while the messages and notices lists record what the code told the
 * user and what it reported. Each scenario reads stock back through batch, count or scalar queries
 * to show what was and was not written.
 */
#include "main/core/framework/grid/list_grid.h"
#include "main/core/framework/grid/paged_list_model.h"
#include "main/core/framework/grid/ruled_table_view.h"
#include "main/core/framework/picker/lookup_combo_box.h"
#include "main/core/goods/goods_type_box.h"
#include "main/core/goods/import/sheet_reading.h"
#include "main/core/stock/opening_sheet_model.h"
#include "main/core/stock/stock_document_editor.h"
#include "main/core/stock/stock_document_list.h"
#include "main/core/stock/stock_line_dialogs.h"
#include "main/core/stock/tfrm_initalinventoryedit.h"
#include "main/core/stock/tfrm_initalinventoryview.h"
#include "main/core/stock/tfrm_stockprice.h"
#include "main/core/stock/tfrm_stockview.h"
#include "tests/core/stock/stock_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/workbook_writer.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThreadPool>

using namespace Qt::StringLiterals;

namespace {

using cl::Money;

// Parameterized fixture on top of StockTest that adds the goods, locations and batches every
// scenario starts from, plus helpers that read grid columns and batch rows.
class StockWindowTest : public cl::test::StockTest {
protected:
    // Confirmation prompts are answered yes, so any path that asks before acting goes on; rows are
    // inserted only when the base fixture has not skipped the test.
    void SetUp() override
    {
        StockTest::SetUp();
        if (IsSkipped()) return;
        context.ask = [](const QString&, QWidget*) { return true; };
        addGoods(u"HP1"_s, u"机油"_s);
        // Each location gets a base row with id "B" plus its name; these names are what the
        // location combo boxes are searched for below.
        for (const QString& storage : {u"一号库"_s, u"二号库"_s})
            db().execute(u"INSERT INTO base (id, storage) VALUES (?, ?)"_s, {u"B"_s + storage, storage});
        db().execute(u"UPDATE goods SET stocklower = 3 WHERE goodsid = 'HP1'"_s);
        // The two trailing values show up later as a cost of 4 and a sale price of 9 on every
        // batch, which the amount 8.00 and the count of prices equal to 9 rely on.
        addBatch(u"KC1"_s, u"HP1"_s, u"一号库"_s, u"10"_s, u"4"_s, u"9"_s);
        addBatch(u"KC2"_s, u"HP1"_s, u"二号库"_s, u"0"_s, u"4"_s, u"9"_s);
        addBatch(u"KC3"_s, u"HP1"_s, u"二号库"_s, u"2"_s, u"4"_s, u"9"_s);
    }
    // Looks the column up by its title and reads every row as text; sorting makes comparisons
    // independent of the grid's row order. An unknown title gives index -1, so every value reads
    // as an empty string.
    static QStringList column(const cl::ListWindow& list, const QString& title)
    {
        QStringList values;
        const auto* model = list.grid()->model();
        const int c = list.grid()->columns().indexOf(title);
        for (int row = 0; row < model->rowCount(); ++row)
            values << model->index(row, c).data().toString();
        values.sort();
        return values;
    }
    // Copies one stock_st row into a field-name map, the form the line dialogs take as the batch
    // they work on; a missing id gives an empty map.
    QVariantMap batchRow(const QString& stockId)
    {
        QSqlQuery q = db().exec(u"SELECT * FROM stock_st WHERE stockid = ?"_s, {stockId});
        QVariantMap row;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                row.insert(q.record().fieldName(i), q.value(i));
        return row;
    }
    // ASSERT_TRUE inside a void helper only returns from the helper, so the calling test goes on
    // after a missing box is reported.
    static void type(const QWidget& window, const QString& name, const QString& text)
    {
        auto* box = window.findChild<QLineEdit*>(name);
        ASSERT_TRUE(box) << name.toStdString();
        box->setText(text);
    }
};

// With the shop setting on, the empty KC2 is hidden until the checkbox shows it, and unticking
// hides it again.
TEST_P(StockWindowTest, StockViewHidesEmptyBatchesWhenTheShopSaysSoAndListsLowStock)
{
    db().execute(u"UPDATE defaultvalue SET ZeroStockHidden = 1"_s);
    cl::Tfrm_stockview view(context);
    view.openList();
    EXPECT_EQ(column(view, u"stockid"_s), (QStringList{u"KC1"_s, u"KC3"_s}));
    view.zeroStockShown()->setChecked(true);
    EXPECT_EQ(column(view, u"stockid"_s), (QStringList{u"KC1"_s, u"KC2"_s, u"KC3"_s}));
    view.zeroStockShown()->setChecked(false);
    EXPECT_EQ(column(view, u"stockid"_s), (QStringList{u"KC1"_s, u"KC3"_s}));
    // At or under the goods' lower limit of 3, the empty batch included.
    view.showLowStock();
    // KC2 at 0 and KC3 at 2 are at or under the limit of 3; KC1 at 10 is left out.
    EXPECT_EQ(column(view, u"stockid"_s), (QStringList{u"KC2"_s, u"KC3"_s}));
    // An empty list means every control in the window carries an object name.
    EXPECT_EQ(cl::test::unnamedControls(view), QStringList());
}

// Without the cost-viewing right the three cost columns are hidden while the sale price stays; the
// editing right lets the price dialog open on the selected batch.
TEST_P(StockWindowTest, StockViewHidesCostsWithoutTheRightAndChangesOneBatchPrice)
{
    db().execute(u"UPDATE operatemanage SET p_costlook_view = 0"_s);
    context.opening = {u"p_stock_edit"_s, {}, 0};
    cl::Tfrm_stockview view(context);
    view.openList();
    const QStringList shown = view.grid()->visibleColumns();
    EXPECT_FALSE(shown.contains(u"成本"_s));
    EXPECT_FALSE(shown.contains(u"总成本"_s));
    EXPECT_FALSE(shown.contains(u"上次进价"_s));
    EXPECT_TRUE(shown.contains(u"售价"_s));
    view.grid()->view()->setCurrentIndex(view.grid()->model()->index(0, 0));
    const QString chosen = view.currentRow().text(u"stockid"_s);
    // The first confirm runs with the price box still empty and must be refused; only after 12.5
    // is typed does the dialog accept.
    onModal = [&](QDialog& window) {
        auto& dialog = dynamic_cast<cl::Tfrm_stockprice&>(window);
        EXPECT_FALSE(dialog.confirm());
        dialog.newPriceBox()->setText(u"12.5"_s);
        return dialog.confirm() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    view.changeSalePrice();
    EXPECT_EQ(messages, QStringList{u"新售价不能为空!"_s});
    // Only the selected batch changes: the other two keep the price 9, and a single change report
    // is issued.
    EXPECT_EQ(batch(chosen, u"saleprice"_s), u"12.50"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM stock WHERE saleprice = 9"_s), 2);
    EXPECT_EQ(notices, QStringList{u"Report:changestock"_s});
}

// Each case opens a fresh dialog with cleared messages, so exactly one refusal is seen per case
// and the checks are proven to run in this order: empty batch, excess quantity, missing target,
// same location.
TEST_P(StockWindowTest, TransferDialogRefusesInOrder)
{
    struct Case {
        const char* name;
        QString stockId, quantity, target, refusal;
    };
    const QList<Case> cases{
        {"an empty batch", u"KC2"_s, u"1"_s, u"一号库"_s, u"对不起,库存数小于等于零,不能进行库存调拨!"_s},
        {"more than the batch holds", u"KC3"_s, u"3"_s, u"一号库"_s,
         u"对不起,调出数量大于库存数量,不能进行库存调拨!"_s},
        {"no target", u"KC3"_s, u"2"_s, {}, u"调入货位不能为空!"_s},
        {"the same location", u"KC3"_s, u"2"_s, u"二号库"_s, u"调入货位和调出货位相同,不能编辑!"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        cl::Tfrm_flittingadd dialog(context, batchRow(c.stockId));
        dialog.quantityBox()->setText(c.quantity);
        dialog.targetBox()->setCurrentIndex(dialog.targetBox()->findText(c.target));
        EXPECT_FALSE(dialog.confirm());
        EXPECT_EQ(messages, QStringList{c.refusal});
    }
    // A valid transfer of 2 from KC3 at cost 4 shows an amount of 2 × 4 = 8.00 and yields a line
    // naming both locations and the unit cost.
    cl::Tfrm_flittingadd dialog(context, batchRow(u"KC3"_s));
    dialog.quantityBox()->setText(u"2"_s);
    EXPECT_EQ(dialog.amountBox()->text(), u"8.00"_s);
    dialog.targetBox()->setCurrentIndex(dialog.targetBox()->findText(u"一号库"_s));
    ASSERT_TRUE(dialog.confirm());
    const cl::DocumentLine& line = *dialog.line();
    EXPECT_EQ(line.text(u"outstockid"_s), u"KC3"_s);
    EXPECT_EQ(line.text(u"flittingoutstorage"_s), u"二号库"_s);
    EXPECT_EQ(line.text(u"flittinginstorage"_s), u"一号库"_s);
    EXPECT_EQ(line.number(u"flittingcost"_s), *Money::parse(u"4"));
    EXPECT_EQ(cl::test::unnamedControls(dialog), QStringList());
}

// Adding a line only records it; stock moves on posting, and a posted transfer refuses reposting,
// editing and deletion.
TEST_P(StockWindowTest, TransferSavedAndPostedFromTheEditorMovesStockOnceAndLocksTheDocument)
{
    context.opening = {u"p_flitting_edit"_s, {}, 0};
    cl::StockDocumentEditor editor(context, cl::StockDocumentKind::Transfer);
    editor.openNew();
    onModal = [](QDialog& window) {
        auto& dialog = dynamic_cast<cl::Tfrm_flittingadd&>(window);
        dialog.quantityBox()->setText(u"4"_s);
        dialog.targetBox()->setCurrentIndex(dialog.targetBox()->findText(u"二号库"_s));
        return dialog.confirm() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    // onModal fills the transfer dialog with 4 units to 二号库, so adding KC1 goes through that
    // dialog.
    ASSERT_TRUE(editor.addBatch(batchRow(u"KC1"_s)));
    EXPECT_EQ(batch(u"KC1"_s, u"stocknumber"_s, 3), u"10.000"_s); // a line moves nothing yet
    ASSERT_TRUE(editor.post());
    EXPECT_EQ(messages, QStringList{u"调拨成功！"_s});
    // Posting takes 4 from KC1 (10 to 6) and adds them to KC2 rather than KC3, which lies in the
    // same location.
    EXPECT_EQ(batch(u"KC1"_s, u"stocknumber"_s, 3), u"6.000"_s);
    // Into the first batch of the goods there (KC2), at the average cost.
    EXPECT_EQ(batch(u"KC2"_s, u"stocknumber"_s, 3), u"4.000"_s);
    EXPECT_EQ(notices, (QStringList{u"Report:changestock"_s, u"Report:changeflitting"_s}));
    const QString id = db().scalar(u"SELECT flittingprimaryid FROM flittingprimary"_s).toString();
    EXPECT_TRUE(id.startsWith(u"CKDB"_s));
    // The document id and order number are generated with the prefixes CKDB and TBD.
    EXPECT_TRUE(db().scalar(u"SELECT flittingorder FROM flittingprimary"_s).toString().startsWith(u"TBD"_s));

    // A second workstation still showing the document unposted cannot post it again.
    cl::StockDocumentEditor stale(context, cl::StockDocumentKind::Transfer);
    ASSERT_TRUE(stale.openDocument(id));
    messages.clear();
    cl::StockDocumentService service(db(), *catalog, cl::StockDocumentKind::Transfer);
    // Clearing the lock on a reopened copy mimics an editor that still holds the document
    // unposted; the service must refuse it by its stored state, and KC1 stays at 6.
    cl::Document document = stale.currentDocument();
    document.locked = false;
    EXPECT_THROW(service.save(document, cl::SaveKind::Post), cl::Refusal);
    EXPECT_EQ(batch(u"KC1"_s, u"stocknumber"_s, 3), u"6.000"_s);

    // The list refuses both changing and deleting the posted document, and its defeasance field
    // stays empty, so the document was not voided.
    cl::StockDocumentList list(context, cl::StockDocumentKind::Transfer);
    list.openList();
    list.grid()->view()->setCurrentIndex(list.grid()->model()->index(0, 0));
    list.button(cl::ListButton::Change)->click();
    list.button(cl::ListButton::Delete)->click();
    EXPECT_EQ(messages, (QStringList{u"此单已调拨，不能再修改"_s, u"对不起!此单已审核,不能删除"_s}));
    EXPECT_EQ(db().scalar(u"SELECT defeasance FROM flittingprimary"_s).toString(), QString());
}

// Each kind builds its own editor through a factory; the transfer hint names settlement as the
// step that moves stock, while both count kinds name saving the loss or gain.
TEST_P(StockWindowTest, EditorsTellUnderTheirLinesWhichCommandMovesTheStock)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<cl::StockDocumentEditor>()> open;
        QString hint;
    };
    const QList<Case> cases{
        {"transfer",
         [this] {
             return std::make_unique<cl::StockDocumentEditor>(context, cl::StockDocumentKind::Transfer);
         },
         u"提示:1、临时保存只是对操作的数据进行存盘，涉及的货品数量在库存中并不变动。"
         u"只有结算后库存中的货品数量才相应变动。"_s},
        {"quantity count",
         [this] {
             return std::make_unique<cl::StockDocumentEditor>(context, cl::StockDocumentKind::QuantityCount);
         },
         u"提示:1、临时保存只是对操作的数据进行存盘，涉及的货品数量在库存中并不变动。"
         u"只有保存损溢后库存中的货品数量才相应变动。"_s},
        {"cost count",
         [this] {
             return std::make_unique<cl::StockDocumentEditor>(context, cl::StockDocumentKind::CostCount);
         },
         u"提示:1、临时保存只是对操作的数据进行存盘，涉及的货品数量在库存中并不变动。"
         u"只有保存损溢后库存中的货品数量才相应变动。"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto editor = c.open();
        editor->openNew();
        // The editor has to be shown for isVisible to report the label as visible.
        editor->show();
        const auto* hint = editor->findChild<QLabel*>(u"lbl_hint"_s);
        ASSERT_TRUE(hint);
        EXPECT_EQ(hint->text(), c.hint);
        EXPECT_TRUE(hint->isVisible());
    }
}

// A posting that fails partway must leave nothing behind, and a failed draft save must keep the
// editor's lines.
TEST_P(StockWindowTest, CountEditorShowsAFailedPostingAndAFailedTemporarySave)
{
    context.opening = {u"p_numberlossover_edit"_s, {}, 0};
    cl::StockDocumentEditor editor(context, cl::StockDocumentKind::QuantityCount);
    editor.openNew();
    // Every added batch is entered as a gain of 2, so KC1's line shows 10 + 2 = 12 as the count
    // after.
    onModal = [](QDialog& window) {
        auto& dialog = dynamic_cast<cl::Tfrm_numberlossoveradd&>(window);
        dialog.gainButton()->setChecked(true);
        dialog.amountBox()->setText(u"2"_s);
        return dialog.confirm() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    ASSERT_TRUE(editor.addBatch(batchRow(u"KC1"_s)));
    ASSERT_TRUE(editor.addBatch(batchRow(u"KC3"_s)));
    EXPECT_EQ(editor.currentDocument().lines.first().number(u"afternumber"_s), *Money::parse(u"12"));

    // One batch is gone by the time the document is posted: refused with the reason, nothing kept.
    db().execute(u"DELETE FROM stock WHERE stockid = 'KC3'"_s);
    EXPECT_FALSE(editor.post());
    EXPECT_EQ(messages, QStringList{u"库存处理失败！"_s});
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM numberlossoverprimary"_s), 0);
    EXPECT_EQ(batch(u"KC1"_s, u"stocknumber"_s, 3), u"10.000"_s);

    // A temporary save the database refuses is shown, and the editor keeps its lines.
    messages.clear();
    // Inserts into the line table now fail, so the draft fails after its header; no header
    // remains, and the message text comes from the failure rather than a fixed string.
    cl::test::refuseWrites(db(), u"numberlossoversecondary"_s, u"INSERT"_s);
    EXPECT_FALSE(editor.saveAs(cl::SaveKind::Draft));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_FALSE(messages.first().isEmpty());
    EXPECT_EQ(editor.currentDocument().lines.size(), 2);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM numberlossoverprimary"_s), 0);
    EXPECT_TRUE(notices.isEmpty());
}

// KC1 holds 10 at cost 4, so the loss or gain amount is the cost difference times 10.
TEST_P(StockWindowTest, CostLineShowsTheLossOrGainAndPostingSetsTheCost)
{
    context.opening = {u"p_moneylossover_edit"_s, {}, 0};
    cl::Tfrm_moneylossoveradd dialog(context, batchRow(u"KC1"_s));
    dialog.afterBox()->setText(u"3.5"_s);
    EXPECT_EQ(dialog.valueLabel()->text(), u"损金额:"_s);
    // A new cost of 3.5 is a loss of (4 − 3.5) × 10 = 5.00; an unchanged cost of 4 shows the
    // neutral label.
    EXPECT_EQ(dialog.valueBox()->text(), u"5.00"_s);
    dialog.afterBox()->setText(u"4"_s);
    EXPECT_EQ(dialog.valueLabel()->text(), u"损溢金额:"_s);
    dialog.afterBox()->setText(u""_s);
    EXPECT_FALSE(dialog.confirm());
    EXPECT_EQ(messages, QStringList{u"对不起,损溢金额不能为空!"_s});
    dialog.afterBox()->setText(u"4.5"_s);
    EXPECT_EQ(dialog.valueLabel()->text(), u"溢金额:"_s);
    ASSERT_TRUE(dialog.confirm());
    // A new cost of 4.5 is a gain of 0.5 × 10 = 5, recorded as overmoney with a zero lossmoney.
    EXPECT_EQ(dialog.line()->number(u"overmoney"_s), *Money::parse(u"5"));
    EXPECT_EQ(dialog.line()->number(u"lossmoney"_s), Money());

    cl::StockDocumentEditor editor(context, cl::StockDocumentKind::CostCount);
    editor.openNew();
    editor.addLine(*dialog.line());
    messages.clear();
    // Posting the cost count sets KC1's cost to 4.50 and numbers the document with the prefix JSD.
    ASSERT_TRUE(editor.post());
    EXPECT_EQ(messages, QStringList{u"审核成功！"_s});
    EXPECT_EQ(batch(u"KC1"_s, u"cost"_s), u"4.50"_s);
    EXPECT_TRUE(db().scalar(u"SELECT moneylossoverorder FROM moneylossoverprimary"_s)
                    .toString()
                    .startsWith(u"JSD"_s));
}

// Opening stock can be entered only while no sale exists; once one does, adding and removing are
// both disabled.
TEST_P(StockWindowTest, OpeningStockWindowAddsEntriesAndLocksOnceTradingHasBegun)
{
    addGoods(u"HP2"_s, u"滤芯"_s);
    cl::Tfrm_InitalInventoryview window(context);
    EXPECT_TRUE(window.addButton()->isEnabled());
    cl::Tfrm_InitalInventoryedit dialog(context, {{u"goodsid"_s, u"HP2"_s}, {u"货品名称"_s, u"滤芯"_s}});
    dialog.costBox()->setText(u"100"_s);
    dialog.quantityBox()->setText(u"2"_s);
    // The amount follows cost times quantity, 100 × 2 = 200.00, and confirming without a location
    // is refused.
    EXPECT_EQ(dialog.amountBox()->text(), u"200.00"_s);
    EXPECT_FALSE(dialog.confirm());
    EXPECT_EQ(messages, QStringList{u"请选择货位!"_s});
    dialog.storageBox()->setCurrentIndex(dialog.storageBox()->findText(u"一号库"_s));
    ASSERT_TRUE(dialog.confirm());
    cl::OpeningStockService(db(), *catalog).add(dialog.entry());
    window.reload();
    ASSERT_EQ(window.entries()->rowCount(), 1);
    EXPECT_EQ(window.entries()->item(0, 0)->text(), u"滤芯"_s);
    // The window shows the sale price as entered (0.00), while the stock row gets a price worked
    // out when the entry is added.
    EXPECT_EQ(window.entries()->item(0, 10)->text(), u"0.00"_s); // as entered: derived for the batch
    EXPECT_EQ(
        Money::fromSqlValue(db().scalar(u"SELECT saleprice FROM stock WHERE goodsid = 'HP2'"_s)).toString(2),
        u"142.86"_s);
    EXPECT_EQ(window.footer()->text(), u"记录条数：1    数量：2.00    金额：200.00"_s);

    db().execute(u"INSERT INTO saleprimary (saleprimaryid, saleorder) VALUES ('S1', 'XSD1')"_s);
    window.reload();
    EXPECT_FALSE(window.addButton()->isEnabled());
    EXPECT_FALSE(window.removeButton()->isEnabled());
    EXPECT_EQ(cl::test::unnamedControls(window), QStringList());
}

// Both reading and importing run on a worker thread; the window's state is checked while each is
// running and again after it ends.
TEST_P(StockWindowTest, OpeningStockSheetIsReadOnAWorkerAndImportedByTheAddButton)
{
    db().execute(
        u"INSERT INTO goodstype (no_id, no_parent, typecode, typename) VALUES (1, 0, 'T1', '油品')"_s);
    QStringList details;
    // Headline and detail are kept apart so the import's summary and its explanation can be
    // checked on their own.
    context.tell = [this, &details](const QString& headline, const QString& detail, QWidget*) {
        messages << headline;
        details << detail;
    };
    QTemporaryDir dir;
    const QVariantList headings{u"货品类型ID"_s, u"货品编号"_s, u"货品名称"_s, u"规格"_s,
                                u"品牌"_s,       u"单位"_s,     u"产地"_s,     u"成本"_s,
                                u"数量"_s,       u"金额"_s,     u"售价"_s,     u"货位"_s};
    const QVariantList oil{u"T1"_s, u""_s, u"机油"_s, u""_s, u""_s, u""_s,
                           u""_s,   5.0,   2.0,       10.0,  0.0,   u"三号库"_s};
    const QVariantList pads{u"T1"_s, u"B-7"_s, u"刹车片"_s, u"前轮"_s, u"博世"_s, u"套"_s,
                            u""_s,   80.0,     4.0,         320.0,     120.0,     u"二号库"_s};
    const QString sheet = dir.filePath(u"opening.xlsx"_s);
    // The sheet holds the pads row twice, which the read collapses to one, and an oil row whose
    // location is not among the fixture's.
    cl::test::writeXlsx(sheet, {headings, oil, pads, pads});
    const QString other = dir.filePath(u"other.xls"_s);
    cl::test::writeXls(other, {headings, pads});

    cl::Tfrm_InitalInventoryview window(context);
    // The file prompt is replaced so loading opens the written sheet without a dialog.
    window.askFileName = [&sheet](QWidget*) { return sheet; };
    window.show();
    window.tabs()->setCurrentWidget(window.sheetTab());
    window.loadButton()->click();
    // The rows come once the worker has read them; meanwhile the window shows the read going on.
    EXPECT_TRUE(window.sheetReading()->isReading());
    ASSERT_TRUE(window.sheetReading()->progress());
    EXPECT_EQ(window.sheetReading()->progress()->labelText(), u"正在读取…"_s);
    EXPECT_EQ(window.sheet().rowCount(), 0);
    // Until the worker ends, the sheet stays empty and a progress window is shown; afterwards the
    // duplicate row is gone and the progress window is removed.
    window.sheetReading()->waitForEnd();
    ASSERT_EQ(window.sheet().rowCount(), 2); // the repeated row once
    EXPECT_EQ(window.sheetGrid()->model()->index(1, 3).data().toString(), u"刹车片"_s);
    EXPECT_FALSE(window.sheetReading()->progress());

    // A read cancelled half-way leaves the sheet that was there, even when the worker ends later.
    window.startReading(other);
    auto* cancel = window.sheetReading()->progress()->findChild<QPushButton*>();
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->text(), u"取消"_s);
    cancel->click();
    // Waiting for the pool lets the cancelled worker finish, and processing events delivers
    // anything it queued; the earlier two rows must still stand.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.sheetReading()->isReading());
    EXPECT_EQ(window.sheet().rowCount(), 2);

    // The import runs on a worker behind its progress window; success comes after the commit.
    QSignalSpy imported(&window, &cl::Tfrm_InitalInventoryview::importFinished);
    window.addButton()->click();
    EXPECT_TRUE(window.isImporting());
    ASSERT_TRUE(window.importProgress());
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_TRUE(imported.wait(20000));
    EXPECT_FALSE(window.importProgress() && window.importProgress()->isVisible());
    EXPECT_EQ(messages, QStringList{u"成功录入2条期初库存"_s});
    // One goods item from the sheet was missing from the catalog and was created, which brings a
    // goods change report after the stock one.
    EXPECT_EQ(details, QStringList{u"其中1种货品在货品资料中没有,程序已自动添加,请稍后完善资料!"_s});
    EXPECT_EQ(notices, (QStringList{u"Report:changestock"_s, u"Report:changegoods"_s}));
    EXPECT_EQ(window.entries()->rowCount(), 2);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM stock"_s), 5); // the fixture's three and the sheet's two
    // The imported rows are added to the three fixture batches and the sheet is emptied.
    EXPECT_EQ(window.sheet().rowCount(), 0);

    messages.clear();
    details.clear();
    // Importing again with an empty sheet is refused, and opening a missing file fails with a
    // detail that starts with the open error.
    window.addButton()->click();
    ASSERT_FALSE(window.openSheet(dir.filePath(u"missing.xlsx"_s)));
    EXPECT_EQ(messages, (QStringList{u"没有记录,不能录入!"_s, u"当前表格断裂处错误，"_s}));
    ASSERT_EQ(details.size(), 2);
    EXPECT_TRUE(details[1].startsWith(u"无法打开文件"_s)) << details[1].toStdString();

    messages.clear();
    // Copying with no type chosen is refused; once T1 is set, its code goes to the clipboard.
    window.copyTypeButton()->click();
    window.typeBox()->setCode(u"T1"_s);
    window.copyTypeButton()->click();
    EXPECT_EQ(messages, (QStringList{u"请选择货品类型"_s, u"复制成功!"_s}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"T1"_s);
    EXPECT_EQ(cl::test::unnamedControls(window), QStringList());
}

// Each TEST_P above runs only through this instantiation, which supplies the fixture's parameter
// values.
CL_INSTANTIATE_FOR_BACKENDS(StockWindowTest);

} // namespace
