// The status bar's generator: the DataPane syntax of the bar from the item registry (a header band holding
// one computed field per item, left to right with its gap before it), proved on a scratch datastore, and
// the height of the bar taken from the frame's micro-help line.
#include "frame/n_cst_winsrv_statusbar.h"

#include "data/n_ds.h"
#include "frame/statusbar_text.h"
#include "frame/w_frame.h"
#include "runtime/builtins/text.h"

using Self = zeb_n_cst_winsrv_statusbar;
using Integer = Self::Integer;
using String = Self::String;

namespace {

// The attributes every item shares after its geometry.
const char* const kItemTail =
    " background.color=\"12632256\" band=header alignment=\"0\"  color=\"33554432\" y=\"0\" font.face=\"MS Sans Serif\""
    " font.height=\"-8\" font.weight=\"400\" font.family=\"2\" font.pitch=\"2\" font.charset=\"0\" background.mode=\"2\" ) ";

// Takes the widest integer, so the 16-bit and 32-bit settings can all be written through it.
std::string num(int64_t v) { return std::to_string(v); }

}  // namespace

Integer Self::of_calculatemicrohelpheight()
{
    // 61 stands in when the requestor is not a zeb_w_frame or has no valid mdi_1. It then gives 61
    // - 15 = 46, or 31 on Windows with major version 3.
    int32_t li_height = 61;
    vr::Ref<zeb_w_frame> lw_frame = iw_requestor.as<zeb_w_frame>();
    if (lw_frame.isValid() && lw_frame->mdi_1.isValid()) li_height = lw_frame->mdi_1->microHelpHeight();
    li_height -= 15;
    // The revision is tested for NULL before it is compared, since it is dereferenced there.
    if (ienv_object.isValid() && ienv_object->OSType == vr::OperatingSystem::Windows &&
        !ienv_object->OSMajorRevision.isNull() && *ienv_object->OSMajorRevision == 3) {
        li_height -= 15;
    }
    return int16_t(li_height);
}

// Writes a fixed opening part and then one computed field for each registered item, in registry
// order. Item ids go in unquoted, which works because of_register accepts only identifiers and the
// other ids come from the fixed predefined set. al_width receives the right edge of the last item,
// or 0 when there is none.
std::string Self::buildSyntax(int16_t ai_height, int32_t& al_width) const
{
    const std::string ls_height = num(ai_height);
    std::string ls_timer = "timer_interval=0 ";
    // The interval is written only while the clock is on; otherwise it stays 0, whatever
    // il_timerinterval holds.
    if (ib_timer) ls_timer = "timer_interval=" + num(il_timerinterval) + " ";
    std::string ls_syntax =
        "release 5; datapane(units=0 " + ls_timer +
        "color=80263328 processing=0 print.documentname=\"\" print.orientation = 0 print.margin.left = 107 "
        "print.margin.right = 107 print.margin.top = 97 print.margin.bottom = 97 print.paper.source = 0 "
        "print.paper.size = 0 print.prompt=no ) header(height=" + ls_height +
        " color=\"536870912\" ) summary(height=1 color=\"536870912\" ) footer(height=1 color=\"536870912\" ) "
        "detail(height=1 color=\"536870912\" ) table(column=(type=char(20) updatewhereclause=no name=requiredcol "
        "dbname=\"requiredcol\" ) ) "
        "line( name=line_white band=header x1=\"1\" y1=\"3\" x2=\"1\" y2=\"100\" pen.style=\"0\" pen.width=\"4\" "
        "pen.color=\"16777215\"  background.mode=\"2\" background.color=\"16777215\") ";

    // The right edge of the last item placed. With the clock (width 400) and then the memory item
    // (width 350), both with a gap of 15, the clock starts at 15 and ends at 415, the memory item
    // starts at 430 and ends at 780, and 780 is the bar's width.
    int32_t ll_current = 0;
    for (int32_t k = 1; k <= istr_dwobjects.upperBound(); ++k) {
        const os_dwobjects& lstr_item = istr_dwobjects[k];
        const std::string ls_id = vr::Trim(lstr_item.s_id);
        if (ls_id.empty()) continue;  // an unregistered item takes no room
        const int32_t ll_x = ll_current + lstr_item.i_gapwidth;
        const std::string ls_type = vr::Lower(lstr_item.s_type);
        const std::string ls_head = "compute( name=" + ls_id + " expression=";
        const std::string ls_border = " border=\"" + num(lstr_item.i_bordertype) + "\" x=\"" + num(ll_x) + "\"";
        const std::string ls_size = " width=\"" + num(lstr_item.i_width) + "\" height=\"" + ls_height + "\"";
        if (ls_type == ics_typetext) {
            // The value is the application's own text, so it passes through textExpression; a
            // quote in it would otherwise end the attribute early.
            ls_syntax += ls_head + statusbar_text::textExpression(lstr_item.s_value) + ls_border + " height=\"" +
                         ls_height + "\" width=\"" + num(lstr_item.i_width) + "\"" + kItemTail;
        } else if (ls_type == ics_typebitmap) {
            ls_syntax += ls_head + statusbar_text::bitmapExpression(lstr_item.s_value) + ls_border + ls_size + kItemTail;
        } else if (lstr_item.s_id == "zeb_timer") {
            // The clock shows an expression instead of a stored value, and its format is escaped
            // because of_settimerformat accepts any text but NULL.
            ls_syntax += ls_head + "\"Today()\" format=" + statusbar_text::formatAttribute(is_timerformat) + ls_border +
                         ls_size + kItemTail;
        } else {
            // The memory and resource items: their text comes with the bar's first refresh.
            ls_syntax += ls_head + "\"\"" + ls_border + ls_size + kItemTail;
        }
        ll_current = ll_x + lstr_item.i_width;
    }
    al_width = ll_current;
    return ls_syntax;
}

Integer Self::of_createdwobject(String& as_createstmt, Integer& ai_width, Integer& ai_height)
{
    // The height is dereferenced below, so a descendant's of_calculatemicrohelpheight must not
    // answer NULL.
    const Integer li_height = of_calculatemicrohelpheight();
    int32_t ll_width = 0;
    const std::string ls_syntax = buildSyntax(*li_height, ll_width);

    vr::Ref<n_ds> lds_scratch = vr::create<n_ds>();
    std::string ls_error;
    // Creating a datastore from the syntax makes the engine parse it, so an item that does not
    // compile is noticed before a window is opened.
    const int32_t ll_rc = lds_scratch->Create(ls_syntax, ls_error);
    // Destroyed before the result is tested, so the scratch object is released on success and
    // failure alike.
    vr::destroy(lds_scratch);
    if (ll_rc != 1) return int16_t(ll_rc);
    // The caller's variables are written only from here on, after the syntax has passed.
    as_createstmt = ls_syntax;
    ai_width = int16_t(ll_width);
    ai_height = li_height;
    return 1;
}
