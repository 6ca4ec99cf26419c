/*
 * Checks the chip card codec against fixed byte vectors: the packed balance field, the 16-byte
 * block checksum, sector keys derived from the card serial, constants loaded from an INI file, and
 * the decoding and field-by-field rewriting of the main and second blocks. Decoders get sealed and
 * unsealed blocks, showing that a wrong checksum, bad digits or stale check bytes are refused
 * without touching the image. checkWritable is shown to refuse each out-of-range field with that
 * field's own message before anything is written.
 */
#include "common/ini_file.h"
#include "main/core/cards/chip_layout.h"
#include "main/core/services/refusal.h"
#include "tests/support/refusal_of.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Dereferences the parse result unchecked, so every literal passed here must be a valid amount.
cl::Money yuan(const char* text)
{
    return *cl::Money::parse(QString::fromLatin1(text));
}

TEST(ChipCodec, BalanceFieldsAsLiteralBytes)
{
    // The balance field is four bytes of packed decimal digits in hundredths, with the top bit as
    // sign: 123.45 becomes 00 01 23 45, and -123.45 sets the sign bit to give 80 01 23 45. The top
    // digit can therefore reach only 7, so ±799999.99 is the widest amount; -799999.99 is 0x80 |
    // 0x79 = F9 followed by 99 99 99.
    const struct {
        const char* amount;
        const char* field;
    } cases[] = {
        {"0", "00000000"},         {"123.45", "00012345"},     {"-0.01", "80000001"},
        {"799999.99", "79999999"}, {"-799999.99", "F9999999"}, {"-123.45", "80012345"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cl::chip::encodeBalance(yuan(c.amount)), hex(c.field)) << c.amount;
        EXPECT_EQ(cl::chip::decodeBalance(hex(c.field)), yuan(c.amount)) << c.field;
    }
    // One past the widest amount, in either sign, has no encoding and yields no field.
    EXPECT_FALSE(cl::chip::encodeBalance(yuan("800000.00")));
    EXPECT_FALSE(cl::chip::encodeBalance(yuan("-800000.00")));
    // All-ones bytes, as on a blank block, decode as a zero amount rather than as a failure.
    EXPECT_EQ(cl::chip::decodeBalance(hex("FFFFFFFF")), cl::Money());
    EXPECT_FALSE(cl::chip::decodeBalance(hex("0A000000"))); // a half-byte that is no digit
    // A field shorter than four bytes is refused.
    EXPECT_FALSE(cl::chip::decodeBalance(hex("000000")));
}

TEST(ChipCodec, ChecksumIsTheSumOfTheFirstFifteenBytes)
{
    // Bytes 0 to 14 sum to 0 + 1 + … + 14 = 105 = 0x69, which sealed appends as byte 15; a last
    // byte one off breaks checksumHolds.
    EXPECT_EQ(cl::chip::sealed(hex("000102030405060708090A0B0C0D0E")),
              hex("000102030405060708090A0B0C0D0E69"));
    EXPECT_TRUE(cl::chip::checksumHolds(hex("000102030405060708090A0B0C0D0E69")));
    EXPECT_FALSE(cl::chip::checksumHolds(hex("000102030405060708090A0B0C0D0E68")));
    // An empty block is fifteen FF bytes, sealed: 15 × 255 = 3825 = 0xEF1, whose low byte F1 is
    // the checksum, so a blank block passes the checksum.
    EXPECT_EQ(cl::chip::emptyBlock(), hex("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF1"));
}

TEST(ChipCodec, SectorKeysComeFromTheSerialAndTheSector)
{
    const cl::ChipLayout layout;
    EXPECT_EQ(layout.sectorKey(0x12345678, 1), hex("9E18BC17F914"));
    EXPECT_NE(layout.sectorKey(0x12345678, 2), layout.sectorKey(0x12345678, 1));
    // Only the last six hexadecimal digits of the serial count.
    EXPECT_EQ(layout.sectorKey(0xAB345678, 1), layout.sectorKey(0x12345678, 1));
}

