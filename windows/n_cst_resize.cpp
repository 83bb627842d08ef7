// The resize service: registration of controls with a method, and the layout that follows the window.
#include "windows/n_cst_resize.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "runtime/builtins/text.h"
#include "runtime/core/object_kind.h"
#include "runtime/ui/line.h"

VR_DEFINE(zeb_n_cst_resize, zev_n_cst_resize, n_cst_resize)

namespace {

// One row for each accepted method name. scale works by ratio on position and size; the other four
// flags add the window's change in units to a single value each.
struct Method {
    const char* name;  // lower case
    bool scale, movex, movey, scalewidth, scaleheight;
};

// clang-format off
const Method kMethods[] = {
    {"fixedtoright",               false, true,  false, false, false},
    {"fixedtobottom",              false, false, true,  false, false},
    {"fixedtoright&bottom",        false, true,  true,  false, false},
    {"scale",                      true,  false, false, false, false},
    {"scaletoright",               false, false, false, true,  false},
    {"scaletobottom",              false, false, false, false, true},
    {"scaletoright&bottom",        false, false, false, true,  true},
    {"fixedtoright&scaletobottom", false, true,  false, false, true},
    {"fixedtobottom&scaletoright", false, false, true,  true,  false},
};
// clang-format on

// A tracked value handed to a control: cut toward zero, as every real-to-integer conversion is.
int32_t cut(float v) { return static_cast<int32_t>(v); }

// Kept as float so that fractions survive between resizes. For a line, width and height hold the
// end point's x and y, not a size.
struct Geometry {
    float x = 0, y = 0, width = 0, height = 0;
};

// line must be true only for a real vr::Line, because the cast is not checked.
Geometry readGeometry(vr::Control& c, bool line)
{
    if (line) {
        auto& l = static_cast<vr::Line&>(c);
        return {float(l.beginX()), float(l.beginY()), float(l.endX()), float(l.endY())};
    }
    return {float(c.x()), float(c.y()), float(c.width()), float(c.height())};
}

}  // namespace

zeb_n_cst_resize::Integer zeb_n_cst_resize::zeb_resize(const ULong&, const Integer& ai_newwidth,
                                                        const Integer& ai_newheight)
{
    return of_resize(ai_newwidth, ai_newheight);
}

// Sorts a control into the few groups the layout treats differently. "!" stands both for an
// invalid reference and for a kind the service does not know.
zeb_n_cst_resize::String zeb_n_cst_resize::of_typeof(const vr::Ref<vr::Control>& awo_control)
{
    auto c = awo_control.lock();
    if (!c) return std::string("!");
    const vr::ObjectKind kind = c->TypeOf();
    if (vr::isDragObject(kind)) return std::string(ics_dragobject);
    switch (kind) {
    case vr::ObjectKind::Line: return std::string(ics_line);
    case vr::ObjectKind::Oval: return std::string(ics_oval);
    case vr::ObjectKind::Rectangle: return std::string(ics_rectangle);
    case vr::ObjectKind::RoundRectangle: return std::string(ics_roundrectangle);
    case vr::ObjectKind::MdiClient: return std::string(ics_mdiclient);
    default: return std::string("!");
    }
}

// Fails with -1, leaving the list as it was, for an invalid control, an unknown method, a missing
// origin, a control already registered or a type that cannot be laid out. The control's current
// geometry becomes its base, so it should be in its design position when registered.
zeb_n_cst_resize::Integer zeb_n_cst_resize::of_register(const vr::Ref<vr::Control>& awo_control,
                                                         const String& as_method)
{
    if (!awo_control.isValid() || as_method.isNull()) return -1;
    // The table is in lower case, so "FixedToRight" and "fixedtoright" both match.
    const std::string ls_method = vr::Lower(*as_method);
    const Method* lm = nullptr;
    for (const Method& m : kMethods) {
        if (ls_method == m.name) lm = &m;
    }
    if (!lm) return -1;
    if (!hasOrigin()) return -1;
    // Remembers the first slot whose control is gone. The scan still runs to the end, since the
    // same control may be registered behind that slot.
    long ll_free = 0;
    for (long i = 1; i <= istr_registered.upperBound(); ++i) {
        const os_resize& e = istr_registered.at(i);
        if (!e.wo_control.isValid()) {
            if (ll_free == 0) ll_free = i;
        } else if (e.wo_control.get() == awo_control.get()) {
            return -1;
        }
    }
    if (ll_free == 0) ll_free = istr_registered.upperBound() + 1;
    const std::string ls_typeof = *of_typeof(awo_control);
    // Keeps out the types of_resize has no branch for; one such entry would make it return -1
    // halfway through the list.
    if (ls_typeof == ics_mdiclient || ls_typeof == "!") return -1;
    os_resize e;
    e.wo_control = awo_control;
    e.s_classname = awo_control->ClassName();
    e.s_typeof = ls_typeof;
    e.b_scale = lm->scale;
    e.b_movex = lm->movex;
    e.b_movey = lm->movey;
    e.b_scalewidth = lm->scalewidth;
    e.b_scaleheight = lm->scaleheight;
    const Geometry g = readGeometry(*awo_control.checked(), ls_typeof == ics_line);
    e.r_x = g.x;
    e.r_y = g.y;
    e.r_width = g.width;
    e.r_height = g.height;
    // Either refills a free slot or extends the array by one. The entry is replaced whole, so
    // nothing of a former control remains.
    istr_registered.grow(ll_free) = std::move(e);
    return 1;
}

