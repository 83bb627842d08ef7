// zeb_u_dw's side of its window's save process (updates pending, required values, update) and its answers
// to the engine's data notifications: a rejected entry, a database error, a statement about to be sent.
#include "dwcontrol/app_link.h"
#include "dwcontrol/u_dw.h"
#include "runtime/core/event_loop.h"
#include "runtime/ui/platform_dialogs.h"

namespace {

// Answers the window's save sequence and the engine's notifications for one DataPane control.
// Pending changes, the required-value check and the update each report through their return code,
// and zeb_validation gets its answer from of_checkrequired, which also leads the user to the empty
// cell. Messages for missing values and database errors go through report, which prefers the
// application's error service to a plain box. While the window is closing, windowIsClosing keeps
// the required-value check from showing a message or moving the focus.
vr::dp::Buffer bufferOf(int32_t number)
{
    // Any number other than 1 or 2 falls to the primary buffer, so the 0 that zeb_validation
    // passes means primary.
    switch (number) {
    case 1: return vr::dp::Buffer::Delete;
    case 2: return vr::dp::Buffer::Filter;
    default: return vr::dp::Buffer::Primary;
    }
}

}  // namespace

zeb_u_dw::integer_t zeb_u_dw::zeb_updatespending()
{
    // A control that is not updateable answers 0 whatever its row counts are.
    if (!isTrue(of_getupdateable())) return 0;
    return ModifiedCount() + DeletedCount() > 0 ? 1 : 0;
}

zeb_u_dw::integer_t zeb_u_dw::zeb_validation()
{
    Long ll_row = 1;
    Integer li_col = 1;
    String ls_colname = std::string();
    const Integer rc = of_checkrequired(Long(0), ll_row, li_col, ls_colname, Boolean(true));
    // The search starts at row 1 and writes 0 back when nothing is missing, so a row still above 0
    // marks an empty required value.
    if (isTrue(rc < 0) || isTrue(ll_row > 0)) return -1;
    return 1;
}

zeb_u_dw::integer_t zeb_u_dw::zeb_update(const Boolean& ab_accepttext, const Boolean& ab_resetflag)
{
    if (ab_accepttext.isNull() || ab_resetflag.isNull()) return -1;
    // A multitable service takes over the whole update; the control's own Update runs only without
    // one, and a null answer from the service becomes -1.
    if (inv_multitable.isValid()) {
        vr::Value v = inv_multitable->Dynamic("of_update", {vr::Value(ab_accepttext), vr::Value(ab_resetflag)});
        return v.isNull() ? int16_t(-1) : int16_t(v.toInt64());
    }
    return int16_t(Update(*ab_accepttext, *ab_resetflag));
}

bool zeb_u_dw::windowIsClosing()
{
    vr::Ref<vr::Window> lw_parent;
    of_getparentwindow(lw_parent);
    auto w = lw_parent.lock();
    // Only a window that answers 1 to zeb_descendant is asked for its close status; a missing
    // parent or any other window counts as not closing.
    if (!w || w->TriggerEvent("zeb_descendant") != 1) return false;
    vr::Value closing = w->Dynamic("of_getclosestatus");
    return !closing.isNull() && closing.toBool();
}

void zeb_u_dw::report(const std::string& msgid, const std::vector<std::string>& parms, const std::string& boxText,
                      vr::Icon icon)
{
    const std::string title = dwcontrol::displayName();
    if (auto error = dwcontrol::errorService().lock()) {
        vr::Array<std::string> la_parms;
        // The runtime array counts from 1, so parms[0] goes to la_parms[1].
        for (size_t i = 0; i < parms.size(); ++i) la_parms[static_cast<long>(i + 1)] = parms[i];
        error->Dynamic("of_message", {vr::Value(msgid), vr::toValue(la_parms), vr::Value(title)});
        return;
    }
    vr::MessageBox(title, boxText, icon, vr::Button::OK);
}

