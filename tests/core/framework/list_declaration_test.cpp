/*
 * Tests the list window framework through one sample subclass, CashPaidList, whose declaration
 * fixes the cash journal's view, filters, formats, buttons, report and voiding target. The fixture
 * replaces the form context's modal runner, print preview and template designer with recorders, so
 * opened editors and printed or designed data can be inspected. It also seeds CashWater rows with
 * addRow. Each test builds the list and drives it by clicks or calls. It then reads the grid
 * through shownIds, the table through flagOf or journal counts, and the recorded messages,
 * questions and notices.
 */
#include "main/core/framework/grid/list_footer.h"
#include "main/core/framework/grid/list_grid.h"
#include "main/core/framework/grid/paged_list_model.h"
#include "main/core/framework/grid/ruled_table_view.h"
#include "main/core/framework/list_window.h"
#include "main/core/printing/report_data.h"
#include "main/core/schema/reference_data.h"
#include "main/core/services/current_operator.h"
#include "main/core/services/failure_text.h"
#include "main/core/services/record_voiding.h"
#include "main/program/standard_form_context.h"
#include "tests/core/framework/form_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/menu_press.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Both the voiding service and the list's Change button show this refusal to an operator without
// the edit right.
const QString kNoEditRight = u"对不起,您没权限编辑!请与系统管理员联系!"_s;

// An editor that only records how the list opened it.
class NoteEditor : public cl::EditWindow {
public:
    using EditWindow::EditWindow;

protected:
    // The tests' modal runner accepts this window without showing it, so rows "saved" while it is
    // open come from duringEditor instead.
    bool save() override { return false; }
};

// The sample list window: the cash journal paid in cash, this month, with the standard flows.
class CashPaidList : public cl::ListWindow {
public:
    using ListWindow::ListWindow;
    // Holds one entry per createEditor call, in call order; the editor test reads entry 1 as the
    // button's Change and entry 2 as the double-click View.
    QList<std::pair<cl::EditWindow::Mode, QString>> editorsOpened; // mode and the record's 备注

protected:
    // Each call adds one rule that the tests check from outside: 操作员 hidden, 金额 summed with three
    // decimals, 日期 without its time, search starting on 备注, only 结算方式 = 现金, a range from the
    // month's start to today, the voided toggle, no print button, a view button, double click
    // opening View, the report template and the record to void.
    cl::ListDeclaration declaration() const override
    {
        return cl::ListDeclaration{}
            .view(u"CashWater_st"_s)
            .idColumn(u"CashWaterid"_s)
            .hide({u"操作员"_s})
            .sumUnder({u"金额"_s})
            .decimals(u"金额"_s, 3)
            .showAs(u"日期"_s, cl::CellKind::Date)
            .searchFirst(u"备注"_s)
            .where(u"结算方式"_s, u"现金"_s)
            .dateRange(u"日期"_s, cl::DateRangeStart::MonthStart)
            .voidedRowsToggle()
            .notice(u"Report:changebalance"_s)
            .announces(u"Report:changebalance"_s)
            .without({cl::ListButton::Print})
            .withViewButton()
            .onDoubleClick(cl::RowActivation::View)
            .report(u"cashwater.frf"_s)
            .voids({u"CashWater"_s, u"CashWaterid"_s, u"金额流水"_s, {}});
    }
    // Records the mode and the selected record's 备注, then hands the list a fresh editor on the
    // same context.
    std::unique_ptr<cl::EditWindow> createEditor(cl::EditWindow::Mode mode,
                                                 const cl::ListRow& record) override
    {
        editorsOpened.append({mode, record.text(u"备注"_s)});
        return std::make_unique<NoteEditor>(context());
    }
    // Keeps the base variables, among them companyname, which the print test reads, and adds
    // period.
    QHash<QString, QString> printVariables() const override
    {
        QHash<QString, QString> variables = ListWindow::printVariables();
        variables.insert(u"period"_s, u"本月"_s);
        return variables;
    }
    // A non-empty text refuses the void and is shown before any question. Rows of type 6 (开户),
    // such as K, get it.
    QString voidRefusal(const cl::ListRow& record) const override
    {
        return record.text(u"流水类型"_s) == u"开户"_s ? u"开户流水不能删除"_s : QString();
    }
};

