/*
 * Encodes and decodes the card's 16-byte chip blocks. Each block keeps an additive checksum in its
 * last byte, numbers are packed decimal digits (two per byte), texts are GBK bytes, dates are
 * yymmdd digits, and FF bytes mean nothing was written. ChipLayout adds the shop's constants: it
 * derives each sector key from the serial, computes the two balance check bytes and masks the
 * password. Each reader checks one block and fills the image only when every field decodes.
 * withField patches one group of fields into an existing block and reseals it, and checkWritable
 * is the range check run before any write.
 */
#include "main/core/cards/chip_layout.h"

#include "common/gbk.h"
#include "main/core/services/refusal.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// The balance is eight decimal digits in four bytes, with the top bit of the first byte carrying
// the sign, so the largest magnitude is 79999999 fen.
constexpr qint64 kBalanceLimitFen = 79999999;

bool allFF(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return quint8(c) == 0xFF; });
}

// `digits` decimal digits, two per byte ("05" is the byte 0x05).
QByteArray decimalBytes(qint64 value, int digits)
{
    // For example, 5 with 2 digits gives "05", which is byte 0x05, and 1234 with 8 digits gives 00
    // 00 12 34. A longer value is not cut, so callers keep to the ranges that checkWritable
    // enforces.
    return QByteArray::fromHex(QString::number(value).rightJustified(digits, u'0').toLatin1());
}

