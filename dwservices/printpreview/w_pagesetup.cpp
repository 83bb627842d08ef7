// The page-setup dialog's controls, its open (structure to screen, default paper tables), the margin checks,
// OK (screen to structure) and the hand-back of the structure on every way of closing.
#include "dwservices/printpreview/w_pagesetup.h"

#include <cstdlib>

#include "dwservices/printpreview/paper_tables.h"
#include "runtime/builtins/number.h"
#include "runtime/builtins/text.h"
#include "runtime/core/ascii.h"
#include "runtime/core/globals.h"
#include "runtime/core/message.h"
#include "runtime/ui/platform_dialogs.h"
#include "services/s_pagesetupattrib.h"

// Edits one structure, istr_pagesetup, from open to close. Open copies it from the message object
// and fills the controls that onCreated built; the buttons then trigger zeb_default or zeb_cancel,
// and both end in vr::Close. Only zeb_default copies the controls back into the structure, once
// all its checks have passed. The close event then returns the structure, so whatever it holds at
// that moment is what the opener receives.
VR_DEFINE(zeb_w_pagesetup, zev_w_pagesetup, w_pagesetup)

namespace {

// Units of thousandths (2 inch, 3 centimetre, and anything above) show their margins divided by 1000.
bool inThousandths(int16_t units) { return units >= 2; }

// A margin as the edit shows it: thousandths as a decimal number (250 as 0.250, which the mask shows as
// 0.25), other units as the integer itself.
std::string marginText(int16_t margin, int16_t units)
{
    if (!inThousandths(units)) return std::to_string(margin);
    const int value = margin;
    const int whole = std::abs(value) / 1000;
    // The fraction is 0 to 999, so its text has one to three digits and the padding count below
    // cannot go under zero. A margin of 5 becomes "005" and shows as 0.005; without the zeros it
    // would read 0.5.
    const int fraction = std::abs(value) % 1000;
    std::string digits = std::to_string(fraction);
    digits.insert(0, 3 - digits.size(), '0');
    // The sign comes from the value because the whole part can lose it: -250 has a whole part of 0
    // and must give "-0.250".
    return std::string(value < 0 ? "-" : "") + std::to_string(whole) + "." + digits;
}

// Adds each entry's text to the sorted list and selects the item of the entry carrying `current`; the
// selection follows its item while later items are sorted in before it.
void fillList(u_ddlb& list, const vr::Array<s_paperattrib>& entries, int16_t current)
{
    for (long i = 1; i <= entries.upperBound(); ++i) {
        // The list sorts itself, so the position AddItem answers is usually not i. The selection
        // has to use that answer.
        const int32_t position = list.AddItem(entries[i].s_type);
        // When no entry carries the current code, nothing is selected here. If two carry it, the
        // later one ends up selected.
        if (position > 0 && entries[i].i_val == current) list.SelectItem(position);
    }
}

// The value of the first entry whose text is the list's shown text exactly; `current` when none is.
int16_t chosenValue(const u_ddlb& list, const vr::Array<s_paperattrib>& entries, int16_t current)
{
    // The lookup goes by text because the sorted list's positions don't match the order of the
    // entries.
    const std::string shown = list.text();
    for (long i = 1; i <= entries.upperBound(); ++i) {
        if (entries[i].s_type == shown) return entries[i].i_val;
    }
    // A code that the lists don't contain thus survives OK as long as the user picks no other
    // entry.
    return current;
}

}  // namespace

zeb_w_pagesetup::zeb_w_pagesetup()
{
    setClassDefault("x", 975);
    setClassDefault("y", 570);
    setClassDefault("width", 1729);
    setClassDefault("height", 1037);
}

