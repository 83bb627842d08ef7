// The report service's state: defaults, the undo stack, measuring texts and pictures, band shifts and the
// relative zoom. The other operations are in the report_*.cpp files beside this one.
#include "dwservices/report/n_cst_dwsrv_report.h"

#include <algorithm>

#include "dwservices/report/report_syntax.h"
#include "runtime/core/ascii.h"
#include "runtime/datapane/syntax/object_kinds.h"
#include "runtime/datapane/syntax/pane_model.h"
#include "runtime/ui/picture.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"
#include "services/f_setplatform.h"

// Keeps the state the report service works from and changes the report by sending Modify texts to
// the control. A change is built as two texts side by side, the modification and its reverse; push
// stores the reverse, and finish sends the modification and takes the level back if it is refused.
// of_undo later sends the stored reverses, newest first. The depth ii_undolevel, not the size of
// is_undo, tells which entries count. The measuring calls need the control's parent window, and
// the first text measurement also fetches the platform object that the destructor gives back.
VR_DEFINE(zeb_n_cst_dwsrv_report, zev_n_cst_dwsrv_report, n_cst_dwsrv_report)

using namespace report_syntax;
using Report = zeb_n_cst_dwsrv_report;

// The default back colour starts as NULL, meaning that none is chosen, while the text colour
// starts as 0. The setters can replace each of these at any time.
int32_t Report::constructor()
{
    ibo_defaultborder = vr::Border::None;
    is_defaultfontface = std::string("MS Sans Serif");
    ii_defaultfontsize = int16_t{8};
    ifc_defaultcharset = vr::FontCharSet::Default;
    il_defaultcolor = int32_t{0};
    il_defaultbackcolor = vr::null;
    return vr::defaultAnswer();
}

int32_t Report::destructor()
{
    // The platform object is fetched only by the first text measurement; a service that never
    // measured has nothing to give back.
    if (inv_platform.isValid()) f_setplatform(inv_platform, vr::Boolean(false));
    return vr::defaultAnswer();
}

// --- undo

void Report::push(std::string reverse)
{
    // The vector grows but never shrinks, so slots freed by an undo are written over. With five
    // entries and a depth of 2, the new depth is 3, index 2 is replaced, and indexes 3 and 4 stay
    // dead.
    ++ii_undolevel;
    if (is_undo.size() < static_cast<std::size_t>(ii_undolevel)) is_undo.resize(static_cast<std::size_t>(ii_undolevel));
    is_undo[static_cast<std::size_t>(ii_undolevel - 1)] = std::move(reverse);
}

std::string Report::popTop()
{
    // An empty stack gives "" and the depth stays 0. The text taken off remains in its slot until
    // a later push replaces it.
    if (ii_undolevel < 1) return {};
    return is_undo[static_cast<std::size_t>(--ii_undolevel)];
}

// Without execute the caller gets the text to send itself, and the level already pushed stays on
// the stack.
Report::String Report::finish(const std::string& modification, const Boolean& ab_execute, int32_t levelBefore)
{
    if (!vr::isTrue(ab_execute)) return modification;
    std::string answer = idw_requestor.checked()->Modify(modification);
    // The smaller of the two depths is taken, so a refusal can only lower the depth and never
    // brings dead entries back to life.
    if (!answer.empty()) ii_undolevel = std::min(ii_undolevel, levelBefore);
    return answer;
}

Report::String Report::of_undo(const Integer& ai_numlevels)
{
    // A negative or NULL count undoes nothing: the depth must never rise above the live entries.
    if (ai_numlevels.isNull() || *ai_numlevels < 0) return std::string();
    int32_t n = *ai_numlevels;
    // Zero, or a count at or above the depth, means everything. With a depth of 5 and a count of
    // 2, lowest is 4: entries 5 and 4 are undone and the depth becomes 3.
    int32_t lowest = (n == 0 || n >= ii_undolevel) ? 1 : ii_undolevel - n + 1;
    std::string text;
    // Newest first matters when one attribute was changed twice: the oldest reverse comes last in
    // the text, so its value is the one that remains.
    for (int32_t k = ii_undolevel; k >= lowest; --k) text += " " + is_undo[static_cast<std::size_t>(k - 1)];
    std::string answer = idw_requestor.checked()->Modify(text);
    // Modify applies all or nothing: a refused undo leaves the report as it was, so its levels stay open.
    if (answer.empty()) ii_undolevel = lowest - 1;
    return answer;
}

