// The status bar service: the item registry, the predefined items, the settings and the opening and closing
// of the bar window. The generator of the bar's syntax is in n_cst_winsrv_statusbar_syntax.cpp.
#include "frame/n_cst_winsrv_statusbar.h"

#include "runtime/builtins/text.h"
#include "runtime/datapane/syntax/escape.h"
#include "windows/w_master.h"

// Holds the item registry and the bar's settings, and drives the bar window by calling its
// functions by name. Registering and unregistering change istr_dwobjects and then ask the bar to
// rebuild, while of_modify has just one item updated. Those calls go through callBar, which does
// nothing while the bar is closed, so items and settings can be prepared before of_open(true).
// Opening first checks that the syntax can be built and only then opens the window.
VR_DEFINE(zeb_n_cst_winsrv_statusbar, zev_n_cst_winsrv_statusbar, n_cst_winsrv_statusbar)

using Self = zeb_n_cst_winsrv_statusbar;
using Integer = Self::Integer;
using Boolean = Self::Boolean;
using String = Self::String;
using Long = Self::Long;

namespace {

// NULL, or empty once the blanks at both ends are gone.
bool blankId(const String& as_id) { return as_id.isNull() || vr::Trim(*as_id).empty(); }

}  // namespace

int32_t Self::constructor()
{
    Super::constructor();
    ienv_object = vr::create<vr::Environment>();
    own(ienv_object);
    // The environment is read once, here; of_calculatemicrohelpheight later takes the system type
    // and major version from it.
    vr::GetEnvironment(ienv_object);
    return vr::defaultAnswer();
}

int32_t Self::destructor()
{
    if (iw_statusbar.isValid()) vr::Close(iw_statusbar);
    return vr::defaultAnswer();
}

// The function is looked up by name at run time, so the name and arguments must agree with the
// window's own function; the compiler cannot check them. While the bar is closed the call is
// dropped and an empty value comes back, which is why callers that must answer a code test
// barOpen() themselves.
vr::Value Self::callBar(const char* as_function, std::vector<vr::Value> args)
{
    if (!barOpen()) return vr::Value();
    return iw_statusbar->Dynamic(as_function, std::move(args));
}

// A NULL answer is passed on as NULL instead of being turned into a number.
static Integer answerOf(const vr::Value& v) { return v.isNull() ? Integer(vr::null) : Integer(int16_t(v.toInt64())); }

// The new size is ignored: the window is told only to refresh its position and gets no
// measurements from here.
Integer Self::zeb_resize(const ULong&, const Integer&, const Integer&)
{
    if (!barOpen()) return -1;
    return answerOf(callBar("of_refreshposition"));
}

Integer Self::zeb_move(const Integer&, const Integer&)
{
    if (!barOpen()) return -1;
    return answerOf(callBar("of_refreshposition"));
}

Integer Self::of_open(const Boolean& ab_switch)
{
    if (ab_switch.isNull()) return -1;
    auto lw_requestor = iw_requestor.lock();
    if (!lw_requestor) return -1;
    if (!*ab_switch) {
        // Closing never depends on the syntax: a bar whose items cannot be built can still be closed.
        if (!barOpen()) return 0;
        return int16_t(vr::Close(iw_statusbar));
    }
    String ls_syntax;
    Integer li_width = int16_t{0};
    Integer li_height = int16_t{0};
    // Only the success of the build matters here; the syntax and sizes are dropped. The check also
    // precedes the test for an open bar, so opening again answers -1 if the items no longer build.
    if (!isTrue(of_createdwobject(ls_syntax, li_width, li_height) == 1)) return -1;
    if (barOpen()) {
        // One bar per frame: opening again places the open bar anew.
        callBar("of_refreshposition");
        return 1;
    }
    const int li_rc = vr::Open(iw_statusbar, "w_statusbar", lw_requestor->refAs<vr::Window>());
    // The focus is put on the frame once the bar has been opened.
    lw_requestor->SetFocus();
    // A bar that could not build its DataPane has closed itself during its open event.
    if (!barOpen()) return -1;
    // A rate set while the bar was closed reached no window, so the stored one is handed over now.
    callBar("of_setrefreshrate", {vr::Value(ii_refreshrate)});
    return int16_t(li_rc);
}

// Positions start at 1, which leaves 0 free for "not found". Unregistered entries have an empty
// id, and callers refuse blank ids beforehand, so a cleared entry is never found.
int32_t Self::findEntry(const std::string& as_id) const
{
    for (int32_t k = 1; k <= istr_dwobjects.upperBound(); ++k) {
        if (istr_dwobjects[k].s_id == as_id) return k;
    }
    return 0;
}

