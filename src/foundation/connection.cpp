#include "foundation/connection.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <array>
#include <cctype>
#include <cerrno>
#include <errmsg.h>
#include <iconv.h>
#include <mysql.h>

namespace {

// One converter per direction; iconv_t is not thread-safe, but the program has one thread.
struct Iconv
{
    iconv_t cd;
    Iconv(const char *to, const char *from)
        : cd(iconv_open(to, from))
    {}
    ~Iconv()
    {
        if (cd != (iconv_t)-1)
            iconv_close(cd);
    }
};

Iconv &toCp1250()
{
    static Iconv c("CP1250", "UTF-8");
    return c;
}
Iconv &fromCp1250()
{
    static Iconv c("UTF-8", "CP1250");
    return c;
}

} // namespace

QString Cp1250::unrepresentable(const QString &text)
{
    QString bad;
    const auto ucs = text.toUcs4();
    for (char32_t c : ucs) {
        if (c < 0x80)
            continue;
        QString one = QString::fromUcs4(&c, 1);
        QByteArray in = one.toUtf8();
        char out[8];
        char *ip = in.data();
        size_t il = in.size();
        char *op = out;
        size_t ol = sizeof out;
        iconv(toCp1250().cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(toCp1250().cd, &ip, &il, &op, &ol) == (size_t)-1 && !bad.contains(one))
            bad += one;
    }
    return bad;
}

QString Cp1250::firstUnrepresentable(const QString &text)
{
    const QString bad = unrepresentable(text);
    return bad.left(bad.isEmpty() ? 0 : bad.at(0).isHighSurrogate() ? 2 : 1);
}

QByteArray Cp1250::encode(const QString &text)
{
    QByteArray in = text.toUtf8();
    QByteArray out(in.size() + 1, '\0');
    char *ip = in.data();
    size_t il = in.size();
    char *op = out.data();
    size_t ol = out.size();
    iconv(toCp1250().cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(toCp1250().cd, &ip, &il, &op, &ol) == (size_t)-1) {
        // Find the offending character: the UTF-8 sequence at ip.
        QString rest = QString::fromUtf8(ip, int(il));
        uint ucs = rest.isEmpty() ? 0xFFFD : rest.toUcs4().value(0);
        QString ch = QString::fromUcs4(reinterpret_cast<const char32_t *>(&ucs), 1);
        QString msg = QStringLiteral("A(z) „%1” karakter (U+%2) nem tárolható az adatbázisban, "
                                     "ezért az adat nem lett letárolva. Javítsa a szöveget!")
                          .arg(ch)
                          .arg(QString::number(ucs, 16).toUpper().rightJustified(4, QLatin1Char('0')));
        if (auto &notify = Connection::refusalNotifier())
            notify(msg);
        throw EncodingError(msg);
    }
    out.truncate(int(out.size() - ol));
    return out;
}

namespace {
// CP1250 is one byte per character: a table of the 256 characters, made by iconv once, decodes a
// cell without calling iconv (every cell a list or a print reads goes through here). The five byte
// values CP1250 leaves undefined show as the replacement character.
const std::array<char16_t, 256> &cp1250Table()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b) {
            char in = char(b);
            char out[8];
            char *ip = &in;
            size_t il = 1;
            char *op = out;
            size_t ol = sizeof out;
            iconv(fromCp1250().cd, nullptr, nullptr, nullptr, nullptr);
            const bool ok = iconv(fromCp1250().cd, &ip, &il, &op, &ol) != (size_t)-1;
            const QString ch = QString::fromUtf8(out, int(sizeof out - ol));
            t[size_t(b)] = ok && ch.size() == 1 ? ch[0].unicode() : char16_t(0xFFFD);
        }
        return t;
    }();
    return table;
}
} // namespace

QString Cp1250::decode(const char *data, size_t length)
{
    if (length == 0)
        return QString();
    const auto &table = cp1250Table();
    QString out(qsizetype(length), Qt::Uninitialized);
    char16_t *o = reinterpret_cast<char16_t *>(out.data());
    for (size_t i = 0; i < length; ++i)
        o[i] = table[static_cast<unsigned char>(data[i])];
    return out;
}

QString ConnectionSettings::privateSocketPath()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/zelvana/run/mariadbd.sock");
}

