/*
 * Builds the class-FF command APDUs that a PC/SC reader answers itself for Mifare Classic cards,
 * and checks their answers. Each builder goes through command(), which lays out the four-byte
 * header, an optional length-prefixed data field and an optional expected length. The answer
 * checks require the trailing status word 90 00 and an exact total length.
 */
#include "main/core/devices/mifare_apdus.h"

namespace cl::mifare_apdu {

namespace {

constexpr char kClass = char(0xFF);
constexpr char kKeyA = 0x60;
constexpr char kKeySlot = 0x00;

// Header is class, instruction, P1 zero and P2; Lc is one byte, added only when data is present,
// so data is expected to be at most 255 bytes. Example: a six-byte key gives FF 82 00 00 06 and
// then the key.
QByteArray command(char instruction, char p2, QByteArrayView data = {}, std::optional<char> le = {})
{
    const char header[] = {kClass, instruction, 0x00, p2};
    QByteArray apdu(header, sizeof header);
    if (!data.isEmpty()) {
        apdu += char(data.size());
        apdu += data;
    }
    if (le) apdu += *le;
    return apdu;
}

bool endsInSuccess(QByteArrayView response)
{
    return response.size() >= 2 && quint8(response[response.size() - 2]) == 0x90 &&
           quint8(response[response.size() - 1]) == 0x00;
}

} // namespace

QByteArray getUid()
{
    return command(char(0xCA), 0x00, {}, char(0x00));
}

QByteArray loadKey(QByteArrayView keyA)
{
    return command(char(0x82), kKeySlot, keyA);
}

QByteArray authenticate(int block)
{
    // The block goes out as a single byte; the key type and the slot are this file's constants, so
    // every authentication uses key A from slot 0.
    const char data[] = {0x01, 0x00, char(block), kKeyA, kKeySlot};
    return command(char(0x86), 0x00, QByteArrayView(data, sizeof data));
}

QByteArray readBinary(int block)
{
    // Expects 16 bytes back, which is why blockOf insists on 16 data bytes plus the status word.
    return command(char(0xB0), char(block), {}, 0x10);
}

QByteArray updateBinary(int block, QByteArrayView bytes)
{
    return command(char(0xD6), char(block), bytes);
}

bool succeeded(QByteArrayView response)
{
    return response.size() == 2 && endsInSuccess(response);
}

std::optional<quint32> serialOf(QByteArrayView response)
{
    // Example: 12 34 56 78 90 00 gives 0x12345678.
    if (response.size() != 6 || !endsInSuccess(response)) return std::nullopt;
    quint32 serial = 0;
    for (int i = 0; i < 4; ++i)
        serial = (serial << 8) | quint8(response[i]);
    return serial;
}

std::optional<QByteArray> blockOf(QByteArrayView response)
{
    if (response.size() != 18 || !endsInSuccess(response)) return std::nullopt;
    return response.first(16).toByteArray();
}

} // namespace cl::mifare_apdu
