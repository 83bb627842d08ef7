// The report service's changes of existing objects: border, colours and font of one object, or of every
// visible object of a band ("*"), each call one Modify and at most one undo level; and the print look built
// from them, printed and taken back. Reverse texts carry the values as Describe read them, escaped, so that
// an expression or a quote in an old value comes back unchanged.
#include "dwservices/report/n_cst_dwsrv_report.h"
#include "dwservices/report/report_syntax.h"

using namespace report_syntax;
using Report = zeb_n_cst_dwsrv_report;

// Each setter here compares the wanted values with what Describe answers, collects Modify text for
// those that differ, and pushes the matching reverse text before passing the change to finish. For
// the name "*" a setter goes through forEachObject, which calls the same setter back once per
// object without executing, joins the texts and folds the new undo levels into one. of_prepprint
// builds on the setters in the same way, and of_printreport puts it before Print and of_undo after
// it. All of them share is_undo and ii_undolevel, where level n sits at index n - 1, so the level
// has to be read before the first push.
template <class PerObject>
Report::String Report::forEachObject(const String& as_band, const Boolean& ab_execute, PerObject perObject)
{
    // A null band passes this check but collects no objects below, so the call ends with an empty
    // change. "*" stands for all bands and is not checked as a band name.
    if (!as_band.isNull() && *as_band != "*" && !validBand(as_band)) return kInvalidName;
    StringArray objects;
    if (!as_band.isNull()) of_getobjects(objects, std::string("*"), as_band, true);
    // Levels above this mark belong to this call; those up to it are earlier changes and must stay
    // untouched.
    const int32_t before = ii_undolevel;
    std::string m;
    for (long i = 1; i <= objects.upperBound(); ++i) {
        // The callback only returns its Modify text and leaves its reverse text on the undo stack.
        // A null answer adds nothing.
        String answer = perObject(objects.at(i).valueOr(std::string()));
        if (!answer.isNull()) m += *answer;
    }
    // Joins the objects' levels into the first new one. With before = 2 and three changed objects,
    // levels 3 to 5 sit at indexes 2 to 4; indexes 3 and 4 are appended to index 2 and the level
    // drops to 3. With no new level or just one there is nothing to join.
    if (ii_undolevel > before + 1) {
        std::string& first = is_undo[static_cast<std::size_t>(before)];
        for (int32_t k = before + 2; k <= ii_undolevel; ++k) first += " " + is_undo[static_cast<std::size_t>(k - 1)];
        ii_undolevel = before + 1;
    }
    return finish(m, ab_execute, before);
}

Report::String Report::of_setborder(const NBorder& abo_border, const String& as_name, const String& as_band,
                                    const Boolean& ab_execute)
{
    // The callback passes a single object's name and false for execution, so the objects' texts
    // are gathered first and finish handles them together.
    if (!as_name.isNull() && *as_name == "*")
        return forEachObject(as_band, ab_execute,
                             [&](const std::string& name) { return of_setborder(abo_border, name, std::string(), false); });
    if (!validObject(as_name)) return kInvalidName;
    const std::string& name = *as_name;
    const std::string answer = describe(name + ".Border");
    const std::string current = valueAsRead(answer);
    // An answer that is neither empty nor a number means there is no border to set here. The empty
    // result is no error, so a walk over a band simply carries on with the next object.
    if (!current.empty() && !isNumber(current)) return std::string();
    const std::string wanted = borderText(abo_border);
    const int32_t before = ii_undolevel;
    std::string m;
    // An object that already has the wanted border yields no text and no undo level.
    if (wanted != current) {
        m = piece(name, ".Border", wanted);
        // The reverse text is built from the raw answer, not from the value extracted for the
        // comparison.
        push(reverseOf(name, ".Border", answer));
    }
    return finish(m, ab_execute, before);
}

