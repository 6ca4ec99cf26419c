/*
 * Tests list and report windows on each database backend, driving them through their widgets,
 * buttons, keys and notices as a user would. CashList declares a list over the cash view, and its
 * counters show whether edit handlers ran. CashReport builds its statement and footer layout from
 * a ListQuery over the same view. The fixture sets the opening entry and an Excel file-name
 * callback that counts how often a file was asked for, while message boxes and notices are
 * collected through the shared fixture state. Each test seeds its rows before building a window,
 * because the window reads its list when it opens or is shown.
 */
#include "main/core/framework/grid/list_footer.h"
#include "main/core/framework/grid/list_grid.h"
#include "main/core/framework/grid/paged_list_model.h"
#include "main/core/framework/grid/ruled_table_view.h"
#include "main/core/framework/list_window.h"
#include "main/core/framework/report_window.h"
#include "main/core/printing/report_data.h"
#include "main/core/schema/reference_data.h"
#include "main/core/services/current_operator.h"
#include "main/program/standard_form_context.h"
#include "tests/core/framework/form_fixture.h"
#include "tests/core/framework/zip_member.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/menu_press.h"

#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Exact wording shown when the operator lacks the edit right; tests compare the collected messages
// against it, so a change to the window's text must be mirrored here.
const QString kNoEditRight = u"对不起,您没权限编辑!请与系统管理员联系!"_s;
const QString kNoExcelRight = u"对不起,您没权限导出Excel!请与系统管理员联系!"_s;

// Minimal list window whose counters record how often each edit handler ran, so a test can prove a
// missing right stops a command before it reaches the override.
class CashList : public cl::ListWindow {
public:
    using ListWindow::ListWindow;
    int adds = 0, changes = 0, deletes = 0;

protected:
    // The footer under 流水单号 shows the record count and the one under 金额 the sum; 备注 gets a fixed
    // width of 240; the notice name is the one that makes an open list read itself again.
    cl::ListDeclaration declaration() const override
    {
        return cl::ListDeclaration{}
            .view(u"CashWater_st"_s)
            .idColumn(u"CashWaterid"_s)
            .countUnder(u"流水单号"_s)
            .sumUnder({u"金额"_s})
            .width(u"备注"_s, 240)
            .notice(u"Report:changebalance"_s);
    }
    void onAdd() override { ++adds; }
    void onChange() override { ++changes; }
    void onDelete() override { ++deletes; }
};

// A report over the cash journal; its statement comes from the list query as a service would give it.
class CashReport : public cl::ReportWindow {
public:
    // The context's db and catalog are dereferenced, so both must be set; ListQuery throws
    // std::invalid_argument for a view or id column the catalog does not know.
    CashReport(cl::FormContext context)
        : ReportWindow(context)
        , query_(*context.db, *context.catalog, u"CashWater_st"_s, u"CashWaterid"_s)
    {}
    using ReportWindow::setPrintedForm;

protected:
    // The date range is ignored, so the report always holds every live row whatever dates are
    // chosen.
    cl::ListStatement reportStatement(const QDate&, const QDate&) const override { return query_.all(); }
    // Columns are resolved through the same query as the statement, so the count and sum footers
    // land on columns the report grid actually has.
    cl::GridLayout reportGridLayout() const override
    {
        cl::GridLayout layout;
        layout.idColumn = query_.idColumn();
        layout.countColumn = query_.gridColumn(u"流水单号"_s);
        layout.sumColumns = {query_.gridColumn(u"金额"_s)};
        return layout;
    }

private:
    cl::ListQuery query_;
};

