// The report service's creating operations for texts, computed fields and lines: one Modify that first
// makes room in the band (when the alignment asks for it) and then creates the object "add_obj_" + n, and
// one undo level that reverses both. Every value is escaped and every band name checked first.
#include "dwservices/report/n_cst_dwsrv_report.h"
#include "dwservices/report/report_syntax.h"

using namespace report_syntax;
using Report = zeb_n_cst_dwsrv_report;

// Writes the create statement for a text or a computed field without running it or adding an undo
// level. It starts with a blank so that it can be appended to a band change; a NULL type or an
// unusable band gives kInvalidName instead. The name carries the value ii_objectnum has after
// skipHeldObjectNumbers, and the member stays at that value, so the caller can write the matching
// destroy and must then count it up itself.
Report::String Report::of_buildtextmodify(const String& as_type, const String& as_text, const String& as_band,
                                          const Integer& ai_x, const Integer& ai_y, const Integer& ai_height,
                                          const Integer& ai_width, const NBorder& abo_border, const Boolean& ab_bold,
                                          const Boolean& ab_italic, const Boolean& ab_underline,
                                          const String& as_fontface, const Integer& ai_fontsize,
                                          const NCharSet& afc_charset, const Long& al_color, const Long& al_backcolor)
{
    if (as_type.isNull() || !validBand(as_band)) return kInvalidName;
    // A NULL number is written as 0, so the attribute keeps a value and the statement stays well
    // formed.
    auto n = [](const Integer& v) { return v.isNull() ? std::string("0") : num(*v); };
    const bool compute = *as_type == "compute";
    const std::string text = as_text.isNull() ? std::string() : *as_text;
    std::string s = " create " + *as_type + "(band=" + *as_band;
    // A computed field takes expression= in double quotes, a text takes text= in single quotes.
    // The quote passed to quoteSyntaxValue must be the one that suits the keyword, and a NULL text
    // becomes an empty one.
    s += compute ? " expression=" + vr::dp::quoteSyntaxValue(text, '"') : " text=" + vr::dp::quoteSyntaxValue(text, '\'');
    s += " x='" + n(ai_x) + "' y='" + n(ai_y) + "' height='" + n(ai_height) + "' width='" + n(ai_width) + "'";
    s += " border='" + borderText(abo_border) + "'";
    // Must come before the name is written, since it can move ii_objectnum on.
    skipHeldObjectNumbers();
    s += " name=add_obj_" + num(ii_objectnum);
    s += " font.face='" + esc(as_fontface.isNull() ? std::string() : *as_fontface) + "'";
    s += " font.charset='" + charsetText(afc_charset) + "'";
    // Size 10 is written as '-10': in DataWindow syntax a negative font height is a size in
    // points, a positive one a size in the layout's units.
    s += " font.height='-" + n(ai_fontsize) + "'";
    s += std::string(" font.weight='") + (vr::isTrue(ab_bold) ? "700" : "400") + "'";
    s += std::string(" font.italic='") + (vr::isTrue(ab_italic) ? "1" : "0") + "'";
    s += std::string(" font.underline='") + (vr::isTrue(ab_underline) ? "1" : "0") + "'";
    s += " color='" + colorText(al_color) + "'";
    // The parenthesis opened after the type is still open here, so backgroundTail has to end the
    // statement as well as add the background colour.
    return s + backgroundTail(al_backcolor);
}