// Sets the foreground and background colour of one object, where the attribute that counts as
// foreground depends on the object's type. A null colour leaves that side as it is.
Report::String Report::of_setcolor(const Long& al_color, const Long& al_backcolor, const String& as_name,
                                   const String& as_band, const Boolean& ab_execute)
{
    if (!as_name.isNull() && *as_name == "*")
        return forEachObject(as_band, ab_execute, [&](const std::string& name) {
            return of_setcolor(al_color, al_backcolor, name, std::string(), false);
        });
    if (!validObject(as_name)) return kInvalidName;
    const std::string& name = *as_name;
    const std::string type = describe(name + ".Type");
    // The mode is read before any text is built, because it decides below whether a new background
    // colour also needs a mode change.
    const std::string mode = describe(name + ".Background.Mode");
    std::string foreground;
    bool background = true;
    if (type == "line") foreground = ".Pen.Color";
    else if (type == "ellipse" || type == "rectangle" || type == "roundrectangle") foreground = ".Brush.Color";
    else if (type == "column" || type == "compute" || type == "text") foreground = ".Color";
    else background = false;
    // m and r grow in step: whatever is added to the change also gets its counterpart in the
    // reverse text.
    std::string m, r;
    if (background && !al_backcolor.isNull()) {
        const std::string answer = describe(name + ".Background.Color");
        if (toNumber(valueAsRead(answer)) != *al_backcolor) {
            m += piece(name, ".Background.Color", num(*al_backcolor));
            r += reverseOf(name, ".Background.Color", answer);
            // A new background colour other than kTransparent also moves an object from mode 1 to
            // mode 2, and the reverse text puts mode 1 back along with the old colour. Objects in
            // another mode keep it.
            if (num(*al_backcolor) != kTransparent && mode == "1") {
                m += " " + name + ".Background.Mode='2'";
                r += " " + name + ".Background.Mode='1'";
            }
        }
    }
    if (!foreground.empty() && !al_color.isNull()) {
        const std::string answer = describe(name + foreground);
        if (toNumber(valueAsRead(answer)) != *al_color) {
            m += piece(name, foreground, num(*al_color));
            r += reverseOf(name, foreground, answer);
        }
    }
    // Read before the push, so that finish receives the level as it stood before this change.
    const int32_t before = ii_undolevel;
    push(r);
    return finish(m, ab_execute, before);
}

// Changes only the font attributes whose argument is not null, so a caller can, for instance, set
// the size and leave face and style alone.
Report::String Report::of_setfont(const String& as_fontface, const Integer& ai_fontsize, const NFamily& aff_fontfamily,
                                  const NPitch& afp_fontpitch, const Boolean& ab_bold, const Boolean& ab_italic,
                                  const Boolean& ab_underline, const String& as_name, const String& as_band,
                                  const Boolean& ab_execute)
{
    if (!as_name.isNull() && *as_name == "*")
        return forEachObject(as_band, ab_execute, [&](const std::string& name) {
            return of_setfont(as_fontface, ai_fontsize, aff_fontfamily, afp_fontpitch, ab_bold, ab_italic, ab_underline,
                              name, std::string(), false);
        });
    if (!validObject(as_name)) return kInvalidName;
    const std::string& name = *as_name;
    // The height serves twice: it shows whether the object has a font at all, and its raw answer
    // goes into the reverse text when the size changes.
    const std::string heightAnswer = describe(name + ".Font.Height");
    const std::string height = valueAsRead(heightAnswer);
    // Lines, shapes and pictures have no font.
    if (!height.empty() && !isNumber(height)) return std::string();
    std::string m, r;
    // Adds one attribute to both texts unless it already reads as wanted. The comparison is on
    // text, so the wanted value must be spelled the way Describe gives it.
    auto step = [&](const char* attr, const std::string& answer, const std::string& wanted) {
        if (valueAsRead(answer) == wanted) return;
        m += piece(name, attr, wanted);
        r += reverseOf(name, attr, answer);
    };
    // Sizes are stored as negative heights: size 10 is written as -10, and an object already at
    // -10 is skipped. The comparison is numeric, which is why the size does not go through step.
    if (!ai_fontsize.isNull() && toNumber(height) != -static_cast<long long>(*ai_fontsize)) {
        m += piece(name, ".Font.Height", "-" + num(*ai_fontsize));
        r += reverseOf(name, ".Font.Height", heightAnswer);
    }
    if (!as_fontface.isNull()) step(".Font.Face", describe(name + ".Font.Face"), *as_fontface);
    if (!aff_fontfamily.isNull())
        step(".Font.Family", describe(name + ".Font.Family"), codeText(aff_fontfamily, 0, 5));
    if (!afp_fontpitch.isNull())
        step(".Font.Pitch", describe(name + ".Font.Pitch"), codeText(afp_fontpitch, 0, 2));
    // Bold is written as weight 700 and not bold as 400, so an object of weight 600 is changed by
    // either choice.
    if (!ab_bold.isNull()) step(".Font.Weight", describe(name + ".Font.Weight"), *ab_bold ? "700" : "400");
    auto flag = [&](const char* attr) { return describe(name + attr) == "1" ? std::string("1") : std::string("0"); };
    if (!ab_italic.isNull()) step(".Font.Italic", flag(".Font.Italic"), *ab_italic ? "1" : "0");
    if (!ab_underline.isNull()) step(".Font.Underline", flag(".Font.Underline"), *ab_underline ? "1" : "0");
    const int32_t before = ii_undolevel;
    push(r);
    return finish(m, ab_execute, before);
}