void zeb_w_pagesetup::onCreated()
{
    Super::onCreated();
    setTitle(std::string("Page Setup"));
    // Labels, buttons and frames bring a text; the two drop-down lists pass nullptr, since open
    // fills them. Labels and frames get tab order 0, while the controls the user works with run
    // from 10 to 100.
    auto place = [](vr::Control& c, const char* text, int32_t x, int32_t y, int32_t tabOrder) {
        if (text) c.setText(text);
        c.Move(x, y);
        c.setTabOrder(tabOrder);
    };
    st_size = addControl<u_st>("st_size");
    place(*st_size, "Si&ze:", 111, 138, 0);
    st_source = addControl<u_st>("st_source");
    place(*st_source, "&Source:", 111, 276, 0);
    rb_portrait = addControl<u_rb>("rb_portrait");
    place(*rb_portrait, "P&ortrait", 100, 529, 30);
    rb_portrait->setWidth(331);
    rb_landscape = addControl<u_rb>("rb_landscape");
    place(*rb_landscape, "L&andscape", 100, 634, 40);
    // Wider than the stored 356: the desktop's font cuts "Landscape" off there.
    rb_landscape->setWidth(400);
    gb_margins = addControl<u_gb>("gb_margins");
    place(*gb_margins, "Margins", 555, 433, 0);
    gb_margins->Resize(1096, 321);
    gb_orientation = addControl<u_gb>("gb_orientation");
    place(*gb_orientation, "Orientation", 43, 433, 0);
    gb_orientation->Resize(466, 321);
    ddlb_size = addControl<u_ddlb>("ddlb_size");
    place(*ddlb_size, nullptr, 473, 138, 10);
    ddlb_size->Resize(1135, 557);
    ddlb_source = addControl<u_ddlb>("ddlb_source");
    place(*ddlb_source, nullptr, 473, 276, 20);
    ddlb_source->Resize(1135, 404);
    gb_paper = addControl<u_gb>("gb_paper");
    place(*gb_paper, "Paper", 47, 39, 0);
    gb_paper->Resize(1604, 372);
    // Sorting is switched on before open adds the items, as fillList counts on the position of an
    // item in sorted order.
    for (vr::Ref<u_ddlb>* list : {&ddlb_size, &ddlb_source}) {
        (*list)->setSorted(true);
        (*list)->setProperty("vscrollbar", true);
    }
    // The keys repeat the underlined letters of the separate labels, "Si&ze:" and "&Source:".
    // Change a label's letter and its key here together.
    ddlb_size->setAccelerator("z");
    ddlb_source->setAccelerator("s");

    cb_ok = addControl<u_cb>("cb_ok");
    place(*cb_ok, "OK", 914, 794, 90);
    cb_ok->setDefaultButton(true);
    cb_ok->on("clicked", *this, &zeb_w_pagesetup::cb_ok_clicked);
    cb_cancel = addControl<u_cb>("cb_cancel");
    place(*cb_cancel, "Cancel", 1298, 794, 100);
    cb_cancel->setCancelButton(true);
    cb_cancel->on("clicked", *this, &zeb_w_pagesetup::cb_cancel_clicked);

    // Builds the four margin edits alike. Their tab order is left 50, right 60, top 70, bottom 80,
    // which differs from the order in which they are created below.
    auto margin = [this](const char* name, int32_t x, int32_t y, int32_t tabOrder, const char* accelerator) {
        vr::Ref<u_em> em = addControl<u_em>(name);
        em->Move(x, y);
        em->setTabOrder(tabOrder);
        em->setMask("##0.00#");
        em->setProperty("alignment", 1);
        em->setAccelerator(accelerator);
        return em;
    };
    st_left = addControl<u_st>("st_left");
    place(*st_left, "&Left:", 598, 529, 0);
    st_left->setWidth(121);
    st_top = addControl<u_st>("st_top");
    place(*st_top, "&Top:", 598, 634, 0);
    st_top->setWidth(132);
    em_left = margin("em_left", 740, 519, 50, "l");
    // The modified scripts check a margin against its minimum as soon as the edit reports a
    // change; zeb_default repeats the check at OK.
    em_left->on("modified", *this, &zeb_w_pagesetup::em_left_modified);
    em_top = margin("em_top", 740, 625, 70, "t");
    em_top->on("modified", *this, &zeb_w_pagesetup::em_top_modified);
    st_right = addControl<u_st>("st_right");
    place(*st_right, "&Right:", 1089, 529, 0);
    st_right->setWidth(161);
    st_bottom = addControl<u_st>("st_bottom");
    place(*st_bottom, "&Bottom:", 1089, 634, 0);
    st_bottom->setWidth(205);  // the stored 178 cuts the colon off in the desktop's font
    em_right = margin("em_right", 1298, 519, 60, "r");
    em_right->on("modified", *this, &zeb_w_pagesetup::em_right_modified);
    em_bottom = margin("em_bottom", 1298, 625, 80, "b");
    em_bottom->on("modified", *this, &zeb_w_pagesetup::em_bottom_modified);
}

