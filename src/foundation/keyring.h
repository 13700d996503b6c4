#pragma once
// The desktop's keyring (the Secret Service or KWallet, through Qt Keychain): the only place the
// program keeps a clerk's password, and only when the clerk asks. Each call waits for the keyring's
// answer; a desktop without a keyring answers with an error, which the login window shows.

#include <QString>
#include <optional>

namespace keyring {

// The password kept under `key`; nothing when none is kept or the keyring cannot be reached
// (`error` says why, empty when simply none is kept).
std::optional<QString> read(const QString &key, QString *error = nullptr);
bool write(const QString &key, const QString &password, QString *error = nullptr);
// Forgets the password kept under `key` (true also when none was kept).
bool remove(const QString &key, QString *error = nullptr);

} // namespace keyring