class ListWindowTest : public cl::test::FormWindowTest {
protected:
    void SetUp() override
    {
        FormWindowTest::SetUp();
        // When the base setup skipped the test, stop here so no context is prepared for a test
        // that will not run.
        if (IsSkipped()) return;
        // Supplies the title the window shows, checked as 金额流水 in the first test.
        context.opening = {u"p_base_edit"_s, u"金额流水"_s, 0};
        // Counts each time the window asks for a file, so tests can prove an export stopped before
        // asking.
        context.askExcelFileName = [this](QWidget*) {
            ++fileQuestions;
            return dir.filePath(u"cash"_s); // the window adds ".xlsx"
        };
    }
    // Three live rows summing 12.35 + 0.10 + 0.20 = 12.65, plus a voided 100.00 that neither list
    // nor footer may show. Two remarks contain o'brien in different case, so a search for it sums
    // 12.35 + 0.20 = 12.55.
    void addSample()
    {
        addCash(u"C1"_s, u"12.35"_s, u"O'Brien's car"_s);
        addCash(u"C2"_s, u"0.10"_s, u"tyres"_s);
        addCash(u"C3"_s, u"0.20"_s, u"o'brien again"_s);
        addCash(u"C4"_s, u"100.00"_s, u"voided"_s, true);
    }
    // Looks the column up by its grid name, so the footer cell follows the column wherever the
    // model places it.
    QString footerUnder(CashList& list, const QString& column)
    {
        list.grid()->ensureTotals(); // the window computes it once the event loop runs
        return list.grid()->footer()->textOf(list.grid()->model()->columnIndex(column));
    }
    // Returns null when no button has that object name; the panel test checks each name against
    // null.
    QPushButton* button(QWidget& window, const QString& name) { return window.findChild<QPushButton*>(name); }

    int fileQuestions = 0;
    // Holds the exported workbook; it and its files are removed when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_P(ListWindowTest, ShowsLiveRowsWithFooterAndSearchPanel)
{
    addSample();
    CashList list(context);
    list.openList();
    EXPECT_EQ(list.windowTitle(), u"金额流水"_s);
    EXPECT_EQ(list.grid()->model()->rowCount(), 3);
    EXPECT_EQ(footerUnder(list, u"流水单号"_s), u"记录数：3"_s);
    EXPECT_EQ(footerUnder(list, u"金额"_s), u"12.65"_s);
    // The id column stays in the model for locating rows but is hidden from the user.
    EXPECT_TRUE(list.grid()->view()->isColumnHidden(list.grid()->model()->columnIndex(u"CashWaterid"_s)));
    EXPECT_EQ(list.grid()->view()->columnWidth(list.grid()->model()->columnIndex(u"备注"_s)), 240);
    // An undeclared column takes at least the default width, and what its values need: a date
    // and time of PostgreSQL's timestamp is not cut.
    const int date = list.grid()->model()->columnIndex(u"日期"_s);
    const int dateWidth = list.grid()->view()->columnWidth(date);
    EXPECT_GE(dateWidth, 100);
    EXPECT_GT(dateWidth, list.grid()->view()->fontMetrics().horizontalAdvance(
                             list.grid()->model()->index(0, date).data().toString()));

    // The search field list offers the view's shown columns in order, without the hidden id.
    auto* fields = list.findChild<QComboBox*>(u"cbb_search"_s);
    QStringList offered;
    for (int i = 0; i < fields->count(); ++i)
        offered << fields->itemText(i).toLower();
    EXPECT_EQ(offered, (QStringList{u"流水类型"_s, u"金额"_s, u"流水单号"_s, u"结算方式"_s, u"日期"_s,
                                    u"操作员"_s, u"备注"_s}));
    for (const QString& name :
         {u"btn_add"_s, u"btn_change"_s, u"btn_delete"_s, u"btn_close"_s, u"btn_search"_s, u"btn_excel"_s})
        EXPECT_NE(button(list, name), nullptr) << name.toStdString();
    // Two printing entries, disabled on a plain list; each carries a tooltip.
    const QList<QAction*> printing = list.findChild<QToolButton*>(u"btn_print"_s)->menu()->actions();
    ASSERT_EQ(printing.size(), 2);
    for (QAction* action : printing) {
        EXPECT_FALSE(action->isEnabled());
        EXPECT_FALSE(action->toolTip().isEmpty());
    }
    // Opening a list must not raise any message box.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_P(ListWindowTest, EnterInTheValueBoxSearchesWithTheValueBound)
{
    addSample();
    CashList list(context);
    list.show();
    list.activateWindow();
    // Key events only reach the value box once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    list.findChild<QComboBox*>(u"cbb_search"_s)->setCurrentText(u"备注"_s);
    auto* value = list.findChild<QLineEdit*>(u"edt_zhi"_s);
    value->setFocus();
    // Leading and trailing spaces and upper case still find both o'brien rows.
    QTest::keyClicks(value, u" O'BRIEN "_s);
    QTest::keyClick(value, Qt::Key_Return);
    EXPECT_EQ(list.grid()->model()->rowCount(), 2);
    EXPECT_EQ(footerUnder(list, u"流水单号"_s), u"记录数：2"_s);
    EXPECT_EQ(footerUnder(list, u"金额"_s), u"12.55"_s);
    // The typed value reaches the database as a bound parameter, never as text in the SQL.
    EXPECT_TRUE(list.grid()->statement().sql.contains(u"LIKE ?"_s, Qt::CaseInsensitive));
    EXPECT_FALSE(list.grid()->statement().sql.contains(u"BRIEN"_s, Qt::CaseInsensitive));
    EXPECT_TRUE(value->hasFocus()); // Enter searched instead of moving on
}

TEST_P(ListWindowTest, TabLeavesTheGridWhereArrowsMoveThroughItsRows)
{
    addSample();
    CashList list(context);
    list.show();
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    QTableView* view = list.grid()->view();
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 1));
    // Down moves the current row from 0 to 1; Tab must then leave the grid without moving it.
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(view->currentIndex().row(), 1);
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_FALSE(view->hasFocus());
    EXPECT_EQ(view->currentIndex().row(), 1);
}

