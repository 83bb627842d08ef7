// The base of every window of the framework: the open and close sequence with the window services
// (base, preference, resize), help, the window's active framework DataPane, the routing of menu commands
// by event name, the save process over every DataPane of the window and the close query built on it.
#pragma once

#include <string_view>

#include "runtime/core/array.h"
#include "runtime/core/object.h"
#include "runtime/ui/control.h"
#include "runtime/ui/window.h"
#include "windows/n_cst_resize.h"
#include "windows/n_cst_winsrv.h"
#include "windows/n_cst_winsrv_preference.h"

namespace vr {
class DataPaneControl;
}
namespace vr::dp {
class DataPane;
}

class zeb_w_master : public vr::Window {
    VR_CLASS(zeb_w_master, vr::Window)
public:
    zeb_w_master();

    vr::Ref<n_cst_winsrv> inv_base;
    vr::Ref<n_cst_winsrv_preference> inv_preference;
    vr::Ref<n_cst_resize> inv_resize;

    // Records a framework DataPane that got focus as the window's active one.
    VR_SCRIPT(void, zeb_controlgotfocus, (const vr::Ref<vr::Control>& adrg_control));
    VR_HOOK(void, zeb_preopen, ())
    // Delivers a menu command to the window, else the control with focus, else the active DataPane, the
    // last two only while they are reachable (enabled and visible, and so is all that holds them); nothing
    // while the rights close the command here (commandClosedToPerson), nor to a control with focus in a
    // window where they close it: 1 delivered, 0 nobody has a script for it or the rights closed it, -1 for a
    // NULL or blank name.
    VR_SCRIPT(Integer, zeb_messagerouter, (const String& as_message));
    VR_HOOK(void, zeb_new, ())
    VR_HOOK(void, zeb_open, ())
    VR_HOOK(void, zeb_postopen, ())
    VR_SCRIPT(long_t, move, (const Integer& xpos, const Integer& ypos));
    VR_SCRIPT(Integer, zeb_help, ());
    VR_HOOK(Integer, zeb_print, ())
    VR_HOOK(Integer, zeb_printimmediate, ())
    VR_HOOK(Integer, zeb_pagesetup, ())
    VR_SCRIPT(Integer, zeb_preclose, ()) { return 1; }
    VR_SCRIPT(Integer, zeb_preupdate, ()) { return 1; }
    VR_SCRIPT(Integer, zeb_updatespending, (const vr::Array<vr::Ref<vr::Object>>& apo_control));
    VR_SCRIPT(Integer, zeb_update, (const vr::Array<vr::Ref<vr::Object>>& apo_control));
    VR_SCRIPT(Integer, zeb_postupdate, (const vr::Array<vr::Ref<vr::Object>>& apo_control));
    // The save process: 1 saved, 0 nothing to save, -1 to -8 the step that failed, -9 the rights refused it
    // or the rows hold a change made where the person may not save (saveRefusedByRights): nothing written.
    VR_SCRIPT(Integer, zeb_save, ());
    VR_SCRIPT(Integer, zeb_begintran, ()) { return 1; }
    VR_SCRIPT(Integer, zeb_endtran, (const Integer& ai_update_results));
    VR_SCRIPT(Integer, zeb_validation, (const vr::Array<vr::Ref<vr::Object>>& apo_control));
    VR_SCRIPT(Integer, zeb_accepttext, (const vr::Array<vr::Ref<vr::Object>>& apo_control, const Boolean& ab_focusonerror));
    // The frame window shows the text; a plain window ignores it.
    VR_SCRIPT(void, zeb_microhelp, (const String& as_microhelp));
    VR_SCRIPT(void, zeb_close, ());
    VR_HOOK(void, zeb_saveas, ())
    // The marker of a framework window: triggered by name, its answer 1 is the proof.
    VR_SCRIPT(Boolean, zeb_descendant, ()) { return true; }
    VR_FUNC(Boolean, of_getclosestatus, ()) { return ib_closestatus; }
    VR_FUNC(Integer, of_setresize, (const Boolean& ab_switch));
    VR_FUNC(Integer, of_setbase, (const Boolean& ab_switch));
    VR_FUNC(Integer, of_setpreference, (const Boolean& ab_switch));

    // Platform events: 0 lets the close go ahead, 1 stops it.
    VR_SCRIPT(long_t, closequery, ());
    VR_SCRIPT(long_t, open, ());
    VR_SCRIPT(long_t, resize, (const ULong& sizetype, const Integer& newwidth, const Integer& newheight));
    VR_SCRIPT(long_t, close, ());

