#include "main/core/security/password_cipher.h"

#include "common/gbk.h"

#include <QByteArray>
#include <QRandomGenerator>

namespace cl {

namespace {

constexpr int kFixedStart = 80;
constexpr int kModulus = 255;
constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

// Key positions are 1-based and wrap from the last key byte back to the first.
qsizetype nextKeyPosition(qsizetype position, qsizetype keyLength)
{
    return position < keyLength ? position + 1 : 1;
}

int keyByte(const QByteArray& key, qsizetype position)
{
    return static_cast<unsigned char>(key[position - 1]);
}

void appendHex(QString& out, int value)
{
    out += QChar(kHexDigits[(value >> 4) & 0xF]);
    out += QChar(kHexDigits[value & 0xF]);
}

int hexDigitValue(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

// Value of the two hex digits at `index` (0-based), or -1 when either is not a hex digit.
int hexByteAt(QStringView hex, qsizetype index)
{
    const int high = hexDigitValue(hex[index]);
    const int low = hexDigitValue(hex[index + 1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

QString encryptWithStart(QStringView text, QStringView key, int start)
{
    const QByteArray keyBytes = gbk::encode(key);
    if (keyBytes.isEmpty()) return {};
    const QByteArray bytes = gbk::encode(text);

    QString out;
    out.reserve(2 + 2 * bytes.size());
    int s = start;
    appendHex(out, s);
    qsizetype k = 0;
    for (const char byte : bytes) {
        k = nextKeyPosition(k, keyBytes.size());
        s = ((s + static_cast<unsigned char>(byte)) % kModulus) ^ keyByte(keyBytes, k);
        appendHex(out, s);
    }
    return out;
}

} // namespace

QString encryptCipher(QStringView text, QStringView key)
{
    return encryptWithStart(text, key, static_cast<int>(QRandomGenerator::system()->bounded(256u)));
}

QString encryptCipherFixedStart(QStringView text, QStringView key)
{
    return encryptWithStart(text, key, kFixedStart);
}

std::optional<QString> decryptCipher(QStringView hex, QStringView key)
{
    const QByteArray keyBytes = gbk::encode(key);
    if (keyBytes.isEmpty() || hex.size() < 4 || hex.size() % 2 != 0) return std::nullopt;

    int s = hexByteAt(hex, 0);
    if (s < 0) return std::nullopt;
    QByteArray bytes;
    bytes.reserve(hex.size() / 2 - 1);
    qsizetype k = 0;
    for (qsizetype p = 2; p < hex.size(); p += 2) {
        const int b = hexByteAt(hex, p);
        if (b < 0) return std::nullopt;
        k = nextKeyPosition(k, keyBytes.size());
        const int c = b ^ keyByte(keyBytes, k);
        // Always 0 to 255: c - s is positive in the first branch, c <= s in the second.
        bytes += static_cast<char>(s < c ? c - s : c - s + kModulus);
        s = b;
    }

    // Bytes that are not GBK come back as replacement characters, which GBK itself cannot
    // hold: their presence means a wrong key or a damaged value.
    QString text = gbk::decode(bytes);
    if (text.contains(QChar::ReplacementCharacter)) return std::nullopt;
    return text;
}

QString storedCipherForm(QStringView password, QStringView key)
{
    if (key.isEmpty()) return {};
    return encryptCipher(password.trimmed().toString() + key.toString(), key);
}

bool matchesStoredCipher(QStringView stored, QStringView typedPassword, QStringView key)
{
    if (key.isEmpty()) return false;
    const std::optional<QString> plain = decryptCipher(stored.trimmed(), key);
    return plain && *plain == typedPassword.trimmed().toString() + key.toString();
}

} // namespace cl
