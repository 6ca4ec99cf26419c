/*
 * Plays a Mifare Classic card for the tests against the vpcd reader driver of a test pcscd.
 * VpcdCardSimulator runs a thread that connects to the driver's port while the emulated card deck
 * has a card on the reader, reads length-prefixed messages, handles one-byte power and ATR
 * controls itself and hands command APDUs to a MifareCardAnswers for that card's serial.
 * MifareCardAnswers reloads the deck for every command, keeps the loaded key and the authenticated
 * sector between commands, and writes updated blocks back to the deck. Tests change answers
 * through overrideAnswer(), whose table the thread shares under a mutex.
 */
#include "tests/support/vpcd_card_simulator.h"

#include "main/core/devices/emulated_card_deck.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace cl::test {

namespace {

// What a contactless reader reports for a Mifare Classic 1K card in its field.
const QByteArray kAtr = QByteArray::fromHex("3B8F8001804F0CA000000306030001000000006A");

// Two status bytes: status(0x90, 0x00) gives 90 00.
QByteArray status(quint8 sw1, quint8 sw2)
{
    return QByteArray(1, char(sw1)) + char(sw2);
}

const QByteArray kOk = status(0x90, 0x00);
const QByteArray kWrongLength = status(0x67, 0x00);
const QByteArray kNotAllowed = status(0x69, 0x82); // security status not satisfied
const QByteArray kAuthenticationFailed = status(0x63, 0x00);
const QByteArray kWrongParameters = status(0x6A, 0x86);
const QByteArray kUnknownInstruction = status(0x6D, 0x00);

quint8 byteAt(const QByteArray& bytes, int i)
{
    return quint8(bytes[i]);
}

// Loops because send may take only part of the buffer; MSG_NOSIGNAL turns a closed peer into an
// error instead of SIGPIPE.
bool sendAll(int fd, const QByteArray& bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += n;
    }
    return true;
}

bool receiveAll(int fd, char* into, size_t size)
{
    size_t got = 0;
    while (got < size) {
        // The driver writes a message's length and its payload apart: acknowledged at once, the
        // payload is not held back by the driver's Nagle wait (40 ms a message).
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
        // 0 means the peer closed; -1 includes the 2-second receive timeout set in connectTo; both
        // fail the read.
        const ssize_t n = ::recv(fd, into + got, size - got, 0);
        if (n <= 0) return false;
        got += size_t(n);
    }
    return true;
}

std::optional<QByteArray> receiveMessage(int fd)
{
    unsigned char length[2];
    if (!receiveAll(fd, reinterpret_cast<char*>(length), 2)) return std::nullopt;
    // The length is big-endian: bytes 01 02 give a 258-byte payload, and a zero length gives an
    // empty one.
    QByteArray payload(length[0] << 8 | length[1], '\0');
    if (!receiveAll(fd, payload.data(), size_t(payload.size()))) return std::nullopt;
    return payload;
}

bool sendMessage(int fd, const QByteArray& payload)
{
    QByteArray message(2, '\0');
    message[0] = char(payload.size() >> 8);
    message[1] = char(payload.size() & 0xFF);
    return sendAll(fd, message + payload);
}