// --- short forms

Report::String Report::of_setborder(const NBorder& b, const String& n, const String& band) { return of_setborder(b, n, band, true); }
// The band matters only when the name is "*"; for a single named object it is not looked at.
Report::String Report::of_setborder(const NBorder& b, const String& n) { return of_setborder(b, n, std::string("*"), true); }
Report::String Report::of_setborder(const NBorder& b) { return of_setborder(b, std::string("*"), std::string("*"), true); }
Report::String Report::of_setcolor(const Long& c, const Long& bc, const String& n, const String& band)
{
    return of_setcolor(c, bc, n, band, true);
}
Report::String Report::of_setcolor(const Long& c, const Long& bc, const String& n) { return of_setcolor(c, bc, n, std::string("*"), true); }
Report::String Report::of_setcolor(const Long& c, const Long& bc) { return of_setcolor(c, bc, std::string("*"), std::string("*"), true); }
Report::String Report::of_setfont(const String& f, const Integer& s, const NFamily& fa, const NPitch& p, const Boolean& b,
                                  const Boolean& i, const Boolean& u, const String& n, const String& band)
{
    return of_setfont(f, s, fa, p, b, i, u, n, band, true);
}
Report::String Report::of_setfont(const String& f, const Integer& s, const NFamily& fa, const NPitch& p, const Boolean& b,
                                  const Boolean& i, const Boolean& u, const String& n)
{
    return of_setfont(f, s, fa, p, b, i, u, n, std::string("*"), true);
}
Report::String Report::of_setfont(const String& f, const Integer& s, const NFamily& fa, const NPitch& p, const Boolean& b,
                                  const Boolean& i, const Boolean& u)
{
    return of_setfont(f, s, fa, p, b, i, u, std::string("*"), std::string("*"), true);
}
// The forms without style arguments pass null for bold, italic and underline, which keeps those
// styles as they are.
Report::String Report::of_setfont(const String& f, const Integer& s, const NFamily& fa, const NPitch& p, const String& n,
                                  const String& band)
{
    return of_setfont(f, s, fa, p, Boolean(vr::null), Boolean(vr::null), Boolean(vr::null), n, band, true);
}
Report::String Report::of_setfont(const String& f, const Integer& s, const NFamily& fa, const NPitch& p, const String& n)
{
    return of_setfont(f, s, fa, p, Boolean(vr::null), Boolean(vr::null), Boolean(vr::null), n, std::string("*"), true);
}
Report::String Report::of_setfont(const String& f, const Integer& s, const NFamily& fa, const NPitch& p)
{
    return of_setfont(f, s, fa, p, Boolean(vr::null), Boolean(vr::null), Boolean(vr::null), std::string("*"), std::string("*"), true);
}