std::optional<qint64> decimalOf(QByteArrayView bytes)
{
    // Bytes read as decimal only when every nibble is 0 to 9: 0x12 0x34 gives 1234, while any
    // nibble from A to F gives nullopt.
    const QByteArray hex = bytes.toByteArray().toHex();
    if (!std::all_of(hex.begin(), hex.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return hex.toLongLong();
}

QByteArray dateBytes(const std::optional<QDate>& date)
{
    // A missing or invalid date is written as three FF bytes, which readDate reads back as no
    // date.
    if (!date || !date->isValid()) return QByteArray(3, char(0xFF));
    return QByteArray::fromHex(date->toString(u"yyMMdd"_s).toLatin1());
}

// False for bytes that are neither FF (no date) nor a valid yymmdd.
bool readDate(QByteArrayView bytes, std::optional<QDate>& date)
{
    if (allFF(bytes)) {
        date.reset();
        return true;
    }
    // The century is fixed, so bytes yy MM dd are read as the year 20yy.
    const QDate read =
        QDate::fromString(u"20"_s + QString::fromLatin1(bytes.toByteArray().toHex()), u"yyyyMMdd"_s);
    if (!read.isValid()) return false;
    date = read;
    return true;
}

// Text bytes right-aligned in `width` bytes, zero bytes before them.
QByteArray leftFilledText(const QString& text, int width)
{
    const QByteArray bytes = gbk::encode(text);
    // The fill count assumes the text fits in `width`; checkWritable bounds the name and
    // registration before any write.
    return QByteArray(width - bytes.size(), '\0') + bytes;
}

QString textOf(QByteArrayView bytes)
{
    if (allFF(bytes)) return {};
    QByteArray kept = bytes.toByteArray();
    // Zero bytes are dropped wherever they appear, which strips the fill that leftFilledText put
    // before the text.
    kept.replace('\0', QByteArray());
    return gbk::decode(kept);
}

// A constant's byte; constants shorter than expected count as zero there.
unsigned byteAt(const QByteArray& bytes, int i)
{
    return i < bytes.size() ? quint8(bytes[i]) : 0U;
}

void put(QByteArray& block, int at, const QByteArray& bytes)
{
    block.replace(at, bytes.size(), bytes);
}

bool isStateCode(const QString& code)
{
    return code == u"0A"_s || code == u"88"_s || code == u"99"_s || code == u"0F"_s;
}

} // namespace

QString chipStateText(const QString& code)
{
    if (code == u"0A"_s) return u"新卡"_s;
    if (code == u"88"_s) return u"可用"_s;
    if (code == u"99"_s) return u"停用"_s;
    if (code == u"0F"_s) return u"撤户"_s;
    return {};
}

QString chipTypeText(const QString& code)
{
    if (code == u"00"_s) return u"储值"_s;
    if (code == u"01"_s) return u"打折"_s;
    if (code == u"02"_s) return u"积分"_s;
    if (code == u"03"_s) return u"计次"_s;
    return {};
}

namespace chip {

// This is the low byte of the sum of bytes 0 to 14; for example, fifteen FF bytes sum to 3825,
// which gives 0xF1.
quint8 checksumOf(QByteArrayView block)
{
    unsigned sum = 0;
    for (qsizetype i = 0; i < 15 && i < block.size(); ++i)
        sum += quint8(block[i]);
    return quint8(sum & 0xFF);
}

bool checksumHolds(QByteArrayView block)
{
    // Only a full 16-byte block can pass, so a short read never counts as valid.
    return block.size() == kBlockSize && quint8(block[15]) == checksumOf(block);
}

QByteArray sealed(QByteArray block)
{
    // Brings the block to 16 bytes, then stores the checksum of bytes 0 to 14 in byte 15.
    block.resize(kBlockSize);
    block[15] = char(checksumOf(block));
    return block;
}

QByteArray emptyBlock()
{
    return sealed(QByteArray(15, char(0xFF)));
}

std::optional<QByteArray> encodeBalance(Money balance)
{
    // For example, 123.45 becomes 12345 fen, which encodes as 00 01 23 45. -123.45 encodes as 80
    // 01 23 45, since the sign is the top bit of the first byte.
    const qint64 fen = balance.roundedToCents().units() / (Money::kScale / 100);
    if (fen > kBalanceLimitFen || fen < -kBalanceLimitFen) return std::nullopt;
    QByteArray field = decimalBytes(fen < 0 ? -fen : fen, 8);
    if (fen < 0) field[0] = char(quint8(field[0]) | 0x80);
    return field;
}

std::optional<Money> decodeBalance(QByteArrayView field)
{
    if (field.size() != 4) return std::nullopt;
    // An all-FF field is an unwritten balance and reads as zero.
    if (allFF(field)) return Money();
    QByteArray digits = field.toByteArray();
    const bool negative = quint8(digits[0]) & 0x80;
    // The sign bit is cleared before the digits are read, so it never makes the first nibble
    // non-decimal.
    digits[0] = char(quint8(digits[0]) & 0x7F);
    const std::optional<qint64> fen = decimalOf(digits);
    if (!fen) return std::nullopt;
    return Money::fromUnits((negative ? -*fen : *fen) * (Money::kScale / 100));
}

} // namespace chip

ChipLayout::ChipLayout(ChipConstants constants)
    : constants_(std::move(constants))
{}

QByteArray ChipLayout::sectorKey(quint32 serial, int sector) const
{
    // Only the low three bytes of the serial enter the key; higher serial bits do not affect it.
    const quint8 s[3] = {quint8(serial >> 16), quint8(serial >> 8), quint8(serial)};
    // Each key byte: a sum of two serial bytes, plus the sector's addend, masked.
    const int pairs[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 0}, {1, 1}, {2, 2}};
    QByteArray key(6, '\0');
    for (int i = 0; i < 6; ++i) {
        // The addend grows with the sector number, and the sum is cut to one byte before the mask
        // is applied.
        const unsigned addend = byteAt(constants_.keyAddend, i) * unsigned(sector + 1);
        key[i] = char(((s[pairs[i][0]] + s[pairs[i][1]] + addend) & 0xFF) ^ byteAt(constants_.keyMask, i));
    }
    return key;
}

QByteArray ChipLayout::balanceChecks(QByteArrayView field) const
{
    // Only the first three balance bytes enter the checks, so the field must hold at least three
    // bytes.
    const unsigned b0 = quint8(field[0]), b1 = quint8(field[1]), b2 = quint8(field[2]);
    const QByteArray& k = constants_.checkConstants;
    QByteArray checks(2, '\0');
    checks[0] = char(((b0 + b1 + b2 + byteAt(k, 0)) & 0xFF) ^ byteAt(k, 1));
    checks[1] = char(((b0 * 3 + b1 * 5 + b2 * 7 + byteAt(k, 2)) & 0xFF) ^ byteAt(k, 3));
    return checks;
}

