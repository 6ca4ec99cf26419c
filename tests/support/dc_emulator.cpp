// A stand-in for the reader maker's library, for the tests of LibraryCardReader: the same C
// functions, answered from an emulated card deck. CL_DC_EMULATOR_DECK names the deck file;
// CL_DC_EMULATOR_BEEPS, when set, is a file each beep's units are appended to, one a line;
// CL_DC_EMULATOR_READ_REPLY, when set, is the text every block read answers (a misbehaving
// library). Built without dc_beep when CL_DC_EMULATOR_WITHOUT_BEEP is defined.
#include "main/core/devices/emulated_card_reader.h"

#include <QFile>
#include <array>
#include <cstring>
#include <optional>

#define CL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kHandle = 7;

struct Emulator {
    std::optional<cl::EmulatedCardReader> reader;
    std::array<QByteArray, 16> keys; // loaded key A of each sector
};

Emulator& emulator()
{
    static Emulator instance;
    return instance;
}

bool opened(int handle)
{
    return handle == kHandle && emulator().reader.has_value();
}

std::optional<QByteArray> fromHex(const char* text, qsizetype digits)
{
    const QByteArray hex(text, qsizetype(qstrnlen(text, size_t(digits) + 1)));
    const QByteArray bytes = QByteArray::fromHex(hex);
    if (hex.size() != digits || bytes.toHex().toUpper() != hex) return std::nullopt;
    return bytes;
}

} // namespace

CL_EXPORT int dc_init(int port, long baud)
{
    if (port != 100 || baud != 115200) return -1;
    Emulator& e = emulator();
    e.reader.emplace(qEnvironmentVariable("CL_DC_EMULATOR_DECK"));
    if (!e.reader->open()) {
        e.reader.reset();
        return -1;
    }
    return kHandle;
}

CL_EXPORT int dc_exit(int port)
{
    if (port != 100 || !emulator().reader) return -1;
    emulator().reader.reset();
    return 0;
}

CL_EXPORT int dc_card(int handle, unsigned char mode, unsigned long* serial)
{
    if (!opened(handle) || mode != 1 || !serial) return -1;
    const std::optional<quint32> found = emulator().reader->findCard();
    if (!found) return 1;
    *serial = *found;
    return 0;
}

CL_EXPORT int dc_load_key_hex(int handle, unsigned char keyType, unsigned char sector, char* key)
{
    if (!opened(handle) || keyType != 0 || sector > 15 || !key) return -1;
    const std::optional<QByteArray> bytes = fromHex(key, 12);
    if (!bytes) return -1;
    emulator().keys[sector] = *bytes;
    return 0;
}

CL_EXPORT int dc_authentication(int handle, unsigned char keyType, unsigned char sector)
{
    if (!opened(handle) || keyType != 0 || sector > 15) return -1;
    return emulator().reader->authenticate(sector, emulator().keys[sector]) ? 0 : 1;
}

CL_EXPORT int dc_read_hex(int handle, unsigned char address, char* out)
{
    if (!opened(handle) || !out) return -1;
    if (qEnvironmentVariableIsSet("CL_DC_EMULATOR_READ_REPLY")) {
        const QByteArray reply = qgetenv("CL_DC_EMULATOR_READ_REPLY");
        std::memcpy(out, reply.constData(), size_t(reply.size()) + 1);
        return 0;
    }
    const std::optional<QByteArray> block = emulator().reader->readBlock(address);
    if (!block) return 1;
    std::memcpy(out, block->toHex().toUpper().constData(), 33);
    return 0;
}

CL_EXPORT int dc_write_hex(int handle, unsigned char address, char* hex)
{
    if (!opened(handle) || !hex) return -1;
    const std::optional<QByteArray> bytes = fromHex(hex, 32);
    if (!bytes) return -1;
    return emulator().reader->writeBlock(address, *bytes) ? 0 : 1;
}

#ifndef CL_DC_EMULATOR_WITHOUT_BEEP
CL_EXPORT int dc_beep(int handle, unsigned short units)
{
    if (!opened(handle)) return -1;
    QFile log(qEnvironmentVariable("CL_DC_EMULATOR_BEEPS"));
    if (!log.fileName().isEmpty() && log.open(QIODevice::Append)) log.write(QByteArray::number(units) + '\n');
    return 0;
}
#endif
