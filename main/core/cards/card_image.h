#pragma once

#include "common/money.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>

namespace cl {

// What a member card's chip says, decoded: filled by reading a card, taken by writing one. The
// database account is the authority; the chip carries a copy of its key data.
struct CardImage {
    // Written when the blank card was prepared; never by this system.
    quint32 serial = 0;
    QString cardNumber;        // six hexadecimal characters: ClubCard.CardNo
    QString developerCode;     // two hex digits
    int customerCode = 0;      // two bytes, shown in decimal
    QString authorisationDate; // six hex digits as stored

    QString stateCode = QStringLiteral("0A"); // "0A" new, "88" usable, "99" disabled, "0F" closed
    QString typeCode = QStringLiteral("FF");  // "00".."03", "FF" none
    std::optional<int> gradeCode;             // 0..99; none on a blank card
    QString gradeName;                        // looked up by the caller from the grade code
    std::optional<QDate> validityEnd;
    bool hasValidity = false;
    QString holderName;
    QString account; // 14 digits
    Money balance;
    int points = 0;
    int itemDiscountHundredths = 100;
    int goodsDiscountHundredths = 100;
    QString password; // six digits

    QString registration;
    QByteArray lastConsumption = QByteArray(5, char(0xFF)); // kept as read
    std::optional<QDate> openingDate;
    int deposit = 0; // whole yuan
    int washes = 0;
    std::optional<QDate> washValidityEnd;

    // The state the next full write leaves on the chip (the state byte is written last).
    QString newStateCode = QStringLiteral("88");

    QString serialText() const { return QString::number(serial); }
    QString serialHex() const { return QStringLiteral("%1").arg(serial, 10, 16, QLatin1Char('0')).toUpper(); }
};

// Texts of the chip's state and type codes; empty for a code without one.
QString chipStateText(const QString& code);
QString chipTypeText(const QString& code);

} // namespace cl
