// zeb_u_dw's page setup: the DataPane's margins, paper and orientation shown in the page-setup window and
// written back when the user confirms.
#include "dwcontrol/u_dw.h"
#include "runtime/builtins/builtins.h"
#include "services/f_setplatform.h"

namespace {

// An attribute's integer value; a text that is empty or not a number counts as 0.
int16_t numberOf(const vr::Value& v)
{
    const std::string text = v.isNull() ? std::string() : v.toString();
    return vr::IsNumber(text) ? vr::Integer(text) : int16_t(0);
}

}  // namespace

zeb_u_dw::integer_t zeb_u_dw::zeb_pagesetup()
{
    // A fresh struct for each call, so nothing carries over from an earlier dialog; what the user
    // confirmed lives on in the DataPane's own attributes.
    s_pagesetupattrib lstr_pagesetup;
    return zeb_pagesetupdlg(lstr_pagesetup);
}

zeb_u_dw::integer_t zeb_u_dw::zeb_pagesetupdlg(s_pagesetupattrib& astr_pagesetup)
{
    astr_pagesetup.i_marginbottom = numberOf(ObjectGet("DataPane.Print.Margin.Bottom"));
    astr_pagesetup.i_marginleft = numberOf(ObjectGet("DataPane.Print.Margin.Left"));
    astr_pagesetup.i_marginright = numberOf(ObjectGet("DataPane.Print.Margin.Right"));
    astr_pagesetup.i_margintop = numberOf(ObjectGet("DataPane.Print.Margin.Top"));
    const int16_t li_units = numberOf(ObjectGet("DataPane.Units"));
    // Units that are missing or not a number read as 0 and so disable the margins too. With units
    // 1 the flag is set; with 2 it keeps the value the caller gave it.
    if (li_units < 2) astr_pagesetup.b_disablemargins = true;
    astr_pagesetup.i_units = li_units;
    astr_pagesetup.i_papersize = numberOf(ObjectGet("DataPane.Print.Paper.Size"));
    astr_pagesetup.i_papersource = numberOf(ObjectGet("DataPane.Print.Paper.Source"));
    const vr::Value orientation = ObjectGet("DataPane.Print.Orientation");
    const std::string ls_orientation = orientation.isNull() ? std::string() : orientation.toString();
    // "0" becomes NULL and "2" true; with other text the flag keeps what the struct already held.
    if (ls_orientation == "0") astr_pagesetup.b_portraitorientation = Boolean(vr::null);
    else if (ls_orientation == "2") astr_pagesetup.b_portraitorientation = true;
    // Called once the fields are filled and before the dialog opens, so a descendant's changes are
    // what the dialog is given.
    zeb_prepagesetupdlg(astr_pagesetup);

    vr::Ref<n_cst_platform> lnv_platform;
    f_setplatform(lnv_platform, true);
    const int32_t rc = lnv_platform.checked()->of_pagesetupdlg(astr_pagesetup);
    f_setplatform(lnv_platform, false);
    // Zero or a negative result skips the writes and leaves the DataPane's attributes as they
    // were.
    if (rc > 0) {
        ObjectSet("DataPane.Print.Margin.Bottom", vr::Value(astr_pagesetup.i_marginbottom));
        ObjectSet("DataPane.Print.Margin.Left", vr::Value(astr_pagesetup.i_marginleft));
        ObjectSet("DataPane.Print.Margin.Right", vr::Value(astr_pagesetup.i_marginright));
        ObjectSet("DataPane.Print.Margin.Top", vr::Value(astr_pagesetup.i_margintop));
        ObjectSet("DataPane.Print.Paper.Size", vr::Value(astr_pagesetup.i_papersize));
        ObjectSet("DataPane.Print.Paper.Source", vr::Value(astr_pagesetup.i_papersource));
        const Boolean& portrait = astr_pagesetup.b_portraitorientation;
        // The reverse of the mapping above: NULL gives 0, true 2 and false 1. NULL is tested
        // first, so that it is not written as 1.
        ObjectSet("DataPane.Print.Orientation", vr::Value(int16_t(portrait.isNull() ? 0 : isTrue(portrait) ? 2 : 1)));
    }
    return int16_t(rc);
}