Report::String Report::of_undo() { return of_undo(Integer(int16_t{0})); }
// The depth is a 32-bit number but the answer has 16 bits, so it is capped at 32767 instead of
// wrapping to a negative count.
Report::Integer Report::of_getundolevels() { return static_cast<int16_t>(std::min<int32_t>(ii_undolevel, 32767)); }
// Only the depth is reset. The changes stay in the report, and the old entries become dead slots
// for later pushes.
void Report::of_resetundo() { ii_undolevel = 0; }

// --- defaults

Report::String Report::of_getdefaultfontface() { return is_defaultfontface; }
Report::Integer Report::of_getdefaultfontsize() { return ii_defaultfontsize; }
Report::NBorder Report::of_getdefaultborder() { return ibo_defaultborder; }
Report::Long Report::of_getdefaultcolor() { return il_defaultcolor; }
Report::Long Report::of_getdefaultbackcolor() { return il_defaultbackcolor; }
Report::NCharSet Report::of_getdefaultcharset() { return ifc_defaultcharset; }
void Report::of_setdefaultfontface(const String& as_fontface) { is_defaultfontface = as_fontface; }
void Report::of_setdefaultfontsize(const Integer& ai_fontsize) { ii_defaultfontsize = ai_fontsize; }
void Report::of_setdefaultborder(const NBorder& abo_border) { ibo_defaultborder = abo_border; }
void Report::of_setdefaultcolor(const Long& al_color) { il_defaultcolor = al_color; }
void Report::of_setdefaultbackcolor(const Long& al_backcolor) { il_defaultbackcolor = al_backcolor; }
void Report::of_setdefaultcharset(const NCharSet& afc_charset) { ifc_defaultcharset = afc_charset; }

// --- reading the report

std::string Report::describe(const std::string& request) { return idw_requestor.checked()->Describe(request); }

// attr comes with its leading dot, which is cut off for the lookups. The definition is parsed only
// when the answer equals the default, since that is the one doubtful case. For an object t_1 that
// holds no colour, ".Color" gives " t_1.Color=?"; every other case goes to reversePiece with the
// old value.
std::string Report::reverseOf(const std::string& name, const std::string& attr, const std::string& answer)
{
    // Only an answer equal to the attribute's default can stand for an attribute that is not set; the
    // definition tells whether it is.
    const std::string attrLower = vr::lowerAscii(attr.substr(1));
    const std::optional<std::string> fallback = vr::dp::attributeFallback(describe(name + ".Type"), attrLower);
    if (fallback && *fallback == answer && answer != "?") {
        if (auto model = vr::dp::PaneModel::fromText(describe("DataPane.Syntax"))) {
            const std::string nameLower = vr::lowerAscii(name);
            for (const vr::dp::PaneObject& o : model->objects()) {
                if (vr::lowerAscii(o.name) == nameLower && !o.attrs.contains(attrLower)) return " " + name + attr + "=?";
            }
        }
    }
    return reversePiece(name, attr, answer);
}

void Report::skipHeldObjectNumbers()
{
    static constexpr std::string_view kPrefix = "add_obj_";
    // Listing every object at each add made adding N objects cost N squared.
    if (ib_heldnumbersread && describe(std::string(kPrefix) + std::to_string(ii_objectnum) + ".Type") == "!") return;
    ib_heldnumbersread = true;
    StringArray objects;
    of_getobjects(objects);
    for (long i = 1; i <= objects.upperBound(); ++i) {
        const std::string name = objects.at(i).valueOr(std::string());
        if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0) continue;
        int32_t n = 0;
        const char* digits = name.data() + kPrefix.size();
        const auto [end, ec] = std::from_chars(digits, name.data() + name.size(), n);
        // The digits must fill the whole rest of the name, so "add_obj_7b" is passed over, as is a
        // number too large for 32 bits. With the counter at 1, add_obj_3 and add_obj_7 raise it to
        // 4 and then 8. INT32_MAX is left out because n + 1 would overflow.
        if (ec == std::errc() && end == name.data() + name.size() && n >= ii_objectnum && n < INT32_MAX) ii_objectnum = n + 1;
    }
}

