/*
 * Reads and writes the connection profiles and turns one into connection settings. Profiles::load
 * always puts the local profile first and adds the file's office profiles, and Profiles::save
 * writes only the office ones back with the name in use. The file is written as a 0600 temporary
 * beside the old one and renamed over it. Profile::incomplete and Profile::settings work on a
 * single profile once it is chosen.
 */
#include "foundation/profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <cstdio>

using namespace Qt::StringLiterals;

QString Profile::localName()
{
    return u"Ez a számítógép"_s;
}

ConnectionSettings Profile::settings(const QString &password) const
{
    // The local profile takes everything from the environment, so none of its own fields are used.
    if (!office)
        return ConnectionSettings::fromEnvironment();
    ConnectionSettings s;
    // The first host is tried first and the rest become fallbacks: "a,b,c" gives host "a" and
    // fallbacks "b" and "c". An empty list leaves the host empty, which incomplete reports before
    // this is reached.
    s.host = hosts.value(0);
    s.fallbackHosts = hosts.mid(1);
    s.port = port;
    s.database = database;
    s.catalog = database;
    s.user = user;
    s.password = password;
    // No socket is used, so an office server is always reached over TCP with TLS.
    s.socket.clear();
    s.tcpWhenNoSocket = true;
    s.tls = true;
    s.caFile = caFile;
    return s;
}

QString Profile::keyringKey() const
{
    // With user "u", hosts "h1" and "h2", port 3306 and database "db" this gives
    // "u@h1,h2:3306/db". Changing a host, its order or the port changes the key, so a stored
    // password is no longer found.
    return u"%1@%2:%3/%4"_s.arg(user, hosts.join(u','), QString::number(port), database);
}

// Checks the fields in a fixed order and returns only the first message, so the clerk fixes them
// one at a time. The local profile always passes.
QString Profile::incomplete() const
{
    if (!office)
        return {};
    if (hosts.isEmpty())
        return u"Adja meg a kiszolgáló címét."_s;
    if (user.isEmpty())
        return u"Adja meg a felhasználónevét."_s;
    if (database.isEmpty())
        return u"Adja meg az adatbázis nevét."_s;
    if (caFile.isEmpty())
        return u"Adja meg a kiszolgáló tanúsítványát kiadó CA-tanúsítvány fájlját (a rendszergazdától kapja)."_s;
    if (!QFileInfo(caFile).isReadable())
        return u"A CA-tanúsítvány fájlja (%1) nem olvasható."_s.arg(caFile);
    return {};
}

QString Profiles::path()
{
    // An XDG_CONFIG_HOME that is set but empty counts as unset.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + u"/.config"_s;
    return config + u"/zelvana/kapcsolat.conf"_s;
}

// The file's "hasznalt" value is only trusted when it names a loaded profile. If the profile it
// names was dropped or renamed, current falls back to the local one.
QList<Profile> Profiles::load(QString *current)
{
    QList<Profile> out;
    Profile local;
    local.name = Profile::localName();
    out << local;
    QString last = Profile::localName();
    if (QFile::exists(path())) {
        QSettings f(path(), QSettings::IniFormat);
        last = f.value(u"hasznalt"_s, last).toString();
        const int n = f.beginReadArray(u"kapcsolat"_s);
        for (int i = 0; i < n; ++i) {
            f.setArrayIndex(i);
            Profile p;
            p.office = true;
            p.name = f.value(u"nev"_s).toString();
            // Hosts are split on commas, with empty pieces skipped and blanks trimmed: " a, b,,"
            // gives "a" and "b".
            p.hosts = f.value(u"kiszolgalok"_s).toString().split(u',', Qt::SkipEmptyParts);
            for (QString &h : p.hosts)
                h = h.trimmed();
            p.port = f.value(u"port"_s, 3306).toUInt();
            p.database = f.value(u"adatbazis"_s, u"zelv2010"_s).toString();
            p.user = f.value(u"felhasznalo"_s).toString();
            p.caFile = f.value(u"ca"_s).toString();
            p.rememberPassword = f.value(u"jelszo_megjegyzese"_s, false).toBool();
            // An unnamed entry is dropped, and so is one named like the local profile, so that
            // name always means this computer.
            if (!p.name.isEmpty() && p.name != Profile::localName())
                out << p;
        }
        f.endArray();
    }
    if (current) {
        *current = Profile::localName();
        for (const Profile &p : std::as_const(out))
            if (p.name == last)
                *current = last;
    }
    return out;
}

// Returns false when the directory, the temporary file, the settings write or the rename fails.
// The old file is then left as it was.
bool Profiles::save(const QList<Profile> &profiles, const QString &current)
{
    QDir().mkpath(QFileInfo(path()).absolutePath());
    // Written whole beside the old file, readable by the user alone, and then put in its place.
    const QString partial = path() + u".uj"_s;
    // A temporary left behind by an earlier failed save is removed, so the file is created fresh
    // with the permissions set below.
    QFile::remove(partial);
    {
        // The empty file is created and made 0600 before any setting is written into it.
        QFile touch(partial);
        if (!touch.open(QIODevice::WriteOnly))
            return false;
        touch.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    {
        QSettings f(partial, QSettings::IniFormat);
        f.setValue(u"hasznalt"_s, current);
        // For the launcher, which starts this computer's server only when it is the one used.
        bool office = false;
        // "irodai" is true only when current names an office profile in the list.
        for (const Profile &p : profiles)
            office = office || (p.office && p.name == current);
        f.setValue(u"irodai"_s, office);
        f.beginWriteArray(u"kapcsolat"_s);
        int i = 0;
        // The local profile is skipped, so the array indexes count office profiles only.
        for (const Profile &p : profiles) {
            if (!p.office)
                continue;
            f.setArrayIndex(i++);
            f.setValue(u"nev"_s, p.name);
            f.setValue(u"kiszolgalok"_s, p.hosts.join(u','));
            f.setValue(u"port"_s, p.port);
            f.setValue(u"adatbazis"_s, p.database);
            f.setValue(u"felhasznalo"_s, p.user);
            f.setValue(u"ca"_s, p.caFile);
            f.setValue(u"jelszo_megjegyzese"_s, p.rememberPassword);
        }
        f.endArray();
        f.sync();
        if (f.status() != QSettings::NoError)
            return false;
    }
    // The permissions are set once more after the write, so the file renamed into place is 0600
    // however QSettings wrote it.
    QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner);
    // rename(2) puts it in place of the old file in one step: a crash leaves one or the other.
    return std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path()).constData()) == 0;
}

// Because load always makes current name a loaded profile, the loop finds it. An unreadable or
// missing file gives the local profile and so false.
bool Profiles::officeIsCurrent()
{
    QString current;
    const QList<Profile> all = load(&current);
    for (const Profile &p : all)
        if (p.name == current)
            return p.office;
    return false;
}
