/*
 * Reads the TrueType tables of the face a QFont resolves to into a Face that the PDF writer
 * embeds. loadFace takes the tables from QRawFont and checks that they are present and large
 * enough. It then reads advances, the Unicode character map (readCmap), the horizontal kerning
 * pairs (readKerning), the metrics and flags of the font descriptor, and the PostScript name. It
 * returns null when the face cannot be drawn as the painter would draw it. faceFor caches each
 * loadFace result per font key, under a mutex, for the whole process. subsetFont hands the kept
 * tables to HarfBuzz through Face::table and returns a subset that keeps the original glyph ids.
 * The u16, s16 and u32 readers are big-endian and return zero for any read outside the table.
 */
#include "reports/engine/truetype.h"

#include <QHash>
#include <QRawFont>
#include <algorithm>
#include <cstring>
#include <hb-subset.h>
#include <mutex>

namespace report::pdf {
namespace {

// --- reading TrueType tables (big-endian, bounds-checked: a short table reads as zeros) ---

uint16_t u16(const QByteArray &a, qsizetype at)
{
    // Any read reaching past the end gives 0; for a 3-byte table, a read at offset 2 gives 0.
    if (at < 0 || at + 2 > a.size())
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(a.constData()) + at;
    return uint16_t(p[0] << 8 | p[1]);
}
int16_t s16(const QByteArray &a, qsizetype at)
{
    return int16_t(u16(a, at));
}
uint32_t u32(const QByteArray &a, qsizetype at)
{
    // Built from two 16-bit reads, so a value whose low half lies past the end keeps only its high
    // half.
    return uint32_t(u16(a, at)) << 16 | u16(a, at + 2);
}

bool readCmap(const QByteArray &cmap, Face &f)
{
    // One slot per code point of the Basic Multilingual Plane, with 0 (glyph .notdef) meaning no
    // glyph.
    f.bmp.assign(0x10000, 0);
    const int count = u16(cmap, 2);
    // Format 12 ranks 2 for Windows Unicode and 1 for platform 0. Format 4 ranks 3 for (3,1), 2
    // for other Unicode maps, 1 for other Windows maps such as symbol (3,0), and 0 otherwise. A
    // subtable is taken only with a rank above 0, so a rank-0 subtable is never chosen.
    qsizetype best12 = -1, best4 = -1;
    int rank12 = 0, rank4 = 0;
    for (int i = 0; i < count; ++i) {
        const int platform = u16(cmap, 4 + 8 * i), encoding = u16(cmap, 6 + 8 * i);
        // Subtable offsets are measured from the start of the cmap table.
        const qsizetype offset = u32(cmap, 8 + 8 * i);
        const int format = u16(cmap, offset);
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        if (format == 12 && unicode) {
            const int rank = platform == 3 ? 2 : 1;
            if (rank > rank12)
                best12 = offset, rank12 = rank;
        } else if (format == 4) {
            // Unicode first; a symbol font's map (3,0) only when there is nothing else.
            const int rank = platform == 3 && encoding == 1 ? 3 : unicode ? 2 : platform == 3 ? 1 : 0;
            if (rank > rank4)
                best4 = offset, rank4 = rank;
        }
    }
    // Glyph ids at or past numGlyphs become 0, so bmp never names a glyph the face lacks.
    auto valid = [&](uint32_t g) { return g < uint32_t(f.numGlyphs) ? uint16_t(g) : uint16_t(0); };
    // A format-12 map wins whenever one exists, since only it reaches beyond the Basic
    // Multilingual Plane.
    if (best12 >= 0) {
        const uint32_t groups = u32(cmap, best12 + 12);
        // The group count sits at offset 12 and the 12-byte groups start at 16; a table too short
        // for them rejects the whole map, and loadFace returns null.
        if (best12 + 16 + qsizetype(groups) * 12 > cmap.size())
            return false;
        for (uint32_t i = 0; i < groups; ++i) {
            const qsizetype at = best12 + 16 + qsizetype(i) * 12;
            const uint32_t first = u32(cmap, at), last = u32(cmap, at + 4), glyph = u32(cmap, at + 8);
            // Groups whose range is reversed or goes past U+10FFFF are skipped.
            if (last < first || last > 0x10FFFF)
                continue;
            // The BMP part of a group fills bmp directly: a group 0x41 to 0x5A starting at glyph
            // 36 maps 'C' (0x43) to glyph 38.
            for (uint32_t c = first; c <= std::min<uint32_t>(last, 0xFFFF); ++c)
                f.bmp[c] = valid(glyph + (c - first));
            if (last > 0xFFFF) {
                const uint32_t from = std::max<uint32_t>(first, 0x10000);
                // The part above U+FFFF is kept as a group starting at 0x10000 with its glyph
                // shifted to match. A group 0xFFF0 to 0x10010 at glyph 100 gives {0x10000,
                // 0x10010, 116}.
                f.astral.push_back({from, last, glyph + (from - first)});
            }
        }
        // Sorted by first code point.
        std::sort(f.astral.begin(), f.astral.end(),
                  [](const Face::Group &a, const Face::Group &b) { return a.first < b.first; });
        return true;
    }
    if (best4 < 0)
        return false;
    const qsizetype t = best4;
    // segCountX2 at offset 6 is halved. endCode starts at 14, followed by 2 reserved bytes, then
    // the startCode, idDelta and idRangeOffset arrays of 2 * segs bytes each.
    const int segs = u16(cmap, t + 6) / 2;
    const qsizetype ends = t + 14, starts = ends + 2 * segs + 2, deltas = starts + 2 * segs,
                    ranges = deltas + 2 * segs;
    // Only the four segment arrays must fit. Glyph-array reads beyond them go through u16 and give
    // 0 when out of range.
    if (ranges + 2 * segs > cmap.size())
        return false;
    for (int s = 0; s < segs; ++s) {
        const uint32_t end = u16(cmap, ends + 2 * s), start = u16(cmap, starts + 2 * s);
        const uint16_t delta = u16(cmap, deltas + 2 * s), range = u16(cmap, ranges + 2 * s);
        // Code point 0xFFFF, the end of the usual closing segment, is never mapped.
        for (uint32_t c = start; c <= end && c < 0xFFFF; ++c) {
            uint32_t g;
            if (range == 0) {
                // With no range offset, the glyph is the code plus delta modulo 65536: delta
                // 0xFFE3 (-29) maps 0x41 to glyph 36.
                g = (c + delta) & 0xFFFF;
            } else {
                // The range offset counts from its own slot, so the glyph id sits at that slot +
                // range + 2 × (c - start). A 0 found there stays 0 without the delta.
                g = u16(cmap, ranges + 2 * s + range + 2 * (c - start));
                if (g != 0)
                    g = (g + delta) & 0xFFFF;
            }
            f.bmp[c] = valid(g);
        }
    }
    return true;
}

// Horizontal format-0 subtables of a version-0 'kern' table, read as the painter reads them
// (coverage exactly "horizontal"); a later pair for the same glyphs wins.
void readKerning(const QByteArray &kern, Face &f)
{
    // Only tables whose first 16-bit word is 0 are read; any other leaves the face without
    // kerning.
    if (u16(kern, 0) != 0)
        return;
    std::vector<std::pair<uint32_t, int16_t>> pairs;
    qsizetype offset = 4;
    // Each subtable has its version at +0, its length at +2 and its coverage at +4. The pair count
    // is at +6 and the 6-byte pairs start at +14.
    for (int t = 0, tables = u16(kern, 2); t < tables; ++t) {
        const int length = u16(kern, offset + 2), coverage = u16(kern, offset + 4);
        // A subtable shorter than its header, or reaching past the table, stops reading any later
        // subtables.
        if (length < 6 || offset + length > kern.size())
            break;
        if (u16(kern, offset) == 0 && coverage == 0x0001) {
            const int n = u16(kern, offset + 6);
            // The pair count, 8 bytes of pair header and the 6-byte subtable header must fit
            // within the subtable's length; otherwise reading stops there.
            if (n * 6 + 8 > length - 6)
                break;
            for (int i = 0; i < n; ++i) {
                const qsizetype at = offset + 14 + 6 * qsizetype(i);
                const uint16_t left = u16(kern, at), right = u16(kern, at + 2);
                // Pairs naming glyphs the face lacks are dropped. The key is left << 16 | right,
                // so sorting groups the pairs by left glyph.
                if (left < f.numGlyphs && right < f.numGlyphs)
                    pairs.emplace_back(uint32_t(left) << 16 | right, s16(kern, at + 4));
            }
        }
        offset += length;
    }
    if (pairs.empty())
        return;
    // A stable sort keeps file order among equal keys, so the last pair of each run is the latest
    // one read, and the loop below keeps only it.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    // Counts pairs per left glyph at index left + 1, then takes prefix sums, so left glyph g owns
    // kernPairs[kernFrom[g], kernFrom[g + 1]). With two pairs for glyph 3 and one for glyph 5,
    // glyph 3 gets [0, 2) and glyph 5 gets [2, 3).
    f.kernFrom.assign(size_t(f.numGlyphs) + 1, 0);
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (i + 1 < pairs.size() && pairs[i + 1].first == pairs[i].first)
            continue;
        // The uint16_t cast keeps the low half of the key, the right glyph.
        f.kernPairs.emplace_back(uint16_t(pairs[i].first), pairs[i].second);
        ++f.kernFrom[(pairs[i].first >> 16) + 1];
    }
    for (size_t g = 1; g < f.kernFrom.size(); ++g)
        f.kernFrom[g] += f.kernFrom[g - 1];
}

// The PostScript name (name id 6), reduced to characters a PDF name can hold as they are.
QByteArray postScriptName(const QByteArray &name, const QRawFont &raw)
{
    QByteArray out;
    // The record count is at offset 2 and the string storage offset at 4; the 12-byte name records
    // start at 6.
    const int count = u16(name, 2);
    const qsizetype strings = u16(name, 4);
    // Stops at the first name-6 record that yields any characters.
    for (int i = 0; i < count && out.isEmpty(); ++i) {
        const qsizetype rec = 6 + 12 * qsizetype(i);
        const int platform = u16(name, rec), encoding = u16(name, rec + 2), id = u16(name, rec + 6);
        const qsizetype len = u16(name, rec + 8), at = strings + u16(name, rec + 10);
        if (id != 6 || at + len > name.size())
            continue;
        if (platform == 3 && encoding == 1) {
            // Windows Unicode names are UTF-16BE; code units at or above 0x80 become '_'.
            for (qsizetype k = 0; k + 1 < len; k += 2)
                out.append(char(u16(name, at + k) < 0x80 ? u16(name, at + k) : '_'));
        } else if (platform == 1 && encoding == 0) {
            // Macintosh Roman names are taken byte for byte.
            out = name.mid(at, len);
        }
    }
    if (out.isEmpty())
        out = (raw.familyName() + QLatin1Char('-') + raw.styleName()).toLatin1();
    QByteArray clean;
    // Keeps printable ASCII other than space and the PDF delimiters, so "My Font-Bold" becomes
    // "MyFont-Bold".
    for (char c : out)
        if (c > 32 && c < 127 && !std::strchr("()<>[]{}/%#", c))
            clean.append(c);
    // A name with nothing left becomes "Font".
    return clean.isEmpty() ? QByteArray("Font") : clean;
}

// The face the painter would draw `font` with, or null when it cannot be embedded as it is drawn:
// no TrueType outlines (e.g. CFF), or a bold or italic the painter would synthesize from a
// regular face.
std::shared_ptr<const Face> loadFace(const QFont &font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return nullptr;
    auto f = std::make_shared<Face>();
    f->head = raw.fontTable("head");
    f->hhea = raw.fontTable("hhea");
    f->maxp = raw.fontTable("maxp");
    f->hmtx = raw.fontTable("hmtx");
    f->glyf = raw.fontTable("glyf");
    f->cvt = raw.fontTable("cvt ");
    f->fpgm = raw.fontTable("fpgm");
    f->prep = raw.fontTable("prep");
    f->os2 = raw.fontTable("OS/2");
    f->post = raw.fontTable("post");
    f->loca = raw.fontTable("loca");
    // head needs 54 bytes to reach indexToLocFormat at 50, hhea 36 to reach numberOfHMetrics at
    // 34, and maxp 6 to reach numGlyphs at 4. A face without glyf, such as a CFF face, is rejected
    // here.
    const QByteArray &loca = f->loca, cmap = raw.fontTable("cmap");
    if (f->head.size() < 54 || f->hhea.size() < 36 || f->maxp.size() < 6 || f->hmtx.isEmpty() ||
        f->glyf.isEmpty() || loca.isEmpty() || cmap.isEmpty())
        return nullptr;
    f->unitsPerEm = u16(f->head, 18);
    f->numGlyphs = u16(f->maxp, 4);
    const int hMetrics = u16(f->hhea, 34);
    // indexToLocFormat 1 means 4-byte loca entries, 0 means 2-byte ones.
    const bool longLoca = s16(f->head, 50) == 1;
    // loca must hold numGlyphs + 1 entries and hmtx all of its 4-byte long metrics; any zero count
    // also rejects the face.
    if (f->unitsPerEm == 0 || f->numGlyphs == 0 || hMetrics == 0 || f->hmtx.size() < 4 * hMetrics ||
        loca.size() < (f->numGlyphs + 1) * (longLoca ? 4 : 2))
        return nullptr;

    f->advances.resize(size_t(f->numGlyphs));
    for (int g = 0; g < f->numGlyphs; ++g)
        f->advances[size_t(g)] = u16(f->hmtx, 4 * std::min(g, hMetrics - 1));
    if (!readCmap(cmap, *f))
        return nullptr;
    readKerning(raw.fontTable("kern"), *f);

    const int macStyle = u16(f->head, 44);
    // usWeightClass at offset 4 of OS/2. Without OS/2, the bold bit of macStyle gives 700, and its
    // absence gives 400.
    const int weightClass = f->os2.size() >= 6 ? u16(f->os2, 4) : (macStyle & 1 ? 700 : 400);
    const int selection = f->os2.size() >= 64 ? u16(f->os2, 62) : 0;
    // post's italicAngle is 16.16 fixed point: 0xFFF40000 reads as -12.0 degrees. A missing post
    // table reads as 0.
    f->italicAngle = int32_t(u32(f->post, 4)) / 65536.0;
    const bool faceBold = (macStyle & 1) || (selection & 0x20) || weightClass >= 600;
    // fsSelection bits 0x01 and 0x200 are ITALIC and OBLIQUE; any of these or a non-zero angle
    // counts as italic.
    const bool faceItalic = (macStyle & 2) || (selection & 0x201) || f->italicAngle != 0;
    // A bold or slanted request that the face does not carry would be synthesized by the painter,
    // so the face is refused.
    if ((font.weight() >= QFont::DemiBold && !faceBold) ||
        (font.style() != QFont::StyleNormal && !faceItalic))
        return nullptr;

    // Scales font units to 1000 per em: with 2048 units per em, an ascent of 1854 becomes 905.27.
    const double k = 1000.0 / f->unitsPerEm;
    f->bbox = {s16(f->head, 36) * k, s16(f->head, 38) * k, s16(f->head, 40) * k, s16(f->head, 42) * k};
    f->ascent = s16(f->hhea, 4) * k;
    f->descent = s16(f->hhea, 6) * k;
    // sCapHeight at offset 88 exists only from OS/2 version 2; otherwise the ascent stands in.
    f->capHeight = u16(f->os2, 0) >= 2 && f->os2.size() >= 90 ? s16(f->os2, 88) * k : f->ascent;
    // Linear in the clamped weight: 400 gives 10 + 220 × 350 / 900 = 95.56.
    f->stemV = 10 + 220 * (std::clamp(weightClass, 50, 950) - 50) / 900.0;
    // 4 is always set; 1 when post's isFixedPitch (offset 12) is non-zero; 64 for an italic face.
    f->flags = 4 | (u32(f->post, 12) ? 1 : 0) | (faceItalic ? 64 : 0);
    f->psName = postScriptName(raw.fontTable("name"), raw);
    return f;
}

} // namespace

