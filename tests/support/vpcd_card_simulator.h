#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace cl::test {

// The card side of a contactless PC/SC reader for the tests: answers the reader's Mifare Classic
// storage-card commands from the card on the reader of an emulated card deck, checking key A
// against the sector trailer as a card does. The deck is read before every command, so the tests
// change cards, contents and tearing by writing the deck.
class MifareCardAnswers {
public:
    struct Answer {
        QByteArray bytes;
        bool cardGone = false; // the card left the field: nothing is answered
    };

    MifareCardAnswers(QString deckPath, quint32 serial);

    Answer answer(const QByteArray& apdu);
    // Power cycle or reset: the key slot and the authentication are lost.
    void reset();

private:
    QString deckPath_;
    quint32 serial_;
    std::optional<QByteArray> keySlot_;
    int authenticatedSector_ = -1;
};

// A virtual card connected to the reader driver of the vsmartcard project (vpcd) inside a test
// pcscd, over its TCP port: 2-byte big-endian length, then the payload; one-byte payloads are
// power off (0), power on (1), reset (2) and "ATR?" (4), longer ones are command APDUs. The card
// is in the field while the deck has one on the reader; another card, or none, drops the
// connection, as a card taken away.
class VpcdCardSimulator {
public:
    VpcdCardSimulator(QString deckPath, quint16 port);
    ~VpcdCardSimulator();
    VpcdCardSimulator(const VpcdCardSimulator&) = delete;
    VpcdCardSimulator& operator=(const VpcdCardSimulator&) = delete;

    // From now on the commands with this instruction byte get `bytes` as their answer; nullopt
    // answers them again as the card does.
    void overrideAnswer(quint8 instruction, std::optional<QByteArray> bytes);

    // The port of the first vpcd slot of the test pcscd (scripts/with-test-pcscd.sh), if any.
    static std::optional<quint16> testPort();

private:
    void run();
    std::optional<quint32> serialOnReader() const;
    QByteArray answerTo(MifareCardAnswers& card, const QByteArray& apdu, bool& cardGone);

    QString deckPath_;
    quint16 port_;
    std::atomic<bool> stopping_ = false;
    std::mutex mutex_;
    std::map<quint8, QByteArray> overrides_;
    std::thread thread_;
};

} // namespace cl::test
