/*
 * Drives a card reader through its maker's dynamic library, which is loaded and bound by function
 * name on open rather than linked. bind() resolves eight entry points into a Functions table and
 * keeps it only when every one is found; open() then calls the init function with a fixed port and
 * speed and keeps the handle it returns. Every other call fails or does nothing while the handle
 * is negative. Keys and blocks cross into the library as upper-case hexadecimal text in fixed
 * buffers, and a block read back must be exactly 32 hex digits before it is decoded.
 */
#include "main/core/devices/library_card_reader.h"

#include <array>
#include <cstring>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// The port and speed the maker's library expects for its USB readers.
constexpr int kPort = 100;
constexpr long kBaud = 115200;
constexpr unsigned char kAnyCard = 1; // find mode: every card in the field, halted ones too
constexpr unsigned char kKeyA = 0;
// A 16-byte block is written as 32 hexadecimal digits, two per byte.
constexpr int kBlockHexDigits = 32;

using DcInit = int (*)(int port, long baud);
using DcExit = int (*)(int port);
using DcCard = int (*)(int handle, unsigned char mode, unsigned long* serial);
using DcLoadKeyHex = int (*)(int handle, unsigned char keyType, unsigned char sector, char* key);
using DcAuthentication = int (*)(int handle, unsigned char keyType, unsigned char sector);
using DcReadHex = int (*)(int handle, unsigned char address, char* out);
using DcWriteHex = int (*)(int handle, unsigned char address, char* hex);
using DcBeep = int (*)(int handle, unsigned short units);

// Accepts both cases because the library's output is checked, not assumed to be upper-case, and
// QByteArray::fromHex decodes either.
bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Blocks 0 to 63, which is four blocks for each of the sectors 0 to 15 that authenticate accepts.
bool validAddress(int address)
{
    return address >= 0 && address < 64;
}

} // namespace

// The resolved entry points. bind keeps a table only when no pointer is null, so any method that
// runs with an open handle can call them without checking.
struct LibraryCardReader::Functions {
    DcInit init = nullptr;
    DcExit exit = nullptr;
    DcCard card = nullptr;
    DcLoadKeyHex loadKeyHex = nullptr;
    DcAuthentication authentication = nullptr;
    DcReadHex readHex = nullptr;
    DcWriteHex writeHex = nullptr;
    DcBeep beep = nullptr;
};

LibraryCardReader::LibraryCardReader(QString libraryPath)
    : path_(std::move(libraryPath))
{}

LibraryCardReader::~LibraryCardReader()
{
    close();
}

// Resolves once: after a success functions_ is set and every later open returns here at once. On
// failure failure_ names the file, or the first missing function in the order of the resolve calls
// below, and the library is unloaded again.
bool LibraryCardReader::bind()
{
    if (functions_) return true;
    library_.setFileName(path_);
    if (!library_.load()) {
        failure_ = u"没有找到\"%1\""_s.arg(path_);
        return false;
    }
    auto functions = std::make_unique<Functions>();
    QString missing;
    // Casts the resolved address to the pointer type of whichever field is passed, so one helper
    // serves all eight signatures; only the first missing name is recorded.
    const auto resolve = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library_.resolve(name));
        if (!function && missing.isEmpty()) missing = QString::fromLatin1(name);
    };
    resolve(functions->init, "dc_init");
    resolve(functions->exit, "dc_exit");
    resolve(functions->card, "dc_card");
    resolve(functions->loadKeyHex, "dc_load_key_hex");
    resolve(functions->authentication, "dc_authentication");
    resolve(functions->readHex, "dc_read_hex");
    resolve(functions->writeHex, "dc_write_hex");
    resolve(functions->beep, "dc_beep");
    if (!missing.isEmpty()) {
        // Another maker's library, or an older one: nothing of it is used.
        failure_ = u"读卡器函数库\"%1\"中没有函数 %2"_s.arg(path_, missing);
        library_.unload();
        return false;
    }
    functions_ = std::move(functions);
    return true;
}