TEST(ChipCodec, TheConstantsComeFromTheSettingsAndAMalformedOneKeepsItsDefault)
{
    // checkconstants holds non-hex characters, so that setting alone falls back to its default,
    // while the well-formed settings replace theirs.
    const cl::ChipConstants set = cl::ChipConstants::load(cl::IniFile::parse(
        "[card]\nkeymask=000000000000\nkeyaddend=010101010101\ncheckconstants=zz3B71C9\npasswordmask=00\n"));
    EXPECT_EQ(set.keyMask, hex("000000000000"));
    EXPECT_EQ(set.keyAddend, hex("010101010101"));
    EXPECT_EQ(set.checkConstants, hex("A53B71C9")); // not hex: the default
    EXPECT_EQ(set.passwordMask, 0x00);
    // Keys of the serial 0x00345678 for sector 1: the byte sums plus 2, unmasked.
    EXPECT_EQ(cl::ChipLayout(set).sectorKey(0x00345678, 1), hex("8CD0AE6AAEF2"));
    // An empty settings file leaves the constants at their defaults, as the key mask and password
    // mask show.
    const cl::ChipConstants none = cl::ChipConstants::load(cl::IniFile::parse(""));
    EXPECT_EQ(none.keyMask, hex("5A3C96E1A7D2"));
    EXPECT_EQ(none.passwordMask, 0x5C);
}

TEST(ChipCodec, MainBlocksDecodeFromLiteralBytes)
{
    const cl::ChipLayout layout;
    cl::CardImage image;
    // Main block 0 reads left to right: developer code 01, customer code 00 01, authorisation date
    // 26 12 01, grade 05, type 00, state 88, validity end 27 12 31 (2027-12-31), card number 00 A1
    // B2, then checksum 85.
    ASSERT_TRUE(layout.readMain0(hex("01000126120105008827123100A1B285"), image));
    EXPECT_EQ(image.developerCode, u"01"_s);
    EXPECT_EQ(image.customerCode, 1);
    EXPECT_EQ(image.authorisationDate, u"261201"_s);
    EXPECT_EQ(image.gradeCode, 5);
    EXPECT_EQ(image.typeCode, u"00"_s);
    EXPECT_EQ(image.stateCode, u"88"_s);
    EXPECT_EQ(image.validityEnd, QDate(2027, 12, 31));
    EXPECT_EQ(image.cardNumber, u"00A1B2"_s);

    // The holder name sits in bytes 0 to 7 after left zero padding, the account is fourteen digits
    // packed into bytes 8 to 14, and F9 is the checksum.
    ASSERT_TRUE(layout.readMain1(hex("00000000D5C5C8FD26121405301207F9"), image));
    EXPECT_EQ(image.holderName, u"张三"_s);
    EXPECT_EQ(image.account, u"26121405301207"_s);

    // Balance in bytes 0 to 3, points 001234 packed in bytes 10 to 12, and the two discounts as
    // plain bytes 5A = 90 and 55 = 85 hundredths in bytes 13 and 14; the password and validity
    // flag come from bytes 4 to 9.
    ASSERT_TRUE(layout.readMain2(hex("00012345F2A24E680A010012345A55B3"), image));
    EXPECT_EQ(image.balance, yuan("123.45"));
    EXPECT_EQ(image.password, u"123456"_s);
    EXPECT_TRUE(image.hasValidity);
    EXPECT_EQ(image.points, 1234);
    EXPECT_EQ(image.itemDiscountHundredths, 90);
    EXPECT_EQ(image.goodsDiscountHundredths, 85);
}