class ListDeclarationTest : public cl::test::FormWindowTest {
protected:
    void SetUp() override
    {
        FormWindowTest::SetUp();
        if (IsSkipped()) return;
        context.opening = {u"p_base_edit"_s, u"金额流水"_s, 0};
        // Replaces the fixture's rejecting runner. Each editor's mode is recorded, duringEditor
        // stands in for what the editor would save, and Accepted lets the list read again.
        context.runModal = [this](QDialog& window) {
            modes << static_cast<cl::EditWindow&>(window).mode();
            if (duringEditor) duringEditor();
            return int(QDialog::Accepted);
        };
        // Print previews and template designs are captured with their file and data instead of
        // opening.
        context.printPreview = [this](const QString& file, const cl::ReportData& data, QWidget*) {
            printed.append({file, data});
        };
        context.designTemplate = [this](const QString& file, const cl::ReportData& data, QWidget*) {
            designed.append({file, data});
        };
    }
    // Type 5 is "其它", type 6 "开户"; way 0 is "现金", way 1 "银行卡".
    void addRow(const QString& id, const QDate& day, int way, const QString& remark, int type = 5,
                const QString& voided = {})
    {
        // Cash is always 1, which the 1.000 checks rely on, and the fixed 10:00 time lets the date
        // test see it dropped. An empty defeasance is a live row and √ a voided one, as flagOf
        // shows after a delete.
        db().execute(
            u"INSERT INTO CashWater (CashWaterid, Cash, WaterType, SettlementWay, WaterDate, remark, "
            u"defeasance) VALUES (?, 1, ?, ?, ?, ?, ?)"_s,
            {id, type, way, day.toString(u"yyyy-MM-dd 10:00:00"_s), remark, voided});
    }
    // Returns the ids in the grid's current row order, read from the model.
    QStringList shownIds(CashPaidList& list)
    {
        QStringList ids;
        for (int r = 0; r < list.grid()->model()->rowCount(); ++r)
            ids << list.grid()->model()->row(r).text(u"CashWaterid"_s);
        return ids;
    }
    void selectRow(CashPaidList& list, int row) { list.grid()->selectRow(row); }
    // Reads defeasance straight from the table: it is empty while the row is live and √ once it is
    // voided.
    QString flagOf(const QString& id)
    {
        return db().scalar(u"SELECT defeasance FROM CashWater WHERE CashWaterid = ?"_s, {id}).toString();
    }

    QList<cl::EditWindow::Mode> modes;
    std::function<void()> duringEditor;
    QList<std::pair<QString, cl::ReportData>> printed;
    QList<std::pair<QString, cl::ReportData>> designed;
    const QDate today = QDate::currentDate();
    // This is the day before this month's first day, so it always falls before the MonthStart
    // range.
    const QDate lastMonth = QDate(today.year(), today.month(), 1).addDays(-1);
};

