// The debug log window's layout, its shared data, the message column following the window's width, and
// its buttons.
#include "data/w_debuglog.h"

#include <cstdlib>

#include "data/builtin_datapanes.h"
#include "data/diagnostic_window_support.h"
#include "runtime/ui/platform_dialogs.h"

// Builds the log window in code and ties it to the rows the debug service holds. onCreated makes
// the controls first, since zeb_preopen then measures the pane and hands the controls to the
// resize service. open shares the service's data into the pane, so the window keeps no log of its
// own. Each resize works out the message column again from the widths zeb_preopen stored. Print
// and Clear are passed on to the debug service.
VR_DEFINE(zeb_w_debuglog, zev_w_debuglog, w_debuglog)

zeb_w_debuglog::zeb_w_debuglog()
{
    setClassDefault("width", 2888);
    setClassDefault("height", 724);
    setClassDefault("backcolor", 77956459);
}

void zeb_w_debuglog::onCreated()
{
    Super::onCreated();
    setTitle(std::string("Debugging Log"));
    dw_debuglog = addControl<u_dw>("dw_debuglog");
    dw_debuglog->Move(22, 23);
    dw_debuglog->Resize(2390, 567);
    dw_debuglog->setTabOrder(30);
    vr::data::ensureBuiltinDataPanes();
    dw_debuglog->setDataObject("d_debuglog");
    // The slot is taken by reference, so the call fills the window's own member. Position and size
    // are common to the column of buttons; a step of 112 in y leaves a gap of 19 below a height of
    // 93.
    auto button = [this](vr::Ref<u_cb>& slot, const char* name, const char* text, int32_t y, int32_t tab) {
        slot = addControl<u_cb>(name);
        slot->setText(text);
        slot->Move(2468, y);
        slot->Resize(353, 93);
        slot->setTabOrder(tab);
    };
    // Tab order runs against the layout: Close 10, Clear 20, the log 30, Print 40.
    button(cb_print, "cb_print", "&Print", 26, 40);
    button(cb_clear, "cb_clear", "&Clear", 138, 20);
    button(cb_close, "cb_close", "Close", 250, 10);
    cb_close->setCancelButton(true);

    cb_print->on("clicked", *this, &zeb_w_debuglog::cb_print_clicked);
    cb_clear->on("clicked", *this, &zeb_w_debuglog::cb_clear_clicked);
    cb_close->on("clicked", *this, &zeb_w_debuglog::cb_close_clicked);
}

void zeb_w_debuglog::zeb_preopen()
{
    of_setresize(true);
    // Leaves room for the three stacked buttons: 3 * (93 + 30) = 369 high.
    inv_resize->of_setminsize(int16_t(1500), int16_t(3 * (cb_clear->height() + 30)));
    inv_resize->of_register(cb_print, std::string("FixedToRight"));
    inv_resize->of_register(cb_clear, std::string("FixedToRight"));
    inv_resize->of_register(cb_close, std::string("FixedToRight"));
    inv_resize->of_register(dw_debuglog, std::string("ScaleToRight&Bottom"));
    // Both starting widths are taken together, before any resize is followed, because resize adds
    // the pane's growth to this column width. strtol gives 0 when the answer does not start with a
    // number.
    ii_initcolwidth = static_cast<int32_t>(std::strtol(dw_debuglog->Describe("msg.Width").c_str(), nullptr, 10));
    ii_initdwwidth = dw_debuglog->width();
    vr::data::switchPreferencesWhereStorable(*this);
}

zeb_w_debuglog::long_t zeb_w_debuglog::open()
{
    Super::open();
    ib_disableclosequery = true;
    setTopMost(true);
    dw_debuglog->of_setupdateable(false);
    vr::Ref<n_cst_debug> debug = vr::data::windowDebugService();
    // Without a debug service or its log store the window still opens, only with no shared rows.
    if (!debug || !debug->ids_debuglog.isValid()) return vr::defaultAnswer();
    if (debug->ids_debuglog->ShareData(*dw_debuglog) != 1) {
        vr::MessageBox("Brindleforge Class Library",
                       std::string("Open on zeb_w_debuglog ") +
                           "event has received a ShareData() fail code.   The ShareData() " +
                           "functionality is unable to be processed.");
    }
    return vr::defaultAnswer();
}

zeb_w_debuglog::long_t zeb_w_debuglog::resize(const ULong& sizetype, const Integer& newwidth, const Integer& newheight)
{
    // The base runs first because the sum below needs the pane's width as it stands after the base
    // has handled the resize.
    Super::resize(sizetype, newwidth, newheight);
    // Before the first open the designed widths are not read yet: nothing to follow.
    if (ii_initdwwidth == 0) return vr::defaultAnswer();
    // Reckoned from the starting widths, not the last ones, so repeated resizing adds up no error.
    // With a column of 1800 and a pane grown from 2390 to 2590, the column becomes 1800 + 200 =
    // 2000.
    const std::string width = std::to_string(ii_initcolwidth + (dw_debuglog->width() - ii_initdwwidth));
    dw_debuglog->Modify("msg.Width=" + width + " msg_t.Width=" + width);
    return vr::defaultAnswer();
}

zeb_w_debuglog::Integer zeb_w_debuglog::of_dwscrolltorow(const Long& al_row)
{
    if (al_row.isNull()) return -1;
    return int16_t(dw_debuglog->ScrollToRow(*al_row));
}

zeb_w_debuglog::Integer zeb_w_debuglog::of_dwsetredraw(const Boolean& ab_switch)
{
    if (ab_switch.isNull()) return -1;
    return int16_t(dw_debuglog->SetRedraw(*ab_switch));
}

void zeb_w_debuglog::cb_print_clicked()
{
    if (vr::Ref<n_cst_debug> debug = vr::data::windowDebugService()) debug->of_printlog();
}

void zeb_w_debuglog::cb_clear_clicked()
{
    if (vr::Ref<n_cst_debug> debug = vr::data::windowDebugService()) debug->of_clearlog();
}

void zeb_w_debuglog::cb_close_clicked() { vr::Close(self()); }

// Runs after the base constructor, so 709 replaces its 724; width and colour stay as set there.
zev_w_debuglog::zev_w_debuglog() { setClassDefault("height", 709); }
