#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace cl::mifare_apdu {

// The commands a PC/SC contactless reader takes for Mifare Classic storage cards (class FF, the
// reader answers them itself), and what their answers must look like. Keys go to the reader's
// volatile key slot 0 and always open as key A.

QByteArray getUid();                                      // FF CA 00 00 00
QByteArray loadKey(QByteArrayView keyA);                  // FF 82 00 00 06 <key>
QByteArray authenticate(int block);                       // FF 86 00 00 05 01 00 <block> 60 00
QByteArray readBinary(int block);                         // FF B0 00 <block> 10
QByteArray updateBinary(int block, QByteArrayView bytes); // FF D6 00 <block> 10 <16 bytes>

// The answer is exactly the status word 90 00.
bool succeeded(QByteArrayView response);
// The four bytes of a Mifare Classic serial, first byte most significant, followed by 90 00.
std::optional<quint32> serialOf(QByteArrayView response);
// Sixteen bytes followed by 90 00.
std::optional<QByteArray> blockOf(QByteArrayView response);

} // namespace cl::mifare_apdu
