/*
 * Tests the card windows end to end against the emulated reader through a cl::CardStation. The
 * station wraps the reader and grants it to one owner at a time. CardWindowTest builds the station
 * over the fixture deck and replaces modal runs with onModal: the vehicle chooser takes its first
 * row, the top-up window types fixed amounts and saves, and any other window runs normally. Print
 * previews are recorded as "form:Balance". The tests cover reading, waiting with no card, the
 * reader being held by another owner, confirming a clear, and a missing reader. They also cover
 * the grade editor and the issue, top-up, list and viewer windows.
 */
#include "main/core/cards/card_station.h"
#include "main/core/cards/tfrm_cardgradeedit.h"
#include "main/core/cards/tfrm_cardgradeview.h"
#include "main/core/cards/tfrm_cardsave.h"
#include "main/core/cards/tfrm_clubcardview.h"
#include "main/core/cards/tfrm_lookcard.h"
#include "main/core/cards/tfrm_opencard.h"
#include "main/core/cards/tfrm_readcard_mf1.h"
#include "main/core/customers/tfrm_cararchiveview.h"
#include "main/core/framework/grid/list_grid.h"
#include "main/core/framework/grid/paged_list_model.h"
#include "main/core/framework/grid/ruled_table_view.h"
#include "main/core/printing/report_data.h"
#include "tests/core/cards/card_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

class CardWindowTest : public cl::test::CardTest {
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        // When the base setup skips the test, no station is built, and the test body is expected
        // not to run.
        if (IsSkipped()) return;
        station = std::make_unique<cl::CardStation>(std::make_unique<cl::EmulatedCardReader>(deckPath()),
                                                    QString(), layout, sectors, u"hjxpq_rl"_s);
        // A modal window runs until it closes by itself, as the card window does.
        onModal = [this](QDialog& window) {
            // The vehicle list chooses its first row; the top-up window takes what the test typed.
            if (auto* vehicles = qobject_cast<cl::Tfrm_cararchiveview*>(&window)) {
                // The chooser returns Accepted only if choosing the current row succeeds, which
                // needs the first row to exist and be selected.
                vehicles->grid()->view()->setCurrentIndex(vehicles->grid()->model()->index(0, 0));
                return vehicles->chooseCurrent() ? int(QDialog::Accepted) : int(QDialog::Rejected);
            }
            if (auto* topUp = qobject_cast<cl::Tfrm_cardsave*>(&window)) {
                topUp->findChild<QLineEdit*>(u"edt_savemoney"_s)->setText(u"500"_s);
                topUp->findChild<QLineEdit*>(u"edt_givemoney"_s)->setText(u"50"_s);
                // The window is shown and saved without an event loop. The result that the save
                // handler set is returned as if exec had ended.
                topUp->show();
                topUp->saveButton()->click();
                return topUp->result();
            }
            return window.exec();
        };
        context.printPreview = [this](const QString& form, const cl::ReportData& data, QWidget*) {
            // Only the form name and the report's Balance variable are kept, e.g.
            // "Pos_openCard.frf:200.00".
            printed << form + u':' + data.variables().value(u"Balance"_s);
        };
    }
    std::unique_ptr<cl::CardStation> station;
    QStringList printed;
};

TEST_P(CardWindowTest, TheCardWindowReadsTheCardOnTheReaderAndClosesWithIt)
{
    issueFirstCard();
    const std::optional<cl::CardImage> card = cl::readCard(context, *station, nullptr);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->cardNumber, u"00A1B2"_s);
    EXPECT_EQ(card->balance, cl::Money::fromInt(550));
    EXPECT_EQ(card->gradeName, u"金卡"_s);
    // An empty owner shows that the read window gave the reader back when it closed.
    EXPECT_TRUE(station->owner().isEmpty()); // released when it closed
}

TEST_P(CardWindowTest, NoCardWaitsAndClosingIsACancel)
{
    // -1 leaves the reader empty, so the read window keeps showing that it is reading instead of
    // failing.
    putOnReader(-1);
    ASSERT_TRUE(station->open());
    cl::CardImage image;
    cl::Tfrm_readcard_MF1 window(context, *station, {cl::CardOperationCode::Read, {}, {}, false, false},
                                 image);
    window.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.statusText() == u"读卡中..."_s; }, 3000));
    window.reject();
    EXPECT_EQ(window.result(), QDialog::Rejected);

    // A writer whose window is closed writes nothing and says so.
    onModal = [](QDialog& w) {
        // The writer's window is rejected after 300 ms, so run returns false without writing.
        QTimer::singleShot(300, &w, &QDialog::reject);
        return w.exec();
    };
    cl::WindowChipWriter writer(context, *station, nullptr);
    EXPECT_FALSE(writer.run({cl::CardOperationCode::WriteBalance, u"00A1B2"_s, {}, false, false}, image));
}

