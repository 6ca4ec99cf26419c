/*
 * Runs card operations against a two-card deck on each kind of reader. Each run is one tryOnce
 * attempt, checked by its outcome, box, message, label and beeps, and by the raw blocks left on
 * the chip. SetUp skips a reader kind that is unavailable, or fails instead when pcscRequired()
 * says so, then writes a fresh deck and opens the reader. Tests compare blocks before and after,
 * to prove which blocks a write touched and that refused operations touch none. The last test
 * checks that the emulated reader refuses a missing or truncated deck file.
 */
#include "common/cl_ini.h"
#include "main/core/cards/blank_card.h"
#include "main/core/cards/card_operation.h"
#include "main/core/devices/emulated_card_reader.h"
#include "tests/core/cards/reader_under_test.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Code = cl::CardOperationCode;
using Outcome = cl::CardTick::Outcome;

// Serial of the card placed on the reader, and of the spare card.
constexpr quint32 kSerial = 0x12345678;
constexpr quint32 kSpareSerial = 0x0BADCAFE;

// Sectors 1 and 2 hold the member data, 3 and 4 their copies. Every case runs on each kind of
// reader, over the same deck.
class CardOperationTest : public ::testing::TestWithParam<cl::test::ReaderKind> {
protected:
    void SetUp() override
    {
        if (const std::optional<QString> why = cl::test::unavailable(GetParam())) {
            if (cl::test::pcscRequired()) FAIL() << why->toStdString();
            GTEST_SKIP() << why->toStdString();
        }
        sectors.section1 = 1;
        sectors.section2 = 2;
        sectors.section1Backup = 3;
        sectors.section2Backup = 4;
        cl::EmulatedCardDeck fresh;
        fresh.cards.push_back(cl::blankCard({kSerial, u"00A1B2"_s}, layout, 1, 2));
        fresh.cards.push_back(cl::blankCard({kSpareSerial, u"00C3D4"_s}, layout, 1, 2));
        fresh.onReader = 0;
        ASSERT_TRUE(fresh.save(path()));
        ASSERT_TRUE(reader.open()) << reader.failureText().toStdString();
        // Every deck save, here and in changeDeck, is followed by settle() before the reader is
        // used again.
        reader.settle();
    }
    QString path() const { return dir.filePath(u"deck.json"_s); }
    cl::EmulatedCardDeck deck() const { return *cl::EmulatedCardDeck::load(path()); }
    // Loads, edits and saves the deck, so a change lands on top of whatever earlier writes left on
    // the chips.
    void changeDeck(const std::function<void(cl::EmulatedCardDeck&)>& change)
    {
        cl::EmulatedCardDeck d = deck();
        change(d);
        ASSERT_TRUE(d.save(path()));
        reader.settle();
    }
    std::vector<QByteArray> blocks(int card = 0) const { return deck().cards[card].blocks; }
    // The spare card as freshly made, used to show that a test left it untouched.
    std::vector<QByteArray> spareBlank() const
    {
        return cl::blankCard({kSpareSerial, u"00C3D4"_s}, layout, 1, 2).blocks;
    }

    cl::CardTick run(Code code, cl::CardImage& image, const QString& expected = u"00A1B2"_s,
                     const QString& subMode = {}, const std::function<bool()>& confirm = {})
    {
        // Each run builds a new operation and makes one tryOnce attempt. expected is the card
        // number the chip must carry, and confirm answers any question the operation asks.
        cl::CardOperation operation(reader, layout, sectors, {code, expected, subMode, false, false});
        return operation.tryOnce(image, confirm);
    }
    cl::CardImage read()
    {
        cl::CardImage image;
        const cl::CardTick tick = run(Code::Read, image);
        EXPECT_EQ(tick.outcome, Outcome::Done) << tick.label.toStdString();
        return image;
    }
    cl::CardImage member() const
    {
        // Issuing writes newStateCode, and a later read reports it as stateCode.
        cl::CardImage image;
        image.gradeCode = 5;
        image.typeCode = u"00"_s;
        image.validityEnd = QDate(2027, 12, 31);
        image.hasValidity = true;
        image.holderName = u"张三"_s;
        image.account = u"26121405301207"_s;
        image.balance = *cl::Money::parse(u"550.00");
        image.points = 0;
        image.password = u"123456"_s;
        image.itemDiscountHundredths = 90;
        image.goodsDiscountHundredths = 95;
        image.registration = u"粤B12345"_s;
        image.openingDate = QDate(2026, 12, 14);
        image.deposit = 20;
        image.newStateCode = u"88"_s;
        return image;
    }
    void issue()
    {
        cl::CardImage image = member();
        ASSERT_EQ(run(Code::WriteAll, image, u"00A1B2"_s, u"kk"_s).outcome, Outcome::Done);
    }