// Closing first means a second open never leaves an earlier handle behind. A negative result from
// init is stored back as -1 because every other method treats any negative handle as closed.
bool LibraryCardReader::open()
{
    close();
    if (!bind()) return false;
    handle_ = functions_->init(kPort, kBaud);
    if (handle_ < 0) {
        handle_ = -1;
        failure_ = u"读卡器没有连接或没有打开"_s;
        return false;
    }
    failure_.clear();
    return true;
}

// Does nothing when not open, so the destructor and open can call it unconditionally; handle_ is
// only non-negative after bind has succeeded, so functions_ is set here.
void LibraryCardReader::close()
{
    if (handle_ < 0) return;
    functions_->exit(kPort);
    handle_ = -1;
}

std::optional<quint32> LibraryCardReader::findCard()
{
    if (handle_ < 0) return std::nullopt;
    unsigned long serial = 0;
    // Any non-zero result from the library, including no card in the field, is reported as no
    // card.
    if (functions_->card(handle_, kAnyCard, &serial) != 0) return std::nullopt;
    // A Mifare Classic serial has four bytes; anything wider is not such a card.
    if (serial > 0xFFFFFFFFUL) return std::nullopt;
    return quint32(serial);
}

bool LibraryCardReader::authenticate(int sector, const QByteArray& keyA)
{
    if (handle_ < 0 || sector < 0 || sector > 15 || keyA.size() != 6) return false;
    // Thirteen chars: six key bytes become 12 hex digits, and the value-initialised last char ends
    // the string for the library.
    std::array<char, 13> key{};
    std::memcpy(key.data(), keyA.toHex().toUpper().constData(), 12);
    const auto s = static_cast<unsigned char>(sector);
    // The key is loaded for the sector and then used to authenticate it; both calls must return 0.
    if (functions_->loadKeyHex(handle_, kKeyA, s, key.data()) != 0) return false;
    return functions_->authentication(handle_, kKeyA, s) == 0;
}

std::optional<QByteArray> LibraryCardReader::readBlock(int address)
{
    if (handle_ < 0 || !validAddress(address)) return std::nullopt;
    // Room well past the 32 digits and their end mark: a library that says more is refused, not
    // overrun.
    std::array<char, 256> out{};
    if (functions_->readHex(handle_, static_cast<unsigned char>(address), out.data()) != 0)
        return std::nullopt;
    // Forces an end mark even if the library filled all 256 chars, so qstrnlen never reads past
    // the buffer.
    out.back() = '\0';
    const qsizetype length = qsizetype(qstrnlen(out.data(), out.size()));
    // For example, 32 digits decode to 16 bytes; 31 or 33 digits, or any non-hex char, give no
    // block.
    if (length != kBlockHexDigits) return std::nullopt;
    for (qsizetype i = 0; i < length; ++i)
        if (!isHexDigit(out[size_t(i)])) return std::nullopt;
    return QByteArray::fromHex(QByteArray(out.data(), length));
}

bool LibraryCardReader::writeBlock(int address, const QByteArray& bytes)
{
    if (handle_ < 0 || !validAddress(address) || bytes.size() != 16) return false;
    // The 33rd char stays zero from value-initialisation and ends the 32-digit string.
    std::array<char, kBlockHexDigits + 1> hex{};
    std::memcpy(hex.data(), bytes.toHex().toUpper().constData(), kBlockHexDigits);
    return functions_->writeHex(handle_, static_cast<unsigned char>(address), hex.data()) == 0;
}

void LibraryCardReader::beep(int units)
{
    if (handle_ < 0 || units <= 0) return;
    // Counts above 65535 are clamped to fit the library's unsigned short: 70000 sounds as 65535.
    functions_->beep(handle_, static_cast<unsigned short>(qMin(units, 0xFFFF)));
}

} // namespace cl
