/*
 * Hashes passwords with libsodium's argon2id string format and checks typed passwords against
 * stored hashes. Both paths first initialise the library once through ensureSodium. verifyPassword
 * rejects any text that lacks the hash form before the library is called.
 */
#include "PasswordHash.h"

#include "../DataError.h"
#include "../ErrorTexts.h"

#include <sodium.h>

namespace dabir::security {

namespace {

void ensureSodium() {
    // sodium_init is thread-safe and returns 1 when it already ran.
    static const int status = sodium_init();
    if (status < 0)
        throw errors::internal(QStringLiteral("The password library could not be initialised"));
}

}  // namespace

QString hashPassword(const QString& password) {
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    // The library writes a NUL-terminated hash string into this fixed buffer.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw errors::internal(QStringLiteral("Not enough memory to hash a password"));
    // The hash string is ASCII, so reading it as Latin-1 loses nothing.
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& hash, const QString& typed) {
    if (!looksLikePasswordHash(hash))
        return false;
    ensureSodium();
    const QByteArray stored = hash.toLatin1();
    const QByteArray utf8 = typed.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

bool looksLikePasswordHash(const QString& text) {
    // A text of STRBYTES characters or more cannot have fit in hashPassword's buffer with its
    // terminator.
    return text.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX)) &&
           text.size() < static_cast<qsizetype>(crypto_pwhash_STRBYTES);
}

}  // namespace dabir::security
