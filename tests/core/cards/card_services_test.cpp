/*
 * Tests the card grade and card account services against each database backend. Every test sets
 * the services up through cl::test::CardTest, which supplies the database, an emulated reader with
 * its deck, and the chip writer chip. Most tests start from issueFirstCard. Some then edit rows
 * directly to stand in for another workstation, or make the chip write or the database commit
 * fail. Each test then compares account rows, cash and journal rows, and raw chip blocks with
 * their earlier state. Together they check that refusals come before any write and that a failure
 * on one side leaves the other side unchanged.
 */
#include "common/program_clock.h"
#include "main/core/services/refusal.h"
#include "tests/core/cards/card_fixture.h"
#include "tests/support/refusal_of.h"

using namespace Qt::StringLiterals;

namespace {

using cl::CardChange;
using cl::CardState;
using cl::Money;

class CardGradeServiceTest : public cl::test::CardTest {};

TEST_P(CardGradeServiceTest, NameAndCodeAreUniqueAmongLiveGradesOnEverySave)
{
    // The fixture already holds two grades, gold and silver. Their two adds are journalled and the
    // grade report is notified.
    EXPECT_EQ(journalOf(u"会员等级"_s), (QStringList{u"增加:增加等级金卡"_s, u"增加:增加等级银卡"_s}));
    EXPECT_TRUE(notices.contains(u"Report:changecardgrade"_s));
    // A loaded, valid grade is the base for every case. Each case changes a fresh copy, so only
    // one field is wrong at a time.
    cl::CardGrade copy = *grades().load(silver);
    const struct {
        void (*change)(cl::CardGrade&);
        QString refusal;
    } cases[] = {
        {[](cl::CardGrade& g) { g.name = u"金卡"_s; }, u"此客户等级已存在！"_s},
        {[](cl::CardGrade& g) { g.code = 1; }, u"此等级已存在,不能重复！"_s},
        {[](cl::CardGrade& g) { g.code = 100; }, u"会员等级编号只能在0到99之间!"_s},
        {[](cl::CardGrade& g) { g.itemDiscount = *Money::parse(u"0.955"); },
         u"折扣率只能在0到1之间，最多两位小数!"_s},
        {[](cl::CardGrade& g) { g.goodsDiscount = *Money::parse(u"1.1"); },
         u"折扣率只能在0到1之间，最多两位小数!"_s},
        {[](cl::CardGrade& g) { g.name = u"  "_s; }, u"请完整输入"_s},
    };
    for (const auto& c : cases) {
        cl::CardGrade changed = copy;
        c.change(changed);
        // The same rule must hold whether the grade is changed or added. The added grade starts at
        // code 50 with a new name, so only the field the case sets can clash or break a limit.
        EXPECT_EQ(cl::test::refusalOf([&] { grades().change(changed); }), c.refusal);
        cl::CardGrade added;
        added.code = 50;
        added.name = u"钻石卡"_s;
        c.change(added);
        EXPECT_EQ(cl::test::refusalOf([&] { grades().add(added); }), c.refusal);
    }
    // After every refusal silver still carries its old name. The unchanged copy then saves under a
    // free code, 7, which shows the copy itself was valid.
    EXPECT_EQ(grades().load(silver)->name, u"银卡"_s);
    copy.code = 7;
    grades().change(copy);
    EXPECT_EQ(grades().load(silver)->code, 7);
}

class CardAccountServiceTest : public cl::test::CardTest {};

TEST_P(CardAccountServiceTest, AnIssueStoresTheAccountItsCashRowsAndTheSameOnTheChip)
{
    const cl::IssuedCard issued = issueFirstCard();
    const QString today = cl::ProgramClock::todayText().remove(u'-');
    // Issue orders are "BHY" followed by today's date without dashes and a three-digit count for
    // the day. The second issue below gets "-002".
    EXPECT_EQ(issued.order, u"BHY"_s + today + u"-001"_s);
    EXPECT_EQ(issued.account.size(), 14);
    const cl::CardAccount a = *accounts().load(issued.account);
    EXPECT_EQ(a.cardNumber, u"00A1B2"_s);
    EXPECT_EQ(a.serialText, QString::number(cl::test::kFirstSerial));
    // The balance of 550 is 50 above the 500 booked as cash. The deposit of 20 is kept apart from
    // the balance.
    EXPECT_EQ(a.balance, Money::fromInt(550));
    EXPECT_EQ(a.openingBalance, Money::fromInt(550));
    EXPECT_EQ(a.deposit, 20);
    EXPECT_EQ(a.state, CardState::Usable);
    // Only the row count matters here. The issue writes exactly two cash rows, one of each water
    // type checked below.
    EXPECT_EQ(
        column(u"SELECT WaterType || ':' || Cash || ':' || OriginalOrder FROM CashWater ORDER BY WaterType"_s)
            .size(),
        2);
    EXPECT_EQ(
        money(u"SELECT Cash FROM CashWater WHERE WaterType = 6 AND OriginalOrder = ?"_s, {issued.order}),
        u"500.00"_s);
    EXPECT_EQ(
        money(u"SELECT Cash FROM CashWater WHERE WaterType = 4 AND OriginalOrder = ?"_s, {issued.order}),
        u"20.00"_s);
    EXPECT_EQ(journalOf(u"办卡"_s), QStringList{u"新卡开户:客户名称张三卡号：00A1B2"_s});
    EXPECT_TRUE(notices.contains(u"Report:changeopencard"_s));

    const cl::CardImage onChip = readCard();
    // A chip state code of "88" marks an issued, usable card. The other tests show "0A" for a
    // blank card, "99" for a disabled one and "0F" for a closed one.
    EXPECT_EQ(onChip.stateCode, u"88"_s);
    EXPECT_EQ(onChip.account, issued.account);
    EXPECT_EQ(onChip.balance, Money::fromInt(550));
    EXPECT_EQ(onChip.gradeCode, 1);
    // Discounts are kept on the chip in hundredths, so 90 is a rate of 0.90.
    EXPECT_EQ(onChip.itemDiscountHundredths, 90);
    EXPECT_EQ(onChip.goodsDiscountHundredths, 95);
    EXPECT_EQ(onChip.registration, u"粤B12345"_s);
    EXPECT_EQ(onChip.holderName, u"张三"_s);
    EXPECT_EQ(onChip.password, u"123456"_s);
    EXPECT_EQ(onChip.deposit, 20);
    EXPECT_EQ(accounts().imageOf(a).password, u"123456"_s); // the stored cipher deciphers

    // The same number on a live account is refused; the next card gets the next number.
    EXPECT_EQ(cl::test::refusalOf([&] { accounts().issue(newIssue(), chip); }),
              u"此卡号在数据库已存在,不能再次开户"_s);
    // Another card from the deck goes on the reader, so the next issue has a new card number and
    // its order number counts on to 002.
    putOnReader(1);
    const std::optional<cl::IssuedCard> second = accounts().issue(newIssue(), chip);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->order, u"BHY"_s + today + u"-002"_s);
}