std::string Report::unitsRefusal()
{
    // Compared as text: "2" and "3" (thousandths of an inch or a centimetre) are refused.
    return describe("Datapane.Units") > "1" ? kInvalidUnit : std::string();
}

int32_t Report::bandHeight(const std::string& band)
{
    return static_cast<int32_t>(toNumber(describe("Datapane." + band + ".Height")));
}

vr::Ref<vr::Window> Report::measuringWindow() { return idw_requestor.checked()->ParentWindow(); }

// --- measuring

Report::Integer Report::of_gettextsizepos(const String& as_text, const String& as_band, const HAlign& aal_halign,
                                          const VAlign& avta_valign, const Boolean& ab_bold, const Boolean& ab_italic,
                                          const Boolean& ab_underline, const String& as_fontface,
                                          const Integer& ai_fontsize, Integer& ai_height, Integer& ai_width,
                                          Integer& ai_x, Integer& ai_y)
{
    if (as_text.isNull()) return -1;
    // Lines end at CR LF; a text without a visible line measures one blank as one line.
    std::vector<std::string> lines;
    const std::string& text = *as_text;
    // Each CR LF starts a new line, so "a", CR LF, "b" gives two lines, and a text that ends in CR
    // LF has an empty last one.
    for (std::size_t at = 0;;) {
        std::size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 2;
    }
    if (text.find_first_not_of(' ') == std::string::npos) lines.assign(1, std::string());
    // Only the line with the most characters as counted by size() is measured, and the first one
    // wins a tie. Its width stands for the whole text.
    std::string longest = lines.front();
    for (const std::string& l : lines)
        if (l.size() > longest.size()) longest = l;
    const int32_t n = static_cast<int32_t>(lines.size());

    vr::Ref<vr::Window> window = measuringWindow();
    if (!window) return -1;
    if (!inv_platform.isValid()) f_setplatform(inv_platform, true);
    int h = 0, w = 0;
    // The added blank gives an empty line something to measure and leaves a little room at the end
    // of the others.
    if (inv_platform->of_gettextsize(window, longest + " ", as_fontface, ai_fontsize, ab_bold, ab_italic, ab_underline,
                                     h, w) == -1)
        return -1;
    // The measurement comes in pixels. It is converted only for a report whose unit answer is "0";
    // otherwise the pixel values are kept.
    if (describe("Datapane.Units") == "0") {
        h = vr::PixelsToUnits(h, vr::UnitAxis::Vertical);
        w = vr::PixelsToUnits(w, vr::UnitAxis::Horizontal);
    }
    h *= n;
    ai_height = static_cast<int16_t>(h);
    ai_width = static_cast<int16_t>(w);
    // Without a horizontal alignment only the size is wanted: ai_x and ai_y keep what the caller
    // had in them.
    if (aal_halign.isNull()) return static_cast<int16_t>(n);

    const int ha = static_cast<int>(*aal_halign);
    const int va = avta_valign.isNull() ? -1 : static_cast<int>(*avta_valign);
    long long x = 1;
    if (ha != 0) {
        long long W = *of_getwidth();
        // For a width of 1000 and a text of 200, alignment 1 centres at x = 400 and the others end
        // at the right edge with x = 800. Vertical alignment 2 instead starts the text at 1010,
        // past the width.
        x = ha == 1 ? (W - w) / 2 : (va == 2 ? W + 10 : W - w);
    }
    long long y = 1;
    if (va != 1) {
        long long H = as_band.isNull() ? 0 : bandHeight(*as_band);
        // For a band of 100 and a text of 40, vertical alignment 3 gives y = 101, just below the
        // band, and 1 keeps y = 1. The rest, NULL among them, centre at y = 30.
        y = va == 3 ? H + 1 : (H - h) / 2;
    }
    ai_x = static_cast<int16_t>(x);
    ai_y = static_cast<int16_t>(y);
    return static_cast<int16_t>(n);
}

