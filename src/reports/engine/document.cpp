/*
 * Paints a built report's pages through a QPainter and reads their texts back. drawPage is the one
 * walk of a page; PainterCanvas turns its millimetre items into device units and passes each text
 * line to Document::drawText. For simple text, drawText places glyphs straight from a cached
 * QRawFont; otherwise it falls back to the painter's text layout. The raw fonts are cached in the
 * Document and dropped whenever the device's vertical resolution differs from the last one
 * painted, so preview and printer each rebuild them at their own resolution.
 */
#include "reports/engine/document.h"

#include <QFile>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>

namespace report {

QSizeF Document::pageSizeMm() const
{
    // QPageSize gives portrait dimensions; landscape swaps them, so A4's 210 × 297 becomes 297 ×
    // 210.
    QSizeF s = pageSize.size(QPageSize::Millimeter);
    if (orientation == QPageLayout::Landscape)
        s.transpose();
    return s;
}

QPageLayout Document::pageLayout() const
{
    return QPageLayout(pageSize, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

bool needsShaping(const QString &text)
{
    for (QChar c : text) {
        // ASCII is skipped at once. A surrogate (any character outside the BMP), a combining mark
        // or a format character always forces shaping.
        if (c.unicode() < 0x80)
            continue;
        if (c.isSurrogate() || c.isMark() || c.category() == QChar::Other_Format)
            return true;
        // Common covers shared punctuation such as quotes and dashes, so Hungarian text with them
        // stays on the fast path.
        switch (c.script()) {
        case QChar::Script_Common:
        case QChar::Script_Latin:
        case QChar::Script_Greek:
        case QChar::Script_Cyrillic:
            break;
        default:
            return true;
        }
    }
    return false;
}

namespace {
// Control characters show as blanks, as the PDF writer draws them.
QString blanked(const QString &text)
{
    // Text with no control character is returned as it is, so the common case makes no copy.
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20; }))
        return text;
    QString out = text;
    for (QChar &c : out)
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    return out;
}
} // namespace

void Document::drawText(QPainter &painter, int font, const QPointF &at, const QString &shown) const
{
    // Text that needs no shaping beyond kerning has its glyphs placed straight from the font, as
    // the PDF writer places them, which also saves most of the cost of a long report's PDF.
    // Anything else (see needsShaping, and a glyph the font lacks) goes through the painter's full
    // text layout.
    const QString text = blanked(shown);
    const QPaintDevice *device = painter.device();
    const int dpi = device ? device->logicalDpiY() : 0;
    // The fast path needs equal horizontal and vertical resolution, because a raw font has a
    // single pixel size, and a valid font index.
    bool simple = dpi > 0 && device->logicalDpiX() == dpi && font >= 0 && font < int(fonts.size()) &&
                  !needsShaping(text);
    if (simple) {
        if (rawFontsDpi != dpi) {
            // Every entry is reset to an invalid QRawFont, so each font is rebuilt lazily at the
            // new resolution when it is first used.
            rawFonts.assign(fonts.size(), QRawFont());
            rawFontsDpi = dpi;
        }
        QRawFont &raw = rawFonts[size_t(font)];
        if (!raw.isValid()) {
            raw = QRawFont::fromFont(fonts[size_t(font)]);
            // Points become device pixels: a 10 pt font at 96 dpi is 10 × 96 / 72 ≈ 13.33 px.
            raw.setPixelSize(fonts[size_t(font)].pointSizeF() * dpi / 72.0);
        }
        const QList<quint32> glyphs = raw.isValid() ? raw.glyphIndexesForString(text) : QList<quint32>();
        // Any glyph index 0 (a character the font lacks), or a count that does not match the text,
        // drops to the painter, which can substitute another font.
        simple = glyphs.size() == text.size() && !glyphs.contains(0u);
        if (simple) {
            // Kerned advances are summed into positions relative to `at`, the baseline start; the
            // first glyph sits at 0,0.
            const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
            QList<QPointF> positions(glyphs.size());
            QPointF pen(0, 0);
            for (qsizetype i = 0; i < glyphs.size(); ++i) {
                positions[i] = pen;
                pen += advances.value(i);
            }
            QGlyphRun run;
            run.setRawFont(raw);
            run.setGlyphIndexes(glyphs);
            run.setPositions(positions);
            painter.drawGlyphRun(at, run);
            return;
        }
    }
    // An out-of-range font index leaves the painter's current font in place.
    if (font >= 0 && font < int(fonts.size()))
        painter.setFont(fonts[size_t(font)]);
    painter.drawText(at, text);
}

