/*
 * Writes the PDF content stream of one page by walking it through drawPage, in the same order as
 * the painter. PageContent keeps the current graphics state in State, so colour, transparency,
 * line width, cap, join, dash and font are written only when they change. It also tracks whether a
 * BT text object is open, so consecutive text lines share one and a line or clip closes it first.
 * Coordinates become points with y flipped from the page height and are kept as rounded
 * hundredths. Every glyph, missing glyph, shaped text and transparency level written is marked in
 * Usage for the font subsets and graphics states.
 */
#include "reports/engine/pagecontent.h"

#include "reports/engine/pdfobjects.h"

#include <cmath>

namespace report::pdf {
namespace {

// The content stream of one page, drawn as drawPage walks it (as the painter draws it too), with
// the graphics state tracked so that each operator is written only when it changes.
class PageContent : public PageCanvas
{
public:
    PageContent(const Fonts &fonts, double pageHeightMm, Usage &usage, std::string &out)
        : fonts(fonts)
        , heightMm(pageHeightMm)
        , usage(usage)
        , s(out)
    {}

    void write(const Page &page)
    {
        s += "2 M\n"; // the painter's miter limit
        drawPage(page, *this);
        endText();
    }

    void rect(const RectItem &r) override
    {
        // A fully transparent outline or fill counts as absent; a rectangle with neither writes
        // nothing.
        const bool stroke = r.lineWidth > 0 && qAlpha(r.color) > 0;
        const bool fill = r.filled && qAlpha(r.fill) > 0;
        if (!stroke && !fill)
            return;
        if (fill)
            color(r.fill, false);
        if (stroke) {
            color(r.color, true);
            pen(r.lineWidth, 2, 0, "[] 0"); // square cap, miter join
        }
        // Rectangles come before any text in drawPage's walk, so no text object is open here. B
        // fills and strokes, f only fills, S only strokes.
        box(r.rect);
        s += fill && stroke ? " re B\n" : fill ? " re f\n" : " re S\n";
    }

    void text(int font, QRgb rgb, const QPointF &origin, const QString &text, const QRectF *clip) override
    {
        if (!clip) {
            show(font, rgb, origin, text);
            return;
        }
        // Cut at the box, as the painter's clip rectangle does.
        endText();
        s += "q ";
        box(*clip);
        s += " re W n\n";
        const State saved = st;
        show(font, rgb, origin, text);
        endText();
        s += "Q\n";
        // Q restores the PDF's own state, so the tracked state must be rolled back as well, or
        // later colour and font changes would be wrongly skipped.
        st = saved;
    }

private:
    struct State
    {
        long long fill = -1, stroke = -1; // RGB, -1: not set yet
        int fillAlpha = 255, strokeAlpha = 255;
        long long width = -1; // hundredths of a point
        int cap = -1, join = -1;
        std::string dash = "[] 0";
        int face = -1;
        long long size = -1;
    };

    long long x(double mm) const { return std::llround(mm * kPtPerMm * 100); }
    // PDF's origin is the bottom-left corner, so y is measured down from the page height.
    long long y(double mm) const { return std::llround((heightMm - mm) * kPtPerMm * 100); }
    void point(const QPointF &p)
    {
        putFixed(s, x(p.x()), 2);
        s += ' ';
        putFixed(s, y(p.y()), 2);
    }
    void box(const QRectF &r)
    {
        putFixed(s, x(r.left()), 2);
        s += ' ';
        // PDF's re takes the lower-left corner, which is the box's bottom edge (top + height)
        // after flipping.
        putFixed(s, y(r.top() + r.height()), 2);
        s += ' ';
        putFixed(s, std::llround(r.width() * kPtPerMm * 100), 2);
        s += ' ';
        putFixed(s, std::llround(r.height() * kPtPerMm * 100), 2);
    }

