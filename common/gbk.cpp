#include "common/gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace cl::gbk {
namespace {

constexpr const char* kCodecName = "GBK";

// The converters hold back an unfinished sequence at the end of the input (a lone lead byte,
// a lone high surrogate) waiting for more. A final line feed can never continue a sequence, so
// feeding one forces the leftover out as a replacement; the line feed is then dropped again.
constexpr char16_t kFlushChar = u'\n';

bool inRange(unsigned char byte, unsigned char low, unsigned char high)
{
    return byte >= low && byte <= high;
}

} // namespace

// Converters carry state, so every call uses its own rather than sharing one between threads.
QByteArray encode(QStringView text)
{
    QStringEncoder encoder(kCodecName);
    QByteArray bytes = encoder.encode(text);
    bytes += QByteArray(encoder.encode(QStringView(&kFlushChar, 1)));
    bytes.chop(1);
    return bytes;
}

QString decode(QByteArrayView bytes)
{
    QStringDecoder decoder(kCodecName);
    QString text = decoder.decode(bytes);
    const char flush = static_cast<char>(kFlushChar);
    text += QString(decoder.decode(QByteArrayView(&flush, 1)));
    text.chop(1);
    return text;
}

qsizetype byteLength(QStringView text)
{
    return encode(text).size();
}

bool isValidUtf8(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Allowed range of the second byte narrows for some lead bytes to exclude overlong forms
        // (E0, F0), surrogates (ED) and code points above U+10FFFF (F4).
        qsizetype length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (inRange(lead, 0xC2, 0xDF)) {
            length = 2;
        } else if (lead == 0xE0) {
            length = 3;
            low = 0xA0;
        } else if (lead == 0xED) {
            length = 3;
            high = 0x9F;
        } else if (inRange(lead, 0xE1, 0xEF)) {
            length = 3;
        } else if (lead == 0xF0) {
            length = 4;
            low = 0x90;
        } else if (lead == 0xF4) {
            length = 4;
            high = 0x8F;
        } else if (inRange(lead, 0xF1, 0xF3)) {
            length = 4;
        } else {
            return false;
        }
        if (size - i < length || !inRange(static_cast<unsigned char>(bytes[i + 1]), low, high)) return false;
        for (qsizetype k = 2; k < length; ++k) {
            if (!inRange(static_cast<unsigned char>(bytes[i + k]), 0x80, 0xBF)) return false;
        }
        i += length;
    }
    return true;
}

} // namespace cl::gbk