zeb_u_dw::Integer zeb_u_dw::of_checkrequired(const Long& adw_buffer, Long& al_row, Integer& ai_col, String& as_colname,
                                             const Boolean& ab_updateonly)
{
    if (adw_buffer.isNull() || al_row.isNull() || ai_col.isNull() || as_colname.isNull()) return -1;
    vr::SetPointer(vr::Pointer::HourGlass);
    long row = *al_row;
    int col = *ai_col;
    std::string name = *as_colname;
    if (pane().findRequired(bufferOf(*adw_buffer), row, col, name, isTrue(ab_updateonly)) < 0) return -1;
    // The caller's row, column and name are overwritten only after a successful search; on -1 they
    // keep their starting values.
    al_row = static_cast<int32_t>(row);
    ai_col = static_cast<int16_t>(col);
    as_colname = name;
    if (row == 0) return 0;
    // The result is still 1 during a close, so the caller learns of the gap without a message.
    if (windowIsClosing()) return 1;
    const std::string rowText = std::to_string(row);
    report("zeb_requiredmissing", {name, rowText},
           "Required value missing for " + name + " on row " + rowText + ".  Please enter a value.",
           vr::Icon::Information);
    SetRow(static_cast<int32_t>(row));
    ScrollToRow(static_cast<int32_t>(row));
    SetColumn(col);
    SetFocus();
    return 1;
}

int32_t zeb_u_dw::itemerror(const Long& row, const vr::Ref<vr::DwObject>& dwo, const String& /*data*/)
{
    if (inv_reqcolumn.isValid()) {
        const std::string column = dwo.isValid() ? dwo->Name() : std::string();
        vr::Value v = inv_reqcolumn->Dynamic("of_settonullifempty", {vr::Value(row), vr::Value(column), vr::Value(GetText())});
        // A positive answer from the service settles the rejected entry before the closing check
        // is reached.
        if (!v.isNull() && v.toInt64() > 0) return 3;
    }
    if (windowIsClosing()) return 1;
    return vr::defaultAnswer();
}

int32_t zeb_u_dw::dberror(const Long& sqldbcode, const String& sqlerrtext, const String&, const Long&, const Long&)
{
    const std::string text = "A database error has occurred.\r\n\r\n\r\nDatabase error code:  " +
                             (sqldbcode.isNull() ? std::string() : std::to_string(*sqldbcode)) +
                             "\r\n\r\nDatabase error message:\r\n" + sqlerrtext.valueOr(std::string());
    report("zeb_dwdberror", {text}, text, vr::Icon::StopSign);
    return 1;
}

int32_t zeb_u_dw::sqlpreview(const Long& request, const Long& sqltype, const String& sqlsyntax, const Long& buffer,
                             const Long& row)
{
    if (sqltype.isNull() || sqlsyntax.isNull() || buffer.isNull()) return vr::defaultAnswer();
    auto spy = dwcontrol::sqlSpy().lock();
    if (!spy) return vr::defaultAnswer();
    // The arguments sit in a named vector because the spy may replace the statement in args[3],
    // which is read back below.
    std::vector<vr::Value> args{vr::Value(ClassName()), vr::Value(request), vr::Value(sqltype), vr::Value(*sqlsyntax),
                                vr::Value(buffer), vr::Value(row)};
    vr::Value answer = spy->Dynamic("of_sqlpreview", args);
    const int64_t rc = answer.isNull() ? 0 : answer.toInt64();
    // An answer of 1 or 2 goes straight back to the engine, and an edited statement is then not
    // applied.
    if (rc == 1 || rc == 2) return static_cast<int32_t>(rc);
    const std::string edited = args[3].isNull() ? std::string() : args[3].toString();
    if (edited != *sqlsyntax && SetSQLPreview(edited) != 1)
        vr::MessageBox("SQLSpy on SQLPreview", "An error was encountered with the following SQL:\r\n\r\n" + edited);
    return vr::defaultAnswer();
}