TEST_P(ListWindowTest, EditCommandsRunOnlyWithTheEditRight)
{
    addSample();
    CashList list(context);
    list.openList();
    // An operator without rights: each of the three buttons shows the message once and no handler
    // runs.
    cl::CurrentOperator::set({u"NOBODY"_s, u"无权限"_s});
    for (const QString& name : {u"btn_add"_s, u"btn_change"_s, u"btn_delete"_s})
        QTest::mouseClick(button(list, name), Qt::LeftButton);
    EXPECT_EQ(messages, (QStringList{kNoEditRight, kNoEditRight, kNoEditRight}));
    EXPECT_FALSE(list.allowed());
    EXPECT_EQ(list.adds + list.changes + list.deletes, 0);

    messages.clear();
    // With the administrator's rights the change handler runs exactly once and no message appears.
    logInAsAdministrator();
    QTest::mouseClick(button(list, u"btn_change"_s), Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(list.allowed());
    EXPECT_EQ(list.changes, 1);
    EXPECT_EQ(list.adds + list.deletes, 0);
}

TEST_P(ListWindowTest, ExcelNeedsTheRightAndRowsAndWritesEveryRow)
{
    addSample();
    CashList list(context);
    list.openList();
    cl::CurrentOperator::set({u"NOBODY"_s, u"无权限"_s});
    // The right is checked before any file is asked for.
    QTest::mouseClick(button(list, u"btn_excel"_s), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{kNoExcelRight});
    EXPECT_EQ(fileQuestions, 0);

    messages.clear();
    logInAsAdministrator();
    list.findChild<QComboBox*>(u"cbb_search"_s)->setCurrentText(u"备注"_s);
    list.findChild<QLineEdit*>(u"edt_zhi"_s)->setText(u"no such remark"_s);
    // A search that matches nothing leaves an empty list, which exports silently without asking
    // for a file.
    list.search();
    QTest::mouseClick(button(list, u"btn_excel"_s), Qt::LeftButton);
    EXPECT_EQ(fileQuestions, 0); // an empty list exports nothing
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(u"cash.xlsx"_s)));

    list.findChild<QLineEdit*>(u"edt_zhi"_s)->clear();
    list.search();
    QTest::mouseClick(button(list, u"btn_excel"_s), Qt::LeftButton);
    EXPECT_EQ(fileQuestions, 1);
    // A worker writes the file; the status bar tells once it is complete.
    auto* status = list.findChild<QStatusBar*>();
    // The export runs on a worker; wait up to 20 seconds for its status message.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !status->currentMessage().isEmpty(); }, 20000));
    EXPECT_EQ(status->currentMessage(), u"已导出 3 条记录"_s);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    const QString sheet =
        QString::fromUtf8(cl::test::readZipMember(dir.filePath(u"cash.xlsx"_s), "xl/worksheets/sheet1.xml"));
    ASSERT_FALSE(sheet.isEmpty());
    // Five rows: the header, the three live records and the footer.
    EXPECT_EQ(sheet.count(u"<row "_s), 5); // the header, three live rows and the footer
    // The apostrophe may be written escaped or plain, depending on the writer.
    EXPECT_TRUE(sheet.contains(u"O&apos;Brien&apos;s car"_s) || sheet.contains(u"O'Brien's car"_s));
    EXPECT_TRUE(sheet.contains(u"流水单号"_s));
    EXPECT_FALSE(sheet.contains(u"voided"_s));
    EXPECT_FALSE(sheet.contains(u"CashWaterid"_s, Qt::CaseInsensitive)); // the hidden id stays out
    EXPECT_TRUE(sheet.contains(u"<v>12.35</v>"_s));                      // money as a number
}

