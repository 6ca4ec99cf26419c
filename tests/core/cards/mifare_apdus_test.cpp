/*
 * Checks the PC/SC storage-card command bytes built for a Mifare card, and the parsing of the
 * reader's answers, which accepts an answer only when its length is exact and it ends in status 90
 * 00.
 */
#include "main/core/devices/mifare_apdus.h"

#include <gtest/gtest.h>

namespace {

namespace apdu = cl::mifare_apdu;

TEST(MifareApdus, CommandsAreTheReadersStorageCardCommands)
{
    const struct {
        QByteArray command;
        QByteArray hex;
    } cases[] = {
        {apdu::getUid(), "FFCA000000"},
        {apdu::loadKey(QByteArray::fromHex("A1B2C3D4E5F6")), "FF82000006A1B2C3D4E5F6"},
        {apdu::authenticate(4), "FF860000050100046000"},
        {apdu::authenticate(63), "FF8600000501003F6000"},
        {apdu::readBinary(6), "FFB0000610"},
        {apdu::updateBinary(18, QByteArray::fromHex("00112233445566778899AABBCCDDEEFF")),
         "FFD600121000112233445566778899AABBCCDDEEFF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.command.toHex().toUpper(), c.hex);
}

TEST(MifareApdus, AnswersCountOnlyWithTheirExactLengthAndSuccess)
{
    const auto bytes = [](const char* hex) { return QByteArray::fromHex(hex); };
    EXPECT_TRUE(apdu::succeeded(bytes("9000")));
    for (const char* hex : {"", "90", "6300", "6982", "009000", "9001"})
        EXPECT_FALSE(apdu::succeeded(bytes(hex))) << hex;

    // A serial is exactly four bytes before 90 00; an empty, three-byte or seven-byte answer, a
    // failing status or a missing status gives none.
    EXPECT_EQ(apdu::serialOf(bytes("123456789000")), 0x12345678u);
    EXPECT_EQ(apdu::serialOf(bytes("FFFFFFFE9000")), 0xFFFFFFFEu);
    for (const char* hex : {"9000", "1234569000", "04123456789ABC9000", "123456786300", "12345678"})
        EXPECT_FALSE(apdu::serialOf(bytes(hex))) << hex;

    EXPECT_EQ(apdu::blockOf(bytes("00112233445566778899AABBCCDDEEFF9000")),
              bytes("00112233445566778899AABBCCDDEEFF"));
    for (const char* hex :
         {"9000", "00112233445566778899AABBCCDDEE9000", "00112233445566778899AABBCCDDEEFF009000",
          "00112233445566778899AABBCCDDEEFF6982", "00112233445566778899AABBCCDDEEFF90"})
        EXPECT_FALSE(apdu::blockOf(bytes(hex))) << hex;
}

} // namespace