// Faces are read once per process: the same fonts serve every report.
std::shared_ptr<const Face> faceFor(const QFont &font)
{
    QFont keyFont(font);
    // Fixing the size in the key makes every size of one font share a single face.
    keyFont.setPointSize(12); // one face for every size
    const QString key = keyFont.key();
    static std::mutex mutex;
    // Null results are cached too, so a font that cannot be embedded is read only once.
    static QHash<QString, std::shared_ptr<const Face>> cache;
    // The lock is held through loadFace, so concurrent callers for one key load it once.
    std::lock_guard lock(mutex);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, loadFace(font));
    return it.value();
}

const QByteArray *Face::table(uint32_t tag) const
{
    // Tables not kept (cmap, kern, name) return null, so the subset carries no character map.
    switch (tag) {
    case HB_TAG('h', 'e', 'a', 'd'):
        return &head;
    case HB_TAG('h', 'h', 'e', 'a'):
        return &hhea;
    case HB_TAG('m', 'a', 'x', 'p'):
        return &maxp;
    case HB_TAG('h', 'm', 't', 'x'):
        return &hmtx;
    case HB_TAG('g', 'l', 'y', 'f'):
        return &glyf;
    case HB_TAG('l', 'o', 'c', 'a'):
        return &loca;
    case HB_TAG('c', 'v', 't', ' '):
        return &cvt;
    case HB_TAG('f', 'p', 'g', 'm'):
        return &fpgm;
    case HB_TAG('p', 'r', 'e', 'p'):
        return &prep;
    case HB_TAG('O', 'S', '/', '2'):
        return &os2;
    case HB_TAG('p', 'o', 's', 't'):
        return &post;
    default:
        return nullptr;
    }
}