TEST_P(ListDeclarationTest, DeclarationShapesTheStatementTheGridAndThePanel)
{
    addRow(u"A"_s, today, 0, u"cash today"_s);
    addRow(u"B"_s, today, 1, u"card today"_s);
    addRow(u"C"_s, lastMonth, 0, u"cash last month"_s);
    addRow(u"D"_s, today, 0, u"voided today"_s, 5, u"√"_s);
    CashPaidList list(context);
    list.openList();
    // B fails the fixed 现金 condition, C falls outside the month-start range and D is filtered out
    // as voided.
    EXPECT_EQ(shownIds(list), QStringList{u"A"_s}); // cash only, this month, live only
    cl::PagedListModel* model = list.grid()->model();
    EXPECT_TRUE(list.grid()->view()->isColumnHidden(model->columnIndex(u"操作员"_s)));
    EXPECT_FALSE(list.grid()->view()->isColumnHidden(model->columnIndex(u"备注"_s)));
    EXPECT_EQ(list.findChild<QComboBox*>(u"cbb_search"_s)->currentText(), u"备注"_s);
    // Declared formats: three decimals in the cells and the footer, the date without its time.
    EXPECT_EQ(model->index(0, model->columnIndex(u"金额"_s)).data().toString(), u"1.000"_s);
    // The totals are asked for before the footer is read.
    list.grid()->ensureTotals();
    EXPECT_EQ(list.grid()->footer()->textOf(model->columnIndex(u"金额"_s)), u"1.000"_s);
    EXPECT_EQ(model->index(0, model->columnIndex(u"日期"_s)).data().toString(),
              today.toString(u"yyyy-MM-dd"_s));
    EXPECT_TRUE(list.findChild<QToolButton*>(u"btn_print"_s)->isHidden());
    EXPECT_FALSE(list.button(cl::ListButton::View)->isHidden());
    EXPECT_FALSE(list.button(cl::ListButton::Add)->isHidden());
    auto* from = list.findChild<QDateEdit*>(u"fromDate"_s);
    ASSERT_NE(from, nullptr);
    EXPECT_EQ(from->date(), QDate(today.year(), today.month(), 1));
    EXPECT_EQ(list.findChild<QDateEdit*>(u"toDate"_s)->date(), today);

    // "显示作废单" shows the voided row too, grey and struck out; live rows keep the grid's look.
    list.findChild<QCheckBox*>(u"voidedShown"_s)->setChecked(true);
    // Checking the toggle reads the list again at once, and voided D is listed before A.
    ASSERT_EQ(shownIds(list), (QStringList{u"D"_s, u"A"_s}));
    EXPECT_TRUE(model->data(model->index(0, 1), Qt::FontRole).value<QFont>().strikeOut());
    EXPECT_EQ(model->data(model->index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
    EXPECT_FALSE(model->data(model->index(1, 1), Qt::FontRole).isValid());

    // A wider range reaches last month; the fixed condition and the search still hold.
    from->setDate(lastMonth.addDays(-3));
    // Upper case still finds the two lowercase "cash" remarks, so the search on 备注 ignores case. B
    // stays out through the fixed condition.
    list.findChild<QLineEdit*>(u"edt_zhi"_s)->setText(u"CASH"_s);
    list.search();
    EXPECT_EQ(shownIds(list), (QStringList{u"C"_s, u"A"_s}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    // Expects no control that accessibility_check reports as unnamed.
    const QStringList unnamed = cl::test::unnamedControls(list);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u", "_s).toStdString();
}

TEST_P(ListDeclarationTest, DeleteAsksVoidsThroughTheServiceAnnouncesAndReadsAgain)
{
    addRow(u"A"_s, today, 0, u"first"_s);
    addRow(u"B"_s, today, 0, u"second"_s);
    addRow(u"K"_s, today, 0, u"opening"_s, 6);
    CashPaidList list(context);
    list.openList();
    ASSERT_EQ(shownIds(list), (QStringList{u"K"_s, u"B"_s, u"A"_s}));

    // Row 0 is K, which voidRefusal refuses before any question.
    selectRow(list, 0); // an opening row the list refuses to void, before any question
    QTest::mouseClick(list.button(cl::ListButton::Delete), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{u"开户流水不能删除"_s});
    EXPECT_TRUE(questions.isEmpty());

    messages.clear();
    selectRow(list, 1);
    // Answering no leaves B's flag empty.
    answer = false;
    QTest::mouseClick(list.button(cl::ListButton::Delete), Qt::LeftButton);
    EXPECT_EQ(questions, QStringList{u"确认要删除本条记录吗？"_s});
    EXPECT_EQ(flagOf(u"B"_s), QString());

    answer = true;
    QTest::mouseClick(list.button(cl::ListButton::Delete), Qt::LeftButton);
    EXPECT_EQ(flagOf(u"B"_s), u"√"_s);
    EXPECT_EQ(shownIds(list), (QStringList{u"K"_s, u"A"_s}));
    // The committed void tells the notice declared by announces, exactly once.
    EXPECT_EQ(notices, QStringList{u"Report:changebalance"_s});
    // The void also writes one journal row, with module 金额流水, result 删除, and 删除 followed by the id
    // as its description.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM journal WHERE modul = ? AND result = ? AND describes = ?"_s,
                          {u"金额流水"_s, u"删除"_s, u"删除B"_s})
                  .toInt(),
              1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_P(ListDeclarationTest, VoidingServiceRefusesAnOperatorWithoutTheRight)
{
    addRow(u"A"_s, today, 0, u"first"_s);
    cl::CurrentOperator::set({u"NOBODY"_s, u"无权限"_s});
    // Calls the service directly, without a list, under an operator who lacks the right.
    cl::RecordVoiding voiding(db(), *catalog);
    const cl::VoidTarget target{u"CashWater"_s, u"CashWaterid"_s, u"金额流水"_s, {}};
    try {
        voiding.voidRecord(u"p_base_edit"_s, target, u"A"_s);
        FAIL() << "voided without the right";
    } catch (const cl::RightRefused&) {
        // The refusal is thrown as RightRefused, and describeCurrentFailure inside the catch turns
        // it into the kNoEditRight headline.
        EXPECT_EQ(cl::describeCurrentFailure().headline, kNoEditRight);
    }
    EXPECT_EQ(flagOf(u"A"_s), QString());
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM journal"_s).toInt(), 0);

    // With the right, a failing further step takes the flag and the journal row back with it.
    logInAsAdministrator();
    cl::VoidTarget failing = target;
    // This extra step runs inside the void's unit of work, so its failing statement also takes
    // back the flag written in the same transaction.
    failing.alsoInTransaction = [](cl::UnitOfWork& work, const QVariant&) {
        work.db().execute(u"UPDATE no_such_table SET x = 1"_s);
    };
    EXPECT_THROW(voiding.voidRecord(u"p_base_edit"_s, failing, u"A"_s), cl::DbError);
    EXPECT_EQ(flagOf(u"A"_s), QString());
    // An unknown id returns false instead of throwing.
    EXPECT_FALSE(voiding.voidRecord(u"p_base_edit"_s, target, u"missing"_s));
    // Neither the failed attempt nor the unknown id left a journal row for the module.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM journal WHERE modul = ?"_s, {u"金额流水"_s}).toInt(), 0);
}

TEST_P(ListDeclarationTest, EditorsOpenInTheirModeAndTheListReadsWhatTheySaved)
{
    addRow(u"A"_s, today, 0, u"first"_s);
    CashPaidList list(context);
    list.show(); // the double click needs the laid-out grid
    // Stands in for the editor's save: the row is inserted while the Add editor is open, and the
    // list shows it once the runner accepts.
    duringEditor = [&] { addRow(u"N"_s, today, 0, u"saved by the editor"_s); };
    QTest::mouseClick(list.button(cl::ListButton::Add), Qt::LeftButton);
    EXPECT_EQ(shownIds(list), (QStringList{u"N"_s, u"A"_s}));

    duringEditor = {};
    selectRow(list, 1);
    QTest::mouseClick(list.button(cl::ListButton::Change), Qt::LeftButton);
    cl::RuledTableView* view = list.grid()->view();
    const QPoint firstRow = view->visualRect(list.grid()->model()->index(0, 1)).center();
    // The click lands on the centre of row 0, which is N after the Add.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, firstRow); // a double click starts with a press
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, firstRow);
    using Mode = cl::EditWindow::Mode;
    // The modes are Add from its button, Change from its button and View from the double click, as
    // onDoubleClick declares.
    EXPECT_EQ(modes, (QList<Mode>{Mode::Add, Mode::Change, Mode::View}));
    EXPECT_EQ(list.editorsOpened.value(1).second, u"first"_s);
    EXPECT_EQ(list.editorsOpened.value(2).second, u"saved by the editor"_s);

    // 查看 needs no edit right; 修改 does.
    cl::CurrentOperator::set({u"NOBODY"_s, u"无权限"_s});
    // View still opens for an operator without rights. Change is refused with kNoEditRight and
    // opens nothing, so only one mode is added.
    QTest::mouseClick(list.button(cl::ListButton::View), Qt::LeftButton);
    QTest::mouseClick(list.button(cl::ListButton::Change), Qt::LeftButton);
    EXPECT_EQ(modes.size(), 4);
    EXPECT_EQ(messages, QStringList{kNoEditRight});
}

TEST_P(ListDeclarationTest, PrintHandsTheListsRowsAsShownToTheDeclaredTemplate)
{
    CashPaidList list(context);
    list.openList();
    auto* print = list.findChild<QAction*>(u"print_report"_s);
    ASSERT_TRUE(print->isEnabled());
    // chooseMenuEntry presses the action as a menu would, and with no rows nothing reaches the
    // preview.
    cl::test::chooseMenuEntry(print);
    EXPECT_TRUE(printed.isEmpty()); // an empty list prints nothing

    addRow(u"A"_s, today, 0, u"first"_s);
    addRow(u"B"_s, today, 0, u"second"_s);
    list.refresh();
    // With rows to print, an operator without the print right gets the refusal and no preview.
    cl::CurrentOperator::set({u"NOBODY"_s, u"无权限"_s});
    cl::test::chooseMenuEntry(print);
    EXPECT_EQ(messages, QStringList{u"对不起,您没权限打印报表!请与系统管理员联系!"_s});
    EXPECT_TRUE(printed.isEmpty());

    logInAsAdministrator();
    db().execute(u"UPDATE defaultvalue SET s_companyname = ? WHERE defaultvalueid = 1"_s, {u"澄岚汽修"_s});
    print->trigger(); // a press (by a screen reader too) returns before the preview opens
    EXPECT_TRUE(printed.isEmpty());
    // Letting queued events run opens the preview, whose captured data is checked below.
    QCoreApplication::processEvents();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].first, u"cashwater.frf"_s);
    const cl::ReportData& data = printed[0].second;
    EXPECT_EQ(data.variables().value(u"companyname"_s), u"澄岚汽修"_s); // the shop's name as set
    EXPECT_EQ(data.variables().value(u"period"_s), u"本月"_s);
    ASSERT_TRUE(data.rowSet(1).has_value());
    const cl::ReportRowSet& rows = *data.rowSet(1);
    EXPECT_FALSE(rows.columns.contains(u"操作员"_s)); // hidden in the grid, left out of the print
    ASSERT_EQ(rows.rows.size(), 2);
    // Columns are looked up by caption, so their order in the print does not matter here.
    const int remark = int(rows.columns.indexOf(u"备注"_s));
    const int amount = int(rows.columns.indexOf(u"金额"_s));
    // Rows follow the grid's order, so B comes first.
    EXPECT_EQ(rows.rows[0].value(remark), u"second"_s);
    EXPECT_EQ(rows.rows[0].value(amount), u"1.000"_s); // as the grid shows it

    // The designer needs no right and previews the same rows.
    cl::CurrentOperator::set({u"NOBODY"_s, u"无权限"_s});
    auto* design = list.findChild<QAction*>(u"design_style"_s);
    ASSERT_TRUE(design->isEnabled());
    cl::test::chooseMenuEntry(design);
    ASSERT_EQ(designed.size(), 1);
    EXPECT_EQ(designed[0].first, u"cashwater.frf"_s);
    // The designer gets the same rows as the preview, even though the operator has no right.
    EXPECT_EQ(designed[0].second.rowSet(1)->rows, rows.rows);
}

// Runs each test once per database backend.
CL_INSTANTIATE_FOR_BACKENDS(ListDeclarationTest);

} // namespace