zeb_w_pagesetup::long_t zeb_w_pagesetup::open()
{
    Super::open();
    ib_disableclosequery = true;
    // The frames go behind the controls they frame.
    for (vr::Ref<u_gb>* box : {&gb_paper, &gb_orientation, &gb_margins}) (*box)->SetPosition(1);

    vr::Ref<s_pagesetupattrib_parm> lstr_parm;
    // Without a page-setup carrier in the message object, the structure keeps its initial values
    // and the dialog still opens.
    if (vr::globals().message.isValid()) lstr_parm = vr::globals().message->PowerObjectParm.as<s_pagesetupattrib_parm>();
    if (lstr_parm.isValid()) istr_pagesetup = lstr_parm->value;

    // The structure's flags say what to disable, so they are inverted here. A disabled group still
    // shows its values, and OK still reads them back.
    const bool lb_margins = !istr_pagesetup.b_disablemargins;
    for (vr::Control* c : std::initializer_list<vr::Control*>{gb_margins.get(), em_left.get(), em_right.get(), em_top.get(),
                                                              em_bottom.get(), st_left.get(), st_right.get(), st_top.get(),
                                                              st_bottom.get()})
        c->setEnabled(lb_margins);
    // Only units 2 and 3 name a measure in the frame's title; with other values it stays
    // "Margins".
    if (istr_pagesetup.i_units == 2) gb_margins->setText(gb_margins->text() + " (inches)");
    else if (istr_pagesetup.i_units == 3) gb_margins->setText(gb_margins->text() + " (centimeters)");
    const int16_t li_units = istr_pagesetup.i_units;
    em_left->setText(marginText(istr_pagesetup.i_marginleft, li_units));
    em_right->setText(marginText(istr_pagesetup.i_marginright, li_units));
    em_top->setText(marginText(istr_pagesetup.i_margintop, li_units));
    em_bottom->setText(marginText(istr_pagesetup.i_marginbottom, li_units));

    const bool lb_orientation = !istr_pagesetup.b_disableorientation;
    for (vr::Control* c : std::initializer_list<vr::Control*>{gb_orientation.get(), rb_landscape.get(), rb_portrait.get()})
        c->setEnabled(lb_orientation);
    // Orientation has three states. NULL leaves both buttons clear, and zeb_default turns two
    // clear buttons back into NULL, so an undecided orientation passes through OK unchanged.
    if (istr_pagesetup.b_portraitorientation.isNull()) {
        rb_portrait->setChecked(false);
        rb_landscape->setChecked(false);
    } else if (*istr_pagesetup.b_portraitorientation) {
        rb_portrait->setChecked(true);
    } else {
        rb_landscape->setChecked(true);
    }

    const bool lb_paper = !istr_pagesetup.b_disablepaper;
    for (vr::Control* c : std::initializer_list<vr::Control*>{gb_paper.get(), ddlb_size.get(), ddlb_source.get(),
                                                              st_size.get(), st_source.get()})
        c->setEnabled(lb_paper);
    // The default table goes into the structure itself and not into a local, because chosenValue
    // searches the same array at OK. It therefore also goes back to the opener.
    if (istr_pagesetup.str_papersize.upperBound() < 1) istr_pagesetup.str_papersize = paper_tables::defaultSizes();
    fillList(*ddlb_size, istr_pagesetup.str_papersize, istr_pagesetup.i_papersize);
    if (istr_pagesetup.str_papersource.upperBound() < 1) istr_pagesetup.str_papersource = paper_tables::defaultSources();
    fillList(*ddlb_source, istr_pagesetup.str_papersource, istr_pagesetup.i_papersource);
    return vr::defaultAnswer();
}

bool zeb_w_pagesetup::of_checkminimum(u_em& aem_margin, int16_t ai_minimum, const std::string& as_side)
{
    const std::string ls_text = aem_margin.text();
    // Text that is not a number passes, so this check rejects only numbers below the minimum. A
    // number equal to the minimum passes as well.
    if (!vr::IsNumber(ls_text)) return true;
    if (vr::Dec(ls_text) >= vr::Decimal(int64_t(ai_minimum))) return true;
    const std::string ls_minimum = std::to_string(ai_minimum);
    vr::MessageBox("Page Setup", "Minimum " + as_side + " margin is " + ls_minimum, vr::Icon::Exclamation,
                   vr::Button::OK);
    aem_margin.setText(ls_minimum);
    // The answer stays false although the edit now holds the minimum: OK stops, and the user sees
    // the replaced value before confirming again.
    return false;
}