    void color(QRgb c, bool stroking)
    {
        long long &current = stroking ? st.stroke : st.fill;
        const long long rgb = c & 0xffffff;
        if (current != rgb) {
            current = rgb;
            const int r = qRed(c), g = qGreen(c), b = qBlue(c);
            // Equal components use the single grey operator: 0x808080 writes 128/255 to four
            // places, then g (or G for stroking).
            if (r == g && g == b) {
                putNumber(s, r / 255.0, 4);
                s += stroking ? " G\n" : " g\n";
            } else {
                putNumber(s, r / 255.0, 4);
                s += ' ';
                putNumber(s, g / 255.0, 4);
                s += ' ';
                putNumber(s, b / 255.0, 4);
                s += stroking ? " RG\n" : " rg\n";
            }
        }
        int &alpha = stroking ? st.strokeAlpha : st.fillAlpha;
        // Alpha is tracked apart from the colour. A change selects a named graphics state, /Ga
        // (fill) or /GA (stroke), plus two hex digits, so alpha 128 gives /Ga80. Usage records the
        // level so that the resource is written.
        if (alpha != qAlpha(c)) {
            alpha = qAlpha(c);
            (stroking ? usage.strokeAlpha : usage.fillAlpha)[size_t(alpha)] = true;
            static const char digits[] = "0123456789ABCDEF";
            s += stroking ? "/GA" : "/Ga";
            s += digits[alpha >> 4];
            s += digits[alpha & 15];
            s += " gs\n";
        }
    }
    void pen(double widthMm, int cap, int join, const std::string &dash)
    {
        // The width is compared in rounded hundredths of a point, so nearly equal millimetre
        // widths do not repeat the operator.
        const long long w = std::llround(widthMm * kPtPerMm * 100);
        if (w != st.width) {
            st.width = w;
            putFixed(s, w, 2);
            s += " w\n";
        }
        if (cap != st.cap) {
            st.cap = cap;
            putInt(s, cap);
            s += " J\n";
        }
        if (join != st.join) {
            st.join = join;
            putInt(s, join);
            s += " j\n";
        }
        if (dash != st.dash) {
            st.dash = dash;
            s += dash;
            s += " d\n";
        }
    }

public:
    void line(const LineItem &l) override
    {
        // Path operators cannot appear inside a text object, so any open one is closed first.
        endText();
        if (l.style == Qt::NoPen || qAlpha(l.color) == 0)
            return;
        color(l.color, true);
        // The painter's dash patterns, in units of the pen width (a hairline counts as one
        // device dot of the painter's PDF).
        const double unit = l.width > 0 ? l.width * kPtPerMm : 72.0 / 1200;
        static const std::vector<double> dash = {4, 2}, dot = {1, 2}, dashDot = {4, 2, 1, 2},
                                         dashDotDot = {4, 2, 1, 2, 1, 2};
        const std::vector<double> *pattern = l.style == Qt::DashLine         ? &dash
                                             : l.style == Qt::DotLine        ? &dot
                                             : l.style == Qt::DashDotLine    ? &dashDot
                                             : l.style == Qt::DashDotDotLine ? &dashDotDot
                                                                             : nullptr;
        std::string d = "[";
        if (pattern)
            for (size_t i = 0; i < pattern->size(); ++i) {
                if (i)
                    d += ' ';
                putNumber(d, (*pattern)[i] * unit, 3);
            }
        d += "] 0";
        // A negative width is clamped to 0; cap 0 and join 2 match the flat cap and bevel join
        // noted here.
        pen(std::max(0.0, l.width), 0, 2, d); // flat cap, bevel join
        point(l.p1);
        s += " m ";
        point(l.p2);
        s += " l S\n";
    }

private:
    void endText()
    {
        if (inText)
            s += "ET\n";
        inText = false;
    }