void drawPage(const Page &page, PageCanvas &canvas)
{
    for (const RectItem &r : page.rects)
        canvas.rect(r);
    for (const TextItem &t : page.texts) {
        // A one-line text is drawn at its origin and clipped when flagged; a wrapped text draws
        // each of its runs unclipped; empty texts and runs draw nothing.
        if (t.runs.empty()) {
            if (!t.text.isEmpty())
                canvas.text(t.font, t.color, t.origin, t.text, t.clipped ? &t.rect : nullptr);
        } else {
            for (const TextRun &run : t.runs)
                if (!run.text.isEmpty())
                    canvas.text(t.font, t.color, run.origin, run.text, nullptr);
        }
    }
    for (const LineItem &l : page.lines)
        canvas.line(l);
}

// The page onto a painter, millimetres turned into the device's units.
class PainterCanvas : public PageCanvas
{
public:
    PainterCanvas(const Document &document, QPainter &painter)
        : doc(document)
        , painter(painter)
    {
        const QPaintDevice *device = painter.device();
        // Without a device, 96 dpi is assumed; at 300 dpi, for example, one millimetre is about
        // 11.81 device units.
        sx = device ? device->logicalDpiX() / 25.4 : 96 / 25.4;
        sy = device ? device->logicalDpiY() / 25.4 : 96 / 25.4;
    }

    void rect(const RectItem &r) override
    {
        // Outline widths are in millimetres and are scaled by sx only.
        if (r.lineWidth > 0)
            painter.setPen(QPen(QColor::fromRgba(r.color), r.lineWidth * sx, Qt::SolidLine, Qt::SquareCap,
                                Qt::MiterJoin));
        else
            painter.setPen(Qt::NoPen);
        painter.setBrush(r.filled ? QBrush(QColor::fromRgba(r.fill)) : QBrush(Qt::NoBrush));
        painter.drawRect(rc(r.rect));
    }

    void text(int font, QRgb color, const QPointF &origin, const QString &text, const QRectF *clip) override
    {
        // The pen is set only when the colour changes. This relies on drawPage's order: all
        // rectangles come first and lines last, so nothing changes the pen between texts.
        if (!penSet || color != currentColor) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QColor::fromRgba(color));
            currentColor = color;
            penSet = true;
        }
        if (clip) {
            // save/restore confine the clip to this one line; IntersectClip keeps any clip the
            // caller had already set.
            painter.save();
            painter.setClipRect(rc(*clip), Qt::IntersectClip);
            doc.drawText(painter, font, pt(origin), text);
            painter.restore();
        } else {
            doc.drawText(painter, font, pt(origin), text);
        }
    }

    void line(const LineItem &l) override
    {
        painter.setPen(QPen(QColor::fromRgba(l.color), l.width * sx, l.style, Qt::FlatCap));
        painter.drawLine(pt(l.p1), pt(l.p2));
    }

private:
    QPointF pt(const QPointF &p) const { return QPointF(p.x() * sx, p.y() * sy); }
    QRectF rc(const QRectF &r) const
    {
        return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy);
    }

    const Document &doc;
    QPainter &painter;
    double sx = 1, sy = 1;
    QRgb currentColor = 0;
    bool penSet = false;
};

void Document::paintPage(int index, QPainter &painter) const
{
    if (index < 0 || index >= pageCount())
        return;
    // save/restore keep the render hints and the pens and brushes set while drawing from leaking
    // into the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    PainterCanvas canvas(*this, painter);
    drawPage(pages[size_t(index)], canvas);
    painter.restore();
}

QStringList Document::texts(int index) const
{
    QStringList out;
    if (index < 0 || index >= pageCount())
        return out;
    // t.text is the whole text, even when it was laid out as several runs.
    for (const TextItem &t : pages[size_t(index)].texts)
        out << t.text;
    return out;
}

std::vector<std::pair<double, QString>> Document::textsByPosition(int index) const
{
    std::vector<std::pair<double, QString>> out;
    if (index < 0 || index >= pageCount())
        return out;
    std::vector<const TextItem *> items;
    for (const TextItem &t : pages[size_t(index)].texts)
        items.push_back(&t);
    // Sorted top to bottom, then left to right; stable_sort keeps texts at the same position in
    // layout order.
    std::stable_sort(items.begin(), items.end(), [](const TextItem *a, const TextItem *b) {
        if (a->rect.top() != b->rect.top())
            return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    for (const TextItem *t : items)
        out.emplace_back(t->rect.top(), t->text);
    return out;
}

} // namespace report