// Shared path of of_addtext and of_addcompute. It checks the arguments, measures the text, works
// out the band change that the alignment needs, appends the create statement and hands the whole
// to finish with one undo level. The checks and the measuring come first, so a refusal there
// returns before this method has touched the undo levels or the object number.
Report::String Report::addTextObject(const std::string& type, const String& as_text, const String& as_band,
                                     const HAlign& aal_halign, const VAlign& avta_valign, const Integer& ai_x,
                                     const Integer& ai_y, const NBorder& abo_border, const Boolean& ab_bold,
                                     const Boolean& ab_italic, const Boolean& ab_underline, const String& as_fontface,
                                     const Integer& ai_fontsize, const NCharSet& afc_charset, const Long& al_color,
                                     const Long& al_backcolor, const Boolean& ab_execute)
{
    if (std::string refusal = unitsRefusal(); !refusal.empty()) return refusal;
    if (!validBand(as_band)) return kInvalidName;
    // Only a computed field is tested: a NULL expression is refused outright, and a Describe
    // answer of "!" means that the expression could not be evaluated.
    if (type == "compute") {
        if (as_text.isNull()) return kInvalidExpression;
        // The expression is tried on row 1 as a quoted literal of the syntax, so no text in it can end the
        // Describe request early.
        if (describe("Evaluate('" + esc(*as_text) + "', 1)") == "!") return kInvalidExpression;
    }
    // x and y go in as the caller's coordinates, and the call may replace them with the position
    // that the alignment gives; h and w are filled by it. The result is the number of lines, with
    // NULL or -1 for a failed measurement.
    Integer h, w, x = ai_x, y = ai_y;
    const Integer lines = of_gettextsizepos(as_text, as_band, aal_halign, avta_valign, ab_bold, ab_italic,
                                            ab_underline, as_fontface, ai_fontsize, h, w, x, y);
    if (lines.isNull() || *lines == -1) return kCalcSize;

    // Taken before of_shiftband can add a level of its own, so that finish knows the undo level
    // from before the whole operation.
    const int32_t before = ii_undolevel;
    std::string change, prefix;
    // A NULL horizontal alignment means placing by coordinates: the band stays as it is, and both
    // change and prefix remain empty.
    if (!aal_halign.isNull()) {
        const int va = avta_valign.isNull() ? -1 : static_cast<int>(*avta_valign);
        const int ha = static_cast<int>(*aal_halign);
        const std::string& band = *as_band;
        // Vertical 1 pushes the band's content down and other values, such as 3, make the band
        // higher. Vertical 2 and NULL add no height; they only move the content sideways, and only
        // when the horizontal alignment is 0.
        if (va != -1 && va != 2) {
            // Example for the growth: a height of 13 and 2 lines give 13 * 24 / 10 = 312 / 10 =
            // 31. The multiplication is done in long long, so it cannot overflow before the
            // division.
            const int32_t bh = bandHeight(band);
            // The growth H x (L + 0.4) in exact decimal, cut toward zero as every conversion to an integer is.
            const int32_t shift = static_cast<int32_t>(static_cast<long long>(*h) * (10LL * *lines + 4) / 10);
            // With false as its last argument of_shiftband hands back its syntax, which becomes
            // the start of the statement below. It also leaves an undo level, which popTop takes
            // off again so that its text can open this object's own undo text. The error test has
            // to stay ahead of popTop, so that no other operation's level is taken.
            if (va == 1) {
                change = *of_shiftband(as_band, 0, static_cast<int16_t>(shift), false);
                if (isError(change)) return change;
                prefix = popTop();
            } else {
                // The height is set as an absolute value both ways. With a height of 80 and a
                // shift of 31 the change writes 111 and the undo text writes 80.
                change = "Datapane." + band + ".Height=" + num(bh + shift);
                prefix = "Datapane." + band + ".Height=" + num(bh);
            }
        } else if (ha == 0) {
            // The content moves right by the text's width plus a gap of 10, which frees the left
            // edge for the new object.
            change = *of_shiftband(as_band, static_cast<int16_t>(*w + 10), 0, false);
            if (isError(change)) return change;
            prefix = popTop();
        }
    }
    // The builder takes height before width, so h and w must keep this order. The call also
    // settles ii_objectnum, which is why the destroy text is put together only afterwards.
    const std::string statement = change + *of_buildtextmodify(type, as_text, as_band, x, y, h, w, abo_border,
                                                                ab_bold, ab_italic, ab_underline, as_fontface,
                                                                ai_fontsize, afc_charset, al_color, al_backcolor);
    // One level holds both steps back: first the band's old state, if it was changed, then the
    // destroy. Two levels would let a single undo remove the object and leave the gap in the band.
    push(prefix + " destroy add_obj_" + num(ii_objectnum));
    // Counted up whatever ab_execute says, because syntax that is only handed back already
    // contains this name.
    ++ii_objectnum;
    return finish(statement, ab_execute, before);
}

