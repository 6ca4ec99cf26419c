/*
 * Drives the account-book list, its editor and the cash-journal window as a user would, on every
 * database backend. The fixture replaces the modal run of dialogs with a hook: when a window opens
 * an editor, the current duringEditor callback fills in and saves the form in place of a user. The
 * tests then read the grids' models, the footers and the CashWater rows. The messages and
 * questions the windows showed are checked against the lists the fixture collects.
 */
#include "common/program_clock.h"
#include "main/core/cash/tfrm_accountbookedit.h"
#include "main/core/cash/tfrm_accountbookview.h"
#include "main/core/cash/tfrm_cashwater.h"
#include "main/core/framework/grid/list_footer.h"
#include "main/core/framework/grid/list_grid.h"
#include "main/core/framework/grid/paged_list_model.h"
#include "tests/core/cash/cash_fixture.h"
#include "tests/support/accessibility_check.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using cl::Tfrm_AccountBookEdit;

class CashWindowTest : public cl::test::CashTest {
protected:
    void SetUp() override
    {
        CashTest::SetUp();
        // When the base setup skipped the test, no window context is prepared.
        if (IsSkipped()) return;
        // Every window opened in these tests gets this opening, and the book's title 日常账本 comes
        // from it. The journal test clears it again before opening its own window.
        context.opening = {u"p_AccountBook_edit"_s, u"日常账本"_s, 0};
        // No event loop runs. The callback works on the editor, and the dialog's result at that
        // moment is returned, so clicking save inside the callback is what makes the caller treat
        // the dialog as accepted. Any other dialog, or an empty callback, returns its result
        // untouched.
        context.runModal = [this](QDialog& window) {
            auto* editor = dynamic_cast<Tfrm_AccountBookEdit*>(&window);
            if (editor && duringEditor) duringEditor(*editor);
            return window.result();
        };
    }
    // Looks a control up by object name. A missing control is recorded as a failure that names it.
    template <typename Box> static Box* field(const QWidget& window, const QString& name)
    {
        auto* box = window.findChild<Box*>(name);
        EXPECT_TRUE(box) << name.toStdString();
        return box;
    }

    // Each step sets this before it clicks the button that opens the editor. That same callback
    // then answers every editor opened until it is replaced.
    std::function<void(Tfrm_AccountBookEdit&)> duringEditor;
};

TEST_P(CashWindowTest, AnExpenseEnteredInTheBookIsListedNegativeAndDeletingItReversesTheJournal)
{
    cl::Tfrm_AccountBookView book(context);
    book.show();
    EXPECT_EQ(book.windowTitle(), u"日常账本"_s);
    duringEditor = [this](Tfrm_AccountBookEdit& editor) {
        editor.show();
        // Every control of the editor must carry a name, as the accessibility check requires. The
        // names found without one are printed in the failure message.
        EXPECT_TRUE(cl::test::unnamedControls(editor).isEmpty())
            << cl::test::unnamedControls(editor).join(u", "_s).toStdString();
        EXPECT_EQ(editor.windowTitle(), u"日常账目记录"_s);
        // A new entry shows placeholder text in the order field, because the number is only
        // assigned on save.
        EXPECT_EQ(field<QLineEdit>(editor, u"edt_order"_s)->text(), u"单号自动生成"_s);
        field<QComboBox>(editor, u"cbb_type"_s)->setCurrentText(u"支出"_s);
        field<QLineEdit>(editor, u"edt_money"_s)->setText(u"50"_s);
        field<QLineEdit>(editor, u"edt_remark"_s)->setText(u"买茶叶"_s);
        QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
    };
    // Add opens the editor, and the callback above saves it. A single "保存成功！" message shows that
    // exactly one save happened.
    QTest::mouseClick(book.button(cl::ListButton::Add), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{u"保存成功！"_s});
    ASSERT_EQ(book.grid()->model()->rowCount(), 1);
    const QString order = book.grid()->model()->row(0).text(u"单号"_s);
    // The 金额 column holds the signed stored amount. The expense typed as 50 is listed as -50.00.
    EXPECT_EQ(cl::Money::fromSqlValue(book.grid()->model()->row(0).value(u"金额"_s)).toString(2),
              u"-50.00"_s);
    EXPECT_EQ(book.grid()->model()->row(0).text(u"事由"_s), u"买茶叶"_s);

    // Opening it again shows the figure as typed, the type giving the sign.
    duringEditor = [](Tfrm_AccountBookEdit& editor) {
        EXPECT_EQ(field<QLineEdit>(editor, u"edt_money"_s)->text(), u"50.00"_s);
        EXPECT_EQ(field<QComboBox>(editor, u"cbb_type"_s)->currentText(), u"支出"_s);
        EXPECT_EQ(field<QLineEdit>(editor, u"edt_order"_s)->text(), editor.entry().order);
    };
    book.grid()->selectRow(0);
    QTest::mouseClick(book.button(cl::ListButton::View), Qt::LeftButton);

    // Deleting asks a single confirmation. The grid then empties, and the journal shows the
    // original row and its reversal.
    QTest::mouseClick(book.button(cl::ListButton::Delete), Qt::LeftButton);
    EXPECT_EQ(questions, QStringList{u"确认要删除本条记录吗？"_s});
    EXPECT_EQ(book.grid()->model()->rowCount(), 0);
    EXPECT_EQ(journalRows(order), (QStringList{u"-50.00|0|日常账目"_s, u"50.00|0|删除日常账本"_s}));

    // The cash journal lists both rows, with their sum, and offers no editing.
    context.opening = {};
    cl::Tfrm_CashWater journal(context);
    journal.show();
    EXPECT_EQ(journal.windowTitle(), u"金额流水表"_s);
    EXPECT_TRUE(cl::test::unnamedControls(journal).isEmpty());
    EXPECT_EQ(journal.grid()->model()->rowCount(), 2);
    // The journal is read-only: its Add, Change and Delete buttons are hidden, while Excel export
    // stays visible.
    for (const cl::ListButton hidden : {cl::ListButton::Add, cl::ListButton::Change, cl::ListButton::Delete})
        EXPECT_FALSE(journal.button(hidden)->isVisible());
    EXPECT_TRUE(journal.button(cl::ListButton::Excel)->isVisible());
}