    void show(int font, QRgb c, const QPointF &origin, const QString &t)
    {
        if (needsShaping(t))
            usage.shaped = true;
        color(c, false);
        if (!inText) {
            s += "BT\n";
            inText = true;
            // BT resets the line matrix, and Td moves relative to the start of the previous line,
            // so the reference point goes back to the origin.
            lineX = lineY = 0;
        }
        const int face = fonts.faceOf[size_t(font)];
        const long long size = fonts.sizeOf[size_t(font)];
        if (face != st.face || size != st.size) {
            st.face = face;
            st.size = size;
            s += "/F";
            putInt(s, face);
            s += ' ';
            putFixed(s, size, 2);
            s += " Tf\n";
        }
        // Td takes a relative move. With the previous line at 700.00 pt and this one at 685.00 pt,
        // it writes 0 -15.00 when x is the same.
        const long long px = x(origin.x()), py = y(origin.y());
        putFixed(s, px - lineX, 2);
        s += ' ';
        putFixed(s, py - lineY, 2);
        s += " Td ";
        lineX = px;
        lineY = py;

        const Face &f = *fonts.faces[size_t(face)];
        std::vector<uint8_t> &used = usage.glyphs[size_t(face)];
        // constData, not utf16: that one may reallocate a static string in place.
        const auto *p = reinterpret_cast<const char16_t *>(t.constData());
        const qsizetype n = t.size();
        glyphs.clear();
        for (qsizetype i = 0; i < n; ++i) {
            char32_t ch = p[i];
            // A surrogate pair becomes one code point; an unpaired surrogate is looked up as it
            // is.
            if (QChar::isHighSurrogate(ch) && i + 1 < n && QChar::isLowSurrogate(p[i + 1]))
                ch = QChar::surrogateToUcs4(char16_t(ch), p[++i]);
            if (ch < 0x20)
                ch = 0x20; // control characters show as the painter shows them: blank
            const uint16_t g = f.glyph(ch);
            // A missing character still writes glyph 0 and is marked as used, so the text keeps
            // its length.
            if (g == 0)
                usage.missingGlyph = true;
            used[g] = 1;
            glyphs.push_back(g);
        }
        kerns.assign(glyphs.size(), 0);
        bool kerned = false;
        // Kerning is looked up only for faces with kerning data; kerns[i] is the adjustment
        // between glyph i and glyph i + 1.
        if (!f.kernFrom.empty())
            for (size_t i = 0; i + 1 < glyphs.size(); ++i)
                if ((kerns[i] = f.kerning(glyphs[i], glyphs[i + 1])) != 0)
                    kerned = true;

        static const char digits[] = "0123456789ABCDEF";
        // Glyph IDs are written as four hex digits each. A TJ array is used only when some pair is
        // kerned; otherwise a plain Tj string is used.
        s += kerned ? "[<" : "<";
        for (size_t i = 0; i < glyphs.size(); ++i) {
            const uint16_t g = glyphs[i];
            const char hex[4] = {digits[g >> 12], digits[(g >> 8) & 15], digits[(g >> 4) & 15],
                                 digits[g & 15]};
            s.append(hex, 4);
            if (kerns[i] != 0 && i + 1 < glyphs.size()) {
                // TJ moves left by a positive number, in thousandths of the size.
                s += "> ";
                // A kern of -80 units in a face of 2048 units per em writes 39.06, which moves the
                // next glyph left and tightens the pair.
                putNumber(s, -kerns[i] * 1000.0 / f.unitsPerEm, 2);
                s += " <";
            }
        }
        s += kerned ? ">] TJ\n" : "> Tj\n";
    }

    const Fonts &fonts;
    const double heightMm;
    Usage &usage;
    std::string &s;
    State st;
    std::vector<uint16_t> glyphs; // of the run being written
    std::vector<int> kerns;       // after each glyph, font units
    bool inText = false;
    long long lineX = 0, lineY = 0;
};

} // namespace

void writePageContent(const Page &page, const Fonts &fonts, double pageHeightMm, Usage &usage,
                      std::string &out)
{
    // A fresh PageContent per page: each content stream starts from an unknown state, and write
    // closes any open text object at the end.
    PageContent(fonts, pageHeightMm, usage, out).write(page);
}

} // namespace report::pdf
