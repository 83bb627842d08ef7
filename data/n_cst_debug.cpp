// The debug service's log, its window and its SQL spy.
#include "data/n_cst_debug.h"

#include "runtime/core/service_switch.h"

// Keeps messages as rows of a datastore that is created and destroyed with the service, and has
// the log window scroll to each new row while it is open. The window is opened by class name and
// called through Dynamic, so this code does not depend on its type.
VR_DEFINE(zeb_n_cst_debug, zev_n_cst_debug, n_cst_debug)

const vr::Date zeb_n_cst_debug::icd_build = *vr::Date::fromYmd(2024, 6, 1);
const vr::Time zeb_n_cst_debug::ictm_build = *vr::Time::fromHms(12, 0, 0);

bool zeb_n_cst_debug::logWindowOpen() const
{
    auto w = iw_debuglog.lock();
    return w && w->isOpen();
}

int32_t zeb_n_cst_debug::constructor()
{
    ids_debuglog = vr::create<n_ds>();
    ids_debuglog->setDataObject("d_debuglog");
    return vr::defaultAnswer();
}

int32_t zeb_n_cst_debug::destructor()
{
    // The window showing the log is closed before the datastore behind it is destroyed.
    if (logWindowOpen()) of_openlog(false);
    if (ids_debuglog.isValid()) vr::destroy(ids_debuglog);
    of_setsqlspy(false);
    return vr::defaultAnswer();
}

zeb_n_cst_debug::Integer zeb_n_cst_debug::of_setsqlspy(const Boolean& ab_switch)
{
    return static_cast<int16_t>(vr::switchService(inv_sqlspy, ab_switch, this));
}

zeb_n_cst_debug::Integer zeb_n_cst_debug::of_message(const String& as_message)
{
    // Read once, so that switching redraw off and on again stays a pair.
    const bool open = logWindowOpen();
    if (open) iw_debuglog->Dynamic("of_dwsetredraw", {vr::Value(false)});
    const int32_t row = ids_debuglog.isValid() ? ids_debuglog->InsertRow(0) : -1;
    if (row > 0) {
        // A null message still gets its row, with a null text; one of 2,500 characters keeps its
        // first 2,000.
        const vr::Value text = as_message.isNull() ? vr::Value::nullOf(vr::ValueType::String)
                                                   : vr::Value(as_message->substr(0, kMessageLimit));
        ids_debuglog->SetItem(row, "msg", text);
        if (open) iw_debuglog->Dynamic("of_dwscrolltorow", {vr::Value(row)});
    }
    // Runs even when no row was added, or the window would stay without redraw.
    if (open) iw_debuglog->Dynamic("of_dwsetredraw", {vr::Value(true)});
    return row > 0 ? int16_t(1) : int16_t(-1);
}

zeb_n_cst_debug::Integer zeb_n_cst_debug::of_clearlog()
{
    if (!ids_debuglog.isValid()) return -1;
    return static_cast<int16_t>(ids_debuglog->Reset());
}

zeb_n_cst_debug::Integer zeb_n_cst_debug::of_openlog(const Boolean& ab_switch)
{
    if (ab_switch.isNull()) return -1;
    if (*ab_switch) {
        if (!vr::ClassRegistry::instance().resolve("w_debuglog")) return -1;
        return static_cast<int16_t>(vr::Open(iw_debuglog, "w_debuglog"));
    }
    // With no open window there is nothing to close, which answers 0 rather than an error.
    if (!logWindowOpen()) return 0;
    return static_cast<int16_t>(vr::Close(iw_debuglog));
}

zeb_n_cst_debug::Integer zeb_n_cst_debug::of_printlog()
{
    if (!ids_debuglog.isValid()) return -1;
    return static_cast<int16_t>(ids_debuglog->Print());
}