int connectTo(quint16 port)
{
    // Returns -1 when no socket can be made or the driver is not listening, so run() tries again
    // later.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A stalled driver must not hang the tests.
    timeval timeout{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    // TCP_NODELAY sends each short answer at once instead of holding it back to coalesce.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

MifareCardAnswers::MifareCardAnswers(QString deckPath, quint32 serial)
    : deckPath_(std::move(deckPath))
    , serial_(serial)
{}

void MifareCardAnswers::reset()
{
    keySlot_.reset();
    // -1 means no sector is authenticated.
    authenticatedSector_ = -1;
}

MifareCardAnswers::Answer MifareCardAnswers::answer(const QByteArray& apdu)
{
    // Loaded anew for every command, so a test's edit to the deck counts from the next command on.
    std::optional<EmulatedCardDeck> deck = EmulatedCardDeck::load(deckPath_);
    EmulatedCard* card = deck ? deck->cardOnReader() : nullptr;
    // No card, or a card with another serial than this session's, reads as the card leaving the
    // field.
    if (!card || card->serial != serial_) return {{}, true};
    // Only commands with class byte FF and a full four-byte header are answered; others get 6E 00.
    if (apdu.size() < 4 || byteAt(apdu, 0) != 0xFF) return {status(0x6E, 0x00)};
    const quint8 instruction = byteAt(apdu, 1);
    const quint8 p1 = byteAt(apdu, 2);
    const quint8 p2 = byteAt(apdu, 3);
    const QByteArray body = apdu.mid(4);

    switch (instruction) {
    case 0xCA: { // get data: the UID
        // The body must be the single byte 00; the serial goes out big-endian, so 0x01020304 gives
        // 01 02 03 04 90 00.
        if (body != QByteArray(1, '\0')) return {kWrongLength};
        if (p1 != 0 || p2 != 0) return {kWrongParameters};
        QByteArray uid(4, '\0');
        for (int i = 0; i < 4; ++i)
            uid[i] = char(serial_ >> (24 - 8 * i));
        return {uid + kOk};
    }
    case 0x82: // load key into the volatile slot 0
        // The body is a length byte 6 and the 6 key bytes, which replace the slot's key.
        if (body.size() != 7 || byteAt(body, 0) != 6) return {kWrongLength};
        if (p1 != 0 || p2 != 0) return {kWrongParameters};
        keySlot_ = body.mid(1);
        return {kOk};
    case 0x86: { // general authenticate
        if (body.size() != 6 || byteAt(body, 0) != 5) return {kWrongLength};
        // The body is a length byte 5 and five data bytes; byte 3 is the block, byte 4 must be 60
        // and byte 5 must name key slot 0.
        const quint8 block = byteAt(body, 3);
        if (byteAt(body, 1) != 0x01 || byteAt(body, 2) != 0 || block >= 64 || byteAt(body, 4) != 0x60 ||
            byteAt(body, 5) != 0)
            return {kWrongParameters};
        // A refused key ends the card's session: it must be selected again.
        if (!keySlot_ || *keySlot_ != card->keyA(block / 4)) {
            authenticatedSector_ = -1;
            return {kAuthenticationFailed};
        }
        // Four blocks make a sector, so block 9 authenticates sector 2; only one sector is open at
        // a time.
        authenticatedSector_ = block / 4;
        return {kOk};
    }
    case 0xB0: // read binary
        if (body != QByteArray(1, 0x10)) return {kWrongLength};
        // p2 is the block number; every block with p2 % 4 == 3 is a sector trailer and is refused.
        if (p1 != 0 || p2 >= 64 || p2 % 4 == 3) return {kWrongParameters};
        // Only blocks of the sector last authenticated can be read or written.
        if (p2 / 4 != authenticatedSector_) return {kNotAllowed};
        return {card->blocks[p2] + kOk};
    case 0xD6: // update binary
        if (body.size() != 17 || byteAt(body, 0) != 0x10) return {kWrongLength};
        if (p1 != 0 || p2 >= 64 || p2 % 4 == 3) return {kWrongParameters};
        if (p2 / 4 != authenticatedSector_) return {kNotAllowed};
        // A counter at 0 tears this write: the card leaves the reader, tearing is switched off
        // with -1, the deck is saved and the block keeps its old content.
        if (deck->writesBeforeTear == 0) {
            deck->onReader = -1;
            deck->writesBeforeTear = -1;
            deck->save(deckPath_);
            return {{}, true};
        }
        // Negative means no tear is planned; a counter of 2 lets two writes through and tears the
        // third.
        if (deck->writesBeforeTear > 0) --deck->writesBeforeTear;
        card->blocks[p2] = body.mid(1);
        // Saved after each write, so the deck on disk holds the new block at once.
        if (!deck->save(deckPath_)) return {status(0x65, 0x81)}; // memory failure
        return {kOk};
    default:
        return {kUnknownInstruction};
    }
}

// thread_ is the last member, so every other member is set before run() starts.
VpcdCardSimulator::VpcdCardSimulator(QString deckPath, quint16 port)
    : deckPath_(std::move(deckPath))
    , port_(port)
    , thread_([this] { run(); })
{}

VpcdCardSimulator::~VpcdCardSimulator()
{
    // run() sees the flag at the start of its next turn, and join waits for that turn to end.
    stopping_ = true;
    thread_.join();
}

std::optional<quint16> VpcdCardSimulator::testPort()
{
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("CL_TEST_VPCD_PORT", &ok);
    // Unset, non-numeric or out-of-range values give no port.
    if (!ok || port <= 0 || port > 0xFFFF) return std::nullopt;
    return quint16(port);
}

void VpcdCardSimulator::overrideAnswer(quint8 instruction, std::optional<QByteArray> bytes)
{
    // The simulator thread reads overrides_ in answerTo(), hence the lock.
    const std::lock_guard lock(mutex_);
    if (bytes)
        overrides_[instruction] = *bytes;
    else
        overrides_.erase(instruction);
}

std::optional<quint32> VpcdCardSimulator::serialOnReader() const
{
    std::optional<EmulatedCardDeck> deck = EmulatedCardDeck::load(deckPath_);
    const EmulatedCard* card = deck ? deck->cardOnReader() : nullptr;
    if (!card) return std::nullopt;
    return card->serial;
}

QByteArray VpcdCardSimulator::answerTo(MifareCardAnswers& card, const QByteArray& apdu, bool& cardGone)
{
    // The card answers first even when overridden, so keys, authentication and writes still change
    // the card and the deck.
    MifareCardAnswers::Answer answer = card.answer(apdu);
    cardGone = answer.cardGone;
    // A card that has gone answers nothing, overridden or not; APDUs shorter than two bytes have
    // no instruction to look up.
    if (apdu.size() >= 2 && !cardGone) {
        const std::lock_guard lock(mutex_);
        const auto found = overrides_.find(byteAt(apdu, 1));
        if (found != overrides_.end()) return found->second;
    }
    return answer.bytes;
}

void VpcdCardSimulator::run()
{
    int fd = -1;
    std::optional<quint32> presented;
    std::optional<MifareCardAnswers> card;
    // Closing the connection drops the card state too; the next connection starts with an empty
    // key slot.
    const auto drop = [&] {
        ::close(fd);
        fd = -1;
        presented.reset();
        card.reset();
    };
    while (!stopping_) {
        if (fd < 0) {
            // Connecting to the driver is the card entering the field, so it happens only while
            // the deck has a card on the reader.
            presented = serialOnReader();
            if (presented) fd = connectTo(port_);
            if (fd < 0) {
                // Tries again every 10 ms until a card appears and the driver listens.
                std::this_thread::sleep_for(10ms);
                continue;
            }
            card.emplace(deckPath_, *presented);
        }
        pollfd waiting{fd, POLLIN, 0};
        // A 10 ms poll keeps the loop turning, so stopping_ and deck changes are noticed while the
        // driver is quiet.
        const int ready = ::poll(&waiting, 1, 10);
        if (ready == 0) {
            // Idle: the card follows the deck's card on the reader.
            if (serialOnReader() != presented) drop();
            continue;
        }
        // A poll error counts as a failed read and drops the connection.
        const std::optional<QByteArray> message = ready > 0 ? receiveMessage(fd) : std::nullopt;
        if (!message) {
            drop();
            continue;
        }
        if (message->size() == 1) {
            const quint8 control = byteAt(*message, 0);
            // Power off, power on and reset clear the key slot and the authentication; only the
            // ATR request gets an answer.
            if (control == 0x00 || control == 0x01 || control == 0x02) card->reset();
            if (control == 0x04 && !sendMessage(fd, kAtr)) drop();
            continue;
        }
        bool cardGone = false;
        const QByteArray answer = answerTo(*card, *message, cardGone);
        // A card that left the field, or a failed send, drops the connection as a card taken away.
        if (cardGone || !sendMessage(fd, answer)) drop();
    }
    if (fd >= 0) ::close(fd);
}

} // namespace cl::test