TEST_P(ListWindowTest, RefreshReturnsToTheRememberedRow)
{
    for (int i = 1; i <= 7; ++i)
        addCash(u"C%1"_s.arg(i), u"1"_s, u"r%1"_s.arg(i));
    CashList list(context);
    // A window this tall leaves blank rows below seven records, which the painting check needs.
    list.resize(900, 560);
    list.show();
    cl::RuledTableView* view = list.grid()->view();
    const QModelIndex fifth = list.grid()->model()->index(4, 1);
    // Clicking the fifth row makes row 4 the one refresh returns to.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(fifth).center());
    EXPECT_EQ(list.grid()->rememberedRow(), 4);
    // Seven rows leave ruled blank rows below, alternately coloured like the records.
    ASSERT_GT(view->blankRowsShown(), 1);
    const QImage painted = view->viewport()->grab().toImage();
    const int rowHeight = view->rowHeight(0);
    const int x = view->columnViewportPosition(1) + view->columnWidth(1) / 2;
    // Row 6 is the last record, so the first blank row begins one row height below its top and its
    // middle half a row further.
    const int firstBlankMiddle = view->rowViewportPosition(6) + rowHeight + rowHeight / 2;
    // The grab is in device pixels, so view coordinates are scaled by the ratio before reading
    // pixels.
    const qreal ratio = painted.devicePixelRatio();
    EXPECT_EQ(painted.pixelColor(int(x * ratio), int(firstBlankMiddle * ratio)),
              view->palette().color(QPalette::AlternateBase)); // row 7 is odd
    EXPECT_EQ(painted.pixelColor(int(x * ratio), int((firstBlankMiddle + rowHeight) * ratio)),
              view->palette().color(QPalette::Base));

    // Rows are newest first (C7..C1), so row 4 is C3 with remark r3; C0 lands at the bottom and
    // leaves row 4 unchanged. The footer then counts 8 records summing 7 × 1 + 2 = 9.00.
    addCash(u"C0"_s, u"2"_s, u"oldest"_s); // sorts last: the chosen row keeps its number
    list.refresh();
    EXPECT_EQ(list.grid()->currentRow(), 4);
    EXPECT_EQ(list.grid()->model()->index(4, list.grid()->model()->columnIndex(u"备注"_s)).data().toString(),
              u"r3"_s);
    EXPECT_EQ(footerUnder(list, u"流水单号"_s), u"记录数：8"_s);
    EXPECT_EQ(footerUnder(list, u"金额"_s), u"9.00"_s);
}

// Each list keeps its own position: a click in one list, or in a picker's grid inside an
// editor, does not move where another list returns to.
TEST_P(ListWindowTest, EachListReturnsToItsOwnRow)
{
    for (int i = 1; i <= 7; ++i)
        addCash(u"C%1"_s.arg(i), u"1"_s, u"r%1"_s.arg(i));
    CashList first(context);
    CashList second(context);
    first.show();
    second.show();
    // A standalone grid over the same statement, standing in for a picker inside an editor; its
    // click must not move either list's row.
    cl::ListGrid picker(db());
    picker.open(first.grid()->statement());
    picker.show();
    const auto click = [](cl::ListGrid* grid, int row) {
        cl::RuledTableView* view = grid->view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(grid->model()->index(row, 1)).center());
    };
    click(first.grid(), 4);
    click(second.grid(), 1);
    click(&picker, 2);
    first.refresh();
    second.refresh();
    picker.refresh();
    EXPECT_EQ(first.grid()->currentRow(), 4);
    EXPECT_EQ(second.grid()->currentRow(), 1);
    EXPECT_EQ(picker.currentRow(), 2);
}

