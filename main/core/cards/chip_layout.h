#pragma once

#include "main/core/cards/card_image.h"
#include "main/core/cards/chip_constants.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace cl {

// The member data on a Mifare Classic 1K chip: which bytes of which block hold what, and how.
// Every data block ends in a checksum byte (the sum of bytes 0..14 modulo 256). A field whose
// bytes are all FF is empty (a blank or cleared card).
namespace chip {

constexpr int kBlockSize = 16;

quint8 checksumOf(QByteArrayView block);
bool checksumHolds(QByteArrayView block);
// The block with byte 15 set to the checksum of bytes 0..14.
QByteArray sealed(QByteArray block);
// Fifteen FF bytes and their checksum: a data block that holds nothing.
QByteArray emptyBlock();

// The balance in fen as eight decimal digits, one per half-byte; a negative balance sets the top
// bit of the first half-byte. Nullopt outside −799999.99 … 799999.99.
std::optional<QByteArray> encodeBalance(Money balance);
// "FFFFFFFF" reads as 0; nullopt when a half-byte is not a digit.
std::optional<Money> decodeBalance(QByteArrayView field);

} // namespace chip

class ChipLayout {
public:
    explicit ChipLayout(ChipConstants constants = {});

    // Key A of a sector, from the last six hexadecimal digits of the card's serial number.
    QByteArray sectorKey(quint32 serial, int sector) const;
    // The two check bytes of a balance field, computed from its bytes 0..2.
    QByteArray balanceChecks(QByteArrayView balanceField) const;

    // Throws Refusal when a field of the image does not fit its bytes on the chip; called before
    // anything is written, to the chip or to the database.
    void checkWritable(const CardImage& image) const;

    // Decoding the five data blocks into the image; false when the checksum or a field is wrong
    // (nothing is taken from such a block).
    bool readMain0(QByteArrayView block, CardImage& image) const;
    bool readMain1(QByteArrayView block, CardImage& image) const;
    bool readMain2(QByteArrayView block, CardImage& image) const;
    bool readSecond0(QByteArrayView block, CardImage& image) const;
    bool readSecond1(QByteArrayView block, CardImage& image) const;

    // One field put into a block as read (the block's other bytes kept) and the block resealed.
    // The image must have passed checkWritable().
    enum class Field {
        Grade,                  // main 0
        Type,                   // main 0
        State,                  // main 0, the image's newStateCode
        ValidityEnd,            // main 0
        NameAndAccount,         // main 1
        Balance,                // main 2: balance, check bytes and points
        Password,               // main 2
        MainData,               // main 2: everything
        RegistrationAndLastUse, // second 0
        OpeningAndDeposit,      // second 1
        Washes,                 // second 1: count
        WashesAndValidity,      // second 1: count and validity end
    };
    QByteArray withField(QByteArray block, Field field, const CardImage& image) const;

    // The blocks of a cleared card: main 0 keeps its bytes 0..5 and the card number.
    QByteArray clearedMain0(QByteArray block) const;
    static QByteArray clearedSecond1();
    // Main block 0 of a blank card as the preparation writes it.
    static QByteArray blankMain0(const QString& cardNumber, quint8 developerCode, quint16 customerCode,
                                 const QByteArray& authorisationDate);

    const ChipConstants& constants() const { return constants_; }

private:
    QByteArray maskedPassword(const QString& digits) const;
    std::optional<QString> passwordOf(QByteArrayView masked) const;

    ChipConstants constants_;
};

} // namespace cl
