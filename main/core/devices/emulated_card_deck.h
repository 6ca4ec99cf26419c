#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace cl {

// Mifare Classic 1K cards kept in a file, for tests, demonstrations and training without a
// reader: a deck of cards of which at most one lies "on the reader". Every block is stored, the
// sector trailers with their key A included, so a wrong key is refused as a real card refuses it.
// The file is JSON; it is read again before every use, so a second program (the card tool, another
// workstation's emulator) can put another card on the reader meanwhile.
struct EmulatedCard {
    static constexpr int kBlocks = 64;
    quint32 serial = 0;
    std::vector<QByteArray> blocks = std::vector<QByteArray>(kBlocks, QByteArray(16, '\0'));

    // Sector trailer: key A, access bits, key B.
    void setTrailer(int sector, const QByteArray& keyA);
    QByteArray keyA(int sector) const { return blocks[sector * 4 + 3].left(6); }
};

struct EmulatedCardDeck {
    std::vector<EmulatedCard> cards;
    int onReader = -1; // index into cards, -1 none
    // Writes that still succeed before the card is torn from the field; -1 never.
    int writesBeforeTear = -1;

    EmulatedCard* cardOnReader()
    {
        return onReader >= 0 && onReader < int(cards.size()) ? &cards[onReader] : nullptr;
    }
    int indexOf(quint32 serial) const;

    // nullopt, with the reason, for a missing, unreadable or malformed file.
    static std::optional<EmulatedCardDeck> load(const QString& path, QString* error = nullptr);
    bool save(const QString& path, QString* error = nullptr) const;
};

} // namespace cl