// Another workstation saved: its notice makes the open list read itself again at the same row.
TEST_P(ListWindowTest, ANoticeReadsTheOpenListAgainAtItsRow)
{
    for (int i = 1; i <= 4; ++i)
        addCash(u"C%1"_s.arg(i), u"1"_s, u"r%1"_s.arg(i));
    CashList list(context);
    list.show();
    cl::RuledTableView* view = list.grid()->view();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(list.grid()->model()->index(2, 1)).center());
    EXPECT_EQ(footerUnder(list, u"流水单号"_s), u"记录数：4"_s);
    addCash(u"C0"_s, u"5"_s, u"from another workstation"_s);

    // A notice meant for other lists leaves this one unread: it still shows 4 rows.
    listeners.dispatch(u"Report:changestock"_s); // not this list's notice
    EXPECT_EQ(list.grid()->model()->rowCount(), 4);
    EXPECT_EQ(footerUnder(list, u"流水单号"_s), u"记录数：4"_s);
    // This list's own notice reads it again, showing the fifth row while keeping row 2 current.
    listeners.dispatch(u"Report:changebalance"_s);
    EXPECT_EQ(footerUnder(list, u"流水单号"_s), u"记录数：5"_s);
    EXPECT_EQ(list.grid()->currentRow(), 2);
}

// Deep in a list the grid reads the chunk at the chosen record and one above it, not every row
// before it, and the view can scroll up from there.
TEST_P(ListWindowTest, RefreshDeepInTheListReadsOnlyAroundTheRememberedRecord)
{
    generateCash(1000); // C10000001..C10001000, newest first
    CashList list(context);
    list.resize(900, 560);
    list.show();
    cl::ListGrid* grid = list.grid();
    // Newest first, C10001000 is row 0, so row 600 is C10001000 − 600 = C10000400.
    grid->selectRow(600);
    grid->rememberCurrentRow();
    const int id = grid->model()->columnIndex(u"CashWaterid"_s);
    auto currentId = [&] { return grid->view()->currentIndex().siblingAtColumn(id).data().toString(); };
    ASSERT_EQ(currentId(), u"C10000400"_s);
    // C2 sorts above every generated id, pushing the remembered record down to row 601.
    addCash(u"C2"_s, u"1"_s, u"sorts first"_s);

    const int before = grid->model()->queryCount();
    listeners.dispatch(u"Report:changebalance"_s);
    // At most three queries, rather than reading all 601 rows above the record.
    EXPECT_LE(grid->model()->queryCount() - before, 3);
    EXPECT_EQ(grid->currentRow(), 601);
    EXPECT_EQ(currentId(), u"C10000400"_s);
    EXPECT_EQ(grid->rememberedRow(), 601);
    EXPECT_EQ(grid->model()->rowsAbove() + grid->model()->rowCount(), 641); // one chunk each side

    // Scrolling to the top reads one more chunk above. With C2 at row 0, list row 521 holds
    // C10001000 − 520 = C10000480.
    grid->view()->verticalScrollBar()->setValue(grid->view()->verticalScrollBar()->minimum());
    EXPECT_EQ(grid->model()->rowsAbove(), 521);
    EXPECT_EQ(grid->model()->index(0, id).data().toString(), u"C10000480"_s);
}

TEST_P(ListWindowTest, BigListShowsItsFirstChunkAndTheTrueCount)
{
    generateCash(100000);
    CashList list(context);
    list.openList();
    // Only the first chunk is read when the list opens, while the count is still shown as a
    // placeholder.
    EXPECT_EQ(list.grid()->model()->rowCount(), cl::PagedListModel::kDefaultChunk);
    EXPECT_EQ(list.grid()->footer()->textOf(list.grid()->model()->columnIndex(u"流水单号"_s)),
              u"记录数：…"_s);
    // The footer follows the first screen, counted by a worker on a connection of its own.
    const int countColumn = list.grid()->model()->columnIndex(u"流水单号"_s);
    QElapsedTimer waited;
    waited.start();
    // Poll for up to 20 seconds while the worker counts on its own connection, letting events run
    // between checks.
    while (list.grid()->footer()->textOf(countColumn) == u"记录数：…"_s && waited.elapsed() < 20000)
        QTest::qWait(10);
    EXPECT_EQ(list.grid()->footer()->textOf(countColumn), u"记录数：100000"_s);
    EXPECT_EQ(footerUnder(list, u"流水单号"_s), u"记录数：100000"_s);
    EXPECT_EQ(footerUnder(list, u"金额"_s), u"125000.00"_s);
}

