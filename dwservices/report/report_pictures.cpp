// The report service's pictures: a bitmap in a band, placed by coordinates or by alignment (room made in
// the band as for a text), and a picture on the report's background layer at its own size, at a given size
// or scaled to the content's width. The file name goes into the syntax as an escaped literal.
#include "dwservices/report/n_cst_dwsrv_report.h"
#include "dwservices/report/report_syntax.h"
#include "runtime/io/file_functions.h"
#include "runtime/ui/units.h"

using namespace report_syntax;
using Report = zeb_n_cst_dwsrv_report;

// Adds a bitmap at the size of_getpicturesize reports, after turning away unsuitable units, a
// missing file, an invalid band and a picture that cannot be measured. The alignment decides both
// the place and how the band makes room; the band change and the create go to finish as one
// statement with one undo level.
Report::String Report::of_addpicture(const String& as_filename, const String& as_band, const HAlign& aal_halign,
                                     const VAlign& avta_valign, const Integer& ai_x, const Integer& ai_y,
                                     const NBorder& abo_border, const Boolean& ab_execute)
{
    if (std::string refusal = unitsRefusal(); !refusal.empty()) return refusal;
    if (as_filename.isNull() || !vr::FileExists(*as_filename)) return kFileNotFound;
    if (!validBand(as_band)) return kInvalidName;
    const std::string& band = *as_band;
    Integer ph, pw;
    if (*of_getpicturesize(as_filename, ph, pw) == -1) return kCalcSize;
    long long h = *ph, w = *pw;
    // Units "1" stands for pixels in DataWindow syntax. The measured size is converted so that it
    // can be used together with the band's height and the content's width below.
    if (describe("Datapane.Units") == "1") {
        h = vr::UnitsToPixels(static_cast<int32_t>(h), vr::UnitAxis::Vertical);
        w = vr::UnitsToPixels(static_cast<int32_t>(w), vr::UnitAxis::Horizontal);
    }
    // Must precede of_shiftband, which adds an undo level of its own.
    const int32_t before = ii_undolevel;
    std::string m, r;
    long long x = ai_x.isNull() ? 0 : *ai_x, y = ai_y.isNull() ? 0 : *ai_y;
    if (!aal_halign.isNull()) {
        const int ha = static_cast<int>(*aal_halign);
        // A NULL vertical alignment is placed as "any other value": the band grows, the picture is centred.
        const int va = avta_valign.isNull() ? -1 : static_cast<int>(*avta_valign);
        const long long H = bandHeight(band);
        // The content's width matters only for centred and right placing, so it is not asked for
        // when the horizontal alignment is 0.
        const long long W = ha != 0 ? *of_getwidth() : 0;
        if (va == 1) {
            m = *of_shiftband(as_band, 0, static_cast<int16_t>(h + 1), false);
            if (isError(m)) return m;
            r = popTop();
            y = 1;
        } else if (va == 2) {
            // Beside the content the band keeps its height. Only placing on the left has to move
            // the content, by the picture's width plus a gap of 10.
            if (ha == 0) {
                m = *of_shiftband(as_band, static_cast<int16_t>(w + 10), 0, false);
                if (isError(m)) return m;
                r = popTop();
            }
            // A picture higher than the band gets a negative y: a height of 40 and a picture of 60
            // give -10.
            y = (H - h) / 2;
        } else {
            // The band grows by the picture's height plus 1, and vertical 3 puts the picture just
            // below the old height. H is the height before the change, which the undo text
            // restores.
            m = "Datapane." + band + ".Height=" + num(H + h + 1);
            r = "Datapane." + band + ".Height=" + num(H);
            y = va == 3 ? H + 1 : (H - h) / 2;
        }
        // With a content width of 1000 and a picture width of 200, centred gives 400. Right gives
        // 1010 when the picture stands beside the content (vertical 2) and 800 otherwise, flush
        // with the content's right edge.
        x = ha == 0 ? 1 : ha == 1 ? (W - w) / 2 : (va == 2 ? W + 10 : W - w);
    }
    skipHeldObjectNumbers();
    const std::string n = num(ii_objectnum);
    m += " create bitmap(band=" + band + " filename='" + esc(*as_filename) + "' x='" + num(x) + "' y='" + num(y)
         + "' height='" + num(h) + "' width='" + num(w) + "' border='" + borderText(abo_border) + "' name=add_obj_" + n
         + ")";
    // r is empty when the band was not changed, and the level then holds just the destroy.
    push(r + " destroy add_obj_" + n);
    ++ii_objectnum;
    return finish(m, ab_execute, before);
}

