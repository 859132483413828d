#pragma once

#include <QString>

// Passwords as the user table keeps them: salted Argon2id hashes made by libsodium, in its text form
// ("$argon2id$v=19$m=…,t=…,p=…$salt$hash"), which carries its own salt and cost.
namespace PasswordHash {

// A new hash of the password, with a fresh salt. Throws std::bad_alloc when the memory the hash
// needs cannot be had.
QString make(const QString &password);

// Whether the password is the one the hash was made of; false for a text that is no hash.
bool matches(const QString &hash, const QString &password);

} // namespace PasswordHash
