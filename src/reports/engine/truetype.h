#pragma once
// The TrueType faces the PDF writer embeds: read from the font the painter draws with (its
// character map, advances, kerning pairs and descriptor metrics), and subset to the glyphs a
// document uses with the glyph ids kept.

#include <QByteArray>
#include <QFont>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace report::pdf {

// One TrueType face as the painter uses it: the tables needed to embed it, the character map as a
// flat table for the BMP, the advances and the descriptor metrics.
struct Face
{
    QByteArray head, hhea, maxp, hmtx, glyf, loca, cvt, fpgm, prep, os2, post;
    int unitsPerEm = 1000;
    int numGlyphs = 0;
    std::vector<uint16_t> advances; // font units
    std::vector<uint16_t> bmp;      // BMP code point -> glyph
    struct Group
    {
        uint32_t first, last, glyph;
    };
    std::vector<Group> astral; // code points above the BMP, sorted
    // Kerning pairs of the 'kern' table, the ones the painter applies: sorted by left glyph, then
    // right; kernFrom[left] .. kernFrom[left + 1] is the left glyph's range (empty: no table).
    std::vector<uint32_t> kernFrom;
    std::vector<std::pair<uint16_t, int16_t>> kernPairs; // right glyph, adjustment in font units
    QByteArray psName;
    std::array<double, 4> bbox{};
    double ascent = 0, descent = 0, capHeight = 0, italicAngle = 0, stemV = 80;
    int flags = 4;

    uint16_t glyph(char32_t c) const
    {
        if (c < 0x10000)
            return bmp[c];
        auto it = std::upper_bound(astral.begin(), astral.end(), uint32_t(c),
                                   [](uint32_t v, const Group &g) { return v < g.first; });
        if (it == astral.begin())
            return 0;
        --it;
        if (c > it->last)
            return 0;
        const uint32_t g = it->glyph + (uint32_t(c) - it->first);
        return g < uint32_t(numGlyphs) ? uint16_t(g) : 0;
    }
    double width(uint16_t g) const { return advances[g] * 1000.0 / unitsPerEm; }
    int kerning(uint16_t left, uint16_t right) const
    {
        if (kernFrom.empty())
            return 0;
        const auto first = kernPairs.begin() + kernFrom[left], last = kernPairs.begin() + kernFrom[left + 1u];
        auto it = std::lower_bound(first, last, right, [](const auto &p, uint16_t r) { return p.first < r; });
        return it != last && it->first == right ? it->second : 0;
    }
    // The table of that tag among those kept; null for any other.
    const QByteArray *table(uint32_t tag) const;
};

// The face the painter would draw `font` with, read once per process; null when it cannot be
// embedded as it is drawn: no TrueType outlines (e.g. CFF), or a bold or italic the painter would
// synthesize from a regular face.
std::shared_ptr<const Face> faceFor(const QFont &font);

// A subset of the face holding the glyphs marked in `used` (and the components of composite
// ones), with the glyph ids kept: unused glyphs are empty, so the content streams' glyph ids need
// no mapping (/CIDToGIDMap /Identity).
QByteArray subsetFont(const Face &face, std::vector<uint8_t> used);

} // namespace report::pdf
