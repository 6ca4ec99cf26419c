/*
 * An emulated CardReader over a deck file. Each card operation loads the deck from disk again, so
 * a card put on or taken off the reader by another program is seen at once. Only the open flag,
 * the serial and sector last authenticated, the failure text and the beeps are held in memory.
 * Reads and writes need the card now on the reader to be the authenticated one; each successful
 * write saves the whole deck, and writesBeforeTear makes a chosen write fail as if the card were
 * lifted.
 */
#include "main/core/devices/emulated_card_reader.h"

#include "main/core/devices/emulated_card_deck.h"

using namespace Qt::StringLiterals;

namespace cl {

EmulatedCardReader::EmulatedCardReader(QString deckPath)
    : deckPath_(std::move(deckPath))
{}

bool EmulatedCardReader::open()
{
    QString error;
    // Opening only checks that the deck file loads; the loaded deck is not kept.
    open_ = EmulatedCardDeck::load(deckPath_, &error).has_value();
    failure_ = open_ ? QString() : error;
    return open_;
}

void EmulatedCardReader::close()
{
    open_ = false;
    authenticatedCard_.reset();
    authenticatedSector_ = -1;
}

std::optional<quint32> EmulatedCardReader::findCard()
{
    // Authentication is dropped first, as a new card search does on a real reader, even when the
    // reader is closed or no card is found.
    authenticatedCard_.reset();
    authenticatedSector_ = -1;
    if (!open_) return std::nullopt;
    std::optional<EmulatedCardDeck> deck = EmulatedCardDeck::load(deckPath_);
    if (!deck || !deck->cardOnReader()) return std::nullopt;
    return deck->cardOnReader()->serial;
}

bool EmulatedCardReader::authenticate(int sector, const QByteArray& keyA)
{
    authenticatedSector_ = -1;
    // A 1K card has sectors 0 to 15; anything else fails.
    if (!open_ || sector < 0 || sector > 15) return false;
    std::optional<EmulatedCardDeck> deck = EmulatedCardDeck::load(deckPath_);
    EmulatedCard* card = deck ? deck->cardOnReader() : nullptr;
    // A real card ends its session on a wrong key: the card must be found again.
    if (!card || card->keyA(sector) != keyA) {
        authenticatedCard_.reset();
        return false;
    }
    // The serial is kept so that a different card placed on the reader later fails the checks in
    // readBlock and writeBlock.
    authenticatedCard_ = card->serial;
    authenticatedSector_ = sector;
    return true;
}

bool EmulatedCardReader::inAuthenticatedSector(int address, quint32 serial) const
{
    // With sector 2 authenticated, addresses 8, 9 and 10 pass; 11 is its trailer and 12 lies in
    // sector 3, so both fail.
    return authenticatedCard_ == serial && address / 4 == authenticatedSector_ && address % 4 != 3;
}

std::optional<QByteArray> EmulatedCardReader::readBlock(int address)
{
    std::optional<EmulatedCardDeck> deck = EmulatedCardDeck::load(deckPath_);
    EmulatedCard* card = deck ? deck->cardOnReader() : nullptr;
    // The deck is loaded fresh, so a card swapped since authentication has a different serial and
    // is refused.
    if (!open_ || !card || !inAuthenticatedSector(address, card->serial)) return std::nullopt;
    return card->blocks[address];
}

bool EmulatedCardReader::writeBlock(int address, const QByteArray& bytes)
{
    std::optional<EmulatedCardDeck> deck = EmulatedCardDeck::load(deckPath_);
    EmulatedCard* card = deck ? deck->cardOnReader() : nullptr;
    // Only whole 16-byte blocks are written.
    if (!open_ || !card || bytes.size() != 16 || !inAuthenticatedSector(address, card->serial)) return false;
    // The tear is saved to the file: no card on the reader and the counter back to -1. The failed
    // write leaves the card's blocks unchanged, and the save result is not checked.
    if (deck->writesBeforeTear == 0) {
        // Lifted mid-operation: this write never reaches the card, and the card is gone.
        deck->onReader = -1;
        deck->writesBeforeTear = -1;
        deck->save(deckPath_);
        authenticatedCard_.reset();
        return false;
    }
    // A positive counter counts down with each write that succeeds: 2 lets two writes through and
    // the third tears.
    if (deck->writesBeforeTear > 0) --deck->writesBeforeTear;
    card->blocks[address] = bytes;
    // The write counts only if the deck is saved; a failed save returns false.
    return deck->save(deckPath_);
}

void EmulatedCardReader::beep(int units)
{
    // Beeps are recorded in memory, not sounded.
    beeps_.append(units);
}

} // namespace cl
