/*
 * Drives the sample document editor end to end on each backend: creating, saving and reopening a
 * document with its header, lines and footer totals; numbering per day; the question asked when a
 * changed document is closed; failed saves and postings that leave the editor and the database
 * untouched; the service's rights check; and posted, voided or view-only documents that refuse
 * every change. The fixture creates the sample tables, refreshes the catalog and scripts the form
 * context's questions: each is recorded in questions and answered from answers in order. F2 saves
 * a draft and F4 posts, both sent as keys, so most tests use a shown, active window.
 */
#include "common/program_clock.h"
#include "main/core/framework/editor/document_lines_model.h"
#include "main/core/framework/grid/list_footer.h"
#include "main/core/schema/reference_data.h"
#include "main/core/services/current_operator.h"
#include "main/core/services/rights_check.h"
#include "tests/core/framework/form_fixture.h"
#include "tests/core/framework/sample_document.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;
using Reply = cl::FormContext::Reply;

namespace {

using namespace cl::test; // the sample document and its columns

// The question the editor asks before closing a changed document.
const QString kChangedQuestion = u"单据已修改，是否保存？"_s;

// The number the editor is expected to give: SPD, today by the program's clock as yyyyMMdd, then
// -00 and the day's count, so count 2 ends in -002.
QString todaysNumber(int count)
{
    return u"SPD"_s + cl::ProgramClock::today().toString(u"yyyyMMdd"_s) + u"-00"_s + QString::number(count);
}

class DocumentEditorTest : public cl::test::FormWindowTest {
protected:
    void SetUp() override
    {
        FormWindowTest::SetUp();
        // Returns early when the base fixture skipped the test, since there is then no database to
        // create tables in.
        if (IsSkipped()) return;
        cl::test::createSampleTables(db());
        // Refreshed after the tables exist, so the catalog sees them.
        catalog->refresh();
        // Yes/No/Cancel questions are recorded and answered from the front of answers; with no
        // answer left the reply is Cancel, which keeps a changed window open.
        context.askYesNoCancel = [this](const QString& question, QWidget*) {
            questions << question;
            return answers.isEmpty() ? Reply::Cancel : answers.takeFirst();
        };
        // OK/Cancel confirmations answer from the same list: 是 is OK.
        context.ask = [this](const QString& question, QWidget*) {
            questions << question;
            // True only when the next answer is Yes; an empty list gives false.
            return !answers.isEmpty() && answers.takeFirst() == Reply::Yes;
        };
    }

    std::unique_ptr<cl::test::SampleEditor> editor()
    {
        return std::make_unique<cl::test::SampleEditor>(context, db(), *catalog);
    }
    // Shown and active, so that the keys reach it.
    std::unique_ptr<cl::test::SampleEditor> shownEditor()
    {
        auto window = editor();
        window->show();
        window->activateWindow();
        // A failed wait is reported, but the window is still returned.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window;
    }
    // "︾" with the line the picker hands over.
    static void pick(cl::test::SampleEditor& window, cl::DocumentLine line)
    {
        // The editor adds whatever picked holds when its add-line button is clicked.
        window.picked = std::move(line);
        QTest::mouseClick(window.addLineButton(), Qt::LeftButton);
    }
    static QString footerUnder(cl::test::SampleEditor& window, SampleColumn column)
    {
        return window.footer()->textOf(column);
    }
    static QStringList goodsShown(cl::test::SampleEditor& window)
    {
        QStringList goods;
        // Each row reads goods, quantity, price and amount as shown, joined by spaces.
        for (int row = 0; row < window.linesModel()->rowCount(); ++row)
            goods << window.linesModel()->index(row, Goods).data().toString() + u' ' +
                         window.linesModel()->index(row, Quantity).data().toString() + u' ' +
                         window.linesModel()->index(row, Price).data().toString() + u' ' +
                         window.linesModel()->index(row, Amount).data().toString();
        return goods; // in the order the lines were entered
    }
    int count(const QString& table) { return db().scalar(u"SELECT COUNT(*) FROM "_s + table).toInt(); }
    int journalRows()
    {
        // Counts only journal rows of the sample module.
        return db().scalar(u"SELECT COUNT(*) FROM journal WHERE modul = '样本单'"_s).toInt();
    }
    QString only(const QString& sql) { return db().scalar(sql).toString(); }