TEST_P(CardWindowTest, WhileTheWashNumberingHoldsTheReaderTheWindowOnlySaysSo)
{
    ASSERT_TRUE(station->open());
    // While the wash numbering owner holds the reader, the window only reports that it cannot read
    // and stays open.
    ASSERT_TRUE(station->claim(cl::kWashNumberingOwner));
    cl::Tfrm_readcard_MF1 window(context, *station, {cl::CardOperationCode::Read, {}, {}, false, false}, {});
    window.show();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return window.statusText() == u"自动排号系统已启动，不能读卡！"_s; }, 3000));
    EXPECT_TRUE(window.isVisible());
    station->release(cl::kWashNumberingOwner);
    // Releasing the reader lets the waiting window read on its own and close with Accepted.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 3000)); // then it reads
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_P(CardWindowTest, ClearingAsksFirstOnTheUiThread)
{
    issueFirstCard();
    ASSERT_TRUE(station->open());
    const std::vector<QByteArray> issued = chipBlocks();
    answer = false;
    cl::CardImage image;
    cl::Tfrm_readcard_MF1 no(context, *station, {cl::CardOperationCode::Clear, {}, {}, false, false}, image);
    // Declining the question still closes the window with Accepted, but the chip keeps its issued
    // blocks.
    EXPECT_EQ(no.exec(), QDialog::Accepted);
    EXPECT_EQ(questions, QStringList{u"确定要清除卡片数据吗？"_s});
    EXPECT_EQ(chipBlocks(), issued);
    answer = true;
    cl::Tfrm_readcard_MF1 yes(context, *station, {cl::CardOperationCode::Clear, {}, {}, false, false}, image);
    EXPECT_EQ(yes.exec(), QDialog::Accepted);
    EXPECT_EQ(readCard().stateCode, u"0A"_s);
}

TEST_P(CardWindowTest, NoReaderIsToldBeforeAnyWindow)
{
    // A station with no reader carries its failure text. readCard reports a single open failure
    // and shows no card window.
    cl::CardStation none(nullptr, u"没有找到\"clini/libdcrf32.so\""_s, layout, sectors, u"hjxpq_rl"_s);
    EXPECT_FALSE(cl::readCard(context, none, nullptr));
    EXPECT_EQ(messages, QStringList{u"打开读卡器失败"_s});
}

TEST_P(CardWindowTest, TheGradeEditorSavesAndKeepsWhatWasTypedWhenRefused)
{
    cl::Tfrm_CardGradeView list(context);
    list.openList();
    EXPECT_EQ(list.grid()->model()->rowCount(), 2) << messages.join(u'\n').toStdString();
    EXPECT_EQ(list.grid()->view()->columnWidth(list.grid()->model()->columnIndex(u"等级名称"_s)), 150);

    cl::Tfrm_CardGradeEdit editor(context, {});
    editor.setMode(cl::EditWindow::Mode::Add);
    editor.show();
    // Code 1 belongs to the gold grade, so the save is refused. The editor stays open with the
    // typed values for the next try.
    editor.findChild<QLineEdit*>(u"edt_gradecode"_s)->setText(u"1"_s); // 金卡's code
    editor.findChild<QLineEdit*>(u"edt_gradename"_s)->setText(u"钻石卡"_s);
    editor.findChild<QLineEdit*>(u"edt_discountitem"_s)->setText(u"0.8"_s);
    editor.saveButton()->click();
    EXPECT_EQ(messages, QStringList{u"此等级已存在,不能重复！"_s});
    EXPECT_TRUE(editor.isVisible());
    editor.findChild<QLineEdit*>(u"edt_gradecode"_s)->setText(u"9"_s);
    editor.saveButton()->click();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    const cl::CardGrade saved = *grades().load(editor.grade().id);
    EXPECT_EQ(saved.code, 9);
    EXPECT_EQ(saved.itemDiscount, *cl::Money::parse(u"0.8"));
    // The goods discount is left empty and saves as 1, while the typed item discount saves as 0.8.
    EXPECT_EQ(saved.goodsDiscount, cl::Money::fromInt(1));
}