// --- print look

Report::String Report::of_prepprint(const Boolean& ab_convertheader)
{
    // Taken before the colour step pushes anything, so finish gets the level from before the whole
    // preparation.
    const int32_t start = ii_undolevel;
    std::string m, r;
    const std::string color = valueAsRead(describe("Datapane.Color"));
    // 16777215 is white, with all three colour bytes at 255. A pane that is already white adds
    // nothing to either text.
    if (toNumber(color) != 16777215) {
        m = "Datapane.Color=16777215";
        // A plain number or "?" goes back bare; any other value, such as an expression, has to be
        // quoted to be valid syntax.
        r = "Datapane.Color=" + (isNumber(color) || color == "?" ? color : vr::dp::quoteSyntaxValue(color, '\''));
    }
    // Black on white for the visible objects of all bands, built but not yet executed.
    const std::string colors = *of_setcolor(int32_t{0}, int32_t{16777215}, std::string("*"), std::string("*"), false);
    if (!colors.empty()) {
        m += " " + colors;
        // The level left by the colour step is taken off the stack and carried in r, to become
        // part of the one level pushed at the end. Popping only when there is colour text keeps an
        // earlier change's level in place.
        r += " " + popTop();
    }
    StringArray objects;
    of_getobjects(objects, std::string("*"), std::string("*"), true);
    const NBorder header = vr::isTrue(ab_convertheader) ? vr::Border::Underline : vr::Border::None;
    const std::string suffix = is_defaultheadersuffix.isNull() ? std::string() : *is_defaultheadersuffix;
    // Marks where the border levels begin, after the colour level has been popped.
    const int32_t d = ii_undolevel;
    for (long i = 1; i <= objects.upperBound(); ++i) {
        const std::string name = objects.at(i).valueOr(std::string());
        // A header is an object in the header band whose name ends in the default suffix. With the
        // suffix "_t", "city_t" in that band gets the header border, while the same name in the
        // detail band gets none. A suffix that is null or not exactly two characters long matches
        // nothing.
        const bool isHeader = describe(name + ".Band") == "header" && name.size() >= 2 && suffix.size() == 2
                              && name.compare(name.size() - 2, 2, suffix) == 0;
        // Runs without executing, so each changed object leaves a border level of its own above d.
        m += *of_setborder(isHeader ? header : NBorder(vr::Border::None), name, std::string(), false);
    }
    std::string borders;
    // Collects those levels in order: with d = 3 and a top level of 5, the texts at indexes 3 and
    // 4 are joined with a blank between them.
    for (int32_t k = d + 1; k <= ii_undolevel; ++k) borders += (k == d + 1 ? "" : " ") + is_undo[static_cast<std::size_t>(k - 1)];
    // Dropping back to d discards the single levels, so the push that follows stores colours and
    // borders as one.
    ii_undolevel = d;
    push(r + borders);
    // A refused preparation changed nothing, so none of its levels stays behind.
    return finish(m, true, start);
}

Report::String Report::of_printreport(const Boolean& ab_convertheader, const Boolean& ab_canceldialog)
{
    // Any text returned here is an error, and the report is then not printed.
    std::string prepared = *of_prepprint(ab_convertheader);
    if (!prepared.empty()) return prepared;
    const int32_t printed = idw_requestor.checked()->Print(vr::isTrue(ab_canceldialog));
    // One step is enough, because of_prepprint joins its reverse texts into a single level. It
    // runs before the print result is looked at.
    std::string undone = *of_undo(Integer(int16_t{1}));
    // The report gets its look back in any case; a print that failed is not reported as success.
    if (printed != 1 && undone.empty()) return kPrintFailed;
    // An error from the undo takes precedence over a failed print; an empty text means that both
    // succeeded.
    return undone;
}

Report::String Report::of_printreport(const Boolean& ab_convertheader) { return of_printreport(ab_convertheader, false); }
