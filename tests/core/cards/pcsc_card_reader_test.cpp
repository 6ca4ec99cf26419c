/*
 * Runs PcscCardReader, wrapped in ReaderUnderTest, against a test pcscd whose virtual reader is
 * served by the card simulator over a two-card deck. Moving a card on or off the reader means
 * rewriting the deck file and calling settle, which waits until the service reports the change.
 * The tests cover reading and writing under the right key only, and telling no card from a removed
 * or different one. They also cover refusing answers of the wrong length or status through the
 * simulator's per-instruction overrides, choosing the reader named in the settings, and the
 * message when no PC/SC service is reachable.
 */
#include "main/core/devices/emulated_card_deck.h"
#include "main/core/devices/pcsc_card_reader.h"
#include "tests/core/cards/reader_under_test.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kKey = QByteArray::fromHex("A1B2C3D4E5F6");
const QByteArray kBlock4 = QByteArray::fromHex("00112233445566778899AABBCCDDEEFF");

// The test pcscd's virtual reader with our card simulator over a two-card deck: the first card
// on the reader, its sector 1 opening with kKey.
class PcscCardReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without the test pcscd the tests are skipped, or failed when CL_TEST_REQUIRE_PCSC=1
        // demands them.
        if (const std::optional<QString> why = cl::test::unavailable(cl::test::ReaderKind::Pcsc)) {
            if (cl::test::pcscRequired()) FAIL() << why->toStdString();
            GTEST_SKIP() << why->toStdString();
        }
        cl::EmulatedCard card;
        card.serial = 0x12345678;
        card.setTrailer(1, kKey);
        card.blocks[4] = kBlock4;
        cl::EmulatedCard other;
        other.serial = 0x0BADCAFE;
        cl::EmulatedCardDeck deck;
        deck.cards = {card, other};
        deck.onReader = 0;
        ASSERT_TRUE(deck.save(deckPath()));
        reader = std::make_unique<cl::test::ReaderUnderTest>(cl::test::ReaderKind::Pcsc, deckPath());
        ASSERT_TRUE(reader->open()) << reader->failureText().toStdString();
        // Waits until the service sees the first card before any test talks to it.
        reader->settle();
    }
    QString deckPath() const { return dir.filePath(u"deck.json"_s); }
    cl::EmulatedCardDeck deck() const { return *cl::EmulatedCardDeck::load(deckPath()); }
    // The simulator reads the deck file, so changing the card on the reader is a rewrite of that
    // file; -1 puts none there.
    void putOnReader(int card)
    {
        cl::EmulatedCardDeck d = deck();
        d.onReader = card;
        ASSERT_TRUE(d.save(deckPath()));
    }

    QTemporaryDir dir;
    std::unique_ptr<cl::test::ReaderUnderTest> reader;
};

TEST_F(PcscCardReaderTest, TheCardInTheFieldIsReadAndWrittenWithItsKeyOnly)
{
    EXPECT_EQ(static_cast<cl::PcscCardReader&>(reader->inner()).readerName(), u"Virtual PCD 00 00"_s);
    ASSERT_EQ(reader->findCard(), 0x12345678u);
    ASSERT_TRUE(reader->authenticate(1, kKey));
    EXPECT_EQ(reader->readBlock(4), kBlock4);
    EXPECT_TRUE(reader->writeBlock(5, QByteArray::fromHex("FFEEDDCCBBAA99887766554433221100")));
    EXPECT_EQ(deck().cards[0].blocks[5], QByteArray::fromHex("FFEEDDCCBBAA99887766554433221100"));
    // Block 8 lies outside the authenticated sector 1, and 64 is past the last block, so both
    // reads fail.
    EXPECT_FALSE(reader->readBlock(8)); // another sector
    EXPECT_FALSE(reader->readBlock(64));

    // A wrong key fails, and block 4 in the deck stays as it was.
    EXPECT_FALSE(reader->authenticate(1, QByteArray::fromHex("000000000000")));
    EXPECT_FALSE(reader->readBlock(4));
    EXPECT_FALSE(reader->writeBlock(4, QByteArray(16, '\0')));
    EXPECT_EQ(deck().cards[0].blocks[4], kBlock4);
    // Found again, the card opens with the right key.
    ASSERT_EQ(reader->findCard(), 0x12345678u);
    ASSERT_TRUE(reader->authenticate(1, kKey));
    EXPECT_EQ(reader->readBlock(4), kBlock4);
}