TEST(ChipCodec, WritingAFieldKeepsTheOtherBytesOfItsBlock)
{
    const cl::ChipLayout layout;
    cl::CardImage image;
    image.balance = yuan("123.45");
    image.password = u"123456"_s;
    image.hasValidity = true;
    image.points = 1234;
    image.itemDiscountHundredths = 90;
    image.goodsDiscountHundredths = 85;
    // Writing the main data into an empty block reproduces the exact block readMain2 decodes
    // above, checksum included.
    EXPECT_EQ(layout.withField(cl::chip::emptyBlock(), cl::ChipLayout::Field::MainData, image),
              hex("00012345F2A24E680A010012345A55B3"));

    image.holderName = u"张三"_s;
    image.account = u"26121405301207"_s;
    EXPECT_EQ(layout.withField(cl::chip::emptyBlock(), cl::ChipLayout::Field::NameAndAccount, image),
              hex("00000000D5C5C8FD26121405301207F9"));

    image.registration = u"粤B12345"_s;
    // The registration is zero-padded on the left to ten bytes; bytes 10 to 14 keep the FF of the
    // empty block they were written into.
    const QByteArray second0 =
        layout.withField(cl::chip::emptyBlock(), cl::ChipLayout::Field::RegistrationAndLastUse, image);
    EXPECT_EQ(second0.left(10), hex("0000D4C1423132333435"));
    EXPECT_EQ(second0.mid(10, 5), hex("FFFFFFFFFF"));

    // A new balance leaves the password, flag and discounts as they were.
    image.balance = yuan("-0.01");
    image.points = 7;
    // The Balance field rewrites bytes 0 to 3 and the points in bytes 10 to 12 (7 becomes 00 00
    // 07) and reseals the block, while bytes 6 to 9 and the discount bytes keep their earlier
    // values.
    const QByteArray toppedUp =
        layout.withField(hex("00012345F2A24E680A010012345A55B3"), cl::ChipLayout::Field::Balance, image);
    EXPECT_EQ(toppedUp.left(4), hex("80000001"));
    EXPECT_EQ(toppedUp.mid(6, 4), hex("4E680A01"));
    EXPECT_EQ(toppedUp.mid(10, 5), hex("0000075A55"));
    EXPECT_TRUE(cl::chip::checksumHolds(toppedUp));
    cl::CardImage back;
    ASSERT_TRUE(layout.readMain2(toppedUp, back));
    EXPECT_EQ(back.balance, yuan("-0.01"));
    EXPECT_EQ(back.points, 7);
}

TEST(ChipCodec, ABlockThatWasNotWrittenByThisSystemIsNotDecoded)
{
    const cl::ChipLayout layout;
    cl::CardImage image;
    // The marker value shows that a refused read leaves the image as it was.
    image.holderName = u"unchanged"_s;
    EXPECT_FALSE(layout.readMain1(hex("00000000D5C5C8FD26121405301207F8"), image)); // checksum
    EXPECT_EQ(image.holderName, u"unchanged"_s);
    // A balance changed by hand, checksum made good, check bytes left: refused.
    EXPECT_FALSE(layout.readMain2(cl::chip::sealed(hex("00099999F2A24E680A010012345A55")), image));
    // Points that are no digits.
    EXPECT_FALSE(layout.readMain2(cl::chip::sealed(hex("00012345F2A24E680A01001A345A55")), image));
    // A validity end that is no date.
    EXPECT_FALSE(layout.readMain0(cl::chip::sealed(hex("01000126120105008827133100A1B2")), image));
    // A password that is no digits.
    EXPECT_FALSE(layout.readMain2(cl::chip::sealed(hex("00012345F2A2FF680A010012345A55")), image));
}

TEST(ChipCodec, ABlankCardReadsAsEmpty)
{
    const cl::ChipLayout layout;
    cl::CardImage image;
    // Blank blocks are not refused: the empty block's checksum holds, and its FF bytes read as
    // empty fields, zero amounts and no opening date.
    ASSERT_TRUE(layout.readMain0(cl::ChipLayout::blankMain0(u"00A1B2"_s, 1, 1, hex("261201")), image));
    EXPECT_EQ(image.stateCode, u"0A"_s);
    EXPECT_FALSE(image.gradeCode);
    EXPECT_EQ(image.typeCode, u"FF"_s);
    ASSERT_TRUE(layout.readMain1(cl::chip::emptyBlock(), image));
    ASSERT_TRUE(layout.readMain2(cl::chip::emptyBlock(), image));
    ASSERT_TRUE(layout.readSecond0(cl::chip::emptyBlock(), image));
    ASSERT_TRUE(layout.readSecond1(cl::ChipLayout::clearedSecond1(), image));
    EXPECT_EQ(image.holderName, QString());
    EXPECT_EQ(image.account, QString());
    EXPECT_EQ(image.balance, cl::Money());
    EXPECT_EQ(image.deposit, 0);
    EXPECT_FALSE(image.openingDate);
}