Report::Integer Report::of_getpicturesize(const String& as_pictname, Integer& ai_height, Integer& ai_width)
{
    vr::Ref<vr::Window> window = measuringWindow();
    if (!window || as_pictname.isNull()) return -1;
    vr::Ref<vr::Picture> picture = vr::create<vr::Picture>();
    if (window->OpenUserObject(picture, "p_measure") != 1) {
        // The window did not take the picture over, so it is destroyed here; after a successful
        // open, CloseUserObject ends its use instead.
        vr::destroy(picture);
        return -1;
    }
    picture->setVisible(false);
    // The size is set to zero before the file is named, so that a size found afterwards comes from
    // the picture itself. It has to be read before the control is closed.
    picture->setWidth(0);
    picture->setHeight(0);
    picture->setPictureName(*as_pictname);
    picture->setOriginalSize(true);
    const int32_t h = picture->height(), w = picture->width();
    if (window->CloseUserObject(picture) != 1) return -1;
    // A file that is no picture leaves the control without a size: nothing can be placed or scaled by it.
    if (h <= 0 || w <= 0) return -1;
    ai_height = static_cast<int16_t>(h);
    ai_width = static_cast<int16_t>(w);
    return 1;
}

// --- band shift

Report::String Report::of_shiftband(const String& as_band, const Integer& ai_xunits, const Integer& ai_yunits,
                                    const Boolean& ab_execute)
{
    // "*" changes the heights of the four bands listed below and moves the objects of_getobjects
    // finds for "*". Any other name must pass validBand. A NULL distance counts as 0.
    const bool all = !as_band.isNull() && *as_band == "*";
    if (!all && !validBand(as_band)) return kInvalidName;
    const int32_t dx = ai_xunits.isNull() ? 0 : *ai_xunits;
    const int32_t dy = ai_yunits.isNull() ? 0 : *ai_yunits;
    std::string m, r;
    if (dy != 0) {
        if (!all) {
            const int32_t h = bandHeight(*as_band);
            m = "Datapane." + *as_band + ".Height=" + num(h + dy);
            r = "Datapane." + *as_band + ".Height=" + num(h);
        } else {
            const char* bands[] = {"Header", "Detail", "Footer", "Summary"};
            for (const char* b : bands) {
                const int32_t h = bandHeight(b);
                const std::string sep = m.empty() ? "" : " ";
                m += sep + "Datapane." + b + ".Height=" + num(h + dy);
                r += sep + "Datapane." + b + ".Height=" + num(h);
            }
        }
    }
    StringArray objects;
    of_getobjects(objects, std::string("*"), as_band, true);
    for (long i = 1; i <= objects.upperBound(); ++i) {
        const std::string name = objects.at(i).valueOr(std::string());
        const bool line = describe(name + ".type") == "line";
        std::vector<std::pair<const char*, int32_t>> attrs;
        if (dx != 0) {
            // A line is placed by its two end points, so both move by the same distance; moving
            // one would change its length or slope.
            if (line) attrs.insert(attrs.end(), {{".x1", dx}, {".x2", dx}});
            else attrs.push_back({".x", dx});
        }
        if (dy != 0) {
            if (line) attrs.insert(attrs.end(), {{".y1", dy}, {".y2", dy}});
            else attrs.push_back({".y", dy});
        }
        for (auto [attr, offset] : attrs) {
            const long long old = toNumber(describe(name + attr));
            const long long moved = old + offset;
            // Leaves before anything is pushed or sent, so one object out of range cancels the
            // whole shift. An x of 10 moved by -20 would be -10 and is refused.
            if (moved < 0 || moved > 32767) return kInvalidShift;
            m += " " + name + attr + "='" + num(moved) + "'";
            r += " " + name + attr + "='" + num(old) + "'";
        }
    }
    const int32_t before = ii_undolevel;
    push(r);
    return finish(m, ab_execute, before);
}

Report::String Report::of_shiftband(const String& as_band, const Integer& ai_xunits, const Integer& ai_yunits)
{
    return of_shiftband(as_band, ai_xunits, ai_yunits, true);
}

// --- relative zoom

Report::String Report::of_setrelativezoom(const Integer& ai_zoompct)
{
    if (ai_zoompct.isNull()) return String(vr::null);
    const long long current = toNumber(describe("Datapane.Zoom"));
    // Exact integer arithmetic, without a 16-bit wrap: the engine refuses a zoom outside its range.
    const long long zoom = current * *ai_zoompct / 100;
    std::string answer = idw_requestor.checked()->Modify("Datapane.Zoom=" + num(zoom));
    // Pushed only after Modify has accepted the zoom, so there is no level to take back on a
    // refusal.
    if (answer.empty()) push("datapane.zoom=" + num(current));
    return answer;
}
