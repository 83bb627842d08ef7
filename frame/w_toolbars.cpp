// The toolbar dialog: its controls, the list of toolbars, selection, changes, apply, OK, Cancel and close.
#include "frame/w_toolbars.h"

#include "foundation/n_cst_conversion.h"
#include "runtime/core/globals.h"
#include "runtime/core/message.h"
#include "runtime/ui/window.h"
#include "windows/n_cst_menu.h"

#include <utility>

// Lets the user change the visibility and position of the toolbars of a frame and its active
// sheet. open copies the record passed by the opener, builds the list and calls collect for each
// window, which adds a row and an entry in istr_toolbar for each toolbar it can read. Selecting a
// row sets ii_toolbarindex, and changes go into that entry alone until zeb_apply writes all
// entries to their windows. Row k and entry k must stay the same toolbar throughout. OK applies
// and closes with 1, Cancel closes with 0.
VR_DEFINE(zeb_w_toolbars, zev_w_toolbars, w_toolbars)

using WTB = zeb_w_toolbars;
using long_t = WTB::long_t;
using Long = WTB::Long;
using String = WTB::String;
using Integer = WTB::Integer;

namespace {

// The list's DataPane object: a visible check box and the toolbar's name per row.
const char* const kToolbarsSyntax =
    "release 5; datapane(units=0 color=16777215 processing=0) "
    "header(height=0) detail(height=60) summary(height=0) footer(height=0) "
    "table(column=(type=char(1) name=toolbarvisible dbname=\"toolbarvisible\") "
    "column=(type=char(50) name=toolbarname dbname=\"toolbarname\")) "
    "column(band=detail id=1 alignment=\"0\" border=\"0\" color=\"0\" x=\"8\" y=\"6\" height=\"42\" width=\"72\" "
    "tabsequence=10 checkbox.text=\"\" checkbox.on=\"Y\" checkbox.off=\"N\" checkbox.scale=no name=toolbarvisible "
    "font.face=\"MS Sans Serif\" font.height=\"-8\" font.weight=\"400\") "
    "column(band=detail id=2 alignment=\"0\" border=\"0\" color=\"0\" x=\"82\" y=\"3\" height=\"52\" width=\"761\" "
    "tabsequence=0 format=\"[general]\" name=toolbarname font.face=\"MS Sans Serif\" font.height=\"-8\" "
    "font.weight=\"400\")";

// A width or height of 0 leaves the control's own size, and a null text sets no label, as for the
// list.
template <class C>
vr::Ref<C> place(vr::Window& w, const char* name, int32_t x, int32_t y, int32_t width, int32_t height, const char* text)
{
    vr::Ref<C> c = w.template addControl<C>(name);
    c->Move(x, y);
    if (width > 0) c->setWidth(width);
    if (height > 0) c->setHeight(height);
    if (text) c->setText(text);
    return c;
}

}  // namespace

zeb_w_toolbars::zeb_w_toolbars()
{
    setClassDefault("x", 1213);
    setClassDefault("y", 583);
    setClassDefault("width", 1199);
    setClassDefault("height", 1300);
    setClassDefault("titlebar", true);
}