ConnectionSettings ConnectionSettings::fromEnvironment()
{
    ConnectionSettings s;
    const auto env = QProcessEnvironment::systemEnvironment();
    const bool tcpGiven =
        env.contains(QStringLiteral("ZELVANA_DB_HOST")) || env.contains(QStringLiteral("ZELVANA_DB_PORT"));
    if (env.contains(QStringLiteral("ZELVANA_DB_SOCKET"))) {
        s.socket = env.value(QStringLiteral("ZELVANA_DB_SOCKET"));
        s.tcpWhenNoSocket = false;
    } else if (!tcpGiven) {
        s.socket = privateSocketPath();
    }
    if (env.contains(QStringLiteral("ZELVANA_DB_HOST")))
        s.host = env.value(QStringLiteral("ZELVANA_DB_HOST"));
    if (env.contains(QStringLiteral("ZELVANA_DB_PORT")))
        s.port = env.value(QStringLiteral("ZELVANA_DB_PORT")).toUInt();
    if (env.contains(QStringLiteral("ZELVANA_DB_NAME"))) {
        s.database = env.value(QStringLiteral("ZELVANA_DB_NAME"));
        s.catalog = s.database;
    }
    if (env.contains(QStringLiteral("ZELVANA_DB_USER")))
        s.user = env.value(QStringLiteral("ZELVANA_DB_USER"));
    return s;
}

void ResultDeleter::operator()(st_mysql_res *res) const
{
    if (res)
        mysql_free_result(res);
}

std::function<void(const QString &)> &Connection::refusalNotifier()
{
    static std::function<void(const QString &)> f;
    return f;
}

std::function<void(const QString &)> &Connection::lossNotifier()
{
    static std::function<void(const QString &)> f;
    return f;
}

QStringList ConnectionSettings::hosts() const
{
    QStringList all{host};
    for (const QString &h : fallbackHosts)
        if (!h.trimmed().isEmpty() && !all.contains(h.trimmed()))
            all << h.trimmed();
    return all;
}

