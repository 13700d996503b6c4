/*
 * Streams a zip archive to a QIODevice without holding it in memory. begin, write and finish push
 * jobs onto a queue of at most four. A worker thread takes them in order: it raw-deflates each
 * entry after its local header, writes the CRC and sizes after the data, and at finish writes the
 * central directory and end record. A name must be begun before its data is written, and finish
 * runs once; the destructor calls it if the caller did not. The first failure is kept as a
 * Hungarian message, finish returns it, and nothing more is written after it.
 */
#include "foundation/zipfile.h"

#include <QDateTime>
#include <QIODevice>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>
#include <zlib.h>

namespace {

// Little-endian, as zip requires: put32 with 0x12345678 appends the bytes 78 56 34 12.
void put16(QByteArray &b, quint32 v)
{
    b.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
}

void put32(QByteArray &b, quint32 v)
{
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

// crc and size cover the uncompressed bytes and packed the deflated ones. offset is where the
// entry's local header starts.
struct Entry
{
    QByteArray name;
    quint32 crc = 0;
    quint64 packed = 0, size = 0, offset = 0;
};

} // namespace

// The deflating side: takes chunks from a short queue (the maker waits when it is full, so the
// memory stays a few chunks whatever the size of the archive) and writes the file.
struct ZipFile::Worker
{
    QIODevice *out;
    int level;
    quint16 dosTime = 0, dosDate = 0;

    std::mutex lock;
    std::condition_variable changed;
    struct Job
    {
        enum Kind
        {
            Begin,
            Data,
            Finish
        } kind;
        QByteArray bytes;
    };
    std::deque<Job> queue;
    bool done = false;
    QString failure; // set by the thread, read after it ends
    std::thread thread;

    std::vector<Entry> entries;
    // Counts the bytes written so far, which gives each entry's offset and the directory's start.
    quint64 at = 0;
    z_stream z{};
    bool inEntry = false;
    QByteArray packed;

    void put(const QByteArray &b)
    {
        // Once a write has failed nothing more is written, so the message kept is the first one.
        if (!failure.isEmpty())
            return;
        if (out->write(b) != b.size())
            failure = out->errorString().isEmpty() ? QStringLiteral("a fájl nem írható") : out->errorString();
        at += quint64(b.size());
    }

    void deflateSome(const QByteArray &in, int flush)
    {
        Entry &e = entries.back();
        // The CRC and size are taken from the input before deflating, because the zip stores them
        // for the uncompressed data.
        e.crc = quint32(crc32(e.crc, reinterpret_cast<const Bytef *>(in.constData()), uInt(in.size())));
        e.size += quint64(in.size());
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
        z.avail_in = uInt(in.size());
        int r = Z_OK;
        do {
            packed.resize(256 * 1024);
            z.next_out = reinterpret_cast<Bytef *>(packed.data());
            z.avail_out = uInt(packed.size());
            r = deflate(&z, flush);
            packed.resize(packed.size() - qsizetype(z.avail_out));
            e.packed += quint64(packed.size());
            put(packed);
        } while (flush == Z_FINISH ? r == Z_OK : z.avail_out == 0);
    }

    void endEntry()
    {
        if (!inEntry)
            return;
        deflateSome(QByteArray(), Z_FINISH);
        deflateEnd(&z);
        inEntry = false;
        const Entry &e = entries.back();
        QByteArray d;
        // After the data comes the record with the real CRC and sizes that the local header left
        // as zero. Its fields are 32 bits wide, hence the check below.
        put32(d, 0x08074b50);
        put32(d, e.crc);
        put32(d, quint32(e.packed));
        put32(d, quint32(e.size));
        put(d);
        if (e.size > 0xffffffffu || e.packed > 0xffffffffu)
            failure = QStringLiteral("a táblázat túl nagy (4 GiB fölött)");
    }

    void beginEntry(const QByteArray &name)
    {
        // Beginning an entry closes the previous one, so callers never end an entry themselves.
        endEntry();
        Entry e;
        e.name = name;
        e.offset = at;
        entries.push_back(e);
        QByteArray h;
        put32(h, 0x04034b50);
        put16(h, 20);     // version needed: deflate
        put16(h, 0x0008); // checksum and sizes follow the data
        put16(h, 8);      // deflated
        put16(h, dosTime);
        put16(h, dosDate);
        put32(h, 0);
        put32(h, 0);
        put32(h, 0);
        put16(h, quint32(name.size()));
        put16(h, 0);
        h.append(name);
        put(h);
        z = z_stream{};
        // Negative window bits give raw deflate with no zlib header or trailer, the form zip
        // entries hold.
        deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        inEntry = true;
    }