void zeb_w_toolbars::onCreated()
{
    Super::onCreated();
    setTitle(std::string("Customize Toolbars"));
    st_selecttoolbar = place<u_st>(*this, "st_selecttoolbar", 50, 20, 249, 0, "&Toolbars:");
    st_selecttoolbar->setEnabled(true);
    cb_ok = place<u_cb>(*this, "cb_ok", 43, 1114, 0, 90, "OK");
    cb_ok->setDefaultButton(true);
    cb_cancel = place<u_cb>(*this, "cb_cancel", 420, 1114, 0, 90, "Cancel");
    cb_cancel->setCancelButton(true);
    // The check boxes are wider than the 399 units they were drawn for: their labels are set in the
    // substitute of the 8-point system font, which runs wider.
    cbx_text = place<u_cbx>(*this, "cbx_text", 82, 967, 480, 0, "&Large Buttons");
    cbx_tips = place<u_cbx>(*this, "cbx_tips", 612, 967, 480, 0, "&Show Tooltips");
    cb_apply = place<u_cb>(*this, "cb_apply", 797, 1114, 0, 90, "&Apply");
    // Apply becomes available with the first change and is switched off again by zeb_apply.
    cb_apply->setEnabled(false);
    gb_app = place<vr::GroupBox>(*this, "gb_app", 50, 897, 1099, 167, "Application settings");
    rb_top = place<u_rb>(*this, "rb_top", 82, 474, 296, 0, "T&op");
    rb_bottom = place<u_rb>(*this, "rb_bottom", 82, 538, 296, 0, "&Bottom");
    rb_left = place<u_rb>(*this, "rb_left", 82, 602, 296, 0, "L&eft");
    rb_right = place<u_rb>(*this, "rb_right", 82, 666, 296, 0, "&Right");
    rb_floating = place<u_rb>(*this, "rb_floating", 82, 730, 296, 0, "&Floating");
    dw_toolbars = place<u_dw>(*this, "dw_toolbars", 50, 84, 1099, 314, nullptr);
    gb_position = place<vr::GroupBox>(*this, "gb_position", 50, 417, 1099, 404, "Position");
    for (const auto& gb : {gb_app, gb_position}) {
        gb->setTextColor(33554432);
        gb->setBackColor(79741120);
    }
    // The list gets 10 and the ten controls below get 20 to 110, in the order they are written
    // here; changing that order changes the path of the Tab key.
    int32_t li_tab = 10;
    dw_toolbars->setTabOrder(li_tab);
    for (vr::Control* c : std::initializer_list<vr::Control*>{rb_top.get(), rb_bottom.get(), rb_left.get(), rb_right.get(),
                                                              rb_floating.get(), cbx_text.get(), cbx_tips.get(),
                                                              cb_ok.get(), cb_cancel.get(), cb_apply.get()}) {
        c->setTabOrder(li_tab += 10);
    }

    dw_toolbars->on("rowfocuschanged", *this, &WTB::dw_toolbars_rowfocuschanged);
    dw_toolbars->on("itemchanged", *this, &WTB::dw_toolbars_itemchanged);
    cb_ok->on("clicked", *this, &WTB::cb_ok_clicked);
    cb_cancel->on("clicked", *this, &WTB::cb_cancel_clicked);
    cb_apply->on("clicked", *this, &WTB::cb_apply_clicked);
    // Both check boxes share one handler, since their state is read from the controls themselves
    // when the changes are applied.
    cbx_text->on("clicked", *this, &WTB::cbx_clicked);
    cbx_tips->on("clicked", *this, &WTB::cbx_clicked);
    rb_top->on("clicked", *this, &WTB::rb_top_clicked);
    rb_bottom->on("clicked", *this, &WTB::rb_bottom_clicked);
    rb_left->on("clicked", *this, &WTB::rb_left_clicked);
    rb_right->on("clicked", *this, &WTB::rb_right_clicked);
    rb_floating->on("clicked", *this, &WTB::rb_floating_clicked);
}

// Adds one row to the list and one entry to istr_toolbar for each toolbar of the window, so that
// the row number can serve as index into the array. Anything that inserts, deletes or sorts rows
// without doing the same to the array breaks this.
void zeb_w_toolbars::collect(const vr::Ref<vr::Window>& aw_window, const std::string& as_basename)
{
    n_cst_menu lnv_menu;
    vr::Array<Integer> li_barindex;
    const Integer li_bars = lnv_menu.of_getalltoolbarindex(aw_window->MenuID(), li_barindex);
    // A window without toolbars, or a NULL count, adds nothing.
    if (li_bars.isNull() || *li_bars <= 0) return;
    n_cst_conversion lnv_conversion;
    int32_t li_untitled = 0;
    for (int32_t k = 1; k <= li_barindex.upperBound(); ++k) {
        const Integer li_bar = std::as_const(li_barindex)[k];
        if (li_bar.isNull()) continue;
        os_toolbar lstr_toolbar;
        std::string ls_title;
        // A toolbar that cannot be read is skipped here, before a row is inserted, which keeps
        // rows and entries in step.
        if (aw_window->GetToolbar(*li_bar, lstr_toolbar.b_visible, lstr_toolbar.e_alignment, ls_title) <= 0)
            continue;
        lstr_toolbar.w_owner = aw_window;
        lstr_toolbar.i_barindex = *li_bar;
        // The real title is kept apart from the name on display, so that zeb_apply hands an empty
        // title back empty instead of naming the toolbar after the substitute.
        lstr_toolbar.s_title = ls_title;
        lstr_toolbar.s_displayname = ls_title;
        // The first untitled toolbar gets the plain base name and later ones a number: "Frame
        // Toolbar", then "Frame Toolbar2". The count starts afresh for each window.
        if (ls_title.empty()) {
            ++li_untitled;
            lstr_toolbar.s_displayname = as_basename + (li_untitled > 1 ? std::to_string(li_untitled) : std::string());
        }
        const int32_t ll_row = dw_toolbars->InsertRow(0);
        dw_toolbars->SetItem(ll_row, "toolbarname", vr::Value(lstr_toolbar.s_displayname));
        // Gives "Y" or "N", the on and off values of the list's check box; a NULL is shown as not
        // visible.
        const String ls_visible = lnv_conversion.of_string(lstr_toolbar.b_visible, String(std::string("YN")));
        dw_toolbars->SetItem(ll_row, "toolbarvisible", vr::Value(ls_visible.valueOr(std::string("N"))));
        istr_toolbar.append(lstr_toolbar);
    }
}

