#pragma once
// PDF syntax for the PDF writer: numbers as PDF writes them, compressed streams, the file with its
// objects and cross-reference table, and an embedded face's objects.

#include "reports/engine/truetype.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <cstdio>
#include <string>
#include <vector>
#include <zlib.h>

namespace report::pdf {

constexpr double kPtPerMm = 72.0 / 25.4;

// Appends `v / 10^decimals` with no trailing zeros: coordinates go out in hundredths of a point.
inline void putFixed(std::string &s, long long v, int decimals)
{
    static constexpr long long kScale[] = {1, 10, 100, 1000, 10000};
    const bool negative = v < 0;
    unsigned long long u = negative ? 0ull - (unsigned long long)v : (unsigned long long)v;
    unsigned long long whole = u / kScale[decimals], frac = u % kScale[decimals];
    char buf[32];
    char *end = buf + sizeof buf, *p = end;
    if (frac) {
        int digits = decimals;
        while (frac % 10 == 0)
            frac /= 10, --digits;
        for (int i = 0; i < digits; ++i, frac /= 10)
            *--p = char('0' + frac % 10);
        *--p = '.';
    }
    do {
        *--p = char('0' + whole % 10);
        whole /= 10;
    } while (whole);
    if (negative)
        *--p = '-';
    s.append(p, size_t(end - p));
}
inline void putNumber(std::string &s, double v, int decimals = 2)
{
    static constexpr double kScale[] = {1, 10, 100, 1000, 10000};
    putFixed(s, std::llround(v * kScale[decimals]), decimals);
}
inline void putInt(std::string &s, long long v)
{
    putFixed(s, v, 0);
}

// Text as a PDF string in UTF-16 (the document's title).
std::string hexUtf16(const QString &text);

class Deflater
{
public:
    Deflater() { ok = deflateInit(&z, Z_BEST_SPEED) == Z_OK; }
    ~Deflater()
    {
        if (ok)
            deflateEnd(&z);
    }
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;

    bool compress(const char *data, size_t size, std::string &out)
    {
        if (!ok || deflateReset(&z) != Z_OK)
            return false;
        // Into a scratch buffer that the next stream reuses, then the result alone: the bound is
        // far larger than what comes out, and memory touched is memory paid for.
        const size_t bound = deflateBound(&z, uLong(size));
        if (scratch.size() < bound)
            scratch.resize(bound);
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        z.avail_in = uInt(size);
        z.next_out = reinterpret_cast<Bytef *>(scratch.data());
        z.avail_out = uInt(bound);
        const bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
        out.assign(scratch.data(), done ? size_t(z.total_out) : 0);
        return done;
    }

private:
    std::string scratch;
    z_stream z{};
    bool ok = false;
};

// The PDF file: objects written in any order, their offsets kept for the cross-reference table.
class PdfFile
{
public:
    explicit PdfFile(QFile &file)
        : file(file)
    {}
    void reserveObjects(int count) { offsets.assign(size_t(count) + 1, 0); }
    void put(const std::string &s) { put(s.data(), s.size()); }
    void put(const char *data, size_t size)
    {
        buffer.append(data, size);
        position += qint64(size);
        if (buffer.size() >= (1 << 20))
            flush();
    }
    void object(int number, const std::string &body)
    {
        begin(number);
        put(body);
        put("\nendobj\n", 8);
    }
    void stream(int number, const std::string &dict, const std::string &compressed)
    {
        begin(number);
        std::string head = "<< /Length ";
        putInt(head, static_cast<long long>(compressed.size()));
        head += " /Filter /FlateDecode";
        head += dict;
        head += " >>\nstream\n";
        put(head);
        put(compressed);
        put("\nendstream\nendobj\n", 18);
    }
    bool finish(int root, int info, const QByteArray &id)
    {
        const qint64 xref = position;
        std::string s = "xref\n0 ";
        putInt(s, static_cast<long long>(offsets.size()));
        s += "\n0000000000 65535 f \n";
        char line[32];
        for (size_t i = 1; i < offsets.size(); ++i) {
            std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(offsets[i]));
            s += line;
        }
        s += "trailer\n<< /Size ";
        putInt(s, static_cast<long long>(offsets.size()));
        s += " /Root ";
        putInt(s, root);
        s += " 0 R /Info ";
        putInt(s, info);
        s += " 0 R /ID [<" + id.toHex().toStdString() + "> <" + id.toHex().toStdString() +
             ">] >>\nstartxref\n";
        putInt(s, xref);
        s += "\n%%EOF\n";
        put(s);
        return flush();
    }
    bool flush()
    {
        if (!buffer.isEmpty() && file.write(buffer) != buffer.size())
            failed = true;
        buffer.truncate(0); // keeps its memory for the next megabyte
        return !failed;
    }

private:
    void begin(int number)
    {
        offsets[size_t(number)] = position;
        std::string s;
        putInt(s, number);
        s += " 0 obj\n";
        put(s);
    }
    QFile &file;
    QByteArray buffer;
    qint64 position = 0;
    std::vector<qint64> offsets;
    bool failed = false;
};

// The five objects of one embedded face, numbered from `base`: the font, its descendant, its
// descriptor, the subset's file and its ToUnicode map.
bool writeFont(PdfFile &pdf, Deflater &deflater, const Face &face, const std::vector<uint8_t> &used,
               int faceIndex, int base);

// A date as PDF writes it: (D:YYYYMMDDHHmmSS+HH'mm').
std::string pdfDate(const QDateTime &when);

} // namespace report::pdf