Report::String Report::of_addpicture(const String& f, const String& b, const HAlign& h, const VAlign& v,
                                     const NBorder& bo, const Boolean& e)
{
    return of_addpicture(f, b, h, v, Integer(int16_t{0}), Integer(int16_t{0}), bo, e);
}
// The NULL horizontal alignment skips the whole placing block, so x and y are used as given and
// the vertical value has no effect.
Report::String Report::of_addpicture(const String& f, const String& b, const Integer& x, const Integer& y,
                                     const NBorder& bo, const Boolean& e)
{
    return of_addpicture(f, b, HAlign(vr::null), VAlign(vr::VTextAlign::Any), x, y, bo, e);
}
Report::String Report::of_addpicture(const String& f, const String& b, const HAlign& h, const VAlign& v,
                                     const NBorder& bo)
{
    return of_addpicture(f, b, h, v, Integer(int16_t{0}), Integer(int16_t{0}), bo, true);
}
Report::String Report::of_addpicture(const String& f, const String& b, const HAlign& h, const VAlign& v)
{
    return of_addpicture(f, b, h, v, Integer(int16_t{0}), Integer(int16_t{0}), ibo_defaultborder, true);
}
Report::String Report::of_addpicture(const String& f, const String& b, const Integer& x, const Integer& y,
                                     const NBorder& bo)
{
    return of_addpicture(f, b, HAlign(vr::null), VAlign(vr::VTextAlign::Any), x, y, bo, true);
}
Report::String Report::of_addpicture(const String& f, const String& b, const Integer& x, const Integer& y)
{
    return of_addpicture(f, b, HAlign(vr::null), VAlign(vr::VTextAlign::Any), x, y, ibo_defaultborder, true);
}

// Puts a bitmap on the background layer, where no band has to make room, so its undo text is a
// plain destroy. With ab_sizetofit the given size is ignored and the picture is scaled to the
// content's width; otherwise the given height and width hold if neither is 0 or NULL.
Report::String Report::of_setbackground(const String& as_filename, const Boolean& ab_sizetofit, const Integer& ai_x,
                                        const Integer& ai_y, const Integer& ai_height, const Integer& ai_width,
                                        const Boolean& ab_execute)
{
    if (std::string refusal = unitsRefusal(); !refusal.empty()) return refusal;
    if (as_filename.isNull() || !vr::FileExists(*as_filename)) return kFileNotFound;
    auto n = [](const Integer& v) { return v.isNull() ? 0LL : static_cast<long long>(*v); };
    const bool fit = vr::isTrue(ab_sizetofit);
    long long h = n(ai_height), w = n(ai_width);
    // One missing measure is enough to replace both: a height of 0 with a width of 300 gives the
    // picture's own height and width.
    if (fit || h == 0 || w == 0) {
        Integer ph, pw;
        // getpicturesize refuses a picture without a size, so the proportion below never divides by zero.
        if (*of_getpicturesize(as_filename, ph, pw) == -1) return kCalcSize;
        h = *ph;
        w = *pw;
        if (describe("Datapane.Units") == "1") {
            h = vr::UnitsToPixels(static_cast<int32_t>(h), vr::UnitAxis::Vertical);
            w = vr::UnitsToPixels(static_cast<int32_t>(w), vr::UnitAxis::Horizontal);
        }
    }
    const long long ax = n(ai_x), ay = n(ai_y);
    // The x position serves as a margin on both sides. With a content width of 1000, x 50 and a
    // picture 400 wide and 200 high, the width becomes 900 and the height 900 * 0.5 = 450.
    if (fit) {
        const long long width = static_cast<long long>(*of_getwidth()) - 2 * ax;
        if (w <= 0) return kCalcSize;
        h = static_cast<long long>(static_cast<double>(width) * (static_cast<double>(h) / static_cast<double>(w)));
        w = width;
    }
    // A position of 0 or NULL means centred, separately for x and y, so an exact 0 cannot be asked
    // for. When fitted without a margin the two widths are equal and x comes out as 0 anyway.
    const long long x = ax == 0 ? static_cast<long long>((static_cast<double>(*of_getwidth()) - w) * 0.5) : ax;
    const long long y = ay == 0 ? static_cast<long long>((static_cast<double>(*of_getheight()) - h) * 0.5) : ay;
    skipHeldObjectNumbers();
    const std::string num_ = num(ii_objectnum);
    const std::string s = " create bitmap(band=background filename='" + esc(*as_filename) + "' x='" + num(x) + "' y='"
                          + num(y) + "' height='" + num(h) + "' width='" + num(w) + "' name=add_obj_" + num_ + ")";
    const int32_t before = ii_undolevel;
    push("destroy add_obj_" + num_);
    ++ii_objectnum;
    return finish(s, ab_execute, before);
}

// Height comes before width here, as in the full form.
Report::String Report::of_setbackground(const String& f, const Integer& x, const Integer& y, const Integer& h,
                                        const Integer& w)
{
    return of_setbackground(f, false, x, y, h, w, true);
}
Report::String Report::of_setbackground(const String& f, const Integer& x, const Integer& y)
{
    return of_setbackground(f, false, x, y, Integer(int16_t{0}), Integer(int16_t{0}), true);
}
// Fits the picture to the width with x as the margin on each side and centres it vertically.
Report::String Report::of_setbackground(const String& f, const Integer& x)
{
    return of_setbackground(f, true, x, Integer(int16_t{0}), Integer(int16_t{0}), Integer(int16_t{0}), true);
}
Report::String Report::of_setbackground(const String& f)
{
    return of_setbackground(f, true, Integer(int16_t{0}), Integer(int16_t{0}), Integer(int16_t{0}),
                            Integer(int16_t{0}), true);
}
