#pragma once
// Password hashes (libsodium's crypto_pwhash_str): no password is kept in clear.

#include <QString>

namespace ost {

// A hash of the password, or "" when hashing failed.
QString hashPassword(const QString& password);

// Whether the typed answer is the password the hash was made of, exact to the letter.
bool verifyPassword(const QString& hash, const QString& answer);

} // namespace ost
