/*
 * Hashes and checks passwords with libsodium's crypto_pwhash_str, which starts the library once;
 * when that start fails, hashing gives "" and every check fails.
 */
#include "ledger/Passwords.h"

#include <sodium.h>

namespace ost {

namespace {
bool ready()
{
    // The static local runs sodium_init only on the first call and keeps its result for every
    // later call.
    static const bool ok = sodium_init() >= 0;
    return ok;
}
} // namespace

QString hashPassword(const QString& password)
{
    if (!ready())
        return QString();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), pw.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return QString();
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& hash, const QString& answer)
{
    // An empty hash, no password set, matches no answer.
    if (!ready() || hash.isEmpty())
        return false;
    const QByteArray h = hash.toLatin1();
    const QByteArray pw = answer.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), pw.size()) == 0;
}

} // namespace ost
