/*
 * Wraps libsodium's Argon2id hashing, producing hashes with its interactive cost limits.
 * Verification checks the prefix and length of the stored text before handing it to libsodium.
 * Each call that uses libsodium makes sure it is initialised first.
 */
#include "main/core/security/password_hash.h"

#include <sodium.h>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

void ensureSodium()
{
    // The static local runs sodium_init once per process; a failure is kept and thrown again on
    // every later call.
    static const int ready = sodium_init();
    if (ready < 0) throw std::runtime_error("libsodium could not be initialised");
}

} // namespace

QString hashPassword(const QString& password)
{
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    // crypto_pwhash_STRBYTES includes the terminating zero that libsodium writes, so fromLatin1
    // stops there.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool verifyPasswordHash(const QString& storedHash, const QString& password)
{
    if (!isPasswordHash(storedHash)) return false;
    ensureSodium();
    const QByteArray hash = storedHash.toLatin1();
    // Text of STRBYTES or more characters cannot have come from a buffer of that size, so it is
    // refused before libsodium sees it.
    if (hash.size() >= crypto_pwhash_STRBYTES) return false;
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

bool isPasswordHash(const QString& stored)
{
    return stored.startsWith(u"$argon2id$"_s);
}

} // namespace cl