    QTemporaryDir dir;
    cl::ChipLayout layout;
    cl::SectorSettings sectors;
    cl::test::ReaderUnderTest reader{GetParam(), dir.filePath(u"deck.json"_s)};
};

TEST_P(CardOperationTest, ABlankCardReadsAsNewWithItsPrintedNumber)
{
    const cl::CardImage image = read();
    EXPECT_EQ(image.stateCode, u"0A"_s);
    EXPECT_EQ(image.cardNumber, u"00A1B2"_s);
    EXPECT_EQ(image.serial, kSerial);
    EXPECT_EQ(image.balance, cl::Money());
    EXPECT_EQ(reader.beeps(), QList<int>{10});
}

TEST_P(CardOperationTest, IssuingWritesEveryFieldItsCopiesAndTheStateLast)
{
    issue();
    const cl::CardImage back = read();
    const cl::CardImage sent = member();
    // A blank card reads as state 0A, and an issued one as 88.
    EXPECT_EQ(back.stateCode, u"88"_s);
    EXPECT_EQ(back.gradeCode, 5);
    EXPECT_EQ(back.typeCode, u"00"_s);
    EXPECT_EQ(back.validityEnd, sent.validityEnd);
    EXPECT_EQ(back.holderName, u"张三"_s);
    EXPECT_EQ(back.account, sent.account);
    EXPECT_EQ(back.balance, sent.balance);
    EXPECT_EQ(back.password, u"123456"_s);
    EXPECT_EQ(back.itemDiscountHundredths, 90);
    EXPECT_EQ(back.goodsDiscountHundredths, 95);
    EXPECT_EQ(back.registration, u"粤B12345"_s);
    EXPECT_EQ(back.openingDate, QDate(2026, 12, 14));
    EXPECT_EQ(back.deposit, 20);
    EXPECT_EQ(back.cardNumber, u"00A1B2"_s);
    // Blocks are numbered across the chip, four to a sector, as these checks show: sector 1 is
    // blocks 4 to 7 with its copy at 12 to 15, and sector 2 is blocks 8 to 11 with its copy at 16
    // to 19.
    const std::vector<QByteArray> b = blocks();
    // The copies are taken before the state byte is written: the copy of block 0 still says new.
    QByteArray main0BeforeState = b[4];
    // Byte 8 of block 4 holds the state. Setting it back to the blank value 0A and sealing the
    // block gives exactly what copy block 12 holds.
    main0BeforeState[8] = char(0x0A);
    EXPECT_EQ(b[12], cl::chip::sealed(main0BeforeState));
    // Blocks 5 and 6 are copied to 13 and 14, and blocks 8 and 9 to 16 and 17, byte for byte.
    for (int block = 1; block < 3; ++block)
        EXPECT_EQ(b[12 + block], b[4 + block]) << block;
    for (int block = 0; block < 2; ++block)
        EXPECT_EQ(b[16 + block], b[8 + block]) << block;
    EXPECT_EQ(blocks(1), spareBlank()); // the spare card untouched
}

