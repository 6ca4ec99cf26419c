#pragma once

#include <QByteArray>

namespace cl {

class IniFile;

// The fixed values that tie this shop's chips to its blank-card preparation: how each sector's
// key A comes from the card's serial number, the constants of the balance check bytes and the
// password mask. Every workstation and the preparation tool must use the same values; they are
// settings of cl.ini ([card]) whose defaults are the values the shop's cards were prepared with.
struct ChipConstants {
    QByteArray keyMask = QByteArray::fromHex("5A3C96E1A7D2");    // exclusive or on every key byte
    QByteArray keyAddend = QByteArray::fromHex("1D2B3F47596B");  // times (sector + 1)
    QByteArray checkConstants = QByteArray::fromHex("A53B71C9"); // the two balance check bytes
    quint8 passwordMask = 0x5C;

    // The [card] section of cl.ini: keymask, keyaddend, checkconstants (hex) and passwordmask (two
    // hex digits). A missing or malformed value keeps its default.
    static ChipConstants load(const IniFile& clIni);
};

} // namespace cl
