#pragma once
// The content stream of a page for the PDF writer, drawn through the same walk of the page as the
// painter's (drawPage), with what each page used gathered for the fonts and graphics states.

#include "reports/engine/document.h"
#include "reports/engine/truetype.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace report::pdf {

// What the pages used, gathered per worker and merged: the glyphs of each face and the
// transparency levels that need a graphics state.
struct Usage
{
    std::vector<std::vector<uint8_t>> glyphs; // per face
    std::array<bool, 256> fillAlpha{}, strokeAlpha{};
    bool missingGlyph = false; // a character its face does not hold
    bool shaped = false;       // a text that needs the painter's text layout (needsShaping)

    void merge(const Usage &other)
    {
        missingGlyph = missingGlyph || other.missingGlyph;
        shaped = shaped || other.shaped;
        for (size_t f = 0; f < glyphs.size(); ++f)
            for (size_t g = 0; g < glyphs[f].size(); ++g)
                glyphs[f][g] |= other.glyphs[f][g];
        for (size_t a = 0; a < 256; ++a) {
            fillAlpha[a] = fillAlpha[a] || other.fillAlpha[a];
            strokeAlpha[a] = strokeAlpha[a] || other.strokeAlpha[a];
        }
    }
};

struct Fonts
{
    std::vector<const Face *> faces; // distinct faces, resource /F<index>
    std::vector<int> faceOf;         // document font -> face
    std::vector<long long> sizeOf;   // document font -> size, hundredths of a point
    std::vector<std::shared_ptr<const Face>> keep;
};

// Appends the content stream of `page` to `out` and marks what it used in `usage`.
void writePageContent(const Page &page, const Fonts &fonts, double pageHeightMm, Usage &usage,
                      std::string &out);

} // namespace report::pdf
