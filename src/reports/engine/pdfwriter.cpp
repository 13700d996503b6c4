/*
 * Writes a built document to PDF without QPainter, or hands it to the painter's PDF engine when
 * the direct route cannot show it as the preview does. writeDirectPdf first resolves every QFont
 * that some text uses to a cached Face, giving each distinct face one index. It then opens the
 * file and builds and deflates the page content streams on the thread pool, one run of pages per
 * task, each run recording its own Usage. After merging those records it numbers the objects and
 * writes the pages, font subsets, shared resources, page tree, catalog and info, then the
 * cross-reference table. writePdf tries this route first and falls back to writePdfThroughPainter
 * for the two font results.
 */
#include "reports/engine/pdfwriter.h"

#include "reports/engine/document.h"
#include "reports/engine/pagecontent.h"
#include "reports/engine/pdfobjects.h"
#include "reports/engine/truetype.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFontInfo>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace report {

using namespace pdf;

// Font problems return before the file is opened, so a FontNotEmbeddable result leaves any
// existing file at `path` untouched.
DirectPdfResult writeDirectPdf(const Document &document, const QString &path)
{
    // Fonts first: a document whose texts cannot be embedded as painted is left to the painter.
    Fonts fonts;
    {
        // One flag per document font, set when any text on any page names it; a text whose font
        // index lies outside document.fonts ends the direct route at once.
        std::vector<uint8_t> needed(document.fonts.size(), 0);
        for (const Page &page : document.pages)
            for (const TextItem &t : page.texts) {
                if (t.font < 0 || t.font >= int(document.fonts.size()))
                    return DirectPdfResult::FontNotEmbeddable;
                needed[size_t(t.font)] = 1;
            }
        // Maps a cached Face to its position in fonts.faces, so two QFonts resolving to one face
        // share one embedded font. For example, one family at 9 pt and at 14 pt gives one face but
        // two sizeOf entries.
        QHash<const Face *, int> index;
        for (size_t i = 0; i < document.fonts.size(); ++i) {
            const QFont &font = document.fonts[i];
            // Fonts that no text uses are never resolved and get face index -1.
            std::shared_ptr<const Face> face = needed[i] ? faceFor(font) : nullptr;
            if (needed[i] && !face)
                return DirectPdfResult::FontNotEmbeddable;
            int faceIndex = -1;
            if (face) {
                auto it = index.find(face.get());
                if (it == index.end()) {
                    it = index.insert(face.get(), int(fonts.faces.size()));
                    fonts.faces.push_back(face.get());
                    // keep holds the shared owners, so the raw pointers in fonts.faces stay valid
                    // until the function returns.
                    fonts.keep.push_back(face);
                }
                faceIndex = it.value();
            }
            fonts.faceOf.push_back(faceIndex);
            // pointSizeF() is not positive for a pixel-sized font, so the resolved size from
            // QFontInfo is used instead; sizes are stored in hundredths of a point, e.g. 10.5 pt
            // becomes 1050.
            const double size = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
            fonts.sizeOf.push_back(std::llround(size * 100));
        }
    }

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return DirectPdfResult::CannotWrite;

    const QSizeF sizeMm = document.pageSizeMm();
    // Holds one default page, so an empty document still yields a one-page file.
    std::vector<Page> blank;
    const std::vector<Page> *pages = &document.pages;
    if (pages->empty()) {
        blank.emplace_back();
        pages = &blank;
    }
    const int pageCount = int(pages->size());

    // Pages are independent: built and compressed in the thread pool, an equal run of pages per
    // thread (each with what its pages used and a compressor of its own: a compressor's memory is
    // worth a run of its own), written in order after.
    std::vector<std::string> contents(static_cast<size_t>(pageCount));
    constexpr int kPagesPerRun = 16;
    // One task per 16 pages, at least one and at most the pool's thread count: 100 pages on 8
    // threads gives ceil(100/16) = 7 tasks, and 300 pages gives 19, clamped to 8.
    const int tasks = std::clamp((pageCount + kPagesPerRun - 1) / kPagesPerRun, 1,
                                 std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
    struct Run
    {
        int first = 0, last = 0; // pages [first, last)
        Usage usage;
        bool failed = false;
    };
    std::vector<Run> runs(static_cast<size_t>(tasks));
    for (int t = 0; t < tasks; ++t) {
        Run &r = runs[size_t(t)];
        // Splits the pages in proportion, with 64-bit products so large counts cannot overflow.
        // For 100 pages in 7 runs the bounds are 0, 14, 28, 42, 57, 71, 85 and 100, so run sizes
        // differ by at most one.
        r.first = int(qint64(pageCount) * t / tasks);
        r.last = int(qint64(pageCount) * (t + 1) / tasks);
        // Each run gets its own glyph flags per face, sized to that face's glyph count, and writes
        // only its own slots of contents, so the tasks share nothing that needs a lock.
        r.usage.glyphs.resize(fonts.faces.size());
        for (size_t f = 0; f < fonts.faces.size(); ++f)
            r.usage.glyphs[f].assign(size_t(fonts.faces[f]->numGlyphs), 0);
    }
    QtConcurrent::blockingMap(runs, [&](Run &r) {
        Deflater deflater;
        std::string raw;
        // A run stops at its first failed compression; the others finish, and the whole write is
        // then abandoned.
        for (int i = r.first; i < r.last && !r.failed; ++i) {
            raw.clear();
            writePageContent((*pages)[size_t(i)], fonts, sizeMm.height(), r.usage, raw);
            if (!deflater.compress(raw.data(), raw.size(), contents[size_t(i)]))
                r.failed = true;
        }
    });
    const bool failed = std::any_of(runs.begin(), runs.end(), [](const Run &r) { return r.failed; });
    if (failed)
        return DirectPdfResult::CannotWrite;
    // The first run's usage becomes the merged record for the whole document.
    Usage &usage = runs[0].usage;
    for (size_t t = 1; t < runs.size(); ++t)
        usage.merge(runs[t].usage);
    // The file was already opened with truncation, so it is removed rather than left empty.
    if (usage.missingGlyph || usage.shaped) {
        // The preview draws such a character from a fallback font, or such a text through the
        // painter's text layout; the record must show it as the preview does.
        file.close();
        file.remove();
        return DirectPdfResult::NeedsFallback;
    }

    // Objects: 1 catalog, 2 page tree, 3 info, 4 shared resources, then a page and its content
    // for each page, then five for each face the pages use.
    constexpr int kCatalog = 1, kPages = 2, kInfo = 3, kResources = 4, kFirstPage = 5;
    // A base of 0 means the face is not written: object numbers start at 1, so 0 never names a
    // real object. A face whose glyph flags are all zero gets no objects and no /F entry.
    std::vector<int> fontBase(fonts.faces.size(), 0);
    // The next free object number. For 3 pages, the pages take objects 5 to 10, the first used
    // face takes 11 to 15 and the next 16 to 20, leaving objects at 21.
    int objects = kFirstPage + 2 * pageCount;
    for (size_t f = 0; f < fonts.faces.size(); ++f)
        if (std::find(usage.glyphs[f].begin(), usage.glyphs[f].end(), uint8_t(1)) != usage.glyphs[f].end()) {
            fontBase[f] = objects;
            objects += 5;
        }

    PdfFile pdf(file);
    // reserveObjects(n) keeps n + 1 offsets, with entry 0 used for the free head of the
    // cross-reference table; 21 - 1 = 20 covers objects 1 to 20.
    pdf.reserveObjects(objects - 1);
    // 15 bytes: the 9 of the version line, plus a comment line of four bytes above 127 between its
    // '%' and newline.
    pdf.put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n", 15);
    // The tail shared by every page dictionary. It holds the page size converted from millimetres
    // to points, so 210 mm becomes 595.28.
    std::string box = " /MediaBox [0 0 ";
    putNumber(box, sizeMm.width() * kPtPerMm, 2);
    box += ' ';
    putNumber(box, sizeMm.height() * kPtPerMm, 2);
    box += "] /Resources ";
    putInt(box, kResources);
    box += " 0 R /Contents ";
    for (int i = 0; i < pageCount; ++i) {
        // Page i is object 5 + 2i and its content stream is the object after it; writing them in
        // this order keeps the offsets ascending.
        const int number = kFirstPage + 2 * i;
        std::string s = "<< /Type /Page /Parent ";
        putInt(s, kPages);
        s += " 0 R";
        s += box;
        putInt(s, number + 1);
        s += " 0 R >>";
        pdf.object(number, s);
        pdf.stream(number + 1, std::string(), contents[size_t(i)]);
        // Swapping with an empty string frees each compressed stream as soon as it is written.
        std::string().swap(contents[size_t(i)]);
    }

    // One compressor serves every font stream in turn, reusing its scratch buffer.
    Deflater deflater;
    for (size_t f = 0; f < fonts.faces.size(); ++f)
        if (fontBase[f] && !writeFont(pdf, deflater, *fonts.faces[f], usage.glyphs[f], int(f), fontBase[f]))
            return DirectPdfResult::CannotWrite;

    // A single resource dictionary referenced by every page; each written face is named /F
    // followed by its face index.
    std::string s = "<< /ProcSet [/PDF /Text] /Font <<";
    for (size_t f = 0; f < fonts.faces.size(); ++f)
        if (fontBase[f]) {
            s += " /F";
            putInt(s, static_cast<long long>(f));
            s += ' ';
            putInt(s, fontBase[f]);
            s += " 0 R";
        }
    s += " >> /ExtGState <<";
    static const char digits[] = "0123456789ABCDEF";
    // One graphics state for each alpha value any page used: /Ga plus two hex digits for fill, /GA
    // for stroke. Fill alpha 128 gives /Ga80 << /ca 0.502 >>, since 128/255 rounds to 0.5020 and
    // trailing zeros are dropped.
    for (int a = 0; a < 256; ++a)
        for (bool stroking : {false, true})
            if ((stroking ? usage.strokeAlpha : usage.fillAlpha)[size_t(a)]) {
                s += stroking ? " /GA" : " /Ga";
                s += digits[a >> 4];
                s += digits[a & 15];
                s += stroking ? " << /CA " : " << /ca ";
                putNumber(s, a / 255.0, 4);
                s += " >>";
            }
    s += " >> >>";
    pdf.object(kResources, s);

    // Kids lists the page objects in page order, separated by single spaces with none after the
    // last.
    s = "<< /Type /Pages /Count ";
    putInt(s, pageCount);
    s += " /Kids [";
    for (int i = 0; i < pageCount; ++i) {
        putInt(s, kFirstPage + 2 * i);
        s += i + 1 < pageCount ? " 0 R " : " 0 R";
    }
    s += "] >>";
    pdf.object(kPages, s);
    s = "<< /Type /Catalog /Pages ";
    putInt(s, kPages);
    s += " 0 R >>";
    pdf.object(kCatalog, s);

    // The same date string goes into the info dictionary and into the file identifier's hash.
    const QDateTime now = QDateTime::currentDateTime();
    const std::string date = pdfDate(now);
    pdf.object(kInfo, "<< /Title " + hexUtf16(document.title) +
                          " /Creator (Zelvana) /Producer (Zelvana) /CreationDate " + date + " >>");
    // MD5 over path, date and title; finish writes the 16 bytes as both halves of /ID.
    QCryptographicHash id(QCryptographicHash::Md5);
    id.addData(path.toUtf8());
    id.addData(QByteArray::fromStdString(date));
    id.addData(document.title.toUtf8());
    // finish appends the cross-reference table and trailer and flushes; it returns false if any
    // buffered write came up short.
    if (!pdf.finish(kCatalog, kInfo, id.result()))
        return DirectPdfResult::CannotWrite;
    file.close();
    // close() flushes the last data to the file, so its error is checked only afterwards.
    return file.error() == QFileDevice::NoError ? DirectPdfResult::Written : DirectPdfResult::CannotWrite;
}

bool writePdf(const Document &document, const QString &path)
{
    // Written and CannotWrite are final. The two font cases reach the painter with the file either
    // never opened or already removed.
    switch (writeDirectPdf(document, path)) {
    case DirectPdfResult::Written:
        return true;
    case DirectPdfResult::CannotWrite:
        return false;
    case DirectPdfResult::FontNotEmbeddable:
    case DirectPdfResult::NeedsFallback:
        break;
    }
    // The painter draws every character as the preview does, from a fallback font where needed.
    return writePdfThroughPainter(document, path);
}

bool writePdfThroughPainter(const Document &document, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QPdfWriter writer(&file);
    // 1200 dots per inch for the painter's coordinates on the PDF page.
    writer.setResolution(1200);
    writer.setTitle(document.title);
    writer.setCreator(QStringLiteral("Zelvana"));
    writer.setPageLayout(document.pageLayout());
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (int i = 0; i < document.pageCount(); ++i) {
        // QPdfWriter starts with one page open, so a new page comes before every page but the
        // first.
        if (i > 0)
            writer.newPage();
        document.paintPage(i, painter);
    }
    painter.end();
    file.close();
    // Closing flushes the file; any error from the writes or the close makes the result false.
    return file.error() == QFileDevice::NoError;
}

} // namespace report
