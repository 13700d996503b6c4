#pragma once
// Where the program finds its register: "this computer" (the user's private server, the default)
// or an office server, reached over the network with the clerk's own account. The profiles live in
// ${XDG_CONFIG_HOME:-~/.config}/zelvana/kapcsolat.conf, readable by the user alone; a password is
// never written there (the desktop's keyring keeps it when the clerk asks, see keyring.h).

#include "foundation/connection.h"

#include <QList>
#include <QString>
#include <QStringList>

struct Profile
{
    QString name;
    bool office = false;
    // An office server: its hosts in the order they are tried (the nodes of a cluster), its port,
    // the register's database, the clerk's account and the CA certificate that signed the server's.
    QStringList hosts;
    unsigned port = 3306;
    QString database = QStringLiteral("zelv2010");
    QString user;
    QString caFile;
    bool rememberPassword = false;

    // The connection's settings: this computer's as the program has always made them, an office
    // server's always over TLS with the certificate verified.
    ConnectionSettings settings(const QString &password) const;
    // The name the keyring keeps the password under: user@host:port/database.
    QString keyringKey() const;
    // Says, in Hungarian, what is missing for an office profile to be tried (empty when nothing).
    QString incomplete() const;

    static QString localName(); // "Ez a számítógép"
};

class Profiles
{
public:
    static QString path();
    // The local profile first, then the office profiles of the file; `current` names the one used
    // last (the local one when none).
    static QList<Profile> load(QString *current = nullptr);
    // Writes the office profiles and the current name, 0600 from the first byte.
    static bool save(const QList<Profile> &profiles, const QString &current);
    // True when the program asks for a login at start: the profile used last is an office one.
    static bool officeIsCurrent();
};
