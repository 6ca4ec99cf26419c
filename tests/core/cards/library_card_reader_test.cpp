/*
 * Drives LibraryCardReader against the emulator library built as CL_DC_EMULATOR, which works over
 * the deck file named by CL_DC_EMULATOR_DECK and appends each call it gets to the file named by
 * CL_DC_EMULATOR_CALLS. The fixture writes a one-card deck before each test, and calls() reads the
 * log back. A test can therefore compare the exact order and arguments of library calls, and check
 * that a closed reader, or one that failed to open, makes none. CL_DC_EMULATOR_READ_REPLY, when
 * set, replaces the library's reply to a block read.
 */
#include "main/core/devices/emulated_card_deck.h"
#include "main/core/devices/library_card_reader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kLibrary = QString::fromUtf8(CL_DC_EMULATOR);
// The key that opens sector 1 of the deck's card; any other key fails authentication.
const QByteArray kKey = QByteArray::fromHex("A1B2C3D4E5F6");

// Our stand-in of the maker's library over a one-card deck: sector 1 opens with kKey, block 4
// holds 00 11 … FF. Every call the library gets is logged.
class LibraryCardReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cl::EmulatedCard card;
        card.serial = 0x12345678;
        card.setTrailer(1, kKey);
        card.blocks[4] = QByteArray::fromHex("00112233445566778899AABBCCDDEEFF");
        cl::EmulatedCardDeck deck;
        deck.cards.push_back(card);
        deck.onReader = 0;
        ASSERT_TRUE(deck.save(deckPath()));
        // The library is set up only through the environment, so these must be in place before a
        // reader loads it.
        qputenv("CL_DC_EMULATOR_DECK", deckPath().toLocal8Bit());
        qputenv("CL_DC_EMULATOR_CALLS", dir.filePath(u"calls.txt"_s).toLocal8Bit());
    }
    void TearDown() override
    {
        // Cleared so a read reply set by one test cannot leak into the next; each SetUp sets the
        // deck variable afresh.
        qunsetenv("CL_DC_EMULATOR_READ_REPLY");
        qunsetenv("CL_DC_EMULATOR_CALLS");
    }
    QString deckPath() const { return dir.filePath(u"deck.json"_s); }
    // Returns the logged calls in order, one per line, with blank lines dropped; a missing log
    // means no call was made.
    std::vector<std::string> calls() const
    {
        QFile file(dir.filePath(u"calls.txt"_s));
        std::vector<std::string> lines;
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray& line : file.readAll().split('\n'))
                if (!line.isEmpty()) lines.push_back(line.toStdString());
        return lines;
    }

    QTemporaryDir dir;
};

TEST_F(LibraryCardReaderTest, EachCallReachesTheLibraryWithItsArgumentsInHex)
{
    cl::LibraryCardReader reader(kLibrary);
    ASSERT_TRUE(reader.open()) << reader.failureText().toStdString();
    EXPECT_EQ(reader.findCard(), 0x12345678u);
    EXPECT_TRUE(reader.authenticate(1, kKey));
    EXPECT_EQ(reader.readBlock(4), QByteArray::fromHex("00112233445566778899AABBCCDDEEFF"));
    EXPECT_TRUE(reader.writeBlock(5, QByteArray::fromHex("FFEEDDCCBBAA99887766554433221100")));
    reader.beep(10);
    reader.close();
    reader.close(); // harmless when closed
    // The log fixes the order the reader keeps: dc_init before any card call, the key loaded
    // before authentication, and dc_exit only once despite the second close.
    EXPECT_EQ(calls(), (std::vector<std::string>{"dc_init 100 115200", "dc_card 7 1",
                                                 "dc_load_key_hex 7 0 1 A1B2C3D4E5F6",
                                                 "dc_authentication 7 0 1", "dc_read_hex 7 4",
                                                 "dc_write_hex 7 5 FFEEDDCCBBAA99887766554433221100",
                                                 "dc_beep 7 10", "dc_exit 100"}));
    // The write reached the deck file itself.
    EXPECT_EQ(cl::EmulatedCardDeck::load(deckPath())->cards[0].blocks[5],
              QByteArray::fromHex("FFEEDDCCBBAA99887766554433221100"));
    // Closed, nothing reaches the library.
    EXPECT_FALSE(reader.findCard());
    EXPECT_FALSE(reader.readBlock(4));
    // Still eight lines: the calls after close were answered without reaching the library.
    EXPECT_EQ(calls().size(), 8);
}

