// Places the objects of a band: nested reports at their real size, slid up and left after the objects they
// follow, in the order those are placed.
#include "runtime/datapane/view/band_placement.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/ascii.h"
#include "runtime/datapane/datapane.h"
#include "runtime/datapane/syntax/pane_model.h"
#include "runtime/datapane/view/pane_layout.h"

namespace vr::dp {

namespace {

// Works out where the objects of one band stand for a given row, how high the band becomes and
// where a page may cut it. The pane-level entry supplies callbacks for nested content and
// visibility; the model-level one picks the band's members, has a Placer resolve their positions
// recursively, and then stretches the band height. Nested reports are measured in the parent's
// units beforehand, and the row ends recorded there are what the page cut later falls back to.
enum class SlideUp { No, AllAbove, DirectlyAbove };

SlideUp slideUpOf(const std::string& value)
{
    const std::string v = vr::lowerAscii(value);
    if (v == "allabove" || v == "aboveall") return SlideUp::AllAbove;
    if (v == "directlyabove") return SlideUp::DirectlyAbove;
    return SlideUp::No;
}

long numberAttr(const PaneObject& o, const char* name) { return roundedNumberOr(o.attrs.get(name, "0"), 0); }

struct Box {
    long x = 0, y = 0, w = 0, h = 0;
    long right() const { return x + w; }
    long bottom() const { return y + h; }
};

// A line may be drawn in either direction: x1 = 50 and x2 = 10 give x = 10 and a width of 40. For
// other kinds a negative size counts as 0.
Box declaredBox(const PaneObject& o)
{
    if (o.kind == "line") {
        const long x1 = numberAttr(o, "x1"), x2 = numberAttr(o, "x2"), y1 = numberAttr(o, "y1"), y2 = numberAttr(o, "y2");
        return {std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1)};
    }
    return {numberAttr(o, "x"), numberAttr(o, "y"), std::max(0L, numberAttr(o, "width")), std::max(0L, numberAttr(o, "height"))};
}

// Places the objects one after the other they follow; a circle (objects of no height above each other)
// is broken by taking the declared place of the object already being placed.
class Placer {
public:
    Placer(const PaneModel& model, std::vector<size_t> members, const BandPlacement::NestedOf& nested,
           const BandPlacement::VisibleOf& visible)
        : m_model(model), m_members(std::move(members))
    {
        m_declared.reserve(m_members.size());
        // The member, declared, placed and state vectors share the position k within the band,
        // while p.index is the object's index in the model. The placed vector gets its full size
        // here because place() hands out references into it while it recurses.
        m_out.resize(m_members.size());
        m_state.assign(m_members.size(), 0);
        for (size_t k = 0; k < m_members.size(); ++k) {
            const PaneObject& o = model.objects()[m_members[k]];
            const Box d = declaredBox(o);
            m_declared.push_back(d);
            PlacedObject& p = m_out[k];
            p.index = m_members[k];
            p.declaredX = p.x = d.x;
            p.declaredY = p.y = d.y;
            p.width = d.w;
            p.height = d.h;
            p.visible = !visible || visible(p.index);
            if (o.kind == "report") {
                p.trailFooter = isYes(o.attrs.get("trail_footer", "yes"));
                if (nested) p.nested = nested(p.index);
            }
            if (!p.visible) {
                p.width = p.height = 0;  // a hidden object takes no room
            } else if (p.nested) {
                // a report is as wide as what it draws; autosized, as high as its rows (with its footer at
                // the foot of the frame, never lower than the frame drawn)
                p.width = p.nested->width;
                if (isYes(o.attrs.get("height.autosize", "no")))
                    p.height = p.trailFooter ? p.nested->height : std::max(d.h, p.nested->height);
            }
        }
    }

