#pragma once

#include "main/core/devices/card_reader.h"
#include "tests/support/vpcd_card_simulator.h"

#include <QList>
#include <memory>

namespace cl::test {

// The kinds of card reader the card operations are tried on, each over an emulated card deck:
// the emulated reader itself, the maker's library (our stand-in of it, over the deck) and a PC/SC
// reader (the test pcscd with its virtual reader and our card simulator, over the deck).
enum class ReaderKind { Emulated, Library, Pcsc };

const char* nameOf(ReaderKind kind);

// Why the kind cannot be tried here, or nothing. The PC/SC reader needs the test pcscd of
// scripts/with-test-pcscd.sh.
std::optional<QString> unavailable(ReaderKind kind);
// CL_TEST_REQUIRE_PCSC=1 (CI): a missing test pcscd fails the PC/SC tests instead of skipping them.
bool pcscRequired();

// A reader of one kind over a deck file, with the beeps the operations asked for.
class ReaderUnderTest : public CardReader {
public:
    ReaderUnderTest(ReaderKind kind, const QString& deckPath);
    ~ReaderUnderTest() override;

    bool open() override { return reader_->open(); }
    void close() override { reader_->close(); }
    std::optional<quint32> findCard() override { return reader_->findCard(); }
    bool authenticate(int sector, const QByteArray& keyA) override
    {
        return reader_->authenticate(sector, keyA);
    }
    std::optional<QByteArray> readBlock(int address) override { return reader_->readBlock(address); }
    bool writeBlock(int address, const QByteArray& bytes) override
    {
        return reader_->writeBlock(address, bytes);
    }
    void beep(int units) override;
    QString failureText() const override { return reader_->failureText(); }

    // Waits, up to a few seconds, until the reader sees the card the deck has on the reader (or
    // none): a PC/SC service notices cards coming and going at its own pace.
    void settle();
    const QList<int>& beeps() const { return beeps_; }
    CardReader& inner() { return *reader_; }
    VpcdCardSimulator* simulator() { return simulator_.get(); }

private:
    QString deckPath_;
    std::unique_ptr<VpcdCardSimulator> simulator_;
    std::unique_ptr<CardReader> reader_;
    QList<int> beeps_;
};

} // namespace cl::test