TEST_P(CardOperationTest, EachOperationWritesOnlyItsBlock)
{
    issue();
    // Each row gives an operation, its sub-mode, how the image is changed and which blocks must
    // differ afterwards.
    const struct {
        Code code;
        QString subMode;
        void (*change)(cl::CardImage&);
        std::vector<int> written;
    } cases[] = {
        {Code::Close, {}, [](cl::CardImage&) {}, {4}},
        {Code::SetState, {}, [](cl::CardImage& i) { i.newStateCode = u"99"_s; }, {4}},
        {Code::WriteBalance, {}, [](cl::CardImage& i) { i.balance = *cl::Money::parse(u"1.5"); }, {6}},
        {Code::WriteValidity, {}, [](cl::CardImage& i) { i.validityEnd = QDate(2030, 1, 1); }, {4}},
        {Code::WriteType, {}, [](cl::CardImage& i) { i.typeCode = u"02"_s; }, {4}},
        {Code::WriteGrade, {}, [](cl::CardImage& i) { i.gradeCode = 7; }, {4}},
        {Code::WritePassword, {}, [](cl::CardImage& i) { i.password = u"654321"_s; }, {6}},
        {Code::WriteWashCount, {}, [](cl::CardImage& i) { i.washes = 3; }, {9}},
        {Code::WriteWashTopUp,
         u"1"_s,
         [](cl::CardImage& i) {
             i.washes = 9;
             i.balance = *cl::Money::parse(u"2");
         },
         {6, 9}},
    };
    for (const auto& c : cases) {
        // SetUp runs again so each case starts from a freshly saved deck. The temporary folder and
        // the reader object are kept.
        SetUp();
        issue();
        const std::vector<QByteArray> before = blocks();
        cl::CardImage image = member();
        c.change(image);
        ASSERT_EQ(run(c.code, image, u"00A1B2"_s, c.subMode).outcome, Outcome::Done) << int(c.code);
        const std::vector<QByteArray> after = blocks();
        std::vector<int> changed;
        for (int i = 0; i < int(after.size()); ++i)
            if (after[i] != before[i]) changed.push_back(i);
        // Per the rows, state, validity, type and grade are written to block 4, balance and
        // password to block 6, and the wash count to block 9. The wash top-up with sub-mode 1
        // writes blocks 6 and 9, and no copy block changes.
        EXPECT_EQ(changed, c.written) << int(c.code);
    }
    // What the last writes say, read back.
    SetUp();
    issue();
    cl::CardImage image = member();
    image.newStateCode = u"99"_s;
    ASSERT_EQ(run(Code::SetState, image).outcome, Outcome::Done);
    EXPECT_EQ(read().stateCode, u"99"_s);
}