    std::vector<PlacedObject> run()
    {
        for (size_t k = 0; k < m_members.size(); ++k) place(k);
        return std::move(m_out);
    }

private:
    // Places whatever this object follows first, so the definition order of the members does not
    // matter. An object whose placing has begun is skipped by both loops below, which is what ends
    // a circle.
    const PlacedObject& place(size_t k)
    {
        if (m_state[k] != 0) return m_out[k];
        m_state[k] = 1;
        const PaneObject& o = m_model.objects()[m_members[k]];
        const Box& me = m_declared[k];
        const SlideUp up = slideUpOf(o.attrs.get("slideup", "no"));
        if (up != SlideUp::No) {
            // follows the lowest placed bottom of the objects above it, keeping the declared gap
            std::optional<long> declaredBottom, placedBottom;
            for (size_t j = 0; j < m_members.size(); ++j) {
                const Box& other = m_declared[j];
                // Who is above whom is decided on the declared boxes; the placed ones only supply
                // the distance to slide.
                if (j == k || m_state[j] == 1 || other.bottom() > me.y) continue;
                if (up == SlideUp::DirectlyAbove && (other.right() <= me.x || me.right() <= other.x)) continue;
                const PlacedObject& p = place(j);
                declaredBottom = std::max(declaredBottom.value_or(other.bottom()), other.bottom());
                placedBottom = std::max(placedBottom.value_or(p.bottom()), p.bottom());
            }
            // An object above declared to end at 100 but placed to end at 180 moves one declared
            // at 120 to 200, keeping the gap of 20. The two bottoms are separate maxima and may
            // come from different objects. With nothing above, the declared y stays.
            if (placedBottom) m_out[k].y = *placedBottom + std::max(0L, me.y - *declaredBottom);
        }
        if (isYes(o.attrs.get("slideleft", "no"))) {
            // follows the rightmost placed edge of the objects left of it in its height, keeping the gap
            std::optional<long> declaredRight, placedRight;
            for (size_t j = 0; j < m_members.size(); ++j) {
                const Box& other = m_declared[j];
                if (j == k || m_state[j] == 1 || other.right() > me.x) continue;
                // The shared height is judged on declared boxes too, so sliding up does not change
                // the neighbours; boxes that merely touch do not count.
                if (other.bottom() <= me.y || me.bottom() <= other.y) continue;
                const PlacedObject& p = place(j);
                declaredRight = std::max(declaredRight.value_or(other.right()), other.right());
                placedRight = std::max(placedRight.value_or(p.right()), p.right());
            }
            if (placedRight) m_out[k].x = *placedRight + std::max(0L, me.x - *declaredRight);
        }
        m_state[k] = 2;
        return m_out[k];
    }

    const PaneModel& m_model;
    std::vector<size_t> m_members;
    std::vector<Box> m_declared;
    std::vector<PlacedObject> m_out;
    std::vector<char> m_state;  // 0 not placed, 1 being placed, 2 placed
};

}  // namespace

BandPlacement BandPlacement::place(const PaneModel& model, const std::string& band, const NestedOf& nested,
                                   const VisibleOf& visible)
{
    std::vector<size_t> members;
    // Only the attribute is lowered here, so the band name must be passed in lower case.
    for (size_t i = 0; i < model.objects().size(); ++i)
        if (vr::lowerAscii(model.objects()[i].attrs.get("band", "detail")) == band) members.push_back(i);
    BandPlacement out;
    out.m_objects = Placer(model, std::move(members), nested, visible).run();
    const Band* b = model.band(band);
    out.m_height = b ? std::max(0L, roundedNumberOr(b->attrs.get("height", "0"), 0)) : 0;
    for (const PlacedObject& p : out.m_objects) {
        const bool moved = p.x != p.declaredX || p.y != p.declaredY;
        // An unmoved ordinary object may overhang the band without stretching it. With a height of
        // 80, a report ending at 200 makes the band 200, and objects that slid up do not shrink it
        // below 80.
        if (p.visible && (moved || model.objects()[p.index].kind == "report")) out.m_height = std::max(out.m_height, p.bottom());
    }
    return out;
}

