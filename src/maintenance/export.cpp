#include "maintenance/export.h"

#include "datamodule/query.h"
#include "datamodule/tdata.h"
#include "foundation/connection.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <cstdio>

using namespace Qt::StringLiterals;

const QList<maintenance::ExportTable> &maintenance::exportTables()
{
    static const QList<ExportTable> all{
        {u"CheckBox1"_s, u"Haszonbérlet"_s, u"haszn"_s, u"haszn.txt"_s},
        {u"CheckBox2"_s, u"Alrészlet"_s, u"alresz"_s, u"alresz.txt"_s},
        {u"CheckBox3"_s, u"Tulajdonos"_s, u"tulaj"_s, u"tulaj.txt"_s},
        {u"CheckBox4"_s, u"Tábla"_s, u"tabla"_s, u"tabla.txt"_s},
        {u"CheckBox5"_s, u"Müvelési ág"_s, u"muvag"_s, u"muvag.txt"_s},
        {u"CheckBox6"_s, u"Helységnév"_s, u"varos"_s, u"varos.txt"_s},
        {u"CheckBox7"_s, u"Tulajdonforma"_s, u"tforma"_s, u"tforma.txt"_s},
        {u"CheckBox8"_s, u"Bérlö"_s, u"berlo"_s, u"berlo.txt"_s},
        {u"CheckBox9"_s, u"Fekvés"_s, u"fekves"_s, u"fekves.txt"_s},
        // A safekeeping copy without the payments would be no copy of the register.
        {u"CheckBox10"_s, u"Kifizetés"_s, u"kifiz"_s, u"kifiz.txt"_s},
    };
    return all;
}

QString maintenance::defaultExportPlace(TData &d)
{
    d.ZQ80->setSql({u"SELECT @@secure_file_priv AS place"_s});
    d.ZQ80->open();
    QString place = d.ZQ80->fieldText(u"place"_s);
    if (place.isEmpty() || !QDir::isAbsolutePath(place)) {
        QString data = qEnvironmentVariable("XDG_DATA_HOME");
        if (data.isEmpty())
            data = QDir::homePath() + u"/.local/share"_s;
        place = data + u"/zelvana/export"_s;
    }
    if (!place.endsWith(QLatin1Char('/')))
        place += QLatin1Char('/');
    return place;
}

void maintenance::exportTable(TData &d, const ExportTable &t, const QString &folder)
{
    // The server writes a new file beside the old one; only when it succeeded does the new file
    // take the old one's name (a rename within the folder: the old export is never lost half-way).
    const QString final = folder + t.file;
    const QString temporary = u"%1%2.%3-%4.uj"_s.arg(folder, t.file)
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(QDateTime::currentMSecsSinceEpoch());
    Query *q = d.ZQ80;
    q->setSql({u"SELECT * INTO OUTFILE :p0 "_s, u"FIELDS TERMINATED BY \",\"  "_s,
               u"ENCLOSED BY \":\"           "_s, u"ESCAPED BY \"\\\\\"           "_s,
               u"LINES TERMINATED BY \"*\"   "_s, u"   FROM "_s + t.table});
    q->setText(u"p0"_s, temporary);
    q->execSql();
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(final).constData()) != 0)
        throw DbError(u"Az exportált %1 nem tehető a helyére (%2); az új adat itt maradt: %3"_s.arg(
            t.file, final, temporary));
    // The register's personal data: the user's eyes only.
    QFile::setPermissions(final, QFile::ReadOwner | QFile::WriteOwner);
}