// Every issue below breaks one rule of newIssue's valid input. Each must be refused before the
// database or the chip is touched.
TEST_P(CardAccountServiceTest, AnIssueIsRefusedBeforeAnythingIsWritten)
{
    const struct {
        void (*change)(cl::CardIssue&);
        QString refusal;
    } cases[] = {
        {[](cl::CardIssue& i) { i.registration.clear(); }, u"红色标注为必填项,请填写完整!"_s},
        {[](cl::CardIssue& i) { i.passwordAgain = u"654321"_s; }, u"两次输入密码不相同,请重新输入!"_s},
        {[](cl::CardIssue& i) { i.password = i.passwordAgain = u"12345"_s; }, u"密码必须为6位!"_s},
        {[](cl::CardIssue& i) { i.password = i.passwordAgain = u"12345x"_s; }, u"密码必须为6位!"_s},
        {[](cl::CardIssue& i) { i.openingAmount = Money::fromInt(799999); }, u"卡内余额超出范围"_s},
        {[](cl::CardIssue& i) { i.deposit = 70000; }, u"押金超出范围"_s},
        {[](cl::CardIssue& i) { i.holderName = u"欧阳小明明"_s; }, u"姓名长度超过8位!不能开卡!"_s},
        {[](cl::CardIssue& i) { i.registration = u"粤B12345678"_s; },
         u"车牌号长度超过10个字节!不能写入会员卡!"_s},
    };
    const std::vector<QByteArray> blank = chipBlocks();
    for (const auto& c : cases) {
        cl::CardIssue issue = newIssue();
        c.change(issue);
        EXPECT_EQ(cl::test::refusalOf([&] { accounts().issue(issue, chip); }), c.refusal);
    }
    // No account or cash row exists, and the chip blocks equal the blank snapshot taken before the
    // first attempt.
    EXPECT_EQ(count(u"ClubCard"_s), 0);
    EXPECT_EQ(count(u"CashWater"_s), 0);
    EXPECT_EQ(chipBlocks(), blank);
}

