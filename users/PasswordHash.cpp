#include "PasswordHash.h"

#include <new>
#include <sodium.h>

namespace PasswordHash {

namespace {
void ensureSodium()
{
    // Safe to call again; it fails only when the system has no source of randomness.
    if (sodium_init() < 0)
        throw std::bad_alloc();
}
} // namespace

QString make(const QString &password)
{
    ensureSodium();
    const QByteArray bytes = password.toUtf8();
    char text[crypto_pwhash_STRBYTES];
    // The interactive cost: a login waits a fraction of a second, a stolen table takes years to try.
    if (crypto_pwhash_str(text, bytes.constData(), quint64(bytes.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::bad_alloc();
    return QString::fromLatin1(text);
}

bool matches(const QString &hash, const QString &password)
{
    ensureSodium();
    const QByteArray stored = hash.toLatin1();
    if (stored.isEmpty() || stored.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray bytes = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), bytes.constData(), quint64(bytes.size())) == 0;
}

} // namespace PasswordHash