zeb_n_cst_resize::Integer zeb_n_cst_resize::of_unregister(const vr::Ref<vr::Control>& awo_control)
{
    if (!awo_control.isValid() || !hasOrigin()) return -1;
    for (long i = 1; i <= istr_registered.upperBound(); ++i) {
        os_resize& e = istr_registered.at(i);
        if (e.wo_control.get() != awo_control.get()) continue;
        // The slot stays in the array, empty: of_resize skips it because its reference no longer
        // locks, and of_register can use it again.
        e.wo_control.reset();
        e.s_typeof.clear();
        e.b_movex = e.b_movey = e.b_scalewidth = e.b_scaleheight = false;
        return 1;
    }
    return -1;
}

// Only stores the limits; they take effect at the next of_resize.
zeb_n_cst_resize::Integer zeb_n_cst_resize::of_setminsize(const Integer& ai_minwidth, const Integer& ai_minheight)
{
    if (ai_minwidth.isNull() || ai_minheight.isNull() || !hasOrigin()) return -1;
    il_parentminimumwidth = *ai_minwidth;
    il_parentminimumheight = *ai_minheight;
    return 1;
}

// Sets the size that the next of_resize measures its change from. Unlike the other setters it does
// not ask for an existing origin.
zeb_n_cst_resize::Integer zeb_n_cst_resize::of_setorigsize(const Integer& ai_width, const Integer& ai_height)
{
    if (ai_width.isNull() || ai_height.isNull()) return -1;
    il_parentprevwidth = *ai_width;
    il_parentprevheight = *ai_height;
    return 1;
}

zeb_n_cst_resize::Integer zeb_n_cst_resize::of_resize(const Integer& ai_newwidth, const Integer& ai_newheight)
{
    if (!hasOrigin() || ai_newwidth.isNull() || ai_newheight.isNull()) return -1;
    // Below the minimum the layout stands still: with a minimum of 1000, a window narrowed to 800
    // is laid out as if it were 1000 wide, and controls fixed to the right stop moving.
    const int32_t ll_width = std::max<int32_t>(*ai_newwidth, il_parentminimumwidth);
    const int32_t ll_height = std::max<int32_t>(*ai_newheight, il_parentminimumheight);
    const int32_t ll_widthchange = ll_width - il_parentprevwidth;
    const int32_t ll_heightchange = ll_height - il_parentprevheight;
    // Guards the divisions below. The changes were taken before this, so growing from 0 to 500
    // still counts as 500.
    if (il_parentprevwidth == 0) il_parentprevwidth = 1;
    if (il_parentprevheight == 0) il_parentprevheight = 1;
    const float lr_widthratio = static_cast<float>(double(ll_width) / double(il_parentprevwidth));
    const float lr_heightratio = static_cast<float>(double(ll_height) / double(il_parentprevheight));
    if (ll_widthchange == 0 && ll_heightchange == 0) return 1;
    // Changes are relative to the last layout, not to the original size, so each call has to leave
    // its size behind for the next.
    il_parentprevwidth = ll_width;
    il_parentprevheight = ll_height;

    for (long i = 1; i <= istr_registered.upperBound(); ++i) {
        os_resize& e = istr_registered.at(i);
        auto c = e.wo_control.lock();
        // Unregistered slots and controls destroyed since they were registered are passed over.
        if (!c) continue;
        const bool lb_line = e.s_typeof == ics_line;
        const bool lb_shape = e.s_typeof == ics_dragobject || e.s_typeof == ics_oval ||
                              e.s_typeof == ics_rectangle || e.s_typeof == ics_roundrectangle;
        if (!lb_line && !lb_shape) return -1;
        Geometry cur = readGeometry(*c, lb_line);

        // Something else moved or resized the control: its actual geometry becomes the base.
        if (std::fabs(e.r_x - cur.x) > lci_rounding) e.r_x = cur.x;
        if (std::fabs(e.r_y - cur.y) > lci_rounding) e.r_y = cur.y;
        // A control may refuse to shrink as far as asked. Say the tracked width is 80 but the
        // control stays at 100, with i_widthmin 100: the 100 read here is not taken as an outside
        // change, so when the window grows by 30 the control goes to 110 and not 130. Only a width
        // above that floor becomes the new base.
        if (std::fabs(e.r_width - cur.width) > lci_rounding && cur.width > e.i_widthmin) e.r_width = cur.width;
        if (std::fabs(e.r_height - cur.height) > lci_rounding && cur.height > e.i_heightmin) e.r_height = cur.height;

        float dx = 0, dy = 0, dw = 0, dh = 0;
        if (e.b_scale) {
            // The ratio is turned into a difference so that both kinds of method share the steps
            // below: at a ratio of 1.5, an x of 100 gives 50 and a width of 400 gives 200.
            dx = e.r_x * lr_widthratio - e.r_x;
            dy = e.r_y * lr_heightratio - e.r_y;
            dw = e.r_width * lr_widthratio - e.r_width;
            dh = e.r_height * lr_heightratio - e.r_height;
        } else {
            if (e.b_movex) dx = float(ll_widthchange);
            if (e.b_movey) dy = float(ll_heightchange);
            if (e.b_scalewidth) dw = float(ll_widthchange);
            if (e.b_scaleheight) dh = float(ll_heightchange);
        }

        if (dx != 0 || dy != 0) {
            // The tracked value keeps the fraction that cut drops. An x of 101 scaled by 1.5 is
            // tracked as 151.5 while the control is placed at 151.
            e.r_x += dx;
            e.r_y += dy;
            if (lb_line) {
                // A moved line keeps its length and direction: both ends travel together.
                auto& l = static_cast<vr::Line&>(*c);
                l.setBeginX(cut(e.r_x));
                e.r_width += dx;
                l.setEndX(cut(e.r_width));
                l.setBeginY(cut(e.r_y));
                e.r_height += dy;
                l.setEndY(cut(e.r_height));
            } else {
                c->Move(cut(e.r_x), cut(e.r_y));
            }
        }

        if (dw != 0 || dh != 0) {
            e.r_width += dw;
            e.r_height += dh;
            if (lb_line) {
                // Both ends follow: a vertical line registered to scale downwards stretches with the window.
                auto& l = static_cast<vr::Line&>(*c);
                l.setEndX(cut(e.r_width));
                l.setEndY(cut(e.r_height));
            } else {
                c->Resize(cut(e.r_width), cut(e.r_height));
                // Reads back what the control really took, which can be more than was asked for.
                cur.width = float(c->width());
                cur.height = float(c->height());
            }
            // Records the floor used in the check above while the control is wider than its
            // tracked width; 0 lifts it once the two agree again.
            e.i_widthmin = cur.width > e.r_width ? int16_t(cur.width) : int16_t(0);
            e.i_heightmin = cur.height > e.r_height ? int16_t(cur.height) : int16_t(0);
        }
    }
    return 1;
}