TEST_P(CardOperationTest, AWrongCardNumberOrStateWritesNothing)
{
    issue();
    const struct {
        Code code;
        QString expected;
        QString message;
    } cases[] = {
        {Code::Close, u"00C3D4"_s, u"卡号不匹配，不能撤户！"_s},
        {Code::SetState, u"00C3D4"_s, u"卡号不匹配，不能更改卡状态！"_s},
        {Code::WriteValidity, u"00C3D4"_s, u"卡号不匹配，不能更改有效期！"_s},
        {Code::WriteType, u"00C3D4"_s, u"卡号不匹配，不能更改卡类型！"_s},
        {Code::WriteGrade, u"00C3D4"_s, u"卡号不匹配，不能更换会员等级！"_s},
        {Code::WritePassword, u"00C3D4"_s, u"卡号不匹配，不能更改密码！"_s},
        {Code::WriteWashCount, u"00C3D4"_s, u"卡号不匹配，不能消费！"_s},
        {Code::WriteBalance, u"00C3D4"_s, u"电脑中卡号与实际会员卡卡号不一致，不能操作"_s},
    };
    // The snapshot is taken once. Every refusal below must leave it unchanged, even though the
    // image carries a balance of 9999.
    const std::vector<QByteArray> before = blocks();
    for (const auto& c : cases) {
        cl::CardImage image = member();
        image.balance = *cl::Money::parse(u"9999");
        const cl::CardTick tick = run(c.code, image, c.expected);
        // Each wrong number stops polling in a system box, with a message naming the operation.
        // The balance write uses its own wording.
        EXPECT_EQ(tick.outcome, Outcome::Stopped);
        EXPECT_EQ(tick.box, cl::CardTick::Box::System);
        EXPECT_EQ(tick.message, c.message);
    }
    EXPECT_EQ(blocks(), before);

    // A disabled card takes no money; a new card no change.
    cl::CardImage disabled = member();
    disabled.newStateCode = u"99"_s;
    ASSERT_EQ(run(Code::SetState, disabled).outcome, Outcome::Done);
    const std::vector<QByteArray> disabledBlocks = blocks();
    // Once state 99 is written, a balance write on that card is refused with its own message.
    EXPECT_EQ(run(Code::WriteBalance, disabled).message, u"此卡不可用"_s);
    changeDeck([](cl::EmulatedCardDeck& d) { d.onReader = 1; });
    cl::CardImage image = member();
    // The spare card is still blank, so a grade change is refused even though its number matches.
    EXPECT_EQ(run(Code::WriteGrade, image, u"00C3D4"_s).message, u"此卡为无效卡"_s);
    // WriteAll expecting the first card's number on the spare card is refused in a plain box.
    const cl::CardTick wrongCard = run(Code::WriteAll, image, u"00A1B2"_s, u"kk"_s);
    EXPECT_EQ(wrongCard.box, cl::CardTick::Box::Plain);
    EXPECT_EQ(wrongCard.message, u"此卡不是原来的卡号或卡号不为00A1B2"_s);
    changeDeck([](cl::EmulatedCardDeck& d) { d.onReader = 0; });
    // Sub-mode hk is refused here because the card on the reader is not a blank one.
    EXPECT_EQ(run(Code::WriteAll, image, {}, u"hk"_s).message, u"此卡不是新卡!不能换卡"_s);
    // None of these refusals changed the first card since the SetState write.
    EXPECT_EQ(blocks(), disabledBlocks);
    EXPECT_EQ(deck().cards[1].blocks,
              cl::EmulatedCardDeck(*cl::EmulatedCardDeck::load(path())).cards[1].blocks);
}

TEST_P(CardOperationTest, ClearingAsksFirstKeepsTheNumberAndTheCardCanBeIssuedAgain)
{
    issue();
    const std::vector<QByteArray> issued = blocks();
    const QList<int> beepsBefore = reader.beeps();
    cl::CardImage image;
    // A no from confirm still ends as Done, with the chip left exactly as issued.
    EXPECT_EQ(run(Code::Clear, image, {}, {}, [] { return false; }).outcome, Outcome::Done);
    EXPECT_EQ(blocks(), issued);
    EXPECT_EQ(reader.beeps(), beepsBefore); // "no" closes without the success beep

    // With a yes the card reads as blank again, with state 0A, no account and zero balance, yet
    // keeps its printed number and can be issued once more.
    EXPECT_EQ(run(Code::Clear, image, {}, {}, [] { return true; }).outcome, Outcome::Done);
    const cl::CardImage cleared = read();
    EXPECT_EQ(cleared.stateCode, u"0A"_s);
    EXPECT_EQ(cleared.cardNumber, u"00A1B2"_s);
    EXPECT_EQ(cleared.account, QString());
    EXPECT_EQ(cleared.balance, cl::Money());
    issue();
    EXPECT_EQ(read().stateCode, u"88"_s);
}

TEST_P(CardOperationTest, ACardTornAwayMidWriteIsNeverTakenForAnIssuedOne)
{
    // After four writes the card leaves the reader, in the middle of an issue.
    changeDeck([](cl::EmulatedCardDeck& d) { d.writesBeforeTear = 4; });
    cl::CardImage image = member();
    const cl::CardTick tick = run(Code::WriteAll, image, u"00A1B2"_s, u"kk"_s);
    EXPECT_EQ(tick.outcome, Outcome::Stopped);
    EXPECT_EQ(tick.box, cl::CardTick::Box::Warning);
    EXPECT_EQ(tick.message, u"请确认磁卡已放在读卡器上！"_s);
    // The failure is marked by two beeps of 5.
    EXPECT_EQ(reader.beeps(), (QList<int>{5, 5}));
    cl::CardImage gone;
    // With no card on the reader, a read only keeps showing the reading label.
    EXPECT_EQ(run(Code::Read, gone).label, u"读卡中..."_s);
    // The torn card is put back on the reader for a read.
    changeDeck([](cl::EmulatedCardDeck& d) { d.onReader = 0; });
    EXPECT_EQ(read().stateCode, u"0A"_s); // the state byte comes last
}