// --- texts

Report::String Report::of_addtext(const String& as_text, const String& as_band, const HAlign& aal_halign,
                                  const VAlign& avta_valign, const Integer& ai_x, const Integer& ai_y,
                                  const NBorder& abo_border, const Boolean& ab_bold, const Boolean& ab_italic,
                                  const Boolean& ab_underline, const String& as_fontface, const Integer& ai_fontsize,
                                  const NCharSet& afc_charset, const Long& al_color, const Long& al_backcolor,
                                  const Boolean& ab_execute)
{
    // The type word "text" makes addTextObject skip the expression test and write the value as a
    // text= literal.
    return addTextObject("text", as_text, as_band, aal_halign, avta_valign, ai_x, ai_y, abo_border, ab_bold, ab_italic,
                         ab_underline, as_fontface, ai_fontsize, afc_charset, al_color, al_backcolor, ab_execute);
}

// The short forms pass a NULL horizontal alignment with the vertical value 0 to place by coordinates, and
// the position 0, 0 to place by alignment.
#define REPORT_ZERO Integer(int16_t{0})
// This stands for two arguments, and REPORT_NOSTYLE, REPORT_FONT and REPORT_COLORS for three,
// three and two. Count them that way when matching a call below to the full parameter list.
#define REPORT_BYXY HAlign(vr::null), VAlign(vr::VTextAlign::Any)
#define REPORT_NOSTYLE Boolean(false), Boolean(false), Boolean(false)
// The font and colour macros read the members at the moment of the call, so a changed default
// applies to objects added later and leaves existing ones alone.
#define REPORT_FONT is_defaultfontface, ii_defaultfontsize, ifc_defaultcharset
#define REPORT_COLORS il_defaultcolor, il_defaultbackcolor

