// The SQL spy: records the statements of transactions, datastores and DataPanes in a time-stamped history
// held near 32,700 characters (whole entries dropped from its front), appends each entry to an optional
// log file, saves, prints and clears the history, keeps an open spy window up to date, and, out of batch
// mode, stops a statement that may pause in the inspect window so that the user can edit, skip or cancel it.
#pragma once

#include <string>

#include "runtime/builtins/platform_enums.h"
#include "runtime/core/object.h"
#include "runtime/ui/window.h"

class zeb_n_cst_sqlspy : public vr::NonVisualObject {
    VR_CLASS(zeb_n_cst_sqlspy, vr::NonVisualObject)
public:
    static constexpr size_t kHistoryLimit = 32700;

    VR_SCRIPT(int32_t, destructor, ()) override;

    // 0 recorded (possibly edited), 1 Cancel All, 2 Cancel, below 0 the inspect window failed; NULL for NULL.
    VR_FUNC(Integer, of_sqlsyntax, (const String& as_heading, String& as_syntax, const Boolean& ab_oktopause));
    VR_FUNC(Integer, of_sqlsyntax, (const String& as_heading, const String& as_syntax));
    VR_FUNC(Integer, of_sqlsyntax, (const String& as_heading));
    // -1 for a NULL argument or an empty statement; otherwise as of_sqlsyntax.
    VR_FUNC(Integer, of_sqlpreview,
            (const String& as_controlname, const Long& a_sqlpreviewfunction,
             const vr::Nullable<vr::SqlPreviewType>& a_sqlpreviewtype, String& as_sqlsyntax, const Long& a_dwbuffer,
             const Long& al_row));
    VR_FUNC(Integer, of_addtohistory, (const String& as_heading, const String& as_syntax));
    VR_FUNC(String, of_preventhistoryoverflow, (const String& as_history, const String& al_newentry));
    // 1 written, 0 no log file or empty entry, -1 NULL entry or a file that cannot be written.
    VR_FUNC(Integer, of_addtologfile, (const String& as_newentry));
    VR_FUNC(Integer, of_clearhistory, ());
    VR_FUNC(String, of_gethistory, ());
    // 1 saved or the user kept the existing file, 0 cancelled, -1 the dialog or the write failed.
    VR_FUNC(Integer, of_savehistorytofile, ());
    VR_FUNC(Integer, of_printhistory, ());

    VR_FUNC(Boolean, of_getallowinspect, ());
    VR_FUNC(Integer, of_setallowinspect, (const Boolean& ab_allowinspect));
    VR_FUNC(Boolean, of_getbatchmode, ());
    VR_FUNC(Integer, of_setbatchmode, (const Boolean& ab_batchmode));
    VR_FUNC(String, of_getcurrentheading, ());
    VR_FUNC(Integer, of_setcurrentheading, (const String& as_currentheading));
    VR_FUNC(String, of_getcurrentsyntax, ());
    VR_FUNC(Integer, of_setcurrentsyntax, (const String& as_currentsyntax));
    VR_FUNC(Integer, of_setlogfile, (const String& as_logfile));

    // The spy window: TRUE opens it (1 / -1), FALSE closes an open one (the close's answer, else 0).
    VR_FUNC(Integer, of_opensqlspy, (const Boolean& ab_switch));
    // The inspect window's answer (the message object's DoubleParm); -1 when it cannot be opened.
    VR_FUNC(Integer, of_opensqlspyinspect, ());

    vr::Ref<vr::Window> iw_sqlspy;
    vr::Ref<vr::Window> iw_sqlspyinspect;

private:
    bool spyWindowOpen() const;

    bool ib_allowinspect = false;
    bool ib_batchmode = true;
    std::string is_history;
    std::string is_currentheading;
    std::string is_currentsyntax;
    std::string is_logfile;
};
VR_LAYER(zev_n_cst_sqlspy, zeb_n_cst_sqlspy);
VR_LAYER(n_cst_sqlspy, zev_n_cst_sqlspy);