    // The window's own Control[] as the save process walks it.
    vr::Array<vr::Ref<vr::Object>> controlArray() const;

    // Whether the person may not run the command (an event name) in the window, any window: the rights
    // closed the window as a whole (its rights could not be read), or they closed an item of the window's own
    // menu that sends the command (the item itself, or a drop-down above it). A sheet without a menu of its
    // own answers to its frame's menu. A program's own disabling of an item is not the person's rights
    // and closes nothing here. Every road that runs one of a window's commands by name asks here: the
    // router, the close question's save, the menu service's event. The framework's save (`zeb_save`) is
    // closed wherever the window's save is (saveClosedToPerson).
    static bool commandClosedToPerson(const vr::Window& aw_window, std::string_view as_command);
    // Whether the person may not save the data of the window, any window: the rights closed it as a whole,
    // or its Save item (`m_save`, whatever command it sends, or a drop-down above it), or an item sending
    // the framework's save. A sheet without a menu of its own answers to its frame's menu. The save process
    // asks it of every window whose DataPanes it would write, a linked pane's window included.
    static bool saveClosedToPerson(const vr::Window& aw_window);
    // The same question of this window, as the DataPanes it holds ask it while their rows change.
    bool saveClosedByRights() const override { return saveClosedToPerson(*this); }
    // A dialog or popup without a Save of its own makes its changes for its opener.
    bool makesChangesForOpener() const override;
    // Whether the rows a DataPane shows are also shown where the person may not save them: a pane of
    // another window sharing them (ShareData, either side) whose window's save is closed, or they hold a
    // change made where the person may not save it (PaneData::changesHeld).
    static bool rowsShownWhereSaveClosed(const vr::dp::DataPane& adp_engine);
    // Whether the close question of `aw_closing` asks for the pending changes a DataPane's rows hold: one
    // made in that window (PaneData::ChangeMaker), or one whose window will ask for it nowhere (it is gone,
    // shows the rows no more, asks no close question, or shows them only through a pane its save skips).
    // Changes made in another window still open that asks are that window's.
    static bool closeAsksFor(const vr::dp::DataPane& adp_engine, const vr::Window& aw_closing);
    // Whether the window's close asks its question (a response window's Cancel turns it off).
    bool asksOnClose() const { return !ib_disableclosequery; }

protected:
    // -1 NULL or gone, 0 plain DataPane, 1 framework DataPane, 2 framework DataPane with a linkage service.
    virtual Integer of_getdwtype(const vr::Ref<vr::Object>& adw_dw);
    // Accept, pending check and validation: 1, 0 nothing pending, -1, -2, -3.
    virtual Integer of_updatechecks();
    // Why the save of the pending updates (ipo_pendingupdates) may not write them: the rights close the save
    // of this window, of another that holds a pending DataPane of a linked tree listed here, or of another
    // whose DataPane shares the rows of one listed (rowsShownWhereSaveClosed); or, this window's save being
    // open, rows it would write hold a change made where the person may not save (PaneData::changesHeld).
    enum class SaveRefusal { None, RightsClosed, ChangesHeld };
    SaveRefusal saveRefusedByRights();
    // What the save of the pending updates would write before its master row: a new row whose master row
    // (PaneData::setMasterRow) is new and neither in the database nor written by the same save, or was
    // dropped; or a linked detail's row that belongs by its link's columns to a new row of a master in
    // another window, which that save does not write (linked_tree::writesRowsOfUnsavedMasters). The words
    // say which, and name the window to save first; "" when nothing waits.
    std::string mastersFirstWords();
    // Drops the pending changes this window's close asks for (closeAsksFor) from the rows of its DataPanes,
    // and tells the person when new rows of another window belonged to new rows dropped.
    void dropOwnChanges();

    bool ib_closestatus = false;
    bool ib_disableclosequery = false;
    vr::Ref<vr::Control> idw_active;
    vr::Value ia_helptypeid;
    vr::Array<vr::Ref<vr::Object>> ipo_pendingupdates;

private:
    // Restores (at open) or saves (at close) the preferences in the registry or the user INI file.
    void keepPreferences(bool save);
};
VR_LAYER(zev_w_master, zeb_w_master);
VR_LAYER(w_master, zev_w_master);
