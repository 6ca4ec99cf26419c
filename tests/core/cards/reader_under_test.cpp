/*
 * Builds the reader of the chosen kind over a deck file and forwards each CardReader call to it,
 * recording the beep lengths asked for. For PC/SC it also starts the card simulator on the test
 * port. settle polls that reader until it sees the card the deck puts on the reader, or sees that
 * there is none.
 */
#include "tests/core/cards/reader_under_test.h"

#include "main/core/devices/emulated_card_deck.h"
#include "main/core/devices/emulated_card_reader.h"
#include "main/core/devices/library_card_reader.h"
#include "main/core/devices/pcsc_card_reader.h"

#include <QDeadlineTimer>
#include <QThread>

using namespace Qt::StringLiterals;

namespace cl::test {

const char* nameOf(ReaderKind kind)
{
    switch (kind) {
    case ReaderKind::Emulated:
        return "Emulated";
    case ReaderKind::Library:
        return "Library";
    case ReaderKind::Pcsc:
        return "Pcsc";
    }
    // Reached only for a value outside the three enumerators.
    return "?";
}

std::optional<QString> unavailable(ReaderKind kind)
{
    // Only PC/SC depends on the environment: it needs the port of the test pcscd's virtual reader.
    if (kind == ReaderKind::Pcsc && !VpcdCardSimulator::testPort())
        return u"no test pcscd with the virtual reader (CL_TEST_VPCD_PORT unset): run under "
               u"scripts/with-test-pcscd.sh"_s;
    return std::nullopt;
}

bool pcscRequired()
{
    return qEnvironmentVariable("CL_TEST_REQUIRE_PCSC") == u"1";
}

ReaderUnderTest::ReaderUnderTest(ReaderKind kind, const QString& deckPath)
    : deckPath_(deckPath)
{
    switch (kind) {
    case ReaderKind::Emulated:
        reader_ = std::make_unique<EmulatedCardReader>(deckPath);
        break;
    case ReaderKind::Library:
        // Set before the reader is built, so the emulator library works over this deck.
        qputenv("CL_DC_EMULATOR_DECK", deckPath.toLocal8Bit());
        reader_ = std::make_unique<LibraryCardReader>(QString::fromUtf8(CL_DC_EMULATOR));
        break;
    case ReaderKind::Pcsc:
        // Without a test port no simulator is started, and settle then returns at once.
        if (const std::optional<quint16> port = VpcdCardSimulator::testPort())
            simulator_ = std::make_unique<VpcdCardSimulator>(deckPath, *port);
        reader_ = std::make_unique<PcscCardReader>();
        break;
    }
}

ReaderUnderTest::~ReaderUnderTest()
{
    // The reader lets the card go before the card leaves.
    reader_.reset();
    simulator_.reset();
}

void ReaderUnderTest::beep(int units)
{
    // Recorded before forwarding, so a test can check the beeps asked for whatever the inner
    // reader does with them.
    beeps_.append(units);
    reader_->beep(units);
}

void ReaderUnderTest::settle()
{
    // Only the PC/SC service lags behind the deck file, so the other kinds need no wait.
    if (!simulator_) return;
    std::optional<EmulatedCardDeck> deck = EmulatedCardDeck::load(deckPath_);
    // With no deck file, or no card on the reader, the loop waits for the no-card text instead of
    // a serial.
    const EmulatedCard* card = deck ? deck->cardOnReader() : nullptr;
    // Polls every 20 ms for up to ten seconds; on timeout it returns without a word and leaves the
    // failure to the test's own checks.
    const QDeadlineTimer deadline(10000);
    for (;;) {
        const std::optional<quint32> found = reader_->findCard();
        // A card gone counts once the service itself says so, not when talking to it failed.
        const bool seen = card ? found == card->serial : !found && failureText() == u"读卡器上没有卡"_s;
        if (seen || deadline.hasExpired()) return;
        QThread::msleep(20);
    }
}

} // namespace cl::test