TEST_P(ListWindowTest, ReportWindowQueriesIntoItsGridAndGuardsExcel)
{
    addSample();
    CashReport report(context);
    report.show();
    EXPECT_EQ(report.fromDate()->displayFormat(), u"yyyy-MM-dd"_s);
    // A report has nothing to save, so its save button stays hidden.
    EXPECT_FALSE(report.saveButton()->isVisible());
    // Every control carries an object name for accessibility.
    const QStringList unnamed = cl::test::unnamedControls(report);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u", "_s).toStdString();
    for (QAction* action : report.findChild<QToolButton*>(u"btn_print"_s)->menu()->actions())
        EXPECT_FALSE(action->isEnabled());
    QTest::mouseClick(button(report, u"btn_search"_s), Qt::LeftButton);
    // The report queries asynchronously, so wait until it finishes before reading the grid.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !report.isQueryRunning(); }, 20000));
    EXPECT_EQ(report.grid()->model()->rowCount(), 3);
    report.grid()->ensureTotals();
    EXPECT_EQ(report.grid()->footer()->textOf(report.grid()->model()->columnIndex(u"金额"_s)), u"12.65"_s);

    cl::CurrentOperator::set({u"NOBODY"_s, u"无权限"_s});
    QTest::mouseClick(button(report, u"btn_excel"_s), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{kNoExcelRight});
    EXPECT_EQ(fileQuestions, 0);
}

TEST_P(ListWindowTest, ReportWindowPrintsItsRowsAndDatesWithTheFormItNames)
{
    addSample();
    QList<std::pair<QString, cl::ReportData>> printed, designed;
    // Capture what would be previewed or designed instead of opening a viewer.
    context.printPreview = [&](const QString& file, const cl::ReportData& data, QWidget*) {
        printed.append({file, data});
    };
    context.designTemplate = [&](const QString& file, const cl::ReportData& data, QWidget*) {
        designed.append({file, data});
    };
    CashReport report(context);
    report.setWindowTitle(u"金额流水统计"_s);
    // The printed form names the template file handed to preview and design.
    report.setPrintedForm(u"order_sale.frf"_s);
    report.fromDate()->setDate(QDate(2026, 3, 1));
    report.toDate()->setDate(QDate(2026, 3, 31));
    report.show();
    auto* print = report.findChild<QAction*>(u"print_report"_s);
    auto* design = report.findChild<QAction*>(u"design_style"_s);
    ASSERT_TRUE(print->isEnabled());
    ASSERT_TRUE(design->isEnabled());
    cl::test::chooseMenuEntry(print);
    // Before any query, choosing print hands nothing over.
    EXPECT_TRUE(printed.isEmpty()); // nothing queried yet: nothing to print

    QTest::mouseClick(button(report, u"btn_search"_s), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !report.isQueryRunning(); }, 20000));
    cl::test::chooseMenuEntry(print);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].first, u"order_sale.frf"_s);
    const cl::ReportData& data = printed[0].second;
    // The chosen dates reach the template as yyyy-MM-dd text, alongside the window title.
    EXPECT_EQ(data.variables().value(u"begindate"_s), u"2026-03-01"_s);
    EXPECT_EQ(data.variables().value(u"enddate"_s), u"2026-03-31"_s);
    EXPECT_EQ(data.variables().value(u"title"_s), u"金额流水统计"_s);
    // Row set 1 carries the grid's three rows and its column names.
    ASSERT_TRUE(data.rowSet(1).has_value());
    EXPECT_EQ(data.rowSet(1)->rows.size(), 3);
    EXPECT_TRUE(data.rowSet(1)->columns.contains(u"流水单号"_s));

    cl::test::chooseMenuEntry(design);
    ASSERT_EQ(designed.size(), 1);
    EXPECT_EQ(designed[0].first, u"order_sale.frf"_s);
    // Design receives the same rows as printing.
    EXPECT_EQ(designed[0].second.rowSet(1)->rows, data.rowSet(1)->rows);

    // Without a printed form, both print and design are disabled.
    report.setPrintedForm({}); // a layout without a printed form
    EXPECT_FALSE(print->isEnabled());
    EXPECT_FALSE(design->isEnabled());
}

// Runs every ListWindowTest once for each database backend.
CL_INSTANTIATE_FOR_BACKENDS(ListWindowTest);

} // namespace