// Finds the rectangle enclosing the given controls. An empty array answers -1 and leaves the
// outputs alone.
zeb_n_cst_resize::Integer zeb_n_cst_resize::of_getminmaxpoints(const vr::Array<vr::Ref<vr::Control>>& awo_control,
                                                               Integer& ai_min_x, Integer& ai_min_y, Integer& ai_max_x,
                                                               Integer& ai_max_y)
{
    if (awo_control.upperBound() == 0) return -1;
    // Starts at the far ends of the range so that the first control replaces them. The maxima
    // start at 0, so they stay there when the controls lie wholly at negative positions. If the
    // array holds only invalid references or MDI clients, the answer is 1 with these starting
    // values.
    ai_min_x = int16_t(32767);
    ai_min_y = int16_t(32767);
    ai_max_x = int16_t(0);
    ai_max_y = int16_t(0);
    for (const vr::Ref<vr::Control>& ref : awo_control) {
        auto c = ref.lock();
        if (!c) continue;
        const std::string ls_typeof = *of_typeof(ref);
        int32_t x, y, w, h;
        if (ls_typeof == ics_mdiclient) continue;
        if (ls_typeof == ics_line) {
            auto& l = static_cast<vr::Line&>(*c);
            // A line may be drawn in either direction: from 500 to 200 it gives x 200 and width
            // 300.
            x = std::min(l.beginX(), l.endX());
            w = std::abs(l.beginX() - l.endX());
            y = std::min(l.beginY(), l.endY());
            h = std::abs(l.beginY() - l.endY());
        } else if (ls_typeof == "!") {
            // An unknown type ends the search at once; the outputs then hold whatever the controls
            // before it gave.
            return -1;
        } else {
            x = c->x();
            y = c->y();
            w = c->width();
            h = c->height();
        }
        if (x < *ai_min_x) ai_min_x = int16_t(x);
        if (y < *ai_min_y) ai_min_y = int16_t(y);
        // The right edge is position plus width, so a control at 2200 that is 400 wide reaches
        // 2600.
        if (x + w > *ai_max_x) ai_max_x = int16_t(x + w);
        if (y + h > *ai_max_y) ai_max_y = int16_t(y + h);
    }
    return 1;
}