TEST_F(PcscCardReaderTest, NoCardACardTakenAwayAndAnotherCardAreToldApart)
{
    ASSERT_EQ(reader->findCard(), 0x12345678u);
    ASSERT_TRUE(reader->authenticate(1, kKey));
    putOnReader(-1); // taken away mid-operation
    EXPECT_FALSE(reader->readBlock(4));
    EXPECT_FALSE(reader->writeBlock(4, QByteArray(16, '\0')));
    // Operations on a vanished card fail with some text; only after settle does findCard give the
    // specific no-card text.
    EXPECT_FALSE(reader->failureText().isEmpty());
    reader->settle();
    EXPECT_FALSE(reader->findCard());
    EXPECT_EQ(reader->failureText(), u"读卡器上没有卡"_s);

    putOnReader(1);
    reader->settle();
    EXPECT_EQ(reader->findCard(), 0x0BADCAFEu);
    EXPECT_FALSE(reader->authenticate(1, kKey)); // its own key differs
}

TEST_F(PcscCardReaderTest, AnAnswerOfTheWrongLengthOrStatusIsAFailure)
{
    const struct {
        quint8 instruction;
        QByteArray answer;
        QString failure;
    } cases[] = {
        {0xCA, QByteArray::fromHex("04123456789ABC9000"),
         u"读卡器对卡号的回答不对：04 12 34 56 78 9a bc 90 00"_s},
        {0xCA, QByteArray::fromHex("9000"), u"读卡器对卡号的回答不对：90 00"_s},
        {0x82, QByteArray::fromHex("6300"), u"读卡器没有接受密钥"_s},
        {0x86, QByteArray::fromHex("6300"), u"第 1 扇区验证失败"_s},
        {0x86, QByteArray::fromHex("90"), u"卡没有回答，可能已离开读卡器"_s},
        {0xB0, QByteArray::fromHex("00112233445566778899AABBCCDDEE9000"),
         u"读块 4 的回答不对：00 11 22 33 44 55 66 77 88 99 aa bb cc dd ee 90 00"_s},
        {0xB0, kBlock4 + QByteArray::fromHex("6982"),
         u"读块 4 的回答不对：00 11 22 33 44 55 66 77 88 99 aa bb cc dd ee ff 69 82"_s},
        {0xD6, QByteArray::fromHex("900000"), u"写块 4 失败：90 00 00"_s},
    };
    // Each case overrides the simulator's answer to one instruction (CA card number, 82 load key,
    // 86 authenticate, B0 read, D6 write). The chain stops at the first failing step, so
    // failureText is that step's, and the override is cleared before the next case.
    for (const auto& c : cases) {
        reader->simulator()->overrideAnswer(c.instruction, c.answer);
        const std::optional<quint32> serial = reader->findCard();
        const bool opened = serial && reader->authenticate(1, kKey);
        const bool read = opened && reader->readBlock(4);
        const bool wrote = read && reader->writeBlock(4, kBlock4);
        EXPECT_FALSE(wrote) << int(c.instruction);
        EXPECT_EQ(reader->failureText(), c.failure);
        reader->simulator()->overrideAnswer(c.instruction, std::nullopt);
    }
}

TEST_F(PcscCardReaderTest, TheReaderNamedInTheSettingsIsTheOneUsed)
{
    const struct {
        QString wanted;
        QString used;
    } cases[] = {
        {{}, u"Virtual PCD 00 00"_s},
        {u"Virtual PCD 00 01"_s, u"Virtual PCD 00 01"_s},
        {u"Virtual PCD"_s, u"Virtual PCD 00 00"_s},
    };
    // An empty name takes the first reader, an exact name takes that reader, and a name both
    // readers begin with takes the first.
    for (const auto& c : cases) {
        cl::PcscCardReader named(c.wanted);
        ASSERT_TRUE(named.open()) << c.wanted.toStdString();
        EXPECT_EQ(named.readerName(), c.used);
    }
    cl::PcscCardReader unknown(u"No Such Reader"_s);
    // An unknown name fails to open, with a text listing the readers there are, and a reader that
    // never opened finds no card.
    EXPECT_FALSE(unknown.open());
    EXPECT_EQ(unknown.failureText(),
              u"没有找到读卡器\"No Such Reader\"（有：Virtual PCD 00 00、Virtual PCD 00 01）"_s);
    EXPECT_FALSE(unknown.findCard());
}

TEST(PcscCardReader, WithoutTheServiceOpeningSaysWhy)
{
    QTemporaryDir dir;
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // pcsc-lite looks for its service socket at PCSCLITE_CSOCK_NAME, so a path in an empty
    // directory leaves the probe without a service. Running the probe as its own process keeps
    // that environment out of this one.
    environment.insert(u"PCSCLITE_CSOCK_NAME"_s, dir.filePath(u"no-service"_s));
    probe.setProcessEnvironment(environment);
    probe.start(QString::fromUtf8(CL_PCSC_OPEN_PROBE));
    ASSERT_TRUE(probe.waitForFinished(30000));
    // The probe exits with 1 and prints the failure text.
    EXPECT_EQ(probe.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()),
              u"无法连接智能卡服务（PC/SC）：Service not available.\n"_s);
}

} // namespace