// Placing by alignment with the caller deciding on execution. The zeros are only starting values
// for x and y, which the measuring step may replace.
Report::String Report::of_addtext(const String& t, const String& b, const HAlign& h, const VAlign& v, const NBorder& bo,
                                  const Boolean& bd, const Boolean& it, const Boolean& ul, const String& f,
                                  const Integer& s, const NCharSet& cs, const Long& c, const Long& bc, const Boolean& e)
{
    return of_addtext(t, b, h, v, REPORT_ZERO, REPORT_ZERO, bo, bd, it, ul, f, s, cs, c, bc, e);
}
// Differs from the form above only in the types of the third and fourth arguments: Integer values
// select placing by coordinates, HAlign and VAlign placing by alignment. The band is not changed
// on this path.
Report::String Report::of_addtext(const String& t, const String& b, const Integer& x, const Integer& y,
                                  const NBorder& bo, const Boolean& bd, const Boolean& it, const Boolean& ul,
                                  const String& f, const Integer& s, const NCharSet& cs, const Long& c, const Long& bc,
                                  const Boolean& e)
{
    return of_addtext(t, b, REPORT_BYXY, x, y, bo, bd, it, ul, f, s, cs, c, bc, e);
}
// From here on the short forms have no execute flag and pass true, so a caller who wants the
// syntax without running it needs a form that takes the flag.
Report::String Report::of_addtext(const String& t, const String& b, const HAlign& h, const VAlign& v, const NBorder& bo,
                                  const Boolean& bd, const Boolean& it, const Boolean& ul, const String& f,
                                  const Integer& s, const NCharSet& cs, const Long& c, const Long& bc)
{
    return of_addtext(t, b, h, v, REPORT_ZERO, REPORT_ZERO, bo, bd, it, ul, f, s, cs, c, bc, true);
}
Report::String Report::of_addtext(const String& t, const String& b, const HAlign& h, const VAlign& v, const NBorder& bo,
                                  const Boolean& bd, const Boolean& it, const Boolean& ul, const String& f,
                                  const Integer& s, const NCharSet& cs)
{
    return of_addtext(t, b, h, v, REPORT_ZERO, REPORT_ZERO, bo, bd, it, ul, f, s, cs, REPORT_COLORS, true);
}
Report::String Report::of_addtext(const String& t, const String& b, const HAlign& h, const VAlign& v, const NBorder& bo,
                                  const Boolean& bd, const Boolean& it, const Boolean& ul)
{
    return of_addtext(t, b, h, v, REPORT_ZERO, REPORT_ZERO, bo, bd, it, ul, REPORT_FONT, REPORT_COLORS, true);
}
Report::String Report::of_addtext(const String& t, const String& b, const HAlign& h, const VAlign& v, const NBorder& bo)
{
    return of_addtext(t, b, h, v, REPORT_ZERO, REPORT_ZERO, bo, REPORT_NOSTYLE, REPORT_FONT, REPORT_COLORS, true);
}
// The shortest aligned form: the border comes from ibo_defaultborder, the font and colours from
// the other default members, and bold, italic and underline are off.
Report::String Report::of_addtext(const String& t, const String& b, const HAlign& h, const VAlign& v)
{
    return of_addtext(t, b, h, v, REPORT_ZERO, REPORT_ZERO, ibo_defaultborder, REPORT_NOSTYLE, REPORT_FONT,
                      REPORT_COLORS, true);
}
Report::String Report::of_addtext(const String& t, const String& b, const Integer& x, const Integer& y,
                                  const NBorder& bo, const Boolean& bd, const Boolean& it, const Boolean& ul,
                                  const String& f, const Integer& s, const NCharSet& cs, const Long& c, const Long& bc)
{
    return of_addtext(t, b, REPORT_BYXY, x, y, bo, bd, it, ul, f, s, cs, c, bc, true);
}
Report::String Report::of_addtext(const String& t, const String& b, const Integer& x, const Integer& y,
                                  const NBorder& bo, const Boolean& bd, const Boolean& it, const Boolean& ul,
                                  const String& f, const Integer& s, const NCharSet& cs)
{
    return of_addtext(t, b, REPORT_BYXY, x, y, bo, bd, it, ul, f, s, cs, REPORT_COLORS, true);
}
Report::String Report::of_addtext(const String& t, const String& b, const Integer& x, const Integer& y,
                                  const NBorder& bo, const Boolean& bd, const Boolean& it, const Boolean& ul)
{
    return of_addtext(t, b, REPORT_BYXY, x, y, bo, bd, it, ul, REPORT_FONT, REPORT_COLORS, true);
}
Report::String Report::of_addtext(const String& t, const String& b, const Integer& x, const Integer& y, const NBorder& bo)
{
    return of_addtext(t, b, REPORT_BYXY, x, y, bo, REPORT_NOSTYLE, REPORT_FONT, REPORT_COLORS, true);
}
// The shortest form by coordinates, with the same defaults as the shortest aligned one.
Report::String Report::of_addtext(const String& t, const String& b, const Integer& x, const Integer& y)
{
    return of_addtext(t, b, REPORT_BYXY, x, y, ibo_defaultborder, REPORT_NOSTYLE, REPORT_FONT, REPORT_COLORS, true);
}

// --- computed fields