TEST(ChipCodec, FieldsThatDoNotFitTheChipAreRefusedBeforeAnyWrite)
{
    const cl::ChipLayout layout;
    cl::CardImage fits;
    fits.password = u"012345"_s;
    fits.account = u"26121405301207"_s;
    fits.holderName = u"欧阳小明"_s;    // 8 bytes
    fits.registration = u"粤B123456"_s; // 9 bytes
    fits.gradeCode = 99;
    fits.points = 999999;
    fits.washes = 254;
    fits.deposit = 65535;
    fits.balance = yuan("-799999.99");
    // refusalOf gives an empty text when checkWritable refuses nothing, so this image sits exactly
    // on each limit: an eight-byte name, a nine-byte registration, grade 99, 999999 points, 254
    // washes, deposit 65535 and the widest negative balance.
    EXPECT_EQ(cl::test::refusalOf([&] { layout.checkWritable(fits); }), QString());

    const struct {
        void (*change)(cl::CardImage&);
        QString headline;
    } cases[] = {
        {[](cl::CardImage& i) { i.registration = u"粤B12345678"_s; },
         u"车牌号长度超过10个字节!不能写入会员卡!"_s},
        {[](cl::CardImage& i) { i.holderName = u"欧阳小明明"_s; }, u"姓名长度超过8位!不能开卡!"_s},
        {[](cl::CardImage& i) { i.gradeCode = 100; }, u"会员等级编号只能在0到99之间!"_s},
        {[](cl::CardImage& i) { i.itemDiscountHundredths = 101; }, u"折扣率只能在0到1之间，最多两位小数!"_s},
        {[](cl::CardImage& i) { i.points = 1000000; }, u"积分只能在0到999999之间!"_s},
        {[](cl::CardImage& i) { i.washes = 255; }, u"洗车次数只能在0到254之间!"_s},
        {[](cl::CardImage& i) { i.deposit = 65536; }, u"押金超出范围"_s},
        {[](cl::CardImage& i) { i.balance = yuan("800000"); }, u"卡内余额超出范围"_s},
        {[](cl::CardImage& i) { i.password = u"12345"_s; }, u"密码必须为6位!"_s},
        {[](cl::CardImage& i) { i.password = u"12345a"_s; }, u"密码必须为6位!"_s},
    };
    // Each case starts from the fitting image and pushes one field just past its limit, so the
    // message must be that field's own: an eleven-byte registration, a ten-byte name, grade 100, a
    // discount of 101 hundredths, and so on. A five-digit password and a non-digit password get
    // the same message.
    for (const auto& c : cases) {
        cl::CardImage image = fits;
        c.change(image);
        EXPECT_EQ(cl::test::refusalOf([&] { layout.checkWritable(image); }), c.headline);
    }
}

TEST(ChipCodec, RandomBlocksNeverCrashTheDecodersAndABadChecksumIsAlwaysRefused)
{
    const cl::ChipLayout layout;
    // A fixed seed, so a failure repeats with the same blocks.
    QRandomGenerator random(20261214);
    for (int i = 0; i < 5000; ++i) {
        QByteArray block(16, '\0');
        for (char& b : block)
            b = char(random.bounded(256));
        // Every odd block is sealed, so the decoders also run past the checksum on random
        // contents. Even blocks keep their random last byte, which matches by chance about once in
        // 256, so soundness is computed rather than assumed.
        if (i % 2) block = cl::chip::sealed(block);
        const bool sound = cl::chip::checksumHolds(block);
        cl::CardImage image;
        const bool read[] = {layout.readMain0(block, image), layout.readMain1(block, image),
                             layout.readMain2(block, image), layout.readSecond0(block, image),
                             layout.readSecond1(block, image)};
        if (!sound) {
            for (bool ok : read)
                EXPECT_FALSE(ok);
        }
        // Any four bytes that decode at all stay within ±799999.99, because once the sign bit is
        // taken off, the top digit cannot exceed 7.
        if (const std::optional<cl::Money> balance = cl::chip::decodeBalance(block.left(4))) {
            EXPECT_LE(*balance, yuan("799999.99"));
            EXPECT_GE(*balance, yuan("-799999.99"));
        }
    }
}

} // namespace