TEST_P(CardAccountServiceTest, ATopUpReadsTheBalanceUnderTheLockAndWritesRowsCashAndChip)
{
    // A direct update sets the stored balance to 520, below the 550 on the chip, as if another
    // workstation had charged 30.00.
    const cl::IssuedCard issued = issueFirstCard();
    // Another workstation charged 30.00 since this one read the card.
    db().execute(u"UPDATE ClubCard SET balance = 520 WHERE Account = ?"_s, {issued.account.toLongLong()});
    const std::optional<cl::CardTopUp> topUp = accounts().topUp(
        issued.account, Money::fromInt(500), Money::fromInt(50), cl::SettlementWay::Cash, chip);
    ASSERT_TRUE(topUp);
    // The top-up uses the balance re-read from the database, not the chip's 550. So after = 520 +
    // 500 saved + 50 given = 1070.
    EXPECT_EQ(topUp->before, Money::fromInt(520));
    EXPECT_EQ(topUp->after, Money::fromInt(1070));
    EXPECT_TRUE(topUp->order.startsWith(u"CZD"_s));
    EXPECT_EQ(
        column(
            u"SELECT originalmoney || '|' || savemoney || '|' || givemoney || '|' || balance FROM CardSave"_s)
            .size(),
        1);
    EXPECT_EQ(money(u"SELECT balance FROM CardSave WHERE saveorder = ?"_s, {topUp->order}), u"1070.00"_s);
    // Only the 500 paid in is booked as cash, under water type 0. The 50 given shows only in the
    // CardSave row.
    EXPECT_EQ(
        money(u"SELECT Cash FROM CashWater WHERE WaterType = 0 AND OriginalOrder = ?"_s, {topUp->order}),
        u"500.00"_s);
    EXPECT_EQ(readCard().balance, Money::fromInt(1070));
}

TEST_P(CardAccountServiceTest, AChipWriteThatFailsLeavesAccountRowsCashJournalAndChipAsBefore)
{
    const cl::IssuedCard issued = issueFirstCard();
    const std::vector<QByteArray> chipBefore = chipBlocks();
    const int cash = count(u"CashWater"_s), journal = count(u"journal"_s);
    // The next chip write fails. topUp then returns empty, and its last tick asks for the card to
    // be placed on the reader.
    tearAfter(0);
    EXPECT_FALSE(
        accounts().topUp(issued.account, Money::fromInt(100), Money(), cl::SettlementWay::Cash, chip));
    EXPECT_EQ(chip.lastTick().message, u"请确认磁卡已放在读卡器上！"_s);
    // The card is put back so the database and chip checks below can read it.
    putOnReader(0);
    EXPECT_EQ(money(u"SELECT balance FROM ClubCard"_s), u"550.00"_s);
    EXPECT_EQ(count(u"CardSave"_s), 0);
    EXPECT_EQ(count(u"CashWater"_s), cash);
    EXPECT_EQ(count(u"journal"_s), journal);
    EXPECT_EQ(chipBlocks(), chipBefore);

    // A closing torn at its write: the account stays open, nothing is handed back.
    tearAfter(0);
    // A torn close fails the same way: the state stays 0, no Repeal row is written and no money is
    // handed back.
    EXPECT_FALSE(accounts().change(issued.account, CardChange::close(), &chip));
    putOnReader(0);
    EXPECT_EQ(db().scalar(u"SELECT State FROM ClubCard"_s).toInt(), 0);
    EXPECT_EQ(count(u"Repeal"_s), 0);
    EXPECT_EQ(chipBlocks(), chipBefore);
}

