#pragma once

#include "main/core/devices/emulated_card_deck.h"

namespace cl {

class ChipLayout;

// A card as the blank-card preparation leaves it: every sector's key A derived from the serial
// number, main block 0 with the developer code, customer code, authorisation date, the printed
// card number and state "0A", and the member blocks empty.
struct BlankCardSpec {
    quint32 serial = 0;
    QString cardNumber; // six hexadecimal characters
    quint8 developerCode = 0x01;
    quint16 customerCode = 1;
    QByteArray authorisationDate = QByteArray::fromHex("261201");
};

EmulatedCard blankCard(const BlankCardSpec& spec, const ChipLayout& layout, int mainSector, int secondSector);

} // namespace cl