st_mysql *Connection::connectOnce(const QString &socket, const QString &hostName, unsigned *error,
                                  QString *message) const
{
    MYSQL *h = mysql_init(nullptr);
    if (!h) {
        *error = 0;
        *message = QStringLiteral("out of memory");
        return nullptr;
    }
    // A socket path, or TCP forced so that the port means what it says.
    unsigned protocol = socket.isEmpty() ? MYSQL_PROTOCOL_TCP : MYSQL_PROTOCOL_SOCKET;
    mysql_optionsv(h, MYSQL_OPT_PROTOCOL, &protocol);
    unsigned timeout = 5;
    mysql_optionsv(h, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    // The client library escapes for this character set; the server is told with SET CHARACTER SET.
    mysql_optionsv(h, MYSQL_SET_CHARSET_NAME, codepage().toLower().toLatin1().constData());
    const QByteArray ca = QFile::encodeName(cfg.caFile);
    if (cfg.tls && socket.isEmpty()) {
        // No plain-text fallback: the personal data and the password travel encrypted or not at
        // all, and only to the server whose certificate the office's CA signed.
        my_bool on = 1;
        mysql_optionsv(h, MYSQL_OPT_SSL_ENFORCE, &on);
        mysql_optionsv(h, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
        if (!ca.isEmpty())
            mysql_optionsv(h, MYSQL_OPT_SSL_CA, ca.constData());
    }
    // A host may name its own port ("db2:3307"): the nodes of a cluster on one machine.
    QString hostOnly = hostName;
    unsigned port = cfg.port;
    if (const qsizetype colon = hostName.lastIndexOf(QLatin1Char(':'));
        colon > 0 && hostName.count(QLatin1Char(':')) == 1) {
        bool ok = false;
        const unsigned p = hostName.mid(colon + 1).toUInt(&ok);
        if (ok && p > 0 && p < 65536) {
            hostOnly = hostName.left(colon);
            port = p;
        }
    }
    const QByteArray host = hostOnly.toUtf8(), user = cfg.user.toUtf8(), pass = cfg.password.toUtf8(),
                     db = cfg.database.toUtf8(), path = QFile::encodeName(socket);
    if (!mysql_real_connect(h, socket.isEmpty() ? host.constData() : "localhost", user.constData(),
                            pass.constData(), db.constData(), socket.isEmpty() ? port : 0,
                            socket.isEmpty() ? nullptr : path.constData(), 0)) {
        *error = mysql_errno(h);
        *message = QString::fromUtf8(mysql_error(h));
        mysql_close(h);
        return nullptr;
    }
    return h;
}

QString Connection::codepage() const
{
    QString page = QStringLiteral("cp1250");
    const int eq = cfg.properties.indexOf(QLatin1Char('='));
    if (eq >= 0)
        page = cfg.properties.mid(eq + 1).trimmed();
    return page;
}

Connection::Connection(const ConnectionSettings &settings)
    : cfg(settings)
{
    QString message;
    unsigned error = 0;
    if (!open(&message, &error)) {
        const LoginFailure::Reason reason = reasonOf(error);
        throw LoginFailure(reason, QStringLiteral("SQL Error: ") + message, explain(reason, cfg, message));
    }
}

LoginFailure::Reason Connection::reasonOf(unsigned error)
{
    switch (error) {
    case CR_CONNECTION_ERROR:
    case CR_CONN_HOST_ERROR:
    case CR_UNKNOWN_HOST:
    case CR_SERVER_GONE_ERROR:
    case CR_SERVER_LOST:
    case 1040: // ER_CON_COUNT_ERROR: too many connections
    case 1047: // a cluster node that is not part of the working cluster (not ready for clients)
    case 1053: // ER_SERVER_SHUTDOWN
        return LoginFailure::Reason::NoServer;
    case 1045: // ER_ACCESS_DENIED_ERROR
    case 1698: // ER_ACCESS_DENIED_NO_PASSWORD_ERROR
        return LoginFailure::Reason::BadPassword;
    case CR_SSL_CONNECTION_ERROR:
        return LoginFailure::Reason::BadCertificate;
    case 1044: // ER_DBACCESS_DENIED_ERROR
    case 1049: // ER_BAD_DB_ERROR
        return LoginFailure::Reason::NoDatabase;
    default:
        return LoginFailure::Reason::Other;
    }
}

QString Connection::explain(LoginFailure::Reason reason, const ConnectionSettings &s,
                            const QString &serverText)
{
    // Each host as it was tried: with the settings' port unless it names its own.
    QStringList tried;
    for (const QString &h : s.hosts())
        tried << (h.contains(QLatin1Char(':')) ? h : h + QLatin1Char(':') + QString::number(s.port));
    const QString where = s.socket.isEmpty() || !s.tcpWhenNoSocket
                              ? (s.socket.isEmpty() ? tried.join(QStringLiteral(", ")) : s.socket)
                              : s.socket + QStringLiteral(" / ") + tried.join(QStringLiteral(", "));
    switch (reason) {
    case LoginFailure::Reason::NoServer:
        return QStringLiteral(
                   "Az adatbázis-kiszolgáló nem válaszol (%1). Ellenőrizze a hálózati kapcsolatot "
                   "és a kiszolgáló címét, vagy szóljon a rendszergazdának, hogy fut-e a kiszolgáló.")
            .arg(where);
    case LoginFailure::Reason::BadPassword:
        return QStringLiteral(
                   "A kiszolgáló nem engedte be a(z) „%1” felhasználót: hibás a felhasználónév vagy a "
                   "jelszó. Írja be újra; ha elfelejtette, a rendszergazda új jelszót adhat.")
            .arg(s.user);
    case LoginFailure::Reason::BadCertificate:
        return QStringLiteral(
                   "A kiszolgáló (%1) tanúsítványa nem fogadható el, ezért a program nem küldte el a "
                   "jelszót. Vagy nem az iroda kiszolgálója válaszolt, vagy a kapcsolat beállításában "
                   "megadott tanúsítványfájl (%2) nem az, amelyik a kiszolgálóét kiadta. Kérdezze meg "
                   "a rendszergazdát. (%3)")
            .arg(where, s.caFile.isEmpty() ? QStringLiteral("nincs megadva") : s.caFile, serverText);
    case LoginFailure::Reason::NoDatabase:
        return QStringLiteral("A(z) „%1” adatbázis nem létezik a kiszolgálón, vagy a(z) „%2” felhasználónak "
                              "nincs joga hozzá. Kérdezze meg a rendszergazdát.")
            .arg(s.database, s.user);
    case LoginFailure::Reason::Other:
        break;
    }
    return QStringLiteral("Az adatbázishoz nem sikerült kapcsolódni: %1").arg(serverText);
}

bool Connection::open(QString *message, unsigned *errorOut)
{
    unsigned error = 0;
    unsigned &err = errorOut ? *errorOut : error;
    st_mysql *h = nullptr;
    socketUsed = false;
    hostUsed.clear();
    if (!cfg.socket.isEmpty()) {
        h = connectOnce(cfg.socket, QString(), &err, message);
        socketUsed = h != nullptr;
        // Only "nobody answers there" sends us on to TCP; a server that answers and refuses is the
        // answer (its message says why).
        const bool nobodyThere = err == CR_CONNECTION_ERROR || err == CR_CONN_HOST_ERROR;
        if (!h && (!cfg.tcpWhenNoSocket || !nobodyThere))
            return false;
    }
    if (!h) {
        // The hosts in order: one that does not answer sends us to the next; one that answers and
        // refuses (password, certificate) is the answer.
        for (const QString &host : cfg.hosts()) {
            h = connectOnce(QString(), host, &err, message);
            // A cluster's node cut off from the others answers but serves nobody (1047): the
            // next one is asked.
            if (h && !cfg.fallbackHosts.isEmpty() && mysql_query(h, "SELECT 1") != 0) {
                err = mysql_errno(h);
                *message = QString::fromUtf8(mysql_error(h));
                mysql_close(h);
                h = nullptr;
            } else if (h) {
                if (MYSQL_RES *probe = mysql_store_result(h))
                    mysql_free_result(probe);
            }
            if (h) {
                hostUsed = host;
                break;
            }
            if (reasonOf(err) != LoginFailure::Reason::NoServer)
                return false;
        }
    }
    if (!h)
        return false;
    handle = h;
    inTx = false;
    ++sessions;
    try {
        execute(QStringLiteral("SET CHARACTER SET %1").arg(codepage()).toLatin1());
        // A server the program did not configure itself may have ANSI_QUOTES or ONLY_FULL_GROUP_BY on.
        // File names (the export's place) are the desktop's: UTF-8, not the code page of the text.
        // A settlement year's figures group a row per owner and year: in the server's default
        // 16 MB of memory for a grouping, a large register's spills to disk and takes twice as long.
        execute(QByteArray("SET SESSION sql_mode = '") + sqlMode() +
                "', character_set_filesystem = utf8mb4, tmp_table_size = 67108864, "
                "max_heap_table_size = 67108864");
        // On a cluster node (whatever the profile lists) a read must see what any node committed
        // before it (the register's lock, a payment another clerk just stored): reads wait until
        // this node has applied it. A server without the cluster's variables has nothing to set.
        if (mysql_query(handle, "SET SESSION wsrep_sync_wait = IF(@@wsrep_on, 1, 0)") != 0 &&
            mysql_errno(handle) != 1193 /* ER_UNKNOWN_SYSTEM_VARIABLE */)
            fail();
    } catch (const DbError &e) {
        *message = e.text();
        err = 0;
        drop();
        return false;
    }
    return true;
}

void Connection::drop()
{
    if (handle)
        mysql_close(handle);
    handle = nullptr;
    inTx = false;
}

const char *Connection::sqlMode()
{
    return "STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION";
}

namespace {
enum class Kind
{
    Read,
    Begin,
    Commit,
    Rollback,
    Write
};

// What a statement is, by its first word: SELECT, SHOW, EXPLAIN and DESCRIBE only read.
Kind kindOf(const QByteArray &statement)
{
    qsizetype i = 0;
    while (i < statement.size() && (statement[i] == ' ' || statement[i] == '\n' || statement[i] == '\r' ||
                                    statement[i] == '\t' || statement[i] == '('))
        ++i;
    qsizetype j = i;
    while (j < statement.size() && std::isalpha(static_cast<unsigned char>(statement[j])))
        ++j;
    const QByteArray word = statement.mid(i, j - i).toUpper();
    if (word == "SELECT" || word == "SHOW" || word == "EXPLAIN" || word == "DESCRIBE")
        return Kind::Read;
    if (word == "START" || word == "BEGIN")
        return Kind::Begin;
    if (word == "COMMIT")
        return Kind::Commit;
    if (word == "ROLLBACK")
        return Kind::Rollback;
    return Kind::Write;
}

// The client library's and the server's ways of saying that the connection is gone.
bool isLoss(unsigned error)
{
    return error == CR_SERVER_GONE_ERROR || error == CR_SERVER_LOST || error == CR_CONNECTION_ERROR ||
           error == CR_CONN_HOST_ERROR || error == 1053 /* ER_SERVER_SHUTDOWN */ ||
           error == 1927 /* ER_CONNECTION_KILLED */ ||
           error == 1047 /* a cluster node cut off from the others: another node serves */;
}

const QString kUnreachable = QStringLiteral(
    "Az adatbázis-kiszolgáló nem érhető el. Ellenőrizze, hogy fut-e, majd ismételje meg a műveletet; a "
    "program újra kapcsolódik, nem kell újraindítani.");
} // namespace

Connection::~Connection()
{
    if (handle)
        mysql_close(handle);
}

void Connection::fail() const
{
    throw DbError(QStringLiteral("SQL Error: ") +
                  Cp1250::decode(mysql_error(handle), strlen(mysql_error(handle))));
}

void Connection::lost(const QString &text)
{
    if (!lossReported) {
        lossReported = true;
        if (auto &notify = lossNotifier())
            notify(text);
    }
    throw ConnectionLost(text);
}

ResultPtr Connection::execute(const QByteArray &statement)
{
    const Kind kind = kindOf(statement);
    if (!handle) {
        // A transaction of a connection that broke is gone with it: nothing to roll back.
        if (kind == Kind::Rollback)
            return nullptr;
        QString message;
        if (!open(&message))
            lost(kUnreachable + QStringLiteral(" (") + message + QLatin1Char(')'));
    }
    ++sent;
    if (kind != Kind::Read)
        ++writes; // counted before it runs: a failed write may still have changed something
    if (beforeStatement)
        beforeStatement(statement);
    struct After
    {
        const Connection *c;
        const QByteArray &s;
        ~After()
        {
            if (c->afterStatement)
                c->afterStatement(s);
        }
    } after{this, statement};
    for (int attempt = 0;; ++attempt) {
        if (mysql_real_query(handle, statement.constData(), statement.size()) == 0)
            break;
        const unsigned error = mysql_errno(handle);
        if (!isLoss(error))
            fail();
        const QString raw = Cp1250::decode(mysql_error(handle), strlen(mysql_error(handle)));
        const bool wasInTransaction = inTx;
        drop();
        if (kind == Kind::Rollback)
            return nullptr; // the server rolled the broken transaction back itself
        // Sent again only when repeating it cannot do anything twice.
        const bool neverLeft = error == CR_SERVER_GONE_ERROR;
        QString message;
        if (attempt == 0 && !wasInTransaction && (kind == Kind::Read || kind == Kind::Begin || neverLeft) &&
            open(&message))
            continue;
        QString text;
        if (wasInTransaction && !(kind == Kind::Commit && !neverLeft))
            text = QStringLiteral("Megszakadt a kapcsolat az adatbázissal. A megkezdett műveletből semmi sem "
                                  "tárolódott el (a kiszolgáló visszavonta); ismételje meg, ha a kapcsolat "
                                  "helyreállt.");
        else if (kind == Kind::Commit || (kind == Kind::Write && !neverLeft))
            text =
                QStringLiteral("Megszakadt a kapcsolat az adatbázissal, mialatt egy módosítás úton volt; nem "
                               "tudni, eltárolódott-e. A program nem ismétli meg: nézze meg a listában, és "
                               "ha hiányzik, vigye be újra.");
        else
            text = kUnreachable;
        lost(text + QStringLiteral(" (") + raw + QLatin1Char(')'));
    }
    if (kind == Kind::Begin)
        inTx = true;
    else if (kind == Kind::Commit || kind == Kind::Rollback)
        inTx = false;
    MYSQL_RES *res = mysql_store_result(handle);
    if (!res && mysql_field_count(handle) != 0)
        fail();
    return ResultPtr(res);
}

QByteArray Connection::escape(const QByteArray &raw) const
{
    QByteArray out(raw.size() * 2 + 1, '\0');
    // Without a connection (the server went away) the plain escape serves: CP1250 has one byte
    // per character, so nothing depends on the character set.
    unsigned long n = handle ? mysql_real_escape_string(handle, out.data(), raw.constData(), raw.size())
                             : mysql_escape_string(out.data(), raw.constData(), raw.size());
    out.truncate(int(n));
    return out;
}

quint64 Connection::affectedRows() const
{
    return handle ? mysql_affected_rows(handle) : 0;
}