bool zeb_w_pagesetup::of_readmargin(u_em& aem_margin, const std::string& as_side, int16_t& ai_margin)
{
    const std::string ls_text = aem_margin.text();
    // Exact decimal arithmetic: 0.285 inches is 285 thousandths, not 284.999...
    int64_t ll_value = inThousandths(istr_pagesetup.i_units) ? vr::LongLong((vr::Dec(ls_text) * vr::Decimal(int64_t(1000))).toString())
                                                              : vr::LongLong(ls_text);
    // With units of thousandths, 32.767 gives 32767 and is accepted, while 40 gives 40000 and is
    // refused.
    if (ll_value > 32767 || ll_value < -32768) {
        // The mask takes up to 999.999, the structure's field 32767 thousandths: refuse, never wrap.
        const std::string ls_largest = inThousandths(istr_pagesetup.i_units) ? "32.767" : "32767";
        vr::MessageBox("Page Setup", "Maximum " + as_side + " margin is " + ls_largest, vr::Icon::Exclamation,
                       vr::Button::OK);
        aem_margin.SetFocus();
        // The output argument is left untouched on refusal; the caller must not use it after
        // false.
        return false;
    }
    ai_margin = static_cast<int16_t>(ll_value);
    return true;
}

void zeb_w_pagesetup::zeb_default()
{
    // The minimums hold for OK too: Enter in an edit confirms without the user leaving it.
    bool lb_valid = of_checkminimum(*em_left, istr_pagesetup.i_minmarginleft, "left");
    // The check stands before && so that it runs even when an earlier side has failed. With the
    // operands swapped, the remaining sides would be neither reported nor corrected in this pass.
    lb_valid = of_checkminimum(*em_right, istr_pagesetup.i_minmarginright, "right") && lb_valid;
    lb_valid = of_checkminimum(*em_top, istr_pagesetup.i_minmargintop, "top") && lb_valid;
    lb_valid = of_checkminimum(*em_bottom, istr_pagesetup.i_minmarginbottom, "bottom") && lb_valid;
    if (!lb_valid) return;
    // The margins are read into locals first, so a refusal on the last side leaves the structure
    // without half of the new values.
    int16_t li_left = 0, li_right = 0, li_top = 0, li_bottom = 0;
    // Unlike the minimum checks, this stops at the first side that doesn't fit, so the user gets
    // one message and the focus stays on that edit.
    if (!of_readmargin(*em_left, "left", li_left) || !of_readmargin(*em_right, "right", li_right) ||
        !of_readmargin(*em_top, "top", li_top) || !of_readmargin(*em_bottom, "bottom", li_bottom))
        return;

    // Set only after the last check that can return early, so a refused OK never marks the
    // structure as confirmed.
    istr_pagesetup.b_actiontaken = true;
    istr_pagesetup.i_marginleft = li_left;
    istr_pagesetup.i_marginright = li_right;
    istr_pagesetup.i_margintop = li_top;
    istr_pagesetup.i_marginbottom = li_bottom;
    if (!rb_portrait->checked() && !rb_landscape->checked()) istr_pagesetup.b_portraitorientation = vr::null;
    else istr_pagesetup.b_portraitorientation = rb_portrait->checked();
    // The present code is passed as the fallback for a shown text that matches no entry.
    istr_pagesetup.i_papersize = chosenValue(*ddlb_size, istr_pagesetup.str_papersize, istr_pagesetup.i_papersize);
    istr_pagesetup.i_papersource =
        chosenValue(*ddlb_source, istr_pagesetup.str_papersource, istr_pagesetup.i_papersource);
    // Closing comes last: the close event copies the structure, so a field set after this line
    // could miss the hand-back.
    vr::Close(self());
}

// Nothing is read from the controls, so edits made on screen are dropped. Default tables that open
// put into the structure still go back.
void zeb_w_pagesetup::zeb_cancel()
{
    Super::zeb_cancel();
    vr::Close(self());
}

zeb_w_pagesetup::long_t zeb_w_pagesetup::close()
{
    Super::close();
    // Every way of closing (OK, Cancel, the close box) hands the structure back, in a carrier of its own:
    // the opener's copy changes only by what it takes from here.
    vr::Ref<s_pagesetupattrib_parm> lstr_return = vr::create<s_pagesetupattrib_parm>();
    lstr_return->value = istr_pagesetup;
    vr::CloseWithReturn(self(), vr::Value(vr::Ref<vr::Object>(lstr_return)));
    return vr::defaultAnswer();
}

zeb_w_pagesetup::Integer zeb_w_pagesetup::of_convertsizeandindex(const Integer& ai_value, const String& as_option)
{
    // The NULL tests must come first, since the option is dereferenced right after them. Trimming
    // serves only to reject a blank option; the comparison below uses the text as given, so
    // surrounding spaces lead to -1.
    if (ai_value.isNull() || as_option.isNull() || vr::Trim(*as_option).empty()) return int16_t(-1);
    if (vr::equalsIgnoreCase(*as_option, "SizeToIndex") || vr::equalsIgnoreCase(*as_option, "IndexToSize"))
        return int16_t(1);
    return int16_t(-1);
}