Report::String Report::of_addcompute(const String& as_expr, const String& as_band, const HAlign& aal_halign,
                                     const VAlign& avta_valign, const Integer& ai_x, const Integer& ai_y,
                                     const NBorder& abo_border, const Boolean& ab_bold, const Boolean& ab_italic,
                                     const Boolean& ab_underline, const String& as_fontface,
                                     const Integer& ai_fontsize, const NCharSet& afc_charset, const Long& al_color,
                                     const Long& al_backcolor, const Boolean& ab_execute)
{
    // The type word "compute" turns on the trial evaluation in addTextObject, so unlike of_addtext
    // this can return kInvalidExpression, and it does so before the band or the undo levels are
    // touched.
    return addTextObject("compute", as_expr, as_band, aal_halign, avta_valign, ai_x, ai_y, abo_border, ab_bold,
                         ab_italic, ab_underline, as_fontface, ai_fontsize, afc_charset, al_color, al_backcolor,
                         ab_execute);
}
// The short forms mirror those of of_addtext argument for argument; a change to the defaults or to
// the order there has to be repeated here.
Report::String Report::of_addcompute(const String& t, const String& b, const HAlign& h, const VAlign& v,
                                     const NBorder& bo, const Boolean& bd, const Boolean& it, const Boolean& ul,
                                     const String& f, const Integer& s, const NCharSet& cs, const Long& c,
                                     const Long& bc, const Boolean& e)
{
    return of_addcompute(t, b, h, v, REPORT_ZERO, REPORT_ZERO, bo, bd, it, ul, f, s, cs, c, bc, e);
}
// By coordinates the expression is still tested and measured, but no room is made in the band.
Report::String Report::of_addcompute(const String& t, const String& b, const Integer& x, const Integer& y,
                                     const NBorder& bo, const Boolean& bd, const Boolean& it, const Boolean& ul,
                                     const String& f, const Integer& s, const NCharSet& cs, const Long& c,
                                     const Long& bc, const Boolean& e)
{
    return of_addcompute(t, b, REPORT_BYXY, x, y, bo, bd, it, ul, f, s, cs, c, bc, e);
}
Report::String Report::of_addcompute(const String& t, const String& b, const HAlign& h, const VAlign& v,
                                     const NBorder& bo, const Boolean& bd, const Boolean& it, const Boolean& ul,
                                     const String& f, const Integer& s, const NCharSet& cs, const Long& c,
                                     const Long& bc)
{
    return of_addcompute(t, b, h, v, REPORT_ZERO, REPORT_ZERO, bo, bd, it, ul, f, s, cs, c, bc, true);
}
Report::String Report::of_addcompute(const String& t, const String& b, const HAlign& h, const VAlign& v,
                                     const NBorder& bo, const Boolean& bd, const Boolean& it, const Boolean& ul,
                                     const String& f, const Integer& s, const NCharSet& cs)
{
    return of_addcompute(t, b, h, v, REPORT_ZERO, REPORT_ZERO, bo, bd, it, ul, f, s, cs, REPORT_COLORS, true);
}
Report::String Report::of_addcompute(const String& t, const String& b, const HAlign& h, const VAlign& v,
                                     const NBorder& bo, const Boolean& bd, const Boolean& it, const Boolean& ul)
{
    return of_addcompute(t, b, h, v, REPORT_ZERO, REPORT_ZERO, bo, bd, it, ul, REPORT_FONT, REPORT_COLORS, true);
}
Report::String Report::of_addcompute(const String& t, const String& b, const HAlign& h, const VAlign& v,
                                     const NBorder& bo)
{
    return of_addcompute(t, b, h, v, REPORT_ZERO, REPORT_ZERO, bo, REPORT_NOSTYLE, REPORT_FONT, REPORT_COLORS, true);
}
// The alignment alone decides the place; border, font and colours are the service's current
// defaults and the statement is executed.
Report::String Report::of_addcompute(const String& t, const String& b, const HAlign& h, const VAlign& v)
{
    return of_addcompute(t, b, h, v, REPORT_ZERO, REPORT_ZERO, ibo_defaultborder, REPORT_NOSTYLE, REPORT_FONT,
                         REPORT_COLORS, true);
}
Report::String Report::of_addcompute(const String& t, const String& b, const Integer& x, const Integer& y,
                                     const NBorder& bo, const Boolean& bd, const Boolean& it, const Boolean& ul,
                                     const String& f, const Integer& s, const NCharSet& cs, const Long& c,
                                     const Long& bc)
{
    return of_addcompute(t, b, REPORT_BYXY, x, y, bo, bd, it, ul, f, s, cs, c, bc, true);
}
Report::String Report::of_addcompute(const String& t, const String& b, const Integer& x, const Integer& y,
                                     const NBorder& bo, const Boolean& bd, const Boolean& it, const Boolean& ul,
                                     const String& f, const Integer& s, const NCharSet& cs)
{
    return of_addcompute(t, b, REPORT_BYXY, x, y, bo, bd, it, ul, f, s, cs, REPORT_COLORS, true);
}
Report::String Report::of_addcompute(const String& t, const String& b, const Integer& x, const Integer& y,
                                     const NBorder& bo, const Boolean& bd, const Boolean& it, const Boolean& ul)
{
    return of_addcompute(t, b, REPORT_BYXY, x, y, bo, bd, it, ul, REPORT_FONT, REPORT_COLORS, true);
}
Report::String Report::of_addcompute(const String& t, const String& b, const Integer& x, const Integer& y)
{
    return of_addcompute(t, b, REPORT_BYXY, x, y, ibo_defaultborder, REPORT_NOSTYLE, REPORT_FONT, REPORT_COLORS, true);
}
Report::String Report::of_addcompute(const String& t, const String& b, const Integer& x, const Integer& y,
                                     const NBorder& bo)
{
    return of_addcompute(t, b, REPORT_BYXY, x, y, bo, REPORT_NOSTYLE, REPORT_FONT, REPORT_COLORS, true);
}

