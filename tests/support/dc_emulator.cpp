// A stand-in for the reader maker's library, for the tests of LibraryCardReader: the same C
// functions, answered from an emulated card deck. CL_DC_EMULATOR_DECK names the deck file;
// CL_DC_EMULATOR_CALLS, when set, is a file every call is appended to with its arguments, one a
// line (keys and blocks as passed); CL_DC_EMULATOR_READ_REPLY, when set, is the text every block read answers
// (a misbehaving library). Built without dc_beep when CL_DC_EMULATOR_WITHOUT_BEEP is defined.
#include "main/core/devices/emulated_card_reader.h"

#include <QFile>
#include <array>
#include <cstring>
#include <optional>

// The functions keep their unmangled C names and stay exported from the library even when the rest
// is built with hidden visibility.
#define CL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The only handle dc_init hands out; opened() accepts no other value.
constexpr int kHandle = 7;

// Process-wide state shared by all the exported functions: the reader exists between a successful
// dc_init and dc_exit, and there is one key slot for each of the sectors 0 to 15.
struct Emulator {
    std::optional<cl::EmulatedCardReader> reader;
    std::array<QByteArray, 16> keys; // loaded key A of each sector
};

Emulator& emulator()
{
    static Emulator instance;
    return instance;
}

void logCall(const QByteArray& call)
{
    QFile log(qEnvironmentVariable("CL_DC_EMULATOR_CALLS"));
    // Logging happens only when CL_DC_EMULATOR_CALLS names a file; an unset variable gives an
    // empty name and nothing is written.
    if (!log.fileName().isEmpty() && log.open(QIODevice::Append)) log.write(call + '\n');
}

QByteArray numbers(std::initializer_list<long> values)
{
    // Each value is preceded by a space, so {7, 1} gives " 7 1".
    QByteArray text;
    for (const long value : values)
        text += ' ' + QByteArray::number(qlonglong(value));
    return text;
}

bool opened(int handle)
{
    return handle == kHandle && emulator().reader.has_value();
}

std::optional<QByteArray> fromHex(const char* text, qsizetype digits)
{
    // At most digits + 1 characters are read, so a longer text fails the size check without being
    // scanned further.
    const QByteArray hex(text, qsizetype(qstrnlen(text, size_t(digits) + 1)));
    const QByteArray bytes = QByteArray::fromHex(hex);
    // Only uppercase hex of exactly the given length passes: "a0" decodes to the same byte as "A0"
    // but re-encodes as "A0", which differs, so it is rejected; a stray non-hex character also
    // breaks the round trip.
    if (hex.size() != digits || bytes.toHex().toUpper() != hex) return std::nullopt;
    return bytes;
}

} // namespace

CL_EXPORT int dc_init(int port, long baud)
{
    logCall("dc_init" + numbers({port, baud}));
    // Any other port or baud fails with -1 before the deck is opened.
    if (port != 100 || baud != 115200) return -1;
    Emulator& e = emulator();
    e.reader.emplace(qEnvironmentVariable("CL_DC_EMULATOR_DECK"));
    // A deck that cannot be opened leaves no reader, so later calls fail in opened().
    if (!e.reader->open()) {
        e.reader.reset();
        return -1;
    }
    return kHandle;
}

CL_EXPORT int dc_exit(int port)
{
    logCall("dc_exit" + numbers({port}));
    if (port != 100 || !emulator().reader) return -1;
    emulator().reader.reset();
    return 0;
}

CL_EXPORT int dc_card(int handle, unsigned char mode, unsigned long* serial)
{
    logCall("dc_card" + numbers({handle, mode}));
    if (!opened(handle) || mode != 1 || !serial) return -1;
    const std::optional<quint32> found = emulator().reader->findCard();
    // 1 means no card was found, as distinct from -1 for a bad call.
    if (!found) return 1;
    *serial = *found;
    return 0;
}

CL_EXPORT int dc_load_key_hex(int handle, unsigned char keyType, unsigned char sector, char* key)
{
    logCall("dc_load_key_hex" + numbers({handle, keyType, sector}) + ' ' + QByteArray(key ? key : ""));
    if (!opened(handle) || keyType != 0 || sector > 15 || !key) return -1;
    // A key must be exactly 12 uppercase hex digits; anything else leaves the sector's stored key
    // unchanged.
    const std::optional<QByteArray> bytes = fromHex(key, 12);
    if (!bytes) return -1;
    emulator().keys[sector] = *bytes;
    return 0;
}

CL_EXPORT int dc_authentication(int handle, unsigned char keyType, unsigned char sector)
{
    logCall("dc_authentication" + numbers({handle, keyType, sector}));
    if (!opened(handle) || keyType != 0 || sector > 15) return -1;
    // Authenticates with the key last loaded for that sector, so dc_load_key_hex must come first.
    return emulator().reader->authenticate(sector, emulator().keys[sector]) ? 0 : 1;
}

CL_EXPORT int dc_read_hex(int handle, unsigned char address, char* out)
{
    logCall("dc_read_hex" + numbers({handle, address}));
    if (!opened(handle) || !out) return -1;
    if (qEnvironmentVariableIsSet("CL_DC_EMULATOR_READ_REPLY")) {
        const QByteArray reply = qgetenv("CL_DC_EMULATOR_READ_REPLY");
        // When CL_DC_EMULATOR_READ_REPLY is set, every read returns that text verbatim with its
        // terminator, and the deck is not consulted.
        std::memcpy(out, reply.constData(), size_t(reply.size()) + 1);
        return 0;
    }
    const std::optional<QByteArray> block = emulator().reader->readBlock(address);
    if (!block) return 1;
    // Writes 32 uppercase hex digits and a terminating NUL, the same text form that dc_write_hex
    // accepts.
    std::memcpy(out, block->toHex().toUpper().constData(), 33);
    return 0;
}

CL_EXPORT int dc_write_hex(int handle, unsigned char address, char* hex)
{
    logCall("dc_write_hex" + numbers({handle, address}) + ' ' + QByteArray(hex ? hex : ""));
    if (!opened(handle) || !hex) return -1;
    const std::optional<QByteArray> bytes = fromHex(hex, 32);
    if (!bytes) return -1;
    // 1 means the deck refused the write; -1 is kept for a closed handle or malformed hex.
    return emulator().reader->writeBlock(address, *bytes) ? 0 : 1;
}

#ifndef CL_DC_EMULATOR_WITHOUT_BEEP
CL_EXPORT int dc_beep(int handle, unsigned short units)
{
    logCall("dc_beep" + numbers({handle, units}));
    return opened(handle) ? 0 : -1;
}
#endif