long_t zeb_w_toolbars::open()
{
    Super::open();
    ib_disableclosequery = true;
    gb_position->SetPosition(1);
    iapp_object = vr::globals().application;
    // A missing record opens the dialog with nothing offered, as a record without an owner does.
    if (vr::globals().message.isValid()) {
        // The record is copied because the opener destroys its own once the dialog call has
        // returned.
        if (auto lnv_parm = vr::globals().message->PowerObjectParm.as<n_cst_toolbarattrib>(); lnv_parm.isValid())
            inv_toolbarattrib = *lnv_parm;
    }
    vr::Ref<vr::Window> lw_frame = inv_toolbarattrib.iw_owner;
    vr::Ref<vr::Window> lw_sheet;
    // Stays invalid when there is no frame; without a valid sheet, only the frame's toolbars are
    // collected.
    if (lw_frame.isValid()) lw_sheet = lw_frame->GetActiveSheet();

    cbx_text->setEnabled(inv_toolbarattrib.ib_largebuttonsenabled);
    cbx_tips->setEnabled(inv_toolbarattrib.ib_tooltipsenabled);
    // The group is greyed only when both of its check boxes are; one enabled box keeps it active.
    if (!cbx_text->enabled() && !cbx_tips->enabled()) gb_app->setEnabled(false);
    for (vr::Control* c : std::initializer_list<vr::Control*>{gb_position.get(), rb_top.get(), rb_bottom.get(),
                                                              rb_left.get(), rb_right.get(), rb_floating.get()}) {
        c->setEnabled(inv_toolbarattrib.ib_positionenabled);
    }

    std::string ls_error;
    // The DataPane has to exist before the Modify below can lock its column and before collect can
    // insert rows.
    dw_toolbars->Create(kToolbarsSyntax, ls_error);
    dw_toolbars->of_setrowselect(true);
    // A frame that withholds the visibility choice gets a list whose check boxes cannot be changed.
    if (!inv_toolbarattrib.ib_visibleenabled) dw_toolbars->Modify("toolbarvisible.TabSequence=0");

    // The frame comes first, so its toolbars take the first rows and the sheet's follow.
    if (lw_frame.isValid()) collect(lw_frame, "Frame Toolbar");
    if (lw_sheet.isValid()) collect(lw_sheet, "Sheet Toolbar");

    // With no toolbar to show, everything but Cancel is disabled; Apply is already off since
    // onCreated.
    if (istr_toolbar.upperBound() == 0) {
        for (vr::Control* c : std::initializer_list<vr::Control*>{cb_ok.get(), cbx_text.get(), cbx_tips.get(),
                                                                  gb_position.get(), gb_app.get(), rb_top.get(),
                                                                  rb_bottom.get(), rb_right.get(), rb_left.get(),
                                                                  rb_floating.get(), dw_toolbars.get()}) {
            c->setEnabled(false);
        }
        return vr::defaultAnswer();
    }
    if (iapp_object.isValid()) {
        cbx_text->setChecked(iapp_object->ToolbarText);
        cbx_tips->setChecked(iapp_object->ToolbarTips);
    }
    if (dw_toolbars->RowCount() > 0) {
        dw_toolbars->SetRow(1);
        // Raised by hand so that ii_toolbarindex and the radio buttons are set for the first row
        // even if SetRow finds it already current.
        dw_toolbars->TriggerEvent("rowfocuschanged", {vr::Value(int32_t{1})});
    }
    return vr::defaultAnswer();
}

// Makes the row the current toolbar: it selects the row, sets ii_toolbarindex and shows the
// entry's visibility and position in the controls.
int32_t zeb_w_toolbars::dw_toolbars_rowfocuschanged(const Long& currentrow)
{
    dw_toolbars->zeb_u_dw::rowfocuschanged(currentrow);
    // collect inserts a row before it appends the entry, so an event raised in between names a row
    // with no entry yet and must stop here.
    if (currentrow.isNull() || *currentrow <= 0 || *currentrow > istr_toolbar.upperBound()) return vr::defaultAnswer();
    if (dw_toolbars->inv_rowselect.isValid()) dw_toolbars->inv_rowselect->Dynamic("of_rowselect", {vr::Value(*currentrow)});
    // A row that has no name yet is still being filled and does not become the current one.
    const vr::Nullable<std::string> ls_name = dw_toolbars->GetItemString(*currentrow, "toolbarname");
    if (ls_name.isNull() || ls_name->empty()) return vr::defaultAnswer();
    ii_toolbarindex = int16_t(*currentrow);
    const os_toolbar& lstr_toolbar = istr_toolbar[ii_toolbarindex];
    // The entry in the array is what counts; the check box is set from it, not the other way
    // round.
    dw_toolbars->SetItem(ii_toolbarindex, "toolbarvisible", vr::Value(std::string(lstr_toolbar.b_visible ? "Y" : "N")));
    switch (lstr_toolbar.e_alignment) {
    case vr::ToolbarAlignment::Top: rb_top->setChecked(true); break;
    case vr::ToolbarAlignment::Bottom: rb_bottom->setChecked(true); break;
    case vr::ToolbarAlignment::Right: rb_right->setChecked(true); break;
    case vr::ToolbarAlignment::Left: rb_left->setChecked(true); break;
    case vr::ToolbarAlignment::Floating: rb_floating->setChecked(true); break;
    default:
        // Another value checks none of them.
        for (const auto& rb : {rb_top, rb_bottom, rb_left, rb_right, rb_floating}) rb->setChecked(false);
        break;
    }
    return vr::defaultAnswer();
}

