/*
 * Checks that hashPassword output is recognised as a hash and verifies only its own password. Two
 * hashes of the same text must differ and must not contain that text. Empty, cipher-style, cut,
 * overlong and malformed stored values are refused.
 */
#include "main/core/security/password_hash.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(PasswordHash, VerifiesOnlyTheRightPasswordAndSaltsEachHash)
{
    const QString hash = cl::hashPassword(u"汽修8"_s);
    EXPECT_TRUE(cl::isPasswordHash(hash));
    EXPECT_TRUE(cl::verifyPasswordHash(hash, u"汽修8"_s));
    EXPECT_FALSE(cl::verifyPasswordHash(hash, u"汽修"_s));
    EXPECT_FALSE(cl::verifyPasswordHash(hash, QString()));
    EXPECT_NE(cl::hashPassword(u"汽修8"_s), hash);
    EXPECT_FALSE(hash.contains(u"汽修8"_s));
}

TEST(PasswordHash, DamagedOrForeignStoredValuesAreRefused)
{
    const QString hash = cl::hashPassword(u"abc"_s);
    for (const QString& stored : {QString(), u"50A1B2"_s, hash.left(hash.size() / 2),
                                  hash + QString(200, u'x'), u"$argon2id$garbage"_s})
        EXPECT_FALSE(cl::verifyPasswordHash(stored, u"abc"_s)) << stored.toStdString();
}

} // namespace