    // Scripted replies, taken from the front, one per question.
    QList<Reply> answers;
};

TEST_P(DocumentEditorTest, SavedDocumentReopensWithItsHeaderLinesAndTotals)
{
    auto window = shownEditor();
    QLineEdit quickSearch;
    // The same line edit serves as both arguments, so F3 should land focus on it.
    window->setPicker(&quickSearch, &quickSearch);
    window->openNew();
    EXPECT_EQ(window->number->text(), u"单号自动生成"_s);
    // F3 in a header field moves focus to the picker.
    QTest::keyClick(window->remark, Qt::Key_F3);
    EXPECT_TRUE(quickSearch.hasFocus());
    // An apostrophe checks that the remark is stored and read back intact.
    window->remark->setText(u"O'Brien 的车"_s);
    pick(*window, sampleLine(u"机油"_s, u"2"_s, u"35.5"_s));
    pick(*window, sampleLine(u"滤芯"_s, u"1.5"_s, u"12.35"_s)); // 18.525 -> 18.52
    EXPECT_EQ(footerUnder(*window, Goods), u"记录条数：2"_s);
    EXPECT_EQ(footerUnder(*window, Quantity), u"3.500"_s);
    // 71.00 + 18.52 = 89.52; the quantity footer uses three decimals.
    EXPECT_EQ(footerUnder(*window, Amount), u"89.52"_s);

    // F2 saves as a draft: only now is the number given, a notice shown and the document counted
    // as unchanged.
    QTest::keyClick(window->remark, Qt::Key_F2);
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(window->number->text(), todaysNumber(1));
    EXPECT_EQ(notices, QStringList{cl::test::kSampleNotice});
    EXPECT_FALSE(window->isModified());
    EXPECT_FALSE(window->isReadOnly()); // a temporary save can be changed again
    const QString id = window->currentDocument().id;
    // The stored id differs from the shown number.
    EXPECT_TRUE(id.startsWith(u"SPZ"_s));
    EXPECT_EQ(cl::Money::fromSqlValue(db().scalar(u"SELECT total FROM sample_primary"_s)),
              *cl::Money::parse(u"89.52"));
    EXPECT_EQ(only(u"SELECT describes FROM journal WHERE modul = '样本单'"_s),
              u"增加单号"_s + todaysNumber(1));

    // A second, fresh editor reads the document back from the database.
    auto reopened = editor();
    ASSERT_TRUE(reopened->openDocument(id));
    EXPECT_EQ(reopened->number->text(), todaysNumber(1));
    EXPECT_EQ(reopened->remark->text(), u"O'Brien 的车"_s);
    EXPECT_EQ(goodsShown(*reopened), (QStringList{u"机油 2.000 35.50 71.00"_s, u"滤芯 1.500 12.35 18.52"_s}));
    EXPECT_EQ(footerUnder(*reopened, Goods), u"记录条数：2"_s);
    EXPECT_EQ(footerUnder(*reopened, Quantity), u"3.500"_s);
    EXPECT_EQ(footerUnder(*reopened, Amount), u"89.52"_s);
    EXPECT_FALSE(reopened->isModified());

    // Changing it keeps the number and replaces the old lines.
    const int oil = reopened->linesModel()->index(0, Goods).data().toString() == u"机油"_s ? 0 : 1;
    reopened->linesView()->selectRow(1 - oil);
    // Answers the delete confirmation.
    answers << Reply::Yes;
    QTest::mouseClick(reopened->removeLineButton(), Qt::LeftButton);
    EXPECT_EQ(questions, QStringList{u"确认要删除本条记录吗？"_s});
    // The remaining line becomes 3 × 35.50 = 106.50, the new total checked below.
    ASSERT_TRUE(reopened->linesModel()->setData(reopened->linesModel()->index(0, Quantity), u"3"_s));
    ASSERT_TRUE(reopened->saveAs(cl::SaveKind::Draft));
    EXPECT_EQ(count(u"sample_primary"_s), 1);
    EXPECT_EQ(count(u"sample_secondary"_s), 1);
    EXPECT_EQ(only(u"SELECT number FROM sample_primary"_s), todaysNumber(1));
    EXPECT_EQ(cl::Money::fromSqlValue(db().scalar(u"SELECT total FROM sample_primary"_s)),
              *cl::Money::parse(u"106.5"));
    // The second save is journalled as a change, not as a new addition.
    EXPECT_EQ(only(u"SELECT result FROM journal WHERE modul = '样本单' AND result <> '增加'"_s), u"修改"_s);

    // The next new document of the day takes the next number.
    window->openNew();
    pick(*window, sampleLine(u"轮胎"_s, u"4"_s, u"400"_s));
    ASSERT_TRUE(window->saveAs(cl::SaveKind::Draft));
    // Number 1 is already taken today, so this document gets 2.
    EXPECT_EQ(window->number->text(), todaysNumber(2));
}

TEST_P(DocumentEditorTest, ClosingAsksOnlyWhenSomethingChanged)
{
    // Each case applies a change to a new document and says whether closing should ask.
    const struct {
        const char* change;
        std::function<void(cl::test::SampleEditor&)> apply;
        bool asked;
    } cases[] = {
        {"nothing", [](cl::test::SampleEditor&) {}, false},
        {"remark typed", [](cl::test::SampleEditor& w) { w.remark->setText(u"改"_s); }, true},
        {"line added", [](cl::test::SampleEditor& w) { pick(w, sampleLine(u"机油"_s, u"1"_s, u"1"_s)); },
         true},
        {"line edited",
         [](cl::test::SampleEditor& w) {
             // Saved, then edited again, so the document is modified once more.
             pick(w, sampleLine(u"机油"_s, u"1"_s, u"1"_s));
             w.saveAs(cl::SaveKind::Draft);
             w.linesModel()->setData(w.linesModel()->index(0, Price), u"2"_s);
         },
         true},
        {"saved after the change",
         [](cl::test::SampleEditor& w) {
             pick(w, sampleLine(u"机油"_s, u"1"_s, u"1"_s));
             w.saveAs(cl::SaveKind::Draft);
         },
         false},
    };
    for (const auto& c : cases) {
        questions.clear();
        auto window = editor();
        window->openNew();
        c.apply(*window);
        QSignalSpy closed(window.get(), &QDialog::finished);
        // No discards, so every case closes whether asked or not.
        answers << Reply::No;
        window->reject();
        EXPECT_EQ(questions.size(), c.asked ? 1 : 0) << c.change;
        if (c.asked) {
            EXPECT_EQ(questions.value(0), kChangedQuestion) << c.change;
        }
        // Closing through reject must emit finished exactly once.
        EXPECT_EQ(closed.size(), 1) << c.change;
        answers.clear();
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_P(DocumentEditorTest, EscOnAChangedDocumentSavesDiscardsOrStays)
{
    // Cancel keeps the window and its unsaved content; No closes without storing; Yes saves one
    // header row and one line row before closing.
    const struct {
        Reply answer;
        bool closes;
        int documents;
    } cases[] = {{Reply::Cancel, false, 0}, {Reply::No, true, 0}, {Reply::Yes, true, 1}};
    for (const auto& c : cases) {
        auto window = shownEditor();
        window->openNew();
        window->remark->setText(u"未保存"_s);
        pick(*window, sampleLine(u"机油"_s, u"2"_s, u"35.5"_s));
        answers = {c.answer};
        // Esc in a header field starts the close.
        QTest::keyClick(window->remark, Qt::Key_Escape);
        EXPECT_EQ(window->isVisible(), !c.closes) << int(c.answer);
        EXPECT_EQ(count(u"sample_primary"_s), c.documents) << int(c.answer);
        EXPECT_EQ(count(u"sample_secondary"_s), c.documents) << int(c.answer);
        if (!c.closes) {
            EXPECT_EQ(window->linesModel()->rowCount(), 1);
            EXPECT_EQ(window->remark->text(), u"未保存"_s);
        }
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_P(DocumentEditorTest, FailedSaveKeepsTheEditorAsItWasAndStoresNothing)
{
    // A quantity of 0 is refused by the database when saving with F2; -1 makes posting with F4
    // fail with the message given.
    const struct {
        const char* failure;
        const char16_t* badQuantity;
        Qt::Key key;
        const char16_t* message; // null: the database's own message
    } cases[] = {
        {"the database refuses a line", u"0", Qt::Key_F2, nullptr},
        {"the posting fails", u"-1", Qt::Key_F4, u"库存处理失败！"},
    };
    for (const auto& c : cases) {
        messages.clear();
        auto window = shownEditor();
        window->openNew();
        window->remark->setText(u"会失败"_s);
        pick(*window, sampleLine(u"机油"_s, u"2"_s, u"35.5"_s));
        // The second line carries the bad quantity.
        pick(*window, sampleLine(u"滤芯"_s, QString::fromUtf16(c.badQuantity), u"12"_s));
        QTest::keyClick(window->remark, c.key);
        // Exactly one message per failed attempt.
        ASSERT_EQ(messages.size(), 1) << c.failure;
        if (c.message) {
            EXPECT_EQ(messages.first(), QString::fromUtf16(c.message)) << c.failure;
        }
        EXPECT_TRUE(window->isVisible()) << c.failure;
        EXPECT_FALSE(window->isReadOnly()) << c.failure;
        EXPECT_TRUE(window->isModified()) << c.failure;
        EXPECT_EQ(window->number->text(), u"单号自动生成"_s) << c.failure;
        EXPECT_EQ(window->remark->text(), u"会失败"_s) << c.failure;
        EXPECT_EQ(window->linesModel()->rowCount(), 2) << c.failure;
        // Nothing of the attempt is stored: no header, no line, no journal row and no notice.
        EXPECT_EQ(count(u"sample_primary"_s), 0) << c.failure;
        EXPECT_EQ(count(u"sample_secondary"_s), 0) << c.failure;
        EXPECT_EQ(journalRows(), 0) << c.failure;
        EXPECT_TRUE(notices.isEmpty()) << c.failure;

        // Corrected, the same editor saves, and the failed attempt used up no number.
        ASSERT_TRUE(window->linesModel()->setData(window->linesModel()->index(1, Quantity), u"1"_s));
        QTest::keyClick(window->remark, c.key);
        EXPECT_EQ(messages.size(), 1) << messages.join(u'\n').toStdString();
        EXPECT_EQ(window->number->text(), todaysNumber(1)) << c.failure;
        // The tables are emptied so the next case again starts from number 1.
        db().execute(u"DELETE FROM sample_secondary"_s);
        db().execute(u"DELETE FROM sample_primary"_s);
        db().execute(u"DELETE FROM journal"_s);
        notices.clear();
    }
}

TEST_P(DocumentEditorTest, ServiceRefusesAnOperatorWithoutTheRightAndWritesNothing)
{
    // An operator without the sample right is made current.
    cl::CurrentOperator::set({u"NOBODY"_s, u"无权限"_s});
    cl::test::SampleService service(db(), *catalog);
    cl::Document document;
    document.header.insert(u"remark"_s, u"无权限"_s);
    document.lines << sampleLine(u"机油"_s, u"2"_s, u"35.5"_s);
    try {
        // The service itself checks the right, before writing anything.
        service.save(document, cl::SaveKind::Draft);
        ADD_FAILURE() << "saved without the right";
    } catch (const cl::RightRefused& refused) {
        EXPECT_EQ(QString::fromUtf8(refused.what()), cl::test::kSampleRefusal);
    }

    auto window = editor();
    window->openNew();
    window->remark->setText(u"无权限"_s);
    pick(*window, sampleLine(u"机油"_s, u"2"_s, u"35.5"_s));
    // Through the editor the same refusal comes back as a message and a false result, with the
    // line kept.
    EXPECT_FALSE(window->saveAs(cl::SaveKind::Draft));
    EXPECT_EQ(messages, QStringList{cl::test::kSampleRefusal});
    EXPECT_EQ(window->linesModel()->rowCount(), 1);
    EXPECT_EQ(count(u"sample_primary"_s) + count(u"sample_secondary"_s) + journalRows(), 0);

    // With the right, the amount stored follows the line rule whatever the line carried.
    logInAsAdministrator();
    // The line claims an amount of 999; the stored amount is recomputed as 2 × 35.50 = 71.
    document.lines.first().setNumber(u"amount"_s, *cl::Money::parse(u"999"));
    notices.clear();
    service.save(document, cl::SaveKind::Draft);
    EXPECT_EQ(notices, QStringList{cl::test::kSampleNotice});
    EXPECT_EQ(cl::Money::fromSqlValue(db().scalar(u"SELECT amount FROM sample_secondary"_s)),
              *cl::Money::parse(u"71"));
}

TEST_P(DocumentEditorTest, PostedOrVoidedDocumentsAreReadOnly)
{
    // posted: saved and posted with F4; voided: saved as a draft, then marked voided directly in
    // the database; opened to view: a draft opened view-only. Only the first two are refused by
    // the service.
    const struct {
        const char* state;
        const char16_t* voidStatement; // null: posted with F4
        bool viewOnly;
        bool serviceRefuses;
    } cases[] = {
        {"posted", nullptr, false, true},
        {"voided", u"UPDATE sample_primary SET voided = '√'", false, true},
        {"opened to view", nullptr, true, false},
    };
    for (const auto& c : cases) {
        // Each case starts from empty tables.
        db().execute(u"DELETE FROM sample_secondary"_s);
        db().execute(u"DELETE FROM sample_primary"_s);
        auto window = shownEditor();
        window->openNew();
        pick(*window, sampleLine(u"机油"_s, u"2"_s, u"35.5"_s));
        if (c.voidStatement || c.viewOnly) {
            ASSERT_TRUE(window->saveAs(cl::SaveKind::Draft)) << c.state;
            if (c.voidStatement) db().execute(QString::fromUtf16(c.voidStatement));
        } else {
            // Posting makes the editor read-only at once.
            QTest::keyClick(window->remark, Qt::Key_F4);
            EXPECT_EQ(only(u"SELECT posted FROM sample_primary"_s), u"√"_s);
            EXPECT_TRUE(window->isReadOnly());
        }
        const QString id = window->currentDocument().id;
        window->close();

        auto viewer = shownEditor();
        // The second argument opens the document for viewing only.
        ASSERT_TRUE(viewer->openDocument(id, c.viewOnly)) << c.state;
        EXPECT_TRUE(viewer->isReadOnly()) << c.state;
        EXPECT_FALSE(viewer->saveButton()->isEnabled()) << c.state;
        EXPECT_FALSE(viewer->postButton()->isEnabled()) << c.state;
        EXPECT_FALSE(viewer->addLineButton()->isEnabled()) << c.state;
        EXPECT_FALSE(viewer->removeLineButton()->isEnabled()) << c.state;
        EXPECT_FALSE(viewer->remark->isEnabled()) << c.state;
        // Neither the model, addLine nor removeCurrentLine changes the lines; addLine reports -1.
        EXPECT_FALSE(viewer->linesModel()->setData(viewer->linesModel()->index(0, Quantity), u"5"_s))
            << c.state;
        EXPECT_EQ(viewer->addLine(sampleLine(u"滤芯"_s, u"1"_s, u"1"_s)), -1) << c.state;
        viewer->linesView()->selectRow(0);
        viewer->removeCurrentLine();
        EXPECT_EQ(viewer->linesModel()->rowCount(), 1) << c.state;
        const int journal = journalRows();
        // F2 and F4 must do nothing, so the journal gains no row.
        QTest::keyClick(viewer->linesView(), Qt::Key_F2);
        QTest::keyClick(viewer->linesView(), Qt::Key_F4);
        EXPECT_EQ(journalRows(), journal) << c.state;

        bool refused = false;
        try {
            // Calling the service directly shows whether the stored state alone forbids saving; a
            // view-only draft can still be saved.
            viewer->service().save(viewer->currentDocument(), cl::SaveKind::Draft);
        } catch (const cl::Refusal& e) {
            refused = true;
            EXPECT_EQ(QString::fromUtf8(e.what()), u"此单已审核或作废，不能再修改"_s);
        }
        EXPECT_EQ(refused, c.serviceRefuses) << c.state;
        // Closing a read-only viewer asks no question.
        questions.clear();
        viewer->close();
        EXPECT_TRUE(questions.isEmpty()) << c.state;
        EXPECT_FALSE(viewer->isVisible()) << c.state;
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

// Runs every test above once per database backend.
CL_INSTANTIATE_FOR_BACKENDS(DocumentEditorTest);

} // namespace