// Stores the new visibility in the entry of the current row. The row passed with the event is not
// used, so this relies on the row focus having moved first.
int32_t zeb_w_toolbars::dw_toolbars_itemchanged(const Long&, const vr::Ref<vr::DwObject>& dwo, const String& data)
{
    if (!dwo.isValid() || dwo->Name() != "toolbarvisible" || ii_toolbarindex <= 0) return vr::defaultAnswer();
    if (!inv_toolbarattrib.ib_visibleenabled) return 1;  // the change is refused
    n_cst_conversion lnv_conversion;
    const vr::Boolean lb_visible = lnv_conversion.of_boolean(data);
    // Data that cannot be read as yes or no leaves the entry unchanged and Apply as it was.
    if (lb_visible.isNull()) return vr::defaultAnswer();
    // ref() gives access to the stored entry, so the change stays in the array; the toolbar itself
    // does not change before zeb_apply.
    istr_toolbar[ii_toolbarindex].ref().b_visible = *lb_visible;
    cb_apply->setEnabled(true);
    return vr::defaultAnswer();
}

// Records a position for the current toolbar. Without a current row, or with an index beyond the
// array, nothing is changed and Apply is not enabled.
void zeb_w_toolbars::setAlignment(vr::ToolbarAlignment ae_alignment)
{
    if (ii_toolbarindex <= 0 || ii_toolbarindex > istr_toolbar.upperBound()) return;
    istr_toolbar[ii_toolbarindex].ref().e_alignment = ae_alignment;
    cb_apply->setEnabled(true);
}

void zeb_w_toolbars::zeb_apply()
{
    // Writes all entries, changed or not, each to the window it was read from. An owner that has
    // been closed in the meantime is skipped.
    for (int32_t k = 1; k <= istr_toolbar.upperBound(); ++k) {
        const os_toolbar& lstr_toolbar = istr_toolbar[k];
        if (lstr_toolbar.w_owner.isValid())
            lstr_toolbar.w_owner->SetToolbar(lstr_toolbar.i_barindex, lstr_toolbar.b_visible, lstr_toolbar.e_alignment,
                                             lstr_toolbar.s_title);
    }
    if (iapp_object.isValid()) {
        // Text and tips belong to the application and not to a single toolbar, so they are set
        // once, after the loop, and then put into effect together. A NULL state counts as
        // unchecked.
        iapp_object->ToolbarText = isTrue(cbx_text->checked());
        iapp_object->ToolbarTips = isTrue(cbx_tips->checked());
        vr::applyToolbarSettings();
    }
    cb_apply->setEnabled(false);
}

void zeb_w_toolbars::zeb_default()
{
    // The changes are applied while the dialog and its controls are still there; closing comes
    // last.
    TriggerEvent("zeb_apply");
    // Set before closing, so that close finds a code other than -99 and does not turn this OK into
    // a cancel. The value travels as a double because the frame reads DoubleParm.
    ii_returncode = 1;
    vr::CloseWithReturn(self(), vr::Value(double(ii_returncode)));
}

void zeb_w_toolbars::zeb_cancel()
{
    Super::zeb_cancel();
    // Changes not yet applied are dropped with the window; those already written by Apply remain
    // in force.
    ii_returncode = 0;
    vr::CloseWithReturn(self(), vr::Value(double(ii_returncode)));
}

long_t zeb_w_toolbars::close()
{
    // A return code of -99 means that neither zeb_default nor zeb_cancel has set one. zeb_cancel
    // stores 0 before it closes, so a close event raised again from there does not trigger it a
    // second time.
    Super::close();
    // Closed by the title bar, the system menu or Alt+F4: the opener reads a cancel.
    if (ii_returncode == -99) TriggerEvent("zeb_cancel");
    return vr::defaultAnswer();
}