Integer Self::of_register(const String& as_id, const String& as_type, const String& as_value, const Integer& ai_width,
                          const Integer& ai_bordertype, const Integer& ai_gapwidth)
{
    // All checks come before the entry is built, so a refused call leaves the registry as it was.
    if (blankId(as_id) || as_type.isNull() || as_value.isNull()) return -1;
    if (ai_width.isNull() || *ai_width < 0) return -1;
    if (ai_bordertype.isNull() || *ai_bordertype < 0 || *ai_bordertype > 6) return -1;
    if (ai_gapwidth.isNull() || *ai_gapwidth < 1) return -1;
    // The comparison is exact, so "Text" is refused, and so is "predefined", which only
    // of_registerpredefined may store.
    if (*as_type != ics_typebitmap && *as_type != ics_typetext) return -1;
    const std::string ls_trimmed = vr::Trim(*as_id);
    // The trimmed id is tested, so a predefined name with blanks around it is refused too.
    if (isTrue(of_ispredefined(ls_trimmed))) return -1;
    // The id names the item's object in the bar's syntax: only a plain object name can stand there.
    if (!vr::dp::isIdentifier(ls_trimmed)) return -1;
    if (findEntry(*as_id) > 0) return -3;
    os_dwobjects lstr_entry;
    lstr_entry.s_id = *as_id;
    lstr_entry.s_type = *as_type;
    lstr_entry.s_value = *as_value;
    lstr_entry.i_width = *ai_width;
    lstr_entry.i_bordertype = *ai_bordertype;
    lstr_entry.i_gapwidth = *ai_gapwidth;
    // Places of unregistered items are not reused: an id registered again goes to the right end,
    // not back to its old place.
    istr_dwobjects.append(lstr_entry);
    callBar("of_createvisuals");
    return 1;
}

// The shorter forms copy the current defaults into the entry. With the initial gap of 15, an item
// registered now keeps 15 even if of_setgapwidth(20) follows; only later items get 20.
Integer Self::of_register(const String& as_id, const String& as_type, const String& as_value, const Integer& ai_width,
                          const Integer& ai_bordertype)
{
    return of_register(as_id, as_type, as_value, ai_width, ai_bordertype, Integer(ii_gapwidth));
}

Integer Self::of_register(const String& as_id, const String& as_type, const String& as_value, const Integer& ai_width)
{
    return of_register(as_id, as_type, as_value, ai_width, Integer(ii_bordertype), Integer(ii_gapwidth));
}

Boolean Self::of_ispredefined(const String& as_id)
{
    if (as_id.isNull()) return false;
    // Case is ignored, so "ZEB_Mem" is reserved as well.
    const std::string ls_id = vr::Lower(*as_id);
    return ls_id == "zeb_timer" || ls_id == "zeb_gdi" || ls_id == "zeb_user" || ls_id == "zeb_mem";
}

// A duplicate answers -1 here, not the -3 of of_register. The value stays empty because
// buildSyntax supplies the content of these items itself.
Integer Self::of_registerpredefined(const String& as_id, const Integer& ai_width)
{
    if (blankId(as_id) || ai_width.isNull() || *ai_width < 0) return -1;
    if (!isTrue(of_ispredefined(vr::Trim(*as_id)))) return -1;
    if (findEntry(*as_id) > 0) return -1;
    os_dwobjects lstr_entry;
    lstr_entry.s_id = *as_id;
    lstr_entry.s_type = ics_typepredefined;
    lstr_entry.i_width = *ai_width;
    lstr_entry.i_bordertype = ii_bordertype;
    lstr_entry.i_gapwidth = ii_gapwidth;
    istr_dwobjects.append(lstr_entry);
    callBar("of_createvisuals");
    return 1;
}

Integer Self::of_unregister(const String& as_id) { return unregisterEntry(as_id, false); }

Integer Self::of_unregisterpredefined(const String& as_id) { return unregisterEntry(as_id, true); }

Integer Self::unregisterEntry(const String& as_id, bool ab_predefined)
{
    if (blankId(as_id)) return -1;
    // The kind must agree, so of_unregister cannot remove the clock or a memory or resource item
    // while its on/off flag still says it is shown.
    if (isTrue(of_ispredefined(vr::Trim(*as_id))) != ab_predefined) return -1;
    const int32_t k = findEntry(*as_id);
    if (k == 0) return -1;
    // The entry is emptied rather than removed, so the others keep their positions: with a, b, c
    // registered, unregistering b leaves c at 3. buildSyntax skips the empty id.
    os_dwobjects& lstr_entry = istr_dwobjects[k].ref();
    lstr_entry.s_id.clear();
    lstr_entry.s_type.clear();
    lstr_entry.s_value.clear();
    lstr_entry.i_width = 0;
    if (!barOpen()) return 0;
    return answerOf(callBar("of_createvisuals"));
}