TEST_P(CardAccountServiceTest, ACommitThatFailsPutsTheChipBackAndStoresNothing)
{
    const cl::IssuedCard issued = issueFirstCard();
    const std::vector<QByteArray> chipBefore = chipBlocks();
    // This service commits nothing, so each action must end in a refusal after it has written the
    // chip. Its key string matches the one the station uses.
    cl::test::FailingCommitService failing(db(), *catalog, layout, u"hjxpq_rl"_s);
    // After each failure, the balance, state, CardSave and Repeal counts, the two cash rows from
    // the issue and the chip blocks must all match the snapshot.
    const auto before = [&] {
        EXPECT_EQ(money(u"SELECT balance FROM ClubCard"_s), u"550.00"_s);
        EXPECT_EQ(db().scalar(u"SELECT State FROM ClubCard"_s).toInt(), 0);
        EXPECT_EQ(count(u"CardSave"_s) + count(u"Repeal"_s), 0);
        EXPECT_EQ(count(u"CashWater"_s), 2);
        EXPECT_EQ(chipBlocks(), chipBefore);
    };
    EXPECT_EQ(cl::test::refusalOf([&] {
                  failing.topUp(issued.account, Money::fromInt(100), Money(), cl::SettlementWay::Cash, chip);
              }),
              u"保存失败！会员卡已恢复为原来的内容"_s);
    before();
    EXPECT_EQ(cl::test::refusalOf([&] { failing.change(issued.account, CardChange::close(), &chip); }),
              u"保存失败！会员卡已恢复为原来的内容"_s);
    before();

    // A new card whose issue is not committed is new again.
    putOnReader(1);
    EXPECT_EQ(cl::test::refusalOf([&] { failing.issue(newIssue(), chip); }),
              u"保存失败！会员卡已恢复为原来的内容"_s);
    // The failed issue puts the new card back to the blank state "0A". The only account stored is
    // the first one.
    EXPECT_EQ(readCard().stateCode, u"0A"_s);
    EXPECT_EQ(count(u"ClubCard"_s), 1);
}

TEST_P(CardAccountServiceTest, ChangesWriteTheAccountAndOnlyTheirFieldOnTheChip)
{
    const cl::IssuedCard issued = issueFirstCard();
    ASSERT_TRUE(accounts().change(issued.account, CardChange::grade(silver), &chip));
    ASSERT_TRUE(accounts().change(issued.account, CardChange::newPassword(u"654321"_s), &chip));
    ASSERT_TRUE(accounts().change(issued.account, CardChange::state(false), &chip));
    cl::CardImage card = readCard();
    // Each change writes only its own field on the chip: grade code 2 for silver, the new
    // password, and state "99" for a disabled card.
    EXPECT_EQ(card.gradeCode, 2);
    EXPECT_EQ(card.password, u"654321"_s);
    EXPECT_EQ(card.stateCode, u"99"_s);
    const cl::CardAccount a = *accounts().load(issued.account);
    EXPECT_EQ(a.gradeId, silver);
    EXPECT_EQ(a.state, CardState::Disabled);
    EXPECT_EQ(accounts().imageOf(a).password, u"654321"_s);
    EXPECT_EQ(journalOf(u"更改卡状态"_s), QStringList{u"信息变更:客户名称张三卡号：00A1B2"_s});

    // A disabled card takes no top-up; without the card only the account changes.
    EXPECT_EQ(cl::test::refusalOf([&] {
                  // A disabled account is refused as unusable before any top-up is written.
                  accounts().topUp(issued.account, Money::fromInt(1), Money(), cl::SettlementWay::Cash, chip);
              }),
              u"此卡不存在或不是可用卡"_s);
    const std::vector<QByteArray> chipBefore = chipBlocks();
    // With no chip writer, the change reaches only the account row, and the chip blocks stay byte
    // for byte the same.
    ASSERT_TRUE(accounts().change(issued.account, CardChange::type(u"积分"_s), nullptr));
    EXPECT_EQ(accounts().load(issued.account)->typeText, u"积分"_s);
    EXPECT_EQ(chipBlocks(), chipBefore);
}

