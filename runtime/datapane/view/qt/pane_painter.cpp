// Drawing of bands and objects: texts, columns through their display formats and edit styles, computes,
// shapes, pictures, group boxes, buttons and nested reports.
#include "runtime/datapane/view/qt/pane_painter.h"
#include "runtime/datapane/view/qt/view_services.h"
#include "runtime/core/ascii.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <QFontMetricsF>
#include <QImage>
#include <QPainterPath>
#include <QPalette>

#include "runtime/builtins/convert.h"
#include "runtime/datapane/datapane.h"
#include "runtime/ui/qt/convert.h"

namespace vr::dpview {

namespace {

bool truthy(const std::string& v) { return v == "1" || vr::lowerAscii(v) == "yes" || vr::lowerAscii(v) == "true"; }

std::optional<QColor> colourOf(const std::string& text)
{
    auto n = dp::parseRoundedNumber(text);
    if (!n) return std::nullopt;
    return ui::qcolor(*n);
}

// An object's attribute for a row: evaluated when it is an expression; a failing expression answers its
// default part, and an empty one shows nothing.
std::string attributeOf(dp::DataPane& pane, size_t index, const std::string& name, const char* attribute, long row,
                        const char* fallback)
{
    const dp::PaneObject& o = pane.model().objects()[index];
    const dp::Attribute* raw = o.attrs.entry(attribute);
    if (!raw) return fallback;
    if (name.empty() || !dp::isExpressionForm(raw)) return raw->value;
    std::string v = pane.attributeFor(name, attribute, row);
    if (v == "!" || v == "?") return fallback;
    return v;
}

// The attributes a growing column's wrapped text is measured by: its font (fontSpecOf) and its size.
constexpr const char* kMeasuredAttributes[] = {"font.face",      "font.height", "font.weight", "font.italic",
                                               "font.underline", "width",       "height"};

FontSpec fontSpecOf(dp::DataPane& pane, size_t index, const std::string& name, long row)
{
    auto a = [&](const char* attribute, const char* fallback) { return attributeOf(pane, index, name, attribute, row, fallback); };
    return FontSpec{a("font.face", "MS Sans Serif"), dp::roundedNumberOr(a("font.height", "-8"), -8),
                    dp::roundedNumberOr(a("font.weight", "400"), 400), truthy(a("font.italic", "0")),
                    truthy(a("font.underline", "0"))};
}

QFont fontOf(const FontSpec& spec, double sy)
{
    const long height = spec.height;
    QFont font = ui::qfont(spec.face, static_cast<int32_t>(height ? height : -8), static_cast<int32_t>(spec.weight),
                           spec.italic, spec.underline);
    // points become 96-DPI pixels, so the painter's transform scales text with everything else
    if (height < 0) font.setPixelSize(std::max(1, static_cast<int>(-height * 96 / 72.0 + 0.5)));
    else if (height > 0) font.setPixelSize(std::max(1, static_cast<int>(height * sy)));
    return font;
}

// The object's font for a row in 96-DPI pixels of the pane at 100% (`sy` pixels per vertical unit).
QFont fontOf(dp::DataPane& pane, size_t index, const std::string& name, long row, double sy)
{
    return fontOf(fontSpecOf(pane, index, name, row), sy);
}

// "yes" in any of the forms the layout accepts for it
bool yes(const std::string& v)
{
    auto parsed = dp::parseYesNo(v);
    return parsed && *parsed == "yes";
}

// A column grows with its text when it, or its band, is autosized (height.autosize=yes).
bool growsWithText(const dp::PaneModel& m, const dp::PaneObject& o)
{
    if (o.kind != "column") return false;
    if (yes(o.attrs.get("height.autosize", "no"))) return true;
    const dp::Band* b = m.band(vr::lowerAscii(o.attrs.get("band", "detail")));
    return b && yes(b->attrs.get("height.autosize", "no"));
}

long declaredBandHeight(const dp::PaneModel& m, const std::string& band)
{
    const dp::Band* b = m.band(band);
    return b ? std::max(0L, dp::roundedNumberOr(b->attrs.get("height", "0"), 0)) : 0;
}

}  // namespace

std::optional<long> textBandHeight(dp::DataPane& pane, const std::string& band, long row)
{
    const dp::PaneModel& m = pane.model();
    const double sy = 96.0 / dp::unitsPerInch(m, false), sx = 96.0 / dp::unitsPerInch(m, true);
    const long declared = declaredBandHeight(m, band);
    std::optional<long> height;
    dp::PaneData& data = pane.data();
    for (size_t i = 0; i < m.objects().size(); ++i) {
        const dp::PaneObject& o = m.objects()[i];
        if (vr::lowerAscii(o.attrs.get("band", "detail")) != band || !growsWithText(m, o)) continue;
        const int c = data.columnNumber(o.name);
        const std::string text = c > 0 && data.validRow(row) ? data.displayText(row, c) : std::string();
        // the text wraps inside the cell's width less the margins it is drawn with, the width and height
        // being the row's as they are drawn
        auto number = [&](const char* attribute) {
            return dp::roundedNumberOr(attributeOf(pane, i, o.name, attribute, row, "0"), 0);
        };
        double px = 0;
        if (!text.empty()) {
            const double width = std::max(1.0, number("width") * sx - 4);
            const QFontMetricsF metrics(fontOf(pane, i, o.name, row, sy));
            px = metrics.boundingRect(QRectF(0, 0, width, 1e7), Qt::TextWordWrap, ui::qstr(text)).height();
        }
        const long needed = static_cast<long>(std::ceil(px / sy));
        const long own = number("height");
        // the band grows by what its column grows, keeping the room below the column
        height = std::max(height.value_or(declared), declared + std::max(0L, needed - own));
    }
    return height;
}

dp::HeightReads textBandReads(dp::DataPane& pane, const std::string& band)
{
    const dp::PaneModel& m = pane.model();
    dp::HeightReads reads{true, {}, {}};
    for (const dp::PaneObject& o : m.objects()) {
        if (vr::lowerAscii(o.attrs.get("band", "detail")) != band || !growsWithText(m, o)) continue;
        if (const int c = pane.data().columnNumber(o.name); c > 0) reads.columns.push_back(c);
        // a font or size worked out per row reads what its expression reads: values of the row, values of
        // every row (an aggregate), or what no column tells (the row's number, a page)
        for (const char* attribute : kMeasuredAttributes) {
            if (o.name.empty()) break;
            const std::optional<dp::ExpressionReads> e = pane.attributeReads(o.name, attribute);
            if (!e) continue;
            if (e->rowContext) return {};
            reads.columns.insert(reads.columns.end(), e->inRow.begin(), e->inRow.end());
            reads.allRows.insert(reads.allRows.end(), e->overRows.begin(), e->overRows.end());
        }
    }
    return reads;
}

QFont objectFont(dp::DataPane& pane, size_t index, const std::string& name, long row)
{
    return fontOf(pane, index, name, row, 96.0 / dp::unitsPerInch(pane.model(), false));
}

ObjectLook objectLook(dp::DataPane& pane, size_t index, const std::string& name, long row)
{
    const std::string& kind = pane.model().objects()[index].kind;
    auto a = [&](const char* attribute, const char* fallback) { return attributeOf(pane, index, name, attribute, row, fallback); };
    ObjectLook look;
    look.text = colourOf(a("color", "0")).value_or(Qt::black);
    // texts and columns let the band show through unless made opaque; a shape's inside is its brush
    const bool shape = kind == "rectangle" || kind == "ellipse" || kind == "roundrectangle";
    if (!shape && a("background.mode", kind == "text" || kind == "column" ? "1" : "2") == "2")
        look.ground = colourOf(a("background.color", ""));
    const long alignment = dp::roundedNumberOr(a("alignment", "0"), 0);
    look.alignment = alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    look.border = dp::roundedNumberOr(a("border", "0"), 0);
    return look;
}

std::optional<QColor> bandGround(const dp::PaneModel& model, const std::string& band)
{
    if (const dp::Band* b = model.band(band))
        if (auto c = colourOf(b->attrs.get("color", "536870912"))) return c;
    return colourOf(model.pane().get("color", "16777215"));
}

PanePainter::PanePainter(dp::DataPane& pane, QPainter& painter, bool screen,
                         std::function<dp::DataPane*(const std::string&)> nested)
    : m_pane(pane), m_p(painter), m_screen(screen), m_nested(std::move(nested))
{
    m_sx = 96.0 / dp::unitsPerInch(pane.model(), true);
    m_sy = 96.0 / dp::unitsPerInch(pane.model(), false);
}

const QFont& PanePainter::font(size_t index, const std::string& name, long row)
{
    // One font per distinct look: a font made afresh for every object of every row would be resolved by
    // the font system each time it draws.
    FontSpec spec = fontSpecOf(m_pane, index, name, row);
    auto it = m_fonts.find(spec);
    if (it == m_fonts.end()) {
        QFont made = fontOf(spec, m_sy);
        it = m_fonts.emplace(std::move(spec), std::move(made)).first;
    }
    return it->second;
}

std::string PanePainter::attr(size_t index, const std::string& name, const char* attribute, long row, const char* fallback)
{
    return attributeOf(m_pane, index, name, attribute, row, fallback);
}

void PanePainter::paintScreen(const dp::PaneLayout& layout, long scrollX, long scrollY, const QSizeF& size)
{
    const dp::PaneModel& m = m_pane.model();
    if (auto bg = colourOf(m.pane().get("color", "16777215"))) m_p.fillRect(QRectF(QPointF(0, 0), size), *bg);
    const double header = pxY(layout.headerHeight());
    const double footer = pxY(layout.footerHeight());
    const double bodyTop = header;
    const double bodyBottom = std::max(bodyTop, size.height() - footer);
    // a row whose top is at or below the body's bottom edge is not seen: it is not drawn
    const long visible = static_cast<long>(std::ceil((bodyBottom - bodyTop) / m_sy));
    const long firstRow = std::max(1L, layout.rowAt(0, scrollY));
    // the background layer lies behind every band, the foreground layer over them: both stay with the
    // screen's top-left as they stay with the page's on paper
    paintLayer("background", firstRow, QPointF(-pxX(scrollX), 0));
    m_p.save();
    m_p.setClipRect(QRectF(0, bodyTop, size.width(), bodyBottom - bodyTop));
    // only the runs and rows inside the visible body are drawn: the cost follows the screen, not the rows
    // (rows measured as they are asked for are measured down to the body's bottom edge, each below the
    // ones before it)
    const long run = std::max(0L, layout.runAt(0, scrollY));
    const size_t runs = layout.runCount();
    for (size_t i = static_cast<size_t>(run); i < runs; ++i) {
        const dp::BandRun r = layout.run(i);
        if (r.y >= scrollY + visible) break;
        const std::string& band = layout.bandNames()[static_cast<size_t>(r.band)];
        long first = 0;
        if (r.height > 0 && r.y < scrollY) first = (scrollY - r.y) / r.height;
        for (long k = first; k < r.rows; ++k) {
            const long y = r.y + k * r.height;
            if (y >= scrollY + visible) break;
            const long row = band == "detail" ? r.firstRow + k : r.firstRow;
            paintBand(band, row, QPointF(-pxX(scrollX), bodyTop + pxY(y - scrollY)), r.height, scrollX);
        }
    }
    m_p.restore();
    paintBand("header", firstRow, QPointF(-pxX(scrollX), 0), layout.headerHeight(), scrollX);
    if (layout.footerHeight() > 0)
        paintBand("footer", firstRow, QPointF(-pxX(scrollX), bodyBottom), layout.footerHeight(), scrollX);
    paintLayer("foreground", firstRow, QPointF(-pxX(scrollX), 0));
}

void PanePainter::paintPage(const dp::PaneLayout& layout, size_t page, const dp::PageSetup& setup, long across)
{
    // a copy: a band drawn may ask for pages further on, which are laid out then
    const dp::LayoutPage* reached = layout.page(page);
    if (!reached) return;
    const dp::LayoutPage pg = *reached;
    const long printable = std::max(1L, setup.width - setup.marginLeft - setup.marginRight);
    m_p.save();
    m_p.setClipRect(QRectF(pxX(setup.marginLeft), 0, pxX(printable), pxY(setup.height)));
    // inside the margins the report is drawn at the zoom, from the top-left of the printable area
    const double zoom = setup.zoom / 100.0;
    m_p.translate(pxX(setup.marginLeft), pxY(setup.marginTop));
    m_p.scale(zoom, zoom);
    const double left = -pxX(across * setup.contentWidth());
    const double top = 0;
    const long firstRow = pg.firstRow > 0 ? pg.firstRow : std::max(1L, m_pane.rowCount());
    paintLayer("background", firstRow, QPointF(left, top));
    paintBand("header", firstRow, QPointF(left, top), layout.headerHeight(), 0);
    const double bodyTop = top + pxY(layout.headerHeight());
    for (size_t i = pg.firstRun; i < pg.firstRun + pg.runCount; ++i) {
        const dp::BandRun r = layout.run(i);
        const std::string& band = layout.bandNames()[static_cast<size_t>(r.band)];
        for (long k = 0; k < r.rows; ++k) {
            const long row = band == "detail" ? r.firstRow + k : r.firstRow;
            paintBand(band, row, QPointF(left, bodyTop + pxY(r.y + k * r.height)), r.height, 0, r.offset, r.slice());
        }
    }
    const double footerTop = pxY(setup.contentHeight() - layout.footerHeight());
    paintBand("footer", firstRow, QPointF(left, footerTop), layout.footerHeight(), 0);
    paintLayer("foreground", firstRow, QPointF(left, top));
    m_p.restore();
}

void PanePainter::paintWhole(const dp::PaneLayout& layout, QPointF at, std::optional<double> footerAt)
{
    // bands outside the clip (the report's frame, the part of a page a broken band shows) are not drawn
    // at all, so that a page holds only the rows it shows
    const bool clipped = m_p.hasClipping();
    const QRectF clip = clipped ? m_p.clipBoundingRect() : QRectF();
    auto shown = [&](double top, long height) {
        return !clipped || (top + pxY(height) - 0.5 > clip.top() && top + 0.5 < clip.bottom());
    };
    paintLayer("background", 1, at);
    if (shown(at.y(), layout.headerHeight())) paintBand("header", 1, at, layout.headerHeight(), 0);
    const double bodyTop = at.y() + pxY(layout.headerHeight());
    for (size_t i = 0; i < layout.runCount(); ++i) {
        const dp::BandRun r = layout.run(i);
        const std::string& band = layout.bandNames()[static_cast<size_t>(r.band)];
        for (long k = 0; k < r.rows; ++k) {
            const long row = band == "detail" ? r.firstRow + k : r.firstRow;
            const double top = bodyTop + pxY(r.y + k * r.height);
            if (shown(top, r.height)) paintBand(band, row, QPointF(at.x(), top), r.height, 0);
        }
    }
    const double footerTop = footerAt.value_or(bodyTop + pxY(layout.bodyHeight()));
    if (shown(footerTop, layout.footerHeight()))
        paintBand("footer", std::max(1L, m_pane.rowCount()), QPointF(at.x(), footerTop), layout.footerHeight(), 0);
    paintLayer("foreground", 1, at);
}

void PanePainter::paintLayer(const std::string& layer, long row, QPointF at)
{
    const auto& objects = m_pane.model().objects();
    for (size_t i = 0; i < objects.size(); ++i)
        if (vr::lowerAscii(objects[i].attrs.get("band", "detail")) == layer) paintObject(objects[i].kind, objects[i].name, i, row, at, 0);
}

void PanePainter::paintBand(const std::string& band, long row, QPointF at, long height, long scrollX, long offset,
                            bool clip)
{
    (void)scrollX;
    if (height <= 0) return;
    // the summary follows the last row: its columns and computes are read there (no rows: none)
    if (band == "summary" && !m_pane.data().validRow(row)) row = m_pane.rowCount();
    const dp::PaneModel& m = m_pane.model();
    const double w = std::max<double>(m_p.window().width(), 4000);
    const QRectF area(at.x(), at.y(), w, pxY(height));
    if (clip) {
        // a part of a band broken across pages: the parts above and below belong to other pages
        m_p.save();
        m_p.setClipRect(area, Qt::IntersectClip);
    }
    if (const dp::Band* b = m.band(band))
        if (auto c = colourOf(b->attrs.get("color", "536870912"))) m_p.fillRect(area, *c);
    const bool detail = band == "detail";
    if (m_screen && detail && m_pane.isSelected(row)) m_p.fillRect(area, QPalette().color(QPalette::Highlight));
    const QPointF top(at.x(), at.y() - pxY(offset));
    // nested reports take their real size, and the objects after them slide: drawn where the layout put them
    std::optional<dp::BandPlacement> placement;
    if (m_nested && dp::BandPlacement::holdsReports(m, band)) placement = dp::BandPlacement::of(m_pane, band, row, m_nested);
    const auto& objects = m.objects();
    for (size_t i = 0; i < objects.size(); ++i) {
        const dp::PaneObject& o = objects[i];
        if (vr::lowerAscii(o.attrs.get("band", "detail")) != band) continue;
        paintObject(o.kind, o.name, i, row, top, height + offset, placement ? placement->find(i) : nullptr);
    }
    if (clip) m_p.restore();
    // grid style: lines between the rows and the columns
    if (dp::roundedNumberOr(m.pane().get("processing", "0"), 0) == 1 && (detail || band == "header")) {
        m_p.setPen(QPen(QColor(192, 192, 192), 1));
        m_p.drawLine(area.bottomLeft(), area.bottomRight());
        for (const dp::PaneObject& o : objects) {
            if (vr::lowerAscii(o.attrs.get("band", "detail")) != band || (o.kind != "column" && o.kind != "text" && o.kind != "compute"))
                continue;
            const double x = at.x() + pxX(dp::roundedNumberOr(o.attrs.get("x", "0"), 0) + dp::roundedNumberOr(o.attrs.get("width", "0"), 0)) + 1;
            m_p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        }
    }
}

void PanePainter::paintObject(const std::string& kind, const std::string& name, size_t index, long row, QPointF at,
                              long bandHeight, const dp::PlacedObject* placed)
{
    if (kind == "column" || kind == "compute" || kind == "text" || kind == "rectangle" || kind == "ellipse" ||
        kind == "roundrectangle" || kind == "bitmap" || kind == "groupbox" || kind == "button" || kind == "report" ||
        kind == "line") {
        // drawn below
    } else {
        return;  // graphs, OLE and blobs have nothing to show here
    }
    const std::string visible = attr(index, name, "visible", row, "1");
    if (!visible.empty() && !truthy(visible) && dp::roundedNumberOr(visible, 1) == 0) return;
    auto n = [&](const char* a) { return dp::roundedNumberOr(attr(index, name, a, row, "0"), 0); };
    if (placed) {
        // an object that slid is drawn that far from its declared place
        at += QPointF(pxX(placed->x - placed->declaredX), pxY(placed->y - placed->declaredY));
    }
    if (kind == "line") {
        QPen pen(colourOf(attr(index, name, "pen.color", row, "0")).value_or(Qt::black));
        pen.setWidthF(std::max(1.0, pxX(n("pen.width"))));
        const long style = n("pen.style");
        pen.setStyle(style == 1 ? Qt::DashLine : style == 2 ? Qt::DotLine : style == 3 ? Qt::DashDotLine
                                                         : style == 4 ? Qt::DashDotDotLine : Qt::SolidLine);
        m_p.setPen(pen);
        m_p.drawLine(QPointF(at.x() + pxX(n("x1")), at.y() + pxY(n("y1"))), QPointF(at.x() + pxX(n("x2")), at.y() + pxY(n("y2"))));
        return;
    }
    QRectF r(at.x() + pxX(n("x")), at.y() + pxY(n("y")), pxX(n("width")), pxY(n("height")));
    dp::DataPane* nested = kind == "report" && m_nested && placed && placed->nested ? m_nested(name) : nullptr;
    if (kind == "report" && placed) {
        // the report's frame as placed: as wide as it draws, as high as its rows when autosized
        r.setWidth(pxX(placed->width));
        r.setHeight(pxY(placed->height));
    }
    // an autosized column takes the room its band grew by, and its text wraps in it
    const bool wraps = bandHeight > 0 && growsWithText(m_pane.model(), m_pane.model().objects()[index]);
    bool grown = false;
    if (wraps) {
        const long band = declaredBandHeight(m_pane.model(), vr::lowerAscii(m_pane.model().objects()[index].attrs.get("band", "detail")));
        grown = bandHeight > band;
        r.setHeight(r.height() + pxY(std::max(0L, bandHeight - band)));
    }
    if (r.width() <= 0 && r.height() <= 0) return;
    // background
    const ObjectLook look = objectLook(m_pane, index, name, row);
    if (look.ground) m_p.fillRect(r, *look.ground);
    const QColor fg = look.text;
    // shapes
    if (kind == "rectangle" || kind == "ellipse" || kind == "roundrectangle") {
        QPen pen(colourOf(attr(index, name, "pen.color", row, "0")).value_or(Qt::black));
        pen.setWidthF(std::max(1.0, pxX(n("pen.width"))));
        m_p.setPen(pen);
        if (auto brush = colourOf(attr(index, name, "brush.color", row, "")))
            m_p.setBrush(*brush);
        else
            m_p.setBrush(Qt::NoBrush);
        if (kind == "rectangle") m_p.drawRect(r);
        else if (kind == "ellipse") m_p.drawEllipse(r);
        else m_p.drawRoundedRect(r, pxX(n("corner.width")) + 4, pxY(n("corner.height")) + 4);
        m_p.setBrush(Qt::NoBrush);
        return;
    }
    if (kind == "report") {
        if (nested) {
            m_p.save();
            m_p.setClipRect(r, Qt::IntersectClip);
            const dp::PaneLayout layout = dp::PaneLayout::build(nested->model(), nested->data(), std::nullopt);
            PanePainter inner(*nested, m_p, false);
            std::optional<double> footerAt;
            if (!placed->trailFooter) footerAt = r.bottom() - inner.pxY(layout.footerHeight());
            inner.paintWhole(layout, r.topLeft(), footerAt);
            m_p.restore();
        }
    }
    // text of the object
    std::string text;
    std::string picture;
    auto& data = m_pane.data();
    if (kind == "text" || kind == "groupbox" || kind == "button") {
        text = attr(index, name, "text", row, "");
    } else if (kind == "column") {
        const int c = data.columnNumber(name);
        if (c > 0 && data.validRow(row)) text = data.displayText(row, c);
    } else if (kind == "compute") {
        const std::string expression = vr::lowerAscii(m_pane.model().objects()[index].attrs.get("expression"));
        auto v = computeValue(index, name, row);
        if (v && !v->isNull()) {
            const std::string format = attr(index, name, "format", row, "");
            if (!format.empty() && vr::lowerAscii(format) != "[general]") text = String(*v, format).valueOr(v->toString());
            else text = v->toString();
        }
        if (expression.starts_with("bitmap(")) {
            picture = text;
            text.clear();
        }
    } else if (kind == "bitmap") {
        picture = attr(index, name, "filename", row, "");
    }
    if (!picture.empty()) {
        QImage image(ui::qstr(picture));
        if (!image.isNull()) m_p.drawImage(r, image);
    }
    m_p.setFont(font(index, name, row));
    QColor pen = fg;
    if (m_screen && m_pane.isSelected(row) && vr::lowerAscii(m_pane.model().objects()[index].attrs.get("band", "detail")) == "detail")
        pen = QPalette().color(QPalette::HighlightedText);
    m_p.setPen(pen);
    Qt::Alignment align = Qt::AlignVCenter | look.alignment;
    const int c = kind == "column" ? data.columnNumber(name) : 0;
    const std::string style = c > 0 ? data.columns()[static_cast<size_t>(c - 1)].editStyle : "";
    if (kind == "groupbox") {
        m_p.drawRect(r.adjusted(0, 6, 0, 0));
        const QRectF label(r.x() + 8, r.y(), m_p.fontMetrics().horizontalAdvance(ui::qstr(text)) + 4, 14);
        m_p.fillRect(label, QPalette().color(QPalette::Window));
        m_p.drawText(label, Qt::AlignLeft | Qt::AlignTop, ui::qstr(text));
        return;
    }
    if (kind == "button") {
        m_p.fillRect(r, QPalette().color(QPalette::Button));
        m_p.setPen(QPalette().color(QPalette::Light));
        m_p.drawLine(r.topLeft(), r.topRight());
        m_p.drawLine(r.topLeft(), r.bottomLeft());
        m_p.setPen(QPalette().color(QPalette::Dark));
        m_p.drawLine(r.bottomLeft(), r.bottomRight());
        m_p.drawLine(r.topRight(), r.bottomRight());
        m_p.setPen(fg);
        m_p.drawText(r, Qt::AlignCenter, ui::qstr(text));
        return;
    }
    if (c > 0 && data.validRow(row) && (style == "checkbox" || style == "radiobuttons")) {
        const dp::ColumnSpec& spec = data.columns()[static_cast<size_t>(c - 1)];
        auto v = data.getItem(row, c);
        const std::string value = v && !v->isNull() ? v->toString() : "";
        if (style == "checkbox") {
            const QRectF box(r.x() + 1, r.center().y() - 6, 12, 12);
            m_p.drawRect(box);
            if (value == spec.checkOn) {
                m_p.drawLine(box.topLeft() + QPointF(2, 6), box.bottomLeft() + QPointF(5, -2));
                m_p.drawLine(box.bottomLeft() + QPointF(5, -2), box.topRight() + QPointF(-2, 2));
            }
            m_p.drawText(r.adjusted(17, 0, 0, 0), align, ui::qstr(m_pane.model().objects()[index].attrs.get("checkbox.text")));
        } else {
            const long across = std::max(1L, dp::roundedNumberOr(m_pane.model().objects()[index].attrs.get("radiobuttons.columns", "1"), 1));
            const size_t count = spec.codeTable.size();
            const long downs = std::max(1L, static_cast<long>((count + static_cast<size_t>(across) - 1) / static_cast<size_t>(across)));
            for (size_t k = 0; k < count; ++k) {
                const double cw = r.width() / across, ch = r.height() / downs;
                const QRectF cell(r.x() + cw * static_cast<double>(static_cast<long>(k) % across),
                                  r.y() + ch * static_cast<double>(static_cast<long>(k) / across), cw, ch);
                const QRectF dot(cell.x() + 1, cell.center().y() - 6, 12, 12);
                m_p.drawEllipse(dot);
                if (spec.codeTable[k].data == value) {
                    m_p.setBrush(pen);
                    m_p.drawEllipse(dot.adjusted(3, 3, -3, -3));
                    m_p.setBrush(Qt::NoBrush);
                }
                m_p.drawText(cell.adjusted(17, 0, 0, 0), align, ui::qstr(spec.codeTable[k].display));
            }
        }
    } else if (!text.empty() && wraps) {
        m_p.drawText(r.adjusted(2, 0, -2, 0), (align & Qt::AlignHorizontal_Mask) | (grown ? Qt::AlignTop : Qt::AlignVCenter) | Qt::TextWordWrap, ui::qstr(text));
    } else if (!text.empty()) {
        // drawText clips to the rectangle by itself, and only when the text does not fit: an explicit clip
        // around every text cost a saved state and, on paper, a clip path per cell
        m_p.drawText(r.adjusted(2, 0, -2, 0), align | Qt::TextSingleLine, ui::qstr(text));
    }
    // current cell
    if (m_screen && m_focused && c > 0 && row == m_pane.getRow() && c == m_pane.getColumn()) {
        // on a selected row, whose ground is the highlight colour, in the colour of its text
        QPen focus(QPalette().color(m_pane.isSelected(row) ? QPalette::HighlightedText : QPalette::Highlight));
        focus.setStyle(Qt::DotLine);
        m_p.setPen(focus);
        m_p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    // border
    const long border = look.border;
    if (border > 0) {
        m_p.setPen(QPen(border == 5 || border == 6 ? QColor(128, 128, 128) : QColor(Qt::black), 1));
        if (border == 4) m_p.drawLine(r.bottomLeft(), r.bottomRight());
        else m_p.drawRect(r.adjusted(0, 0, -1, -1));
        if (border == 1) {
            m_p.drawLine(r.bottomLeft() + QPointF(2, 1), r.bottomRight() + QPointF(1, 1));
            m_p.drawLine(r.topRight() + QPointF(1, 2), r.bottomRight() + QPointF(1, 1));
        }
    }
}

std::optional<Value> PanePainter::computeValue(size_t index, const std::string& name, long row)
{
    dp::PaneData& data = m_pane.data();
    // in a row a named field reads as the engine's GetItem answers it
    if (!name.empty() && data.validRow(row)) return data.getItem(row, name);
    // unnamed fields, and every field outside a row (a header, summary or footer without rows): the
    // expression itself, so that literals, Today() and aggregates show whether or not there are rows
    auto [it, fresh] = m_computes.try_emplace(index);
    if (fresh) {
        std::string error;
        it->second = dp::Expression::compile(m_pane.model().objects()[index].attrs.get("expression"), data, error);
    }
    dp::Expression* e = it->second.get();
    if (!e) return std::nullopt;
    const dp::Scalar s = e->evaluate(data.validRow(row) ? data.rowId(row, dp::Buffer::Primary) : dp::kNoRow);
    if (e->overBudget() || s.null) return std::nullopt;
    switch (s.type) {
    case dp::XType::Number: return Value(s.num);
    case dp::XType::String: return Value(s.str);
    case dp::XType::Boolean: return Value(s.b);
    case dp::XType::Date: return Value(Date::fromDayNumber(static_cast<int32_t>(s.i)));
    case dp::XType::Time: return Value(Time::fromMicros(s.i));
    case dp::XType::DateTime:
        if (auto dt = DateTime::fromTotalMicros(s.i)) return Value(*dt);
        return std::nullopt;
    case dp::XType::Any: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace vr::dpview
