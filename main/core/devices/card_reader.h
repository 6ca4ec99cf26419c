#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace cl {

// A desktop contactless reader of Mifare Classic 1K cards, as the member-card window drives it:
// open the reader, find the card in the field, open a sector with its key A, read and write
// 16-byte blocks, beep. One workstation owns one reader; calls come from one thread at a time.
class CardReader {
public:
    virtual ~CardReader() = default;

    // Opens the reader (port 100, 115200 baud on the maker's library); false, with failureText(),
    // when there is none.
    virtual bool open() = 0;
    // Releases the reader; harmless when it is not open.
    virtual void close() = 0;
    // The serial number of the card in the field, nullopt when there is none.
    virtual std::optional<quint32> findCard() = 0;
    // Loads key A for the sector and authenticates it on the card in the field; false when the
    // key is wrong or the card left.
    virtual bool authenticate(int sector, const QByteArray& keyA) = 0;
    // Blocks of the authenticated sector only (address = sector × 4 + block).
    virtual std::optional<QByteArray> readBlock(int address) = 0;
    virtual bool writeBlock(int address, const QByteArray& bytes) = 0;
    // Units of 10 ms or so: 5 a short error beep, 10 the success beep.
    virtual void beep(int units) = 0;
    // Why open() failed, in the user's words.
    virtual QString failureText() const = 0;
};

} // namespace cl