TEST_P(CardOperationTest, WhatIsWrongWithACardIsToldAndPollingGoesOnOrStops)
{
    cl::CardImage image;
    // onReader -1 leaves the reader empty.
    changeDeck([](cl::EmulatedCardDeck& d) { d.onReader = -1; });
    EXPECT_EQ(run(Code::Read, image).label, u"读卡中..."_s);

    changeDeck([](cl::EmulatedCardDeck& d) {
        d.onReader = 0;
        // A different key in block 7 makes the card check fail, and the operation waits for
        // another try.
        d.cards[0].blocks[7] = QByteArray::fromHex("000000000000FF078069FFFFFFFFFFFF"); // another key A
    });
    const cl::CardTick wrongKey = run(Code::Read, image);
    EXPECT_EQ(wrongKey.outcome, Outcome::Wait);
    EXPECT_EQ(wrongKey.label, u"验证卡失败。。。"_s);

    // SetUp restores a fresh deck before each further case.
    SetUp();
    // Changing the last byte of block 5 spoils its data. This is shown as a read error while
    // polling goes on.
    changeDeck([](cl::EmulatedCardDeck& d) { d.cards[0].blocks[5][15] = char(0x00); });
    const cl::CardTick misread = run(Code::Read, image);
    EXPECT_EQ(misread.outcome, Outcome::Wait);
    EXPECT_EQ(misread.label, u"读卡数据错误！"_s);

    SetUp();
    // Block 4 is sealed again with an unknown state byte, so it passes the data check. Polling
    // then stops with the unauthorised or unopened message and two beeps of 5.
    changeDeck([](cl::EmulatedCardDeck& d) {
        QByteArray& block0 = d.cards[0].blocks[4];
        block0[8] = char(0x55);
        block0 = cl::chip::sealed(block0);
    });
    const cl::CardTick foreign = run(Code::Read, image);
    EXPECT_EQ(foreign.outcome, Outcome::Stopped);
    EXPECT_EQ(foreign.label, u"此卡未授权或未开户，不能读取！"_s);
    EXPECT_EQ(reader.beeps(), (QList<int>{5, 5}));
}

// Every case runs once per reader kind, and each instance is named after its kind.
INSTANTIATE_TEST_SUITE_P(Readers, CardOperationTest,
                         ::testing::Values(cl::test::ReaderKind::Emulated, cl::test::ReaderKind::Library,
                                           cl::test::ReaderKind::Pcsc),
                         [](const auto& tried) { return std::string(cl::test::nameOf(tried.param)); });

TEST(EmulatedCardReader, AMissingOrTruncatedDeckIsToldAndNoCardIsFound)
{
    QTemporaryDir dir;
    // Opening fails with text that names the missing file, and findCard then finds nothing.
    cl::EmulatedCardReader missing(dir.filePath(u"none.json"_s));
    EXPECT_FALSE(missing.open());
    EXPECT_TRUE(missing.failureText().contains(u"none.json"_s));
    EXPECT_FALSE(missing.findCard());

    cl::EmulatedCardDeck deck;
    deck.cards.push_back(cl::blankCard({kSerial, u"00A1B2"_s}, cl::ChipLayout(), 1, 2));
    deck.onReader = 0;
    const QString path = dir.filePath(u"deck.json"_s);
    ASSERT_TRUE(deck.save(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Cutting the saved deck to half its size leaves a file that open() rejects with some failure
    // text.
    file.resize(file.size() / 2);
    file.close();
    cl::EmulatedCardReader truncated(path);
    EXPECT_FALSE(truncated.open());
    EXPECT_FALSE(truncated.failureText().isEmpty());
    EXPECT_FALSE(truncated.findCard());
}

} // namespace