TEST_P(CashWindowTest, TheJournalShowsLiveRowsOfTheLastTenDays)
{
    // Today is taken from the program clock, not the system date, so the ten-day window matches
    // what the window itself computes.
    const QDate today = QDate::fromString(cl::ProgramClock::todayText(), u"yyyy-MM-dd"_s);
    const struct {
        const char* id;
        QDate date;
        const char* voided;
    } rows[] = {
        {"CW1", today, ""},
        {"CW2", today.addDays(-10), ""},
        {"CW3", today.addDays(-11), ""},
        {"CW4", today, "√"},
    };
    for (const auto& r : rows)
        db().execute(u"INSERT INTO CashWater (CashWaterid, WaterType, Cash, WaterDate, defeasance) "
                     u"VALUES (?, 0, 10, ?, ?)"_s,
                     {QString::fromLatin1(r.id), r.date.toString(u"yyyy-MM-dd 00:00:00"_s),
                      QString::fromUtf8(r.voided)});
    cl::Tfrm_CashWater journal(context);
    journal.show();
    // Of the four rows, only two are listed. CW3 falls one day outside the ten-day window, and CW4
    // is voided even though it is dated today.
    ASSERT_EQ(journal.grid()->model()->rowCount(), 2);
    // Newest id first.
    EXPECT_EQ(journal.grid()->model()->row(0).text(u"CashWaterid"_s), u"CW2"_s);
    EXPECT_EQ(journal.grid()->model()->row(1).text(u"CashWaterid"_s), u"CW1"_s);
    // The raw WaterType 0 is shown as the text 充值 in the 流水类型 column.
    EXPECT_EQ(journal.grid()->model()->row(0).text(u"流水类型"_s), u"充值"_s);
}

TEST_P(CashWindowTest, TheJournalFooterTellsMoneyInMoneyOutAndTheBalanceOfTheRowsShown)
{
    const QString today = cl::ProgramClock::todayText() + u" 00:00:00"_s;
    const struct {
        const char* id;
        int type;
        const char* cash;
        const char* voided;
    } rows[] = {
        {"CW1", 3, "90", ""},    // a sale paid: in
        {"CW2", 2, "100", ""},   // a purchase paid, stored as paid: out
        {"CW3", 2, "-20", ""},   // a purchase return refunded by the supplier: in
        {"CW4", 7, "-15.5", ""}, // an expense of the account book: out
        {"CW5", 3, "-12", ""},   // a sale return paid back: out
        {"CW6", 3, "1000", "√"}, // voided: not shown, not counted
    };
    // The sign's meaning depends on the kind. In: CW1 (90) and CW3 (20) give 110.00. Out: CW2
    // (100), CW4 (15.5) and CW5 (12) give 127.50. The balance is 110.00 - 127.50 = -17.50. The
    // voided CW6 counts in none of these.
    for (const auto& r : rows)
        db().execute(u"INSERT INTO CashWater (CashWaterid, WaterType, Cash, WaterDate, defeasance) "
                     u"VALUES (?, ?, ?, ?, ?)"_s,
                     {QString::fromLatin1(r.id), r.type, QString::fromLatin1(r.cash), today,
                      QString::fromUtf8(r.voided)});
    cl::Tfrm_CashWater journal(context);
    journal.show();
    cl::ListGrid* grid = journal.grid();
    // The totals are computed on demand, so they must be asked for before the footer is read. They
    // are asked for again after each search.
    grid->ensureTotals();
    const int amount = grid->model()->columnIndex(u"金额"_s);
    EXPECT_EQ(grid->footer()->textOf(amount), u"收入：110.00　支出：127.50　结余：-17.50"_s);
    // Screen readers read the footer as text, the count first.
    EXPECT_EQ(grid->footer()->accessibleName(), u"记录数：5　收入：110.00　支出：127.50　结余：-17.50"_s);

    // The figures follow the rows shown: a search for the purchases alone.
    field<QComboBox>(journal, u"cbb_search"_s)->setCurrentText(u"流水类型"_s);
    field<QLineEdit>(journal, u"edt_zhi"_s)->setText(u"采购"_s);
    // The search filters on the column chosen in cbb_search, using the text in edt_zhi. Here that
    // keeps only CW2 and CW3, so in is 20.00, out is 100.00 and the balance is -80.00.
    journal.search();
    grid->ensureTotals();
    EXPECT_EQ(grid->footer()->textOf(amount), u"收入：20.00　支出：100.00　结余：-80.00"_s);
}

CL_INSTANTIATE_FOR_BACKENDS(CashWindowTest);

} // namespace
