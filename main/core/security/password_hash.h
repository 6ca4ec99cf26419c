#pragma once

#include <QString>

namespace cl {

// Salted, deliberately slow password hashes (Argon2id) for operator and member-card passwords.
// Only the hash is ever stored; the text is the self-describing "$argon2id$..." form.
QString hashPassword(const QString& password);

// True when `password` matches `storedHash`. An empty or damaged hash is a refusal, never a crash.
bool verifyPasswordHash(const QString& storedHash, const QString& password);

// True when the stored text is a hash of this kind (older stored forms are not).
bool isPasswordHash(const QString& stored);

} // namespace cl
