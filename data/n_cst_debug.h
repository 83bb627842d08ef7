// The debug service: an in-memory log of messages, one row per message stamped with the moment it was
// added, shown by the debug log window while it is open, printed and cleared; it owns the SQL spy, which
// it switches on and off.
#pragma once

#include "data/n_cst_sqlspy.h"
#include "data/n_ds.h"
#include "runtime/core/datetime.h"
#include "runtime/core/object.h"
#include "runtime/ui/window.h"

class zeb_n_cst_debug : public vr::NonVisualObject {
    VR_CLASS(zeb_n_cst_debug, vr::NonVisualObject)
public:
    static constexpr int16_t ici_zebmajorrevision = 5;
    static constexpr int16_t ici_zebminorrevision = 0;
    static constexpr int16_t ici_zebfixesrevision = 0;
    static constexpr const char* ics_zeb = "Brindleforge Foundation Class Library";
    static const vr::Date icd_build;
    static const vr::Time ictm_build;
    // The longest message the log keeps; a longer one is cut to it.
    static constexpr size_t kMessageLimit = 2000;

    vr::Ref<n_ds> ids_debuglog;
    vr::Ref<n_cst_sqlspy> inv_sqlspy;

    VR_SCRIPT(int32_t, constructor, ()) override;
    VR_SCRIPT(int32_t, destructor, ()) override;

    VR_FUNC(Integer, of_setsqlspy, (const Boolean& ab_switch));
    // 1 a row was added, -1 not.
    VR_FUNC(Integer, of_message, (const String& as_message));
    VR_FUNC(Integer, of_clearlog, ());
    VR_FUNC(Integer, of_openlog, (const Boolean& ab_switch));
    VR_FUNC(Integer, of_printlog, ());

    // The log window (w_debuglog) while it is open.
    vr::Ref<vr::Window> iw_debuglog;

private:
    bool logWindowOpen() const;
};
VR_LAYER(zev_n_cst_debug, zeb_n_cst_debug);
VR_LAYER(n_cst_debug, zev_n_cst_debug);