Integer Self::of_modify(const String& as_id, const String& as_value)
{
    if (blankId(as_id) || as_value.isNull()) return -1;
    if (isTrue(of_ispredefined(vr::Trim(*as_id)))) return -1;
    const int32_t k = findEntry(*as_id);
    if (k == 0) return -1;
    os_dwobjects& lstr_entry = istr_dwobjects[k].ref();
    // The value is stored before the bar is asked, so a closed bar shows it when opened and a
    // later rebuild keeps it.
    lstr_entry.s_value = *as_value;
    if (!barOpen()) return 1;
    return answerOf(callBar("of_updatevisuals", {vr::Value(lstr_entry.s_id), vr::Value(lstr_entry.s_type),
                                                 vr::Value(lstr_entry.s_value)}));
}

// ab_field is the item's own flag, passed by reference. With the initial settings,
// of_settimer(true) sets ib_timer, registers "zeb_timer" at width 400 and answers 1; the same call
// again answers 0 without touching the registry.
Integer Self::switchPredefined(bool& ab_field, const Boolean& ab_switch, const char* as_id, int16_t ai_width)
{
    if (ab_switch.isNull()) return -1;
    if (*ab_switch == ab_field) return 0;
    // Stored first, so that the rebuilt bar already shows the new state (the clock's timer interval).
    ab_field = *ab_switch;
    if (ab_field) return of_registerpredefined(std::string(as_id), ai_width);
    return of_unregisterpredefined(std::string(as_id));
}

Integer Self::of_settimer(const Boolean& ab_switch) { return switchPredefined(ib_timer, ab_switch, "zeb_timer", ii_timerwidth); }
Integer Self::of_setmem(const Boolean& ab_switch) { return switchPredefined(ib_mem, ab_switch, "zeb_mem", ii_memwidth); }
Integer Self::of_setuser(const Boolean& ab_switch) { return switchPredefined(ib_user, ab_switch, "zeb_user", ii_userwidth); }
Integer Self::of_setgdi(const Boolean& ab_switch) { return switchPredefined(ib_gdi, ab_switch, "zeb_gdi", ii_gdiwidth); }

namespace {

// The field changes only when the value is accepted. With least 1, a gap of 0 answers -1 and
// leaves the old gap, while 1 is stored. NULL is tested first because the value is then
// dereferenced.
template <class Field, class Arg>
Integer storeAtLeast(Field& field, const Arg& value, int64_t least)
{
    if (value.isNull() || *value < least) return -1;
    field = static_cast<Field>(*value);
    return 1;
}

}  // namespace

Integer Self::of_setmemthreshold(const Long& al_threshold) { return storeAtLeast(il_memthreshold, al_threshold, 0); }
Integer Self::of_setuserthreshold(const Long& al_threshold) { return storeAtLeast(il_userthreshold, al_threshold, 0); }
Integer Self::of_setgdithreshold(const Long& al_threshold) { return storeAtLeast(il_gdithreshold, al_threshold, 0); }
Integer Self::of_setgapwidth(const Integer& ab_gap) { return storeAtLeast(ii_gapwidth, ab_gap, 1); }
// A width is read when its item is switched on. An item already shown keeps the width in its entry
// until it is switched off and on again.
Integer Self::of_settimerwidth(const Integer& ai_width) { return storeAtLeast(ii_timerwidth, ai_width, 0); }
Integer Self::of_setmemwidth(const Integer& ai_width) { return storeAtLeast(ii_memwidth, ai_width, 0); }
Integer Self::of_setuserwidth(const Integer& ai_width) { return storeAtLeast(ii_userwidth, ai_width, 0); }
Integer Self::of_setgdiwidth(const Integer& ai_width) { return storeAtLeast(ii_gdiwidth, ai_width, 0); }

Integer Self::of_setbordertype(const Integer& ai_bordertype)
{
    // The same range as in of_register, so a default taken over by the shorter forms passes the
    // check there.
    if (ai_bordertype.isNull() || *ai_bordertype < 0 || *ai_bordertype > 6) return -1;
    ii_bordertype = *ai_bordertype;
    return 1;
}

Integer Self::of_setrefreshrate(const Integer& ai_seconds)
{
    // A refused rate leaves before the call, so the bar is sent only values that were stored.
    if (!isTrue(storeAtLeast(ii_refreshrate, ai_seconds, 0) == 1)) return -1;
    callBar("of_setrefreshrate", {vr::Value(ii_refreshrate)});
    return 1;
}

Integer Self::of_settimerinterval(const Long& al_milliseconds)
{
    // The interval is kept as well as sent, because buildSyntax writes it into the syntax while
    // the clock is on.
    if (!isTrue(storeAtLeast(il_timerinterval, al_milliseconds, 0) == 1)) return -1;
    callBar("of_updatedwtimerinterval", {vr::Value(il_timerinterval)});
    return 1;
}

Integer Self::of_settimerformat(const String& as_format)
{
    if (as_format.isNull()) return -1;
    // Kept for the next generated syntax, and sent on so that an open bar changes without a
    // rebuild.
    is_timerformat = *as_format;
    callBar("of_updatetimerformat", {vr::Value(is_timerformat)});
    return 1;
}
