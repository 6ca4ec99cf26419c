#pragma once

#include "main/core/devices/card_reader.h"

#include <QList>

namespace cl {

// A card reader over an emulated card deck file (emulated_card_deck.h): authentication checks the
// sector trailer's key A, blocks are read and written only in the authenticated sector, and a
// deck can tear the card from the field after a number of writes.
class EmulatedCardReader : public CardReader {
public:
    explicit EmulatedCardReader(QString deckPath);

    bool open() override;
    void close() override;
    std::optional<quint32> findCard() override;
    bool authenticate(int sector, const QByteArray& keyA) override;
    std::optional<QByteArray> readBlock(int address) override;
    bool writeBlock(int address, const QByteArray& bytes) override;
    void beep(int units) override;
    QString failureText() const override { return failure_; }

    QString deckPath() const { return deckPath_; }
    // The beeps given since the reader was made (for tests).
    const QList<int>& beeps() const { return beeps_; }

private:
    bool inAuthenticatedSector(int address, quint32 serial) const;

    QString deckPath_;
    bool open_ = false;
    QString failure_;
    std::optional<quint32> authenticatedCard_;
    int authenticatedSector_ = -1;
    QList<int> beeps_;
};

} // namespace cl
