#pragma once
// A zip archive written front to back, as a workbook is (an .xlsx is a zip of XML parts): each
// entry deflated as it comes, its checksum and sizes after its data, the directory at the end. The
// deflating runs beside the caller on a thread of its own, so that making the next part's bytes and
// compressing the last ones overlap.

#include <QByteArray>
#include <QString>
#include <memory>

class QIODevice;

class ZipFile
{
public:
    // Writes to `out`, open for writing and positioned at its start; `level` is zlib's (1: fastest).
    explicit ZipFile(QIODevice *out, int level = 1);
    ~ZipFile();
    ZipFile(const ZipFile &) = delete;
    ZipFile &operator=(const ZipFile &) = delete;

    // Starts an entry (ending the one before); its bytes follow by write().
    void begin(const QByteArray &name);
    // Appends to the current entry. The bytes are taken over: the caller's array is left empty.
    void write(QByteArray &bytes);
    void write(const char *text)
    {
        QByteArray b(text);
        write(b);
    }
    // Ends the last entry and writes the directory. Returns what went wrong (empty: the archive is
    // whole); after a failure nothing more is written.
    QString finish();

private:
    struct Worker;
    std::unique_ptr<Worker> worker;
};