TEST_P(CardWindowTest, ACardIsIssuedToAChosenVehicleToppedUpAndFoundByReadingIt)
{
    cl::Tfrm_opencard issue(context, *station);
    issue.setMode(cl::EditWindow::Mode::Add);
    issue.show();
    // readNewCard fills the card number from the card on the reader. chooseVehicle runs the
    // chooser through onModal and fills the registration.
    issue.readNewCard();
    issue.chooseVehicle();
    EXPECT_EQ(issue.findChild<QLineEdit*>(u"edt_cardno"_s)->text(), u"00A1B2"_s);
    EXPECT_EQ(issue.findChild<QLineEdit*>(u"edt_carcode"_s)->text(), u"粤B12345"_s);
    for (const char* name : {"edt_pwd", "edt_pwd2"})
        issue.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(u"123456"_s);
    issue.findChild<QLineEdit*>(u"edt_savemoney"_s)->setText(u"200"_s);
    issue.saveButton()->click();
    EXPECT_EQ(messages, QStringList{u"办卡成功！"_s});
    ASSERT_TRUE(issue.issued());
    // After a successful issue, save is disabled so the same input cannot be issued twice.
    EXPECT_FALSE(issue.saveButton()->isEnabled());
    issue.findChild<QPushButton*>(u"btn_print"_s)->click();
    EXPECT_EQ(printed, QStringList{u"Pos_openCard.frf:200.00"_s});
    EXPECT_EQ(readCard().balance, cl::Money::fromInt(200));

    // A second read of the same card is refused: it is no longer new.
    cl::Tfrm_opencard again(context, *station);
    again.readNewCard();
    EXPECT_EQ(messages.last(), u"此卡不是新卡!不能开户"_s);

    std::unique_ptr<cl::Tfrm_cardsave> topUp = cl::topUpWindowForCardOnReader(context, *station, nullptr);
    ASSERT_TRUE(topUp);
    onModal(*topUp);
    // The question shows 550.00, the 500 saved plus the 50 given that onModal typed. 200 + 550
    // gives the printed balance of 750.00.
    EXPECT_EQ(questions.filter(u"确认要对卡号：00A1B2充值 550.00 元吗？"_s).size(), 1);
    EXPECT_EQ(printed.last(), u"Pos_cardsave.frf:750.00"_s);
    EXPECT_EQ(readCard().balance, cl::Money::fromInt(750));

    // The list finds the card on the reader and hides closed accounts.
    putOnReader(1);
    accounts().issue(newIssue(), chip);
    cl::Tfrm_ClubCardView list(context, *station);
    list.openList();
    EXPECT_EQ(list.grid()->model()->rowCount(), 2) << messages.join(u'\n').toStdString();
    EXPECT_FALSE(list.grid()->view()->isColumnHidden(list.grid()->model()->columnIndex(u"帐号"_s)));
    putOnReader(0);
    // findByCard reads the card on the reader and narrows the list to that card's account.
    list.findByCard();
    ASSERT_EQ(list.grid()->model()->rowCount(), 1);
    EXPECT_EQ(list.currentRow().text(u"卡号"_s), u"00A1B2"_s);
    ASSERT_TRUE(accounts().change(issue.issued()->account, cl::CardChange::close(), &chip));
    // With the extra conditions cleared, a fresh search shows only the second card's account,
    // because closed accounts stay hidden.
    list.setExtraConditions({});
    list.search();
    EXPECT_EQ(list.grid()->model()->rowCount(), 1);
}

TEST_P(CardWindowTest, TheViewerShowsWhatTheChipSaysAndClearingMakesItNewAgain)
{
    issueFirstCard();
    cl::Tfrm_lookcard viewer(context, *station);
    // Every caption below is compared with the text the viewer decoded from the chip, including
    // discounts in hundredths shown as rates.
    viewer.readAndShow();
    const struct {
        QString caption, text;
    } shown[] = {
        {u"卡号"_s, u"00A1B2"_s},
        {u"卡状态"_s, u"可用"_s},
        {u"姓名"_s, u"张三"_s},
        {u"车牌号码"_s, u"粤B12345"_s},
        {u"现余额"_s, u"550.00"_s},
        {u"会员等级"_s, u"金卡"_s},
        {u"项目折扣"_s, u"0.90"_s},
        {u"商品折扣"_s, u"0.95"_s},
        {u"押金"_s, u"20"_s},
        {u"有效期"_s, u"有"_s},
        {u"账户有效期到"_s, u"2027-12-31"_s},
        {u"卡类型"_s, u"储值"_s},
        {u"开户日期"_s, u"2026-12-14"_s},
        {u"最后一次消费日期"_s, u"FFFFFFFFFF"_s},
    };
    for (const auto& s : shown)
        EXPECT_EQ(viewer.shown(s.caption), s.text) << s.caption.toStdString();

    // Clearing touches the chip only; the account stays as it is.
    EXPECT_TRUE(cl::clearCardOnReader(context, *station, nullptr));
    EXPECT_EQ(readCard().stateCode, u"0A"_s);
    EXPECT_EQ(money(u"SELECT balance FROM ClubCard"_s), u"550.00"_s);
}

CL_INSTANTIATE_FOR_BACKENDS(CardWindowTest);

} // namespace