TEST_F(LibraryCardReaderTest, AWrongKeyOpensNothing)
{
    cl::LibraryCardReader reader(kLibrary);
    ASSERT_TRUE(reader.open());
    ASSERT_TRUE(reader.findCard());
    EXPECT_FALSE(reader.authenticate(1, QByteArray::fromHex("000000000000")));
    // After a failed authentication, reads and writes fail and block 4 in the deck is untouched.
    EXPECT_FALSE(reader.readBlock(4));
    EXPECT_FALSE(reader.writeBlock(4, QByteArray(16, '\0')));
    EXPECT_EQ(cl::EmulatedCardDeck::load(deckPath())->cards[0].blocks[4],
              QByteArray::fromHex("00112233445566778899AABBCCDDEEFF"));
}

TEST_F(LibraryCardReaderTest, AMissingLibraryFunctionOrReaderIsToldWhenOpening)
{
    const QString missing = dir.filePath(u"clini/libdcrf32.so"_s);
    const QString withoutBeep = QString::fromUtf8(CL_DC_EMULATOR_WITHOUT_BEEP);
    const struct {
        QString library;
        QString failure;
    } cases[] = {
        {missing, u"没有找到\"%1\""_s.arg(missing)},
        {withoutBeep, u"读卡器函数库\"%1\"中没有函数 dc_beep"_s.arg(withoutBeep)},
    };
    // For a missing file, and for a library lacking dc_beep, open fails with a text naming the
    // file (and, for the second, the function); every later call then fails, and beep does
    // nothing.
    for (const auto& c : cases) {
        cl::LibraryCardReader reader(c.library);
        EXPECT_FALSE(reader.open());
        EXPECT_EQ(reader.failureText(), c.failure);
        EXPECT_FALSE(reader.findCard());
        EXPECT_FALSE(reader.authenticate(1, kKey));
        EXPECT_FALSE(reader.writeBlock(4, QByteArray(16, '\0')));
        reader.beep(10);
    }
    EXPECT_EQ(calls(), std::vector<std::string>()); // the incomplete library is never called

    // The library loads but finds no reader (our stand-in: no deck).
    qputenv("CL_DC_EMULATOR_DECK", dir.filePath(u"none.json"_s).toLocal8Bit());
    cl::LibraryCardReader reader(kLibrary);
    EXPECT_FALSE(reader.open());
    EXPECT_EQ(reader.failureText(), u"读卡器没有连接或没有打开"_s);
}

TEST_F(LibraryCardReaderTest, ABlockIsTakenOnlyAsExactlyThirtyTwoHexDigits)
{
    const struct {
        QByteArray reply;
        std::optional<QByteArray> block;
    } cases[] = {
        {"00112233445566778899aabbccddeeff", QByteArray::fromHex("00112233445566778899AABBCCDDEEFF")},
        {"", std::nullopt},
        {"00112233445566778899AABBCCDDEEF", std::nullopt},   // 31 digits
        {"00112233445566778899AABBCCDDEEFF0", std::nullopt}, // 33 digits
        {"00112233445566778899AABBCCDDEEFG", std::nullopt},
        {"00112233445566778899AABBCCDD EEF", std::nullopt},
        {QByteArray(200, 'A'), std::nullopt},
    };
    cl::LibraryCardReader reader(kLibrary);
    ASSERT_TRUE(reader.open());
    ASSERT_TRUE(reader.findCard());
    ASSERT_TRUE(reader.authenticate(1, kKey));
    // Each reply serves the next read: only exactly 32 hex digits, in either case, become a block,
    // while shorter, longer, non-hex, spaced or overlong replies give none.
    for (const auto& c : cases) {
        qputenv("CL_DC_EMULATOR_READ_REPLY", c.reply);
        EXPECT_EQ(reader.readBlock(4), c.block) << c.reply.constData();
    }
}

} // namespace