BandPlacement BandPlacement::of(DataPane& pane, const std::string& band, long row,
                                const std::function<DataPane*(const std::string&)>& nestedByName)
{
    const PaneModel& model = pane.model();
    auto nested = [&](size_t index) -> std::optional<NestedContent> {
        DataPane* n = nestedByName ? nestedByName(model.objects()[index].name) : nullptr;
        if (!n) return std::nullopt;
        return contentOf(*n, model);
    };
    auto visible = [&](size_t index) {
        const PaneObject& o = model.objects()[index];
        const Attribute* raw = o.attrs.entry("visible");
        if (!raw) return true;
        std::string v = raw->value;
        // The expression is evaluated through the object's name, so a nameless object is judged by
        // its stored value instead.
        if (!o.name.empty() && isExpressionForm(raw)) {
            v = pane.attributeFor(o.name, "visible", row);
            if (v == "!" || v == "?") return true;  // a failing expression keeps the object shown
        }
        const std::string lower = vr::lowerAscii(v);
        return v.empty() || v == "1" || lower == "yes" || lower == "true" || roundedNumberOr(v, 1) != 0;
    };
    return place(model, band, nested, visible);
}

bool BandPlacement::holdsReports(const PaneModel& model, const std::string& band)
{
    for (const PaneObject& o : model.objects())
        if (o.kind == "report" && vr::lowerAscii(o.attrs.get("band", "detail")) == band) return true;
    return false;
}

NestedContent BandPlacement::contentOf(DataPane& nested, const PaneModel& parent)
{
    const PaneModel& inner = nested.model();
    const PaneLayout layout = PaneLayout::build(inner, nested.data(), std::nullopt);
    const double fy = unitsPerInch(parent, false) / unitsPerInch(inner, false);
    const double fx = unitsPerInch(parent, true) / unitsPerInch(inner, true);
    // row ends round down, so that a page ending there never shows the top of the next row
    auto down = [fy](long units) { return static_cast<long>(std::floor(units * fy + 1e-9)); };
    NestedContent c;
    const long header = layout.headerHeight();
    c.rows = down(header + layout.bodyHeight());
    // Taken as a difference of rounded totals, so that rows and footer add up exactly. At a factor
    // of 0.5, 101 units of rows and 101 of footer give 50 and 51, where rounding each alone would
    // lose a unit.
    c.footer = down(header + layout.bodyHeight() + layout.footerHeight()) - c.rows;
    c.height = c.rows + c.footer;
    // Offset 0 lets a cut go above the whole report. The others are row ends: a header of 100 and
    // two rows of 80 at run offset 0 give 180 and 260 at a factor of 1, so a cut inside the header
    // goes back to 0.
    c.breaks.push_back(0);
    for (size_t i = 0; i < layout.runCount(); ++i) {
        const BandRun r = layout.run(i);
        for (long k = 0; k < r.rows; ++k) c.breaks.push_back(down(header + r.y + (k + 1) * r.height));
    }
    long widest = 0;
    for (const PaneObject& o : inner.objects()) {
        const std::string band = vr::lowerAscii(o.attrs.get("band", "detail"));
        if (band == "background" || band == "foreground") continue;
        widest = std::max(widest, declaredBox(o).right());
    }
    c.width = static_cast<long>(std::ceil(widest * fx - 1e-9));
    return c;
}

const PlacedObject* BandPlacement::find(size_t index) const
{
    for (const PlacedObject& p : m_objects)
        if (p.index == index) return &p;
    return nullptr;
}

// Moves a page cut up from `limit` until it crosses no nested row. The result can be `from` or
// less when no such place lies between them, and the caller has to handle that.
long BandPlacement::breakAt(long from, long limit) const
{
    long cut = limit;
    while (cut > from) {
        long next = cut;
        for (const PlacedObject& p : m_objects) {
            if (!p.visible || !p.nested || next <= p.y || next >= p.bottom()) continue;
            const NestedContent& c = *p.nested;
            // below the rows, above a footer at the foot of the frame, nothing is cut
            const long footerTop = p.trailFooter ? p.y + c.rows : p.bottom() - c.footer;
            if (next >= p.y + c.rows && next <= footerTop) continue;
            // For a report at y = 50 with breaks 0, 180 and 260, a cut at 250 moves to 230, since
            // 310 would lie past it.
            long safe = p.y;
            for (long b : c.breaks)
                if (p.y + b <= next) safe = std::max(safe, p.y + b);
            next = std::min(next, safe);
        }
        // Moving the cut for one report can put it inside a row of another checked earlier, so the
        // pass repeats until nothing changes. The cut only moves up, so this ends.
        if (next == cut) break;
        cut = next;
    }
    return cut;
}

}  // namespace vr::dp