TEST_P(CardAccountServiceTest, ClosingHandsBackDepositAndBalanceAndFreesTheCardNumber)
{
    const cl::IssuedCard issued = issueFirstCard();
    // The balance is cut to 300 behind the chip's back. The closing must hand back this stored
    // value, not the chip's 550.
    db().execute(u"UPDATE ClubCard SET balance = 300"_s); // spent meanwhile: the closing reads it again
    ASSERT_TRUE(accounts().change(issued.account, CardChange::close(), &chip));
    EXPECT_EQ(db().scalar(u"SELECT State FROM ClubCard"_s).toInt(), 2);
    EXPECT_EQ(column(u"SELECT cardNo FROM Repeal"_s), QStringList{u"00A1B2"_s});
    // Amounts handed back are stored as negatives: 300 of balance and 20 of deposit. They also
    // appear as two negative cash rows of type 4 summing to -320.
    EXPECT_EQ(money(u"SELECT ReturnBalance FROM Repeal"_s), u"-300.00"_s);
    EXPECT_EQ(money(u"SELECT ReturnForegift FROM Repeal"_s), u"-20.00"_s);
    EXPECT_EQ(sorted(column(u"SELECT remark FROM CashWater WHERE WaterType = 4 AND Cash < 0"_s)),
              (QStringList{u"退余额"_s, u"退押金"_s}));
    EXPECT_EQ(money(u"SELECT SUM(Cash) FROM CashWater WHERE WaterType = 4 AND Cash < 0"_s), u"-320.00"_s);
    EXPECT_EQ(readCard().stateCode, u"0F"_s);

    // Cleared, the same card is issued again under a new account.
    cl::CardImage none;
    // Clearing uses a CardOperation directly. The callback that returns true answers the
    // confirmation, and tryOnce must finish in one pass.
    cl::CardOperation clear(reader, layout, sectors, {cl::CardOperationCode::Clear, {}, {}, false, false});
    ASSERT_EQ(clear.tryOnce(none, [] { return true; }).outcome, cl::CardTick::Outcome::Done);
    const std::optional<cl::IssuedCard> again = accounts().issue(newIssue(), chip);
    ASSERT_TRUE(again);
    // Once the account is closed, its card number no longer counts as live, so the cleared card
    // can be issued again under a new account.
    EXPECT_NE(again->account, issued.account);
}

TEST_P(CardAccountServiceTest, AReplacedCardNoLongerOpensItsAccount)
{
    const cl::IssuedCard issued = issueFirstCard();
    cl::CardImage card = readCard();
    // accountOf resolves a chip image only when the card number on the chip matches the account's
    // stored card number.
    EXPECT_TRUE(accounts().accountOf(card, {CardState::Usable}));
    db().execute(u"UPDATE ClubCard SET CardNo = '00C3D4'"_s); // the account moved to another card
    EXPECT_FALSE(accounts().accountOf(card, {CardState::Usable}));
    card.cardNumber = u"00C3D4"_s;
    // Once the image carries the number stored on the account, the same account resolves again.
    EXPECT_EQ(accounts().accountOf(card, {CardState::Usable})->account, issued.account);
}

TEST_P(CardAccountServiceTest, AChangeOfCardMovesTheAccountToTheBlankCardAndTheOldOneOpensNothing)
{
    const cl::IssuedCard issued = issueFirstCard();
    const cl::CardImage old = readCard();
    putOnReader(1);
    // A commit that fails leaves the new card new and the account on the old one.
    cl::test::FailingCommitService failing(db(), *catalog, layout, u"hjxpq_rl"_s);
    // The failed replacement leaves the blank card blank and the account still on the old card
    // number.
    EXPECT_EQ(cl::test::refusalOf([&] { failing.replaceCard(issued.account, chip); }),
              u"保存失败！会员卡已恢复为原来的内容"_s);
    EXPECT_EQ(readCard().stateCode, u"0A"_s);
    EXPECT_EQ(accounts().load(issued.account)->cardNumber, u"00A1B2"_s);

    ASSERT_TRUE(accounts().replaceCard(issued.account, chip));
    const cl::CardImage fresh = readCard();
    EXPECT_EQ(fresh.stateCode, u"88"_s);
    EXPECT_EQ(fresh.account, issued.account);
    // The replacement copies account, balance and password onto the new card, and the account
    // takes the new card's number and serial.
    EXPECT_EQ(fresh.balance, Money::fromInt(550));
    EXPECT_EQ(fresh.password, u"123456"_s);
    const cl::CardAccount moved = *accounts().load(issued.account);
    EXPECT_EQ(moved.cardNumber, u"00C3D4"_s);
    EXPECT_EQ(moved.serialText, QString::number(cl::test::kSecondSerial));
    // The old card's image no longer resolves, because its number no longer matches the account.
    EXPECT_FALSE(accounts().accountOf(old, {CardState::Usable}));
    EXPECT_TRUE(accounts().accountOf(fresh, {CardState::Usable}));
    // The new card is no longer blank: it cannot take another account.
    EXPECT_FALSE(accounts().replaceCard(issued.account, chip));
    // A second replacement onto the card just written is refused, since that card is no longer
    // blank.
    EXPECT_EQ(chip.lastTick().message, u"此卡不是新卡!不能换卡"_s);
}

// Each test runs once for every backend the macro instantiates.
CL_INSTANTIATE_FOR_BACKENDS(CardGradeServiceTest);
CL_INSTANTIATE_FOR_BACKENDS(CardAccountServiceTest);

} // namespace
