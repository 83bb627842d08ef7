// The platform service's interface class and its page-setup dialog.
#include "services/n_cst_platform.h"

#include "runtime/core/globals.h"
#include "runtime/core/message.h"
#include "services/platform_seams.h"

// Gives each operation a fixed answer for a platform that does not supply it, so callers can use
// any platform object without asking which one it is. Only the page-setup dialog does real work:
// the structure travels to the window inside a parameter object and comes back through the global
// message object.
VR_DEFINE(zeb_n_cst_platform, zev_n_cst_platform, n_cst_platform)

using vr::Boolean;
using String = zeb_n_cst_platform::String;

// Not zero, unlike the 16-bit service's answer for a null name, so a plain test for 0 does not
// catch it.
uint64_t zeb_n_cst_platform::of_findwindow(const String&) { return 65535; }
std::string zeb_n_cst_platform::of_getcomputername() { return ""; }
int64_t zeb_n_cst_platform::of_getfreememory() { return -1; }
int64_t zeb_n_cst_platform::of_getphysicalmemory() { return -1; }
std::string zeb_n_cst_platform::of_getuserid() { return ""; }
std::string zeb_n_cst_platform::of_getwindowsdirectory() { return ""; }
std::string zeb_n_cst_platform::of_getwindowtext(uint64_t) { return ""; }
// Null means not known, which is neither running nor stopped.
Boolean zeb_n_cst_platform::of_isapprunning(const String&) { return vr::null; }
std::string zeb_n_cst_platform::of_getsystemdirectory() { return ""; }
int zeb_n_cst_platform::of_playsound(const String&) { return -1; }
int zeb_n_cst_platform::of_getfreeresources(const vr::Nullable<int16_t>&) { return -1; }

int zeb_n_cst_platform::of_gettextsize(const vr::Ref<vr::Object>&, const String&, const String&, const vr::Nullable<int16_t>&,
                                       const Boolean&, const Boolean&, const Boolean&, int&, int&)
{
    return -1;
}

int32_t zeb_n_cst_platform::of_printdlg(s_printdlgattrib&, const vr::Ref<vr::Object>&) { return -1; }

int32_t zeb_n_cst_platform::of_pagesetupdlg(s_pagesetupattrib& astr_pagesetup)
{
    auto parm = vr::create<s_pagesetupattrib_parm>();
    parm->value = astr_pagesetup;
    // Any answer of 0 or less counts as not opened, and the message object is then not read.
    int32_t result = platform_seams::openWithParm("w_pagesetup", parm) > 0 ? 1 : -1;
    if (result > 0) {
        // The window's copy, handed back with its close; a missing message object is a run-time error.
        vr::Ref<s_pagesetupattrib_parm> returned;
        try {
            returned = vr::globals().message.checked()->PowerObjectParm.as<s_pagesetupattrib_parm>();
        } catch (...) {
            // The parameter object is freed by hand, so this path must do it before passing the
            // error on.
            vr::destroy(parm);
            throw;
        }
        if (returned.isValid()) {
            astr_pagesetup = returned->value;
            // The structure has been copied back by now, so a cancelled dialog also hands over
            // what the window returned.
            if (vr::isFalse(astr_pagesetup.b_actiontaken)) result = 0;
            // The window may return the very object it was given. That one is freed once, at the
            // end.
            if (!returned.sameAs(parm)) vr::destroy(returned);
        } else {
            result = -1;  // nothing handed back: the structure stays as it was
        }
    }
    vr::destroy(parm);
    return result;
}
