#pragma once

#include "main/core/devices/card_reader.h"

#include <memory>

namespace cl {

// A PC/SC contactless reader (through the system's smart card service) talking to Mifare Classic
// cards with the storage-card commands the reader itself answers (mifare_apdus.h). Each search
// for a card connects anew, and a card that refused a key is reset first so it is selected again.
class PcscCardReader : public CardReader {
public:
    // readerName: the reader to use, whole or its beginning; empty for the first reader.
    explicit PcscCardReader(QString readerName = {});
    ~PcscCardReader() override;

    bool open() override;
    void close() override;
    std::optional<quint32> findCard() override;
    bool authenticate(int sector, const QByteArray& keyA) override;
    std::optional<QByteArray> readBlock(int address) override;
    bool writeBlock(int address, const QByteArray& bytes) override;
    // PC/SC has no common command for a reader's buzzer: nothing sounds.
    void beep(int units) override;
    // Why open() or, after it, the last call to the card failed.
    QString failureText() const override { return failure_; }

    // The reader asked for: empty for the first one.
    QString wantedReader() const { return wanted_; }
    // The reader in use once open.
    QString readerName() const { return readerInUse_; }

private:
    struct Session;

    bool chooseReader();
    bool connectCard();
    void disconnectCard(bool resetCard);
    std::optional<QByteArray> transmit(const QByteArray& apdu);

    QString wanted_;
    QString readerInUse_;
    std::unique_ptr<Session> session_;
    QString failure_;
};

} // namespace cl
