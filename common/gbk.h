#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// GBK (code page 936) text, as written into shared configuration files by older installations.
namespace cl::gbk {

// Characters GBK cannot hold become '?'.
QByteArray encode(QStringView text);

// Invalid or truncated byte sequences become U+FFFD.
QString decode(QByteArrayView bytes);

// Length of the text once stored as GBK: ASCII takes one byte, Chinese two.
qsizetype byteLength(QStringView text);

// Strict UTF-8 check: overlong forms, surrogates, code points above U+10FFFF and
// truncated sequences are all rejected.
bool isValidUtf8(QByteArrayView bytes);

} // namespace cl::gbk