QByteArray ChipLayout::maskedPassword(const QString& digits) const
{
    // Six digits become three bytes (for example, "123456" becomes 12 34 56), and each byte is
    // XORed with the mask; passwordOf reverses this.
    QByteArray bytes = QByteArray::fromHex(digits.toLatin1());
    for (char& b : bytes)
        b = char(quint8(b) ^ constants_.passwordMask);
    return bytes;
}

std::optional<QString> ChipLayout::passwordOf(QByteArrayView masked) const
{
    // An all-FF field means no password was written and gives an empty string rather than a
    // failure.
    if (allFF(masked)) return QString();
    QByteArray bytes = masked.toByteArray();
    for (char& b : bytes)
        b = char(quint8(b) ^ constants_.passwordMask);
    // If the unmasked bytes are not decimal digits, the field is rejected.
    if (!decimalOf(bytes)) return std::nullopt;
    return QString::fromLatin1(bytes.toHex());
}

// Throws a Refusal at the first value the chip cannot hold; CardOperation turns it into a Stopped
// tick before anything is written.
void ChipLayout::checkWritable(const CardImage& image) const
{
    if (!chip::encodeBalance(image.balance))
        throw Refusal(u"卡内余额超出范围"_s, u"卡内余额只能在-799999.99元到799999.99元之间!"_s);
    if (image.deposit < 0 || image.deposit > 65535)
        throw Refusal(u"押金超出范围"_s, u"押金金额只能在0到65535元之间"_s);
    // Lengths are counted in GBK bytes, so each Chinese character takes two of the eight.
    if (gbk::byteLength(image.holderName) > 8) throw Refusal(u"姓名长度超过8位!不能开卡!"_s);
    if (gbk::byteLength(image.registration) > 10)
        throw Refusal(u"车牌号长度超过10个字节!不能写入会员卡!"_s,
                      u"一个汉字占2个字节，字母和数字各占1个字节"_s);
    if (image.gradeCode && (*image.gradeCode < 0 || *image.gradeCode > 99))
        throw Refusal(u"会员等级编号只能在0到99之间!"_s);
    for (int discount : {image.itemDiscountHundredths, image.goodsDiscountHundredths})
        if (discount < 0 || discount > 100) throw Refusal(u"折扣率只能在0到1之间，最多两位小数!"_s);
    if (image.points < 0 || image.points > 999999) throw Refusal(u"积分只能在0到999999之间!"_s);
    if (image.washes < 0 || image.washes > 254) throw Refusal(u"洗车次数只能在0到254之间!"_s);
    const bool sixDigits =
        image.password.size() == 6 && std::all_of(image.password.begin(), image.password.end(),
                                                  [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!sixDigits) throw Refusal(u"密码必须为6位!"_s, u"会员卡密码只能是6位数字"_s);
    // The account may be empty; otherwise it must be 14 decimal digits, which pack into seven
    // bytes.
    if (!image.account.isEmpty() &&
        (image.account.size() != 14 || !decimalOf(QByteArray::fromHex(image.account.toLatin1()))))
        throw Refusal(u"帐号必须是14位数字"_s);
    // Type "FF" (no type) is accepted alongside the four typed codes.
    if (image.typeCode != u"FF"_s && chipTypeText(image.typeCode).isEmpty())
        throw Refusal(u"会员卡类型非法"_s);
    // Only newStateCode is checked, because that is the state a write leaves on the chip.
    if (!isStateCode(image.newStateCode)) throw Refusal(u"会员卡状态非法"_s);
}

// Decodes the date and grade into locals first, and assigns `image` only after every check has
// passed.
bool ChipLayout::readMain0(QByteArrayView block, CardImage& image) const
{
    if (!chip::checksumHolds(block)) return false;
    const QString state = QString::fromLatin1(block.sliced(8, 1).toByteArray().toHex().toUpper());
    std::optional<QDate> end;
    if (!readDate(block.sliced(9, 3), end)) return false;
    std::optional<int> grade;
    // A grade byte of FF means no grade; otherwise the byte must be two decimal digits, for
    // example 0x07 for 7.
    if (quint8(block[6]) != 0xFF) {
        const std::optional<qint64> code = decimalOf(block.sliced(6, 1));
        if (!code) return false;
        grade = int(*code);
    }
    image.developerCode = QString::fromLatin1(block.sliced(0, 1).toByteArray().toHex().toUpper());
    // The customer code is bytes 1 and 2 read big-endian.
    image.customerCode = (quint8(block[1]) << 8) | quint8(block[2]);
    image.authorisationDate = QString::fromLatin1(block.sliced(3, 3).toByteArray().toHex().toUpper());
    image.gradeCode = grade;
    image.typeCode = QString::fromLatin1(block.sliced(7, 1).toByteArray().toHex().toUpper());
    image.stateCode = state;
    image.validityEnd = end;
    image.cardNumber = QString::fromLatin1(block.sliced(12, 3).toByteArray().toHex().toUpper());
    return true;
}

bool ChipLayout::readMain1(QByteArrayView block, CardImage& image) const
{
    if (!chip::checksumHolds(block)) return false;
    QString account;
    if (!allFF(block.sliced(8, 7))) {
        if (!decimalOf(block.sliced(8, 7))) return false;
        account = QString::fromLatin1(block.sliced(8, 7).toByteArray().toHex());
    }
    image.holderName = textOf(block.sliced(0, 8));
    image.account = account;
    return true;
}

bool ChipLayout::readMain2(QByteArrayView block, CardImage& image) const
{
    if (!chip::checksumHolds(block)) return false;
    const QByteArrayView balanceField = block.sliced(0, 4);
    const std::optional<Money> balance = chip::decodeBalance(balanceField);
    if (!balance) return false;
    // A balance whose check bytes do not match was not written by this system.
    if (!allFF(balanceField) && block.sliced(4, 2) != balanceChecks(balanceField)) return false;
    const std::optional<QString> password = passwordOf(block.sliced(6, 3));
    if (!password) return false;
    std::optional<qint64> points = qint64(0);
    // Points are six decimal digits; all FF means none and reads as 0.
    if (!allFF(block.sliced(10, 3))) points = decimalOf(block.sliced(10, 3));
    if (!points) return false;
    image.balance = *balance;
    image.password = *password;
    image.hasValidity = quint8(block[9]) == 0x01;
    image.points = int(*points);
    // Discounts are stored as plain binary hundredths, not decimal digits; FF reads as 100,
    // meaning no discount.
    image.itemDiscountHundredths = quint8(block[13]) == 0xFF ? 100 : quint8(block[13]);
    image.goodsDiscountHundredths = quint8(block[14]) == 0xFF ? 100 : quint8(block[14]);
    return true;
}

bool ChipLayout::readSecond0(QByteArrayView block, CardImage& image) const
{
    if (!chip::checksumHolds(block)) return false;
    image.registration = textOf(block.sliced(0, 10));
    image.lastConsumption = block.sliced(10, 5).toByteArray();
    return true;
}

bool ChipLayout::readSecond1(QByteArrayView block, CardImage& image) const
{
    if (!chip::checksumHolds(block)) return false;
    std::optional<QDate> opening, washEnd;
    if (!readDate(block.sliced(0, 3), opening) || !readDate(block.sliced(6, 3), washEnd)) return false;
    image.openingDate = opening;
    // The deposit is bytes 3 and 4 read big-endian, in whole yuan; a wash count of FF reads as 0.
    image.deposit = (quint8(block[3]) << 8) | quint8(block[4]);
    image.washes = quint8(block[5]) == 0xFF ? 0 : quint8(block[5]);
    image.washValidityEnd = washEnd;
    return true;
}

QByteArray ChipLayout::withField(QByteArray block, Field field, const CardImage& image) const
{
    block.resize(chip::kBlockSize);
    const auto balanceAndPoints = [&] {
        // A balance out of range would be written as FF and read back as zero; checkWritable
        // refuses such a balance first.
        const QByteArray balance = chip::encodeBalance(image.balance).value_or(QByteArray(4, char(0xFF)));
        put(block, 0, balance);
        put(block, 4, balanceChecks(balance));
        put(block, 10, decimalBytes(image.points, 6));
    };
    switch (field) {
    case Field::Grade:
        put(block, 6, image.gradeCode ? decimalBytes(*image.gradeCode, 2) : QByteArray(1, char(0xFF)));
        break;
    case Field::Type:
        put(block, 7, QByteArray::fromHex(image.typeCode.toLatin1()));
        break;
    case Field::State:
        put(block, 8, QByteArray::fromHex(image.newStateCode.toLatin1()));
        break;
    case Field::ValidityEnd:
        put(block, 9, dateBytes(image.validityEnd));
        break;
    case Field::NameAndAccount:
        put(block, 0, leftFilledText(image.holderName, 8));
        put(block, 8, QByteArray::fromHex(image.account.toLatin1()));
        break;
    case Field::Balance:
        balanceAndPoints();
        break;
    case Field::Password:
        put(block, 6, maskedPassword(image.password));
        break;
    case Field::MainData:
        balanceAndPoints();
        put(block, 6, maskedPassword(image.password));
        // MainData rewrites every field of main block 2: balance, check bytes, password, validity
        // flag, points and both discounts.
        block[9] = char(image.hasValidity ? 0x01 : 0x00);
        block[13] = char(image.itemDiscountHundredths);
        block[14] = char(image.goodsDiscountHundredths);
        break;
    case Field::RegistrationAndLastUse:
        put(block, 0, leftFilledText(image.registration, 10));
        // The last-consumption bytes go back as they were read, padded with FF or cut to five
        // bytes.
        put(block, 10, image.lastConsumption.leftJustified(5, char(0xFF), true));
        break;
    case Field::OpeningAndDeposit:
        put(block, 0, dateBytes(image.openingDate));
        block[3] = char(quint8(image.deposit >> 8));
        block[4] = char(quint8(image.deposit));
        break;
    case Field::Washes:
        // Washes is one binary byte; checkWritable caps it at 254, so it is never written as FF.
        block[5] = char(image.washes);
        break;
    case Field::WashesAndValidity:
        block[5] = char(image.washes);
        put(block, 6, dateBytes(image.washValidityEnd));
        break;
    }
    return chip::sealed(block);
}

QByteArray ChipLayout::clearedMain0(QByteArray block) const
{
    block.resize(chip::kBlockSize);
    // Offsets 6 to 11 become grade FF, type FF, state 0A and validity end FF. The developer,
    // customer, authorisation and card-number bytes stay as they were.
    put(block, 6, QByteArray::fromHex("FFFF0AFFFFFF"));
    return chip::sealed(block);
}

QByteArray ChipLayout::clearedSecond1()
{
    return chip::sealed(QByteArray::fromHex("FFFFFF0000FFFFFFFFFFFFFFFFFFFF"));
}

// Builds the block 0 of a prepared blank card, with state "0A" and every unset byte FF. The card
// number is left-padded with zero bytes to three, so "1A2B" gives 00 1A 2B.
QByteArray ChipLayout::blankMain0(const QString& cardNumber, quint8 developerCode, quint16 customerCode,
                                  const QByteArray& authorisationDate)
{
    QByteArray block(16, char(0xFF));
    block[0] = char(developerCode);
    block[1] = char(quint8(customerCode >> 8));
    block[2] = char(quint8(customerCode));
    put(block, 3, authorisationDate.leftJustified(3, char(0xFF), true));
    block[8] = char(0x0A);
    put(block, 12, QByteArray::fromHex(cardNumber.toLatin1()).rightJustified(3, '\0', true));
    return chip::sealed(block);
}

} // namespace cl
