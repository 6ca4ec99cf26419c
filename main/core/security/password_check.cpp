/*
 * Decides whether a typed password matches an operator's stored password, accepting an Argon2id
 * hash or the older cipher form. When the older form matches, the stored value in the worker table
 * is replaced by a hash.
 */
#include "main/core/security/password_check.h"

#include "main/core/security/password_cipher.h"
#include "main/core/security/password_hash.h"

using namespace Qt::StringLiterals;

namespace cl {

PasswordVerdict checkStoredPassword(const QString& stored, const QString& typed, const QString& cipherKey)
{
    const QString password = typed.trimmed();
    // A hash never asks for a replacement, whether or not it matches.
    if (isPasswordHash(stored)) return {verifyPasswordHash(stored, password), std::nullopt};
    // Without a key or a stored value the older form cannot be checked, so the result is a
    // refusal.
    if (cipherKey.isEmpty() || stored.isEmpty() || !matchesStoredCipher(stored, password, cipherKey))
        return {};
    return {true, hashPassword(password)};
}

bool verifyOperatorPassword(Database& db, const QString& workerId, const QString& typed,
                            const QString& cipherKey)
{
    QSqlQuery query = db.exec(u"SELECT pwd FROM worker WHERE workerid = ?"_s, {workerId});
    if (!query.next()) return false;
    const QString stored = query.value(0).toString();
    // The result set is released before the update below uses the same database.
    query.finish();
    const PasswordVerdict verdict = checkStoredPassword(stored, typed, cipherKey);
    if (verdict.accepted && verdict.replacement)
        db.execute(u"UPDATE worker SET pwd = ? WHERE workerid = ?"_s, {*verdict.replacement, workerId});
    return verdict.accepted;
}

} // namespace cl