QByteArray subsetFont(const Face &f, std::vector<uint8_t> used)
{
    // HarfBuzz's subsetter over the tables an embedded face needs (no character map: the content
    // streams name glyphs), the glyph ids kept; it adds the components of composite glyphs.
    hb_face_t *face = hb_face_create_for_tables(
        [](hb_face_t *, hb_tag_t tag, void *data) -> hb_blob_t * {
            // Absent or empty tables yield HarfBuzz's empty blob. The others point into the Face's
            // arrays without copying, so they rely on f outliving the HarfBuzz face, which is
            // destroyed before return.
            const QByteArray *t = static_cast<const Face *>(data)->table(tag);
            if (!t || t->isEmpty())
                return hb_blob_get_empty();
            return hb_blob_create(t->constData(), unsigned(t->size()), HB_MEMORY_MODE_READONLY, nullptr,
                                  nullptr);
        },
        const_cast<Face *>(&f), nullptr);
    hb_subset_input_t *input = hb_subset_input_create_or_fail();
    QByteArray out;
    if (input) {
        // used is taken by value, so marking glyph 0 (.notdef), which the subset needs, leaves the
        // caller's flags unchanged.
        used[0] = 1;
        hb_set_t *glyphs = hb_subset_input_glyph_set(input);
        for (size_t g = 0; g < used.size(); ++g)
            if (used[g])
                hb_set_add(glyphs, hb_codepoint_t(g));
        // Retaining glyph ids keeps each glyph at its original index, unused slots emptied, so
        // content streams need no remapping.
        hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
        if (hb_face_t *subset = hb_subset_or_fail(face, input)) {
            hb_blob_t *blob = hb_face_reference_blob(subset);
            unsigned length = 0;
            const char *data = hb_blob_get_data(blob, &length);
            // The bytes are copied out before the blob and subset face are released.
            out = QByteArray(data, qsizetype(length));
            hb_blob_destroy(blob);
            hb_face_destroy(subset);
        }
        hb_subset_input_destroy(input);
    }
    hb_face_destroy(face);
    // Empty when the subset input could not be created or subsetting failed.
    return out;
}

} // namespace report::pdf
