#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace cl {

// The reversible cipher that older installations used for operator passwords and member chip
// cards. New passwords are hashed (password_hash.h); this format is kept, byte for byte, so
// that stored values and cards written before can still be read and checked.
//
// It works on the GBK bytes of the text: characters GBK cannot hold become '?' before
// encryption. The key is the cipher key from the settings; an empty key is a caller error and
// gives an empty result (encryption) or std::nullopt (decryption).
//
// Output: the start value, then one value per byte, each as two upper-case hex digits, so
// 2 + 2 × byte length characters.

// Start value drawn from the system's random generator (0 to 255).
QString encryptCipher(QStringView text, QStringView key);
// Start value always 80 ("50"), for card data that must come out the same every time.
QString encryptCipherFixedStart(QStringView text, QStringView key);

// Never throws. std::nullopt for: an empty key, fewer than four characters (the cipher of an
// empty text carries no byte to read), an odd length, a character that is not a hex digit, or
// bytes that are not valid GBK (a wrong key or a damaged value).
std::optional<QString> decryptCipher(QStringView hex, QStringView key);

// Stored form of a password: the trimmed password followed by the key text, encrypted with a
// random start value.
QString storedCipherForm(QStringView password, QStringView key);

// True when `stored` decrypts to the trimmed typed password followed by the key text. Blanks
// around the stored value (padding of a fixed-width column) are ignored.
bool matchesStoredCipher(QStringView stored, QStringView typedPassword, QStringView key);

} // namespace cl
