/*
 * Builds PDF objects for embedded font subsets: UTF-16 hex strings, the five objects of each face,
 * and the PDF date string. writeFont numbers its objects base to base + 4 and refers to them by
 * those numbers: the Type0 font, its CIDFontType2 descendant with glyph widths, the font
 * descriptor, the deflated subset font file and a deflated ToUnicode CMap. The caller must keep
 * those five numbers free. The function returns false as soon as a compression fails.
 */
#include "reports/engine/pdfobjects.h"

#include <algorithm>
#include <cmath>

namespace report::pdf {

std::string hexUtf16(const QString &text)
{
    static const char digits[] = "0123456789ABCDEF";
    // FEFF marks UTF-16BE text; each code unit becomes four hex digits, so "Á" gives <FEFF00C1>
    // and a surrogate pair is written as its two units.
    std::string s = "<FEFF";
    for (QChar c : text) {
        const char16_t u = c.unicode();
        for (int shift = 12; shift >= 0; shift -= 4)
            s += digits[(u >> shift) & 0xF];
    }
    s += '>';
    return s;
}

namespace {

// A six-letter subset tag that changes with the glyphs the subset holds.
std::string subsetTag(const std::vector<uint8_t> &used, int face)
{
    // The hash is seeded with the face index and mixed with each used glyph index, so different
    // subsets of one face get different tags. Six base-26 digits of it become letters.
    uint32_t h = 2166136261u ^ uint32_t(face);
    for (size_t g = 0; g < used.size(); ++g)
        if (used[g])
            h = (h ^ uint32_t(g)) * 16777619u;
    std::string tag;
    for (int i = 0; i < 6; ++i, h /= 26)
        tag += char('A' + h % 26);
    return tag + '+';
}

std::string toUnicodeCMap(const Face &f, const std::vector<uint8_t> &used)
{
    // Each glyph maps back to the lowest code point the font draws it for (U+0020 rather than
    // U+00A0 for the space).
    std::vector<char32_t> uni(size_t(f.numGlyphs), 0);
    // Scanning upwards means the lowest code point wins; starting at 0x20 leaves control
    // characters unmapped.
    for (char32_t c = 0x20; c < 0x10000; ++c) {
        const uint16_t g = f.bmp[c];
        if (g && used[g] && !uni[g])
            uni[g] = c;
    }
    for (const Face::Group &grp : f.astral)
        for (uint32_t c = grp.first; c <= grp.last && grp.glyph + (c - grp.first) < uint32_t(f.numGlyphs);
             ++c) {
            const uint32_t g = grp.glyph + (c - grp.first);
            if (used[g] && !uni[g])
                uni[g] = c;
        }
    std::vector<std::pair<uint16_t, char32_t>> map;
    // Glyph 0 and glyphs with no code point found are left out of the map.
    for (int g = 1; g < f.numGlyphs; ++g)
        if (uni[size_t(g)])
            map.emplace_back(uint16_t(g), uni[size_t(g)]);

    std::string s = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                    "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                    "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    char buf[48];
    // Mappings go out in bfchar blocks of at most 100: for example, 250 mappings are written as
    // 100, 100 and 50.
    for (size_t i = 0; i < map.size(); i += 100) {
        const size_t n = std::min<size_t>(100, map.size() - i);
        putInt(s, static_cast<long long>(n));
        s += " beginbfchar\n";
        for (size_t k = i; k < i + n; ++k) {
            const char32_t c = map[k].second;
            // A code point above the BMP is written as a surrogate pair, for example U+1F600 as
            // <D83DDE00>.
            if (c < 0x10000)
                std::snprintf(buf, sizeof buf, "<%04X> <%04X>\n", map[k].first, unsigned(c));
            else
                std::snprintf(buf, sizeof buf, "<%04X> <%04X%04X>\n", map[k].first,
                              unsigned(0xD800 + ((c - 0x10000) >> 10)),
                              unsigned(0xDC00 + ((c - 0x10000) & 0x3FF)));
            s += buf;
        }
        s += "endbfchar\n";
    }
    s += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return s;
}

} // namespace

// The five objects of one embedded face, numbered from `base`.
bool writeFont(PdfFile &pdf, Deflater &deflater, const Face &f, const std::vector<uint8_t> &used, int face,
               int base)
{
    const std::string name = "/" + subsetTag(used, face) + f.psName.toStdString();
    std::string s =
        "<< /Type /Font /Subtype /Type0 /BaseFont " + name + " /Encoding /Identity-H /DescendantFonts [";
    putInt(s, base + 1);
    s += " 0 R] /ToUnicode ";
    putInt(s, base + 4);
    s += " 0 R >>";
    pdf.object(base, s);

    s = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + name +
        " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor ";
    putInt(s, base + 2);
    s += " 0 R /CIDToGIDMap /Identity /W [";
    // The W array lists each run of consecutive used glyphs as "first [w1 w2 …]": glyphs 3–5 and 9
    // give "3 [a b c] 9 [d]"; unused glyphs are omitted.
    for (int g = 0; g < f.numGlyphs;) {
        if (!used[size_t(g)]) {
            ++g;
            continue;
        }
        putInt(s, g);
        s += " [";
        for (bool first = true; g < f.numGlyphs && used[size_t(g)]; ++g, first = false) {
            if (!first)
                s += ' ';
            putNumber(s, f.width(uint16_t(g)), 2);
        }
        s += "] ";
    }
    s += "] >>";
    pdf.object(base + 1, s);

    s = "<< /Type /FontDescriptor /FontName " + name + " /Flags ";
    putInt(s, f.flags);
    s += " /FontBBox [";
    for (int i = 0; i < 4; ++i) {
        putNumber(s, f.bbox[size_t(i)], 0);
        s += i < 3 ? " " : "]";
    }
    s += " /ItalicAngle ";
    putNumber(s, f.italicAngle, 2);
    s += " /Ascent ";
    putNumber(s, f.ascent, 0);
    s += " /Descent ";
    putNumber(s, f.descent, 0);
    s += " /CapHeight ";
    putNumber(s, f.capHeight, 0);
    s += " /StemV ";
    putNumber(s, f.stemV, 0);
    s += " /FontFile2 ";
    putInt(s, base + 3);
    s += " 0 R >>";
    pdf.object(base + 2, s);

    const QByteArray file = subsetFont(f, used);
    std::string packed;
    if (!deflater.compress(file.constData(), size_t(file.size()), packed))
        return false;
    std::string dict = " /Length1 ";
    // Length1 is the size of the subset font before compression.
    putInt(dict, file.size());
    pdf.stream(base + 3, dict, packed);

    const std::string cmap = toUnicodeCMap(f, used);
    if (!deflater.compress(cmap.data(), cmap.size(), packed))
        return false;
    pdf.stream(base + 4, std::string(), packed);
    return true;
}

std::string pdfDate(const QDateTime &when)
{
    std::string s = "(D:" + when.toString(QStringLiteral("yyyyMMddHHmmss")).toStdString();
    // The UTC offset is in minutes, written as hours'minutes': UTC+1 gives +01'00' and UTC−5:30
    // gives -05'30'. The closing parenthesis ends the string.
    const int offset = when.offsetFromUtc() / 60;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c%02d'%02d')", offset < 0 ? '-' : '+', std::abs(offset) / 60,
                  std::abs(offset) % 60);
    return s + buf;
}

} // namespace report::pdf