    void directory()
    {
        endEntry();
        const quint64 start = at;
        QByteArray c;
        // Each central record repeats the entry's real CRC and sizes, unlike its local header, and
        // points back to that header by offset.
        for (const Entry &e : entries) {
            put32(c, 0x02014b50);
            put16(c, 20);
            put16(c, 20);
            put16(c, 0x0008);
            put16(c, 8);
            put16(c, dosTime);
            put16(c, dosDate);
            put32(c, e.crc);
            put32(c, quint32(e.packed));
            put32(c, quint32(e.size));
            put16(c, quint32(e.name.size()));
            put16(c, 0);
            put16(c, 0);
            put16(c, 0);
            put16(c, 0);
            put32(c, 0);
            put32(c, quint32(e.offset));
            c.append(e.name);
        }
        const quint32 directorySize = quint32(c.size());
        put32(c, 0x06054b50);
        put16(c, 0);
        put16(c, 0);
        // The entry count is written twice, for this disk and in total, since the archive is a
        // single disk.
        put16(c, quint32(entries.size()));
        put16(c, quint32(entries.size()));
        put32(c, directorySize);
        put32(c, quint32(start));
        put16(c, 0);
        if (start > 0xffffffffu)
            failure = QStringLiteral("a táblázat túl nagy (4 GiB fölött)");
        put(c);
    }

    void run()
    {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> g(lock);
                changed.wait(g, [this] { return !queue.empty(); });
                job = std::move(queue.front());
                queue.pop_front();
            }
            // Taking a job makes room in the queue, so this wakes a push waiting for it.
            changed.notify_all();
            switch (job.kind) {
            case Job::Begin:
                beginEntry(job.bytes);
                break;
            case Job::Data:
                // After a failure, data is dropped without being deflated, but Begin and Finish
                // jobs are still taken, so the maker is never left waiting.
                if (failure.isEmpty())
                    deflateSome(job.bytes, Z_NO_FLUSH);
                break;
            case Job::Finish:
                directory();
                if (inEntry)
                    deflateEnd(&z);
                return;
            }
        }
    }

    void push(Job::Kind kind, QByteArray bytes)
    {
        std::unique_lock<std::mutex> g(lock);
        // The maker blocks while four jobs are queued, so memory stays at about five chunks,
        // counting the one being deflated.
        changed.wait(g, [this] { return queue.size() < 4; });
        queue.push_back(Job{kind, std::move(bytes)});
        g.unlock();
        changed.notify_all();
    }
};

ZipFile::ZipFile(QIODevice *out, int level)
    : worker(std::make_unique<Worker>())
{
    worker->out = out;
    worker->level = level;
    // The entries' time in the zip's DOS form: two-second steps from 1980.
    const QDateTime now = QDateTime::currentDateTime();
    // Seconds are stored halved: 14:37:45 gives (14<<11)|(37<<5)|22 = 29878.
    worker->dosTime =
        quint16((now.time().hour() << 11) | (now.time().minute() << 5) | (now.time().second() / 2));
    worker->dosDate = quint16(((std::max(now.date().year(), 1980) - 1980) << 9) | (now.date().month() << 5) |
                              now.date().day());
    // The thread starts only after the fields it reads are set.
    worker->thread = std::thread([w = worker.get()] { w->run(); });
}

ZipFile::~ZipFile()
{
    // A thread that can still be joined means finish was not called, so the archive is completed
    // here.
    if (worker->thread.joinable())
        finish();
}

void ZipFile::begin(const QByteArray &name)
{
    worker->push(Worker::Job::Begin, name);
}

void ZipFile::write(QByteArray &bytes)
{
    // The caller's array is moved into the queue and left empty, so the caller can fill it again.
    worker->push(Worker::Job::Data, std::move(bytes));
    bytes = QByteArray();
}

QString ZipFile::finish()
{
    // A second call only returns the stored result.
    if (!worker->thread.joinable())
        return worker->failure;
    worker->push(Worker::Job::Finish, QByteArray());
    worker->thread.join();
    return worker->failure;
}
