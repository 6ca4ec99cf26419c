/*
 * Tests the reversible password cipher. Both encryptors must round-trip through decryptCipher into
 * uppercase hex: a two-digit start value, then two digits per GBK byte. The fixed-start variant
 * begins with 50, and damaged hex or an empty key yields nothing. The stored form appends the key
 * to the trimmed password before enciphering, so matchesStoredCipher compares trimmed entries.
 */
#include "main/core/security/password_cipher.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The shipped value of the cipher-key setting, used here as test data.
const QString kKey = u"hjxpq_rl"_s;

TEST(PasswordCipher, BothVariantsRoundTripAndHaveTheDocumentedShape)
{
    const QRegularExpression upperHex(u"^[0-9A-F]+$"_s);
    const struct {
        QString text;
        qsizetype gbkBytes;
    } cases[] = {
        {u"abc123"_s, 6},
        {u"汽修厂密码"_s, 10},
        {QString() + kKey, 8}, // the stored form of an empty password
        {u"张三 zhang"_s, 10},
    };
    for (const auto& c : cases) {
        for (const QString& cipher :
             {cl::encryptCipher(c.text, kKey), cl::encryptCipherFixedStart(c.text, kKey)}) {
            EXPECT_EQ(cl::decryptCipher(cipher, kKey), c.text) << cipher.toStdString();
            EXPECT_TRUE(upperHex.match(cipher).hasMatch()) << cipher.toStdString();
            // Length is the start value plus two hex digits per GBK byte: 汽修厂密码 is five two-byte
            // characters, 10 bytes, so 2 + 20 = 22 digits.
            EXPECT_EQ(cipher.size(), 2 + 2 * c.gbkBytes) << cipher.toStdString();
        }
    }
    // An empty text yields the start value alone.
    EXPECT_EQ(cl::encryptCipherFixedStart(QString(), kKey), u"50"_s);
}

TEST(PasswordCipher, FixedStartIsFiftyHexAndRandomStartVaries)
{
    QSet<QString> starts;
    // Over 200 runs the random start should take more than one value, while every cipher still
    // decodes.
    for (int i = 0; i < 200; ++i) {
        EXPECT_TRUE(cl::encryptCipherFixedStart(u"卡号0001"_s, kKey).startsWith(u"50"_s));
        const QString cipher = cl::encryptCipher(u"卡号0001"_s, kKey);
        EXPECT_EQ(cl::decryptCipher(cipher, kKey), u"卡号0001"_s) << cipher.toStdString();
        starts.insert(cipher.left(2));
    }
    EXPECT_GT(starts.size(), 1);
}

TEST(PasswordCipher, KeyPositionWrapsAfterTheEighthByte)
{
    // Key bytes 68 6A 78 70 71 5F 72 6C, start 0x50 = 80; s = ((s + b) mod 255) xor key:
    //   '1' 49: (80+49)=129=81 ^68 = E9    '2' 50: (233+50)%255=28=1C ^6A = 76
    //   '3' 51: 169=A9 ^78 = D1            '4' 52: (209+52)%255=6=06 ^70 = 76
    //   '5' 53: 171=AB ^71 = DA            '6' 54: (218+54)%255=17=11 ^5F = 4E
    //   '7' 55: 133=85 ^72 = F7            '8' 56: (247+56)%255=48=30 ^6C = 5C
    //   '9' 57: 149=95 ^68 (back to the first key byte) = FD
    EXPECT_EQ(cl::encryptCipherFixedStart(u"123456789"_s, kKey), u"50E976D176DA4EF75CFD"_s);
    EXPECT_EQ(cl::decryptCipher(u"50E976D176DA4EF75CFD"_s, kKey), u"123456789"_s);
    // Lowercase hex decodes the same as uppercase.
    EXPECT_EQ(cl::decryptCipher(u"50e976d176da4ef75cfd"_s, kKey), u"123456789"_s);
}

TEST(PasswordCipher, DamagedValuesAndEmptyKeyGiveNothing)
{
    const struct {
        QString hex;
        const char* why;
    } cases[] = {
        {QString(), "empty"},
        {u"50"_s, "start value only"},
        {u"50E"_s, "odd length"},
        {u"50E976D"_s, "odd length"},
        {u"5GE9"_s, "non-hex in the start"},
        {u"50E9 6"_s, "blank inside"},
        {u"50E97Z"_s, "non-hex in a byte"},
        {u"５０E9"_s, "full-width digits"},
        {u"50B9"_s, "decrypts to a lone GBK lead byte 0x81"},
        {u"50B9B3"_s, "decrypts to GBK lead byte 0x81 before a blank"},
    };
    // Each damaged value, including those whose bytes decode to an incomplete GBK character, gives
    // nullopt rather than partial text.
    for (const auto& c : cases)
        EXPECT_EQ(cl::decryptCipher(c.hex, kKey), std::nullopt) << c.why;

    // An empty key disables the cipher: encryption and the stored form give an empty string, and
    // decryption gives nullopt.
    EXPECT_EQ(cl::encryptCipher(u"abc"_s, {}), QString());
    EXPECT_EQ(cl::encryptCipherFixedStart(u"abc"_s, {}), QString());
    EXPECT_EQ(cl::decryptCipher(u"50E976D176DA4EF75CFD"_s, {}), std::nullopt);
    EXPECT_EQ(cl::storedCipherForm(u"abc"_s, {}), QString());
}

TEST(PasswordCipher, StoredFormCarriesTheKeyAndMatchesTheTrimmedPassword)
{
    const QString stored = cl::storedCipherForm(u"  修理8 "_s, kKey);
    // The stored value deciphers to the trimmed password followed by the key, and the plain
    // password does not appear in the hex.
    EXPECT_EQ(cl::decryptCipher(stored, kKey), u"修理8"_s + kKey);
    EXPECT_FALSE(stored.contains(u"修理8"_s));

    EXPECT_TRUE(cl::matchesStoredCipher(stored, u"修理8"_s, kKey));
    // Blanks and tabs around the entered password are trimmed before comparing.
    EXPECT_TRUE(cl::matchesStoredCipher(stored, u" \t修理8  "_s, kKey));
    EXPECT_TRUE(cl::matchesStoredCipher(stored + u"   "_s, u"修理8"_s, kKey)); // padded column
    // A shorter password, an inner blank, a different key or an empty key each fail to match.
    EXPECT_FALSE(cl::matchesStoredCipher(stored, u"修理"_s, kKey));
    EXPECT_FALSE(cl::matchesStoredCipher(stored, u"修 理8"_s, kKey));
    EXPECT_FALSE(cl::matchesStoredCipher(stored, u"修理8"_s, u"hjxpq_rX"_s));
    EXPECT_FALSE(cl::matchesStoredCipher(stored, u"修理8"_s, {}));
    // A bare start value decodes to nothing, so it matches no entry, not even an empty one.
    EXPECT_FALSE(cl::matchesStoredCipher(u"50"_s, QString(), kKey));

    // An empty password is stored as the key alone and only matches an empty (or blank) entry.
    const QString emptyStored = cl::storedCipherForm(QString(), kKey);
    EXPECT_EQ(cl::decryptCipher(emptyStored, kKey), kKey);
    EXPECT_TRUE(cl::matchesStoredCipher(emptyStored, u"  "_s, kKey));
    EXPECT_FALSE(cl::matchesStoredCipher(emptyStored, u"x"_s, kKey));
}

} // namespace