// --- lines

namespace report_syntax {
// A line's y may fall on a half unit: whole values as integers, halves with one decimal.
inline std::string halfText(long long twice)
{
    // The argument is twice the wanted value: 8 gives "4" and 9 gives "4.5". Integer division cuts
    // toward zero, so -3 gives "-1.5" by itself, while -1 would lose its sign with the 0 and needs
    // the minus written separately to become "-0.5".
    if (twice % 2 == 0) return num(twice / 2);
    return (twice < 0 && twice > -2 ? "-" : "") + num(twice / 2) + ".5";
}
}  // namespace report_syntax

// Creates a line in a band. A vertical alignment gives a horizontal line across the content's
// width, with room made for it where needed; a NULL one draws between the two given points. Either
// way finish receives one statement and the undo levels gain one entry that reverses the line
// together with the band change.
Report::String Report::of_addline(const String& as_band, const NLineStyle& als_style, const Integer& ai_width,
                                  const VAlign& avta_valign, const Integer& ai_x1, const Integer& ai_y1,
                                  const Integer& ai_x2, const Integer& ai_y2, const Long& al_color,
                                  const Long& al_backcolor, const Boolean& ab_execute)
{
    if (!validBand(as_band)) return kInvalidName;
    const std::string& band = *as_band;
    // A NULL or zero width becomes 4, and this value then counts for the room and the position as
    // well as for the pen.
    const int32_t w = (ai_width.isNull() || *ai_width == 0) ? 4 : *ai_width;
    // An empty result from codeText, which is given the range 1 to 4, falls back to style 0.
    const std::string style = codeText(als_style, 1, 4).empty() ? std::string("0") : codeText(als_style, 1, 4);
    auto n = [](const Integer& v) { return v.isNull() ? 0LL : static_cast<long long>(*v); };
    const int32_t before = ii_undolevel;
    std::string change, prefix, x1, x2, y;
    std::string y1, y2;
    if (!avta_valign.isNull()) {
        const int va = static_cast<int>(*avta_valign);
        // The height is read before any change and all positions below are worked out from this
        // old value.
        const long long h = bandHeight(band);
        // The room is the pen width plus 4, which leaves 2 units on either side of the line.
        // Vertical 1 gets it by moving the content down, 2 gets none, and the other values add it
        // to the band's height.
        if (va == 1) {
            change = *of_shiftband(as_band, 0, static_cast<int16_t>(w + 4), false);
            if (isError(change)) return change;
            prefix = popTop();
        } else if (va != 2) {
            change = "Datapane." + band + ".Height=" + num(h + w + 4);
            prefix = "Datapane." + band + ".Height=" + num(h);
        }
        x1 = "1";
        x2 = num(*of_getwidth());
        // Twice the position, so that halves stay exact: w / 2 + 2, h + w / 2 + 2, h / 2 - (w / 2 + 2).
        const long long twice = va == 1 ? w + 4 : va == 3 ? 2 * h + w + 4 : h - (w + 4);
        // With a height of 80 and a width of 5, vertical 1 gives 9 and so "4.5", vertical 3 gives
        // 169 and so "84.5", and the others give 71 and so "35.5". Both ends share the value,
        // which keeps the line level.
        y1 = y2 = halfText(twice);
    } else {
        x1 = num(n(ai_x1));
        // An x2 of 0 or NULL means up to the content's full width; the other three coordinates
        // take 0 as it is.
        x2 = n(ai_x2) == 0 ? num(*of_getwidth()) : num(n(ai_x2));
        y1 = num(n(ai_y1));
        y2 = num(n(ai_y2));
    }
    // The number must be settled before the statement and the undo text are written, as both have
    // to name the same object.
    skipHeldObjectNumbers();
    std::string s = change + " create line(band=" + band + " x1='" + x1 + "' y1='" + y1 + "' x2='" + x2 + "' y2='" + y2
                    + "' pen.style='" + style + "' pen.width='" + num(w) + "' name=add_obj_" + num(ii_objectnum)
                    + " pen.color='" + colorText(al_color) + "'" + backgroundTail(al_backcolor);
    push(prefix + " destroy add_obj_" + num(ii_objectnum));
    ++ii_objectnum;
    return finish(s, ab_execute, before);
}
// The NULL vertical alignment sends the call to the branch that draws between the two points, so
// the band keeps its height.
Report::String Report::of_addline(const String& b, const NLineStyle& st, const Integer& w, const Integer& x1,
                                  const Integer& y1, const Integer& x2, const Integer& y2, const Long& c,
                                  const Long& bc, const Boolean& e)
{
    return of_addline(b, st, w, VAlign(vr::null), x1, y1, x2, y2, c, bc, e);
}
// The four zeros are ignored once an alignment is given. Should v itself be NULL, they count as
// coordinates and the line runs from 0, 0 to the full width at y 0.
Report::String Report::of_addline(const String& b, const NLineStyle& st, const Integer& w, const VAlign& v,
                                  const Long& c, const Long& bc, const Boolean& e)
{
    return of_addline(b, st, w, v, REPORT_ZERO, REPORT_ZERO, REPORT_ZERO, REPORT_ZERO, c, bc, e);
}
Report::String Report::of_addline(const String& b, const NLineStyle& st, const Integer& w, const Integer& x1,
                                  const Integer& y1, const Integer& x2, const Integer& y2, const Long& c,
                                  const Long& bc)
{
    return of_addline(b, st, w, VAlign(vr::null), x1, y1, x2, y2, c, bc, true);
}
// Colours come from the service's defaults at the time of the call, and the line is created at
// once.
Report::String Report::of_addline(const String& b, const NLineStyle& st, const Integer& w, const Integer& x1,
                                  const Integer& y1, const Integer& x2, const Integer& y2)
{
    return of_addline(b, st, w, VAlign(vr::null), x1, y1, x2, y2, REPORT_COLORS, true);
}
Report::String Report::of_addline(const String& b, const NLineStyle& st, const Integer& w, const VAlign& v,
                                  const Long& c, const Long& bc)
{
    return of_addline(b, st, w, v, REPORT_ZERO, REPORT_ZERO, REPORT_ZERO, REPORT_ZERO, c, bc, true);
}
// The shortest aligned form; a width of 0 still draws a line, because the full form turns it into
// 4.
Report::String Report::of_addline(const String& b, const NLineStyle& st, const Integer& w, const VAlign& v)
{
    return of_addline(b, st, w, v, REPORT_ZERO, REPORT_ZERO, REPORT_ZERO, REPORT_ZERO, REPORT_COLORS, true);
}

#undef REPORT_ZERO
#undef REPORT_BYXY
#undef REPORT_NOSTYLE
#undef REPORT_FONT
#undef REPORT_COLORS
