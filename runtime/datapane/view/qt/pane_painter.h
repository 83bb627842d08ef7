// Draws a DataPane's bands and rows onto a QPainter, the same way on the screen, in the preview and on
// paper: coordinates are 96-DPI pixels of the pane at 100%, the caller's painter transform adds zoom and
// device resolution. Every object kind of the definition is drawn at its place with its attributes
// evaluated for the row; an attribute whose expression fails shows nothing and the paint goes on.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <QFont>
#include <QPainter>
#include <QRectF>

#include "runtime/core/value.h"
#include "runtime/datapane/expr/expression.h"
#include "runtime/datapane/view/band_placement.h"
#include "runtime/datapane/view/pane_layout.h"

namespace vr {
class DataPaneControl;
}
namespace vr::dp {
class DataPane;
}

namespace vr::dpview {

// What an object's font is made of in a row.
struct FontSpec {
    std::string face;
    long height;
    long weight;
    bool italic;
    bool underline;
    auto operator<=>(const FontSpec&) const = default;
};

// The font the painter draws an object's text in for a row, in 96-DPI pixels of the pane at 100%.
QFont objectFont(dp::DataPane& pane, size_t index, const std::string& name, long row);

// How the painter draws an object in a row: its text colour, its own ground (none where it lets the band
// show through), its text's alignment across and its border's code (0 none, 4 a line under it).
struct ObjectLook {
    QColor text;
    std::optional<QColor> ground;
    Qt::Alignment alignment;
    long border = 0;
};
ObjectLook objectLook(dp::DataPane& pane, size_t index, const std::string& name, long row);
// What shows behind a band's objects where they have no ground of their own: the band's colour, else the
// pane's; none when both let it through.
std::optional<QColor> bandGround(const dp::PaneModel& model, const std::string& band);

class PanePainter {
public:
    // `nested` finds a report object's engine (composite reports); `screen` draws the selection highlight
    // and the current cell.
    PanePainter(dp::DataPane& pane, QPainter& painter, bool screen,
                std::function<dp::DataPane*(const std::string&)> nested = {});

    // The dotted frame of the current cell shows only while the pane holds the focus (on screen).
    void setFocused(bool focused) { m_focused = focused; }

    double pxX(long units) const { return units * m_sx; }
    double pxY(long units) const { return units * m_sy; }

    // The screen: header at the top, the body scrolled by (scrollX, scrollY) units, footer at the bottom.
    void paintScreen(const dp::PaneLayout& layout, long scrollX, long scrollY, const QSizeF& size);
    // One page of a paginated layout, `origin` the paper's top-left; `across` shifts the page sideways.
    void paintPage(const dp::PaneLayout& layout, size_t page, const dp::PageSetup& setup, long across = 0);
    // One band of a row with its top-left at `at` (pixels); `height` in units. A band broken across pages
    // shows from `offset` units below its top, clipped to `height`.
    void paintBand(const std::string& band, long row, QPointF at, long height, long scrollX, long offset = 0,
                   bool clip = false);
    // The whole content of a pane from `at`, for nested reports: header, body, summary, footer. The footer
    // follows the last row, or with `footerAt` (pixels) stands there.
    void paintWhole(const dp::PaneLayout& layout, QPointF at, std::optional<double> footerAt = std::nullopt);
    // The objects of a layer ("background" behind the bands, "foreground" over them) placed from `at`,
    // the top-left of the page or of the screen.
    void paintLayer(const std::string& layer, long row, QPointF at);

private:
    // A computed field's value for a row: nullopt (nothing shown) when it cannot be evaluated.
    std::optional<Value> computeValue(size_t index, const std::string& name, long row);
    // `placed`: where the band's placement put the object (nested reports and objects that slide).
    void paintObject(const std::string& kind, const std::string& name, size_t index, long row, QPointF at,
                     long bandHeight, const dp::PlacedObject* placed = nullptr);
    std::string attr(size_t index, const std::string& name, const char* attribute, long row, const char* fallback);
    // The object's font for a row, made once per paint for each distinct font.
    const QFont& font(size_t index, const std::string& name, long row);

    dp::DataPane& m_pane;
    QPainter& m_p;
    bool m_screen;
    bool m_focused = true;
    std::function<dp::DataPane*(const std::string&)> m_nested;
    double m_sx = 1;
    double m_sy = 1;
    // computes evaluated outside a detail row, compiled once per paint (null: does not compile)
    std::map<size_t, std::unique_ptr<dp::Expression>> m_computes;
    std::map<FontSpec, QFont> m_fonts;
};

}  // namespace vr::dpview
