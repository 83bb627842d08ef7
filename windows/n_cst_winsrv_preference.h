// The window preference service: keeps a window's layout between runs (its state, normal position and
// size, the placement of its menu's toolbars and the toolbar settings of the menu items) in one section of
// an INI file or under one registry key, written at close (the store replaced whole in one write) and
// applied at open.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "runtime/ui/menu.h"
#include "windows/n_cst_winsrv.h"

class zeb_n_cst_winsrv_preference : public n_cst_winsrv {
    VR_CLASS(zeb_n_cst_winsrv_preference, n_cst_winsrv)
public:
    VR_FUNC(Integer, of_save, (const String& as_inifile, const String& as_inisection));
    VR_FUNC(Integer, of_restore, (const String& as_regkey));
    VR_FUNC(Integer, of_restore, (const String& as_inifile, const String& as_inisection));
    VR_FUNC(Integer, of_save, (const String& as_regkey));
    VR_FUNC(Integer, of_settoolbaritemorder, (const Boolean& ab_switch));
    VR_FUNC(Integer, of_settoolbaritemspace, (const Boolean& ab_switch));
    VR_FUNC(Integer, of_setmenuitems, (const Boolean& ab_switch));
    VR_FUNC(Integer, of_settoolbars, (const Boolean& ab_switch));
    VR_FUNC(Integer, of_setwindow, (const Boolean& ab_switch));
    VR_FUNC(Boolean, of_getmenuitems, ());
    VR_FUNC(Boolean, of_gettoolbaritemorder, ());
    VR_FUNC(Boolean, of_gettoolbaritemspace, ());
    VR_FUNC(Boolean, of_gettoolbars, ());
    VR_FUNC(Boolean, of_getwindow, ());
    VR_FUNC(Boolean, of_gettoolbaritemvisible, ());
    VR_FUNC(Integer, of_settoolbaritemvisible, (const Boolean& ab_switch));
    VR_FUNC(Boolean, of_gettoolbartitles, ());
    VR_FUNC(Integer, of_settoolbartitles, (const Boolean& ab_switch));
    // Remembers the requestor's position and size while it is in the normal state: 1, 0 otherwise, -1
    // without a requestor.
    VR_FUNC(Integer, of_setpossize, ());

    // Whether the last save found its store could not be written (another program kept its lock past the
    // wait, or it cannot be written): it then answered -1 with the store as it was. A save refused for its
    // arguments, a missing INI file or a window without a menu is not one.
    bool lastSaveUnwritten() const { return m_unwritten; }

protected:
    virtual Integer of_save(const Boolean& ab_useregistry, const String& as_keyorini, const String& as_inisection);
    virtual Integer of_restore(const Boolean& ab_useregistry, const String& as_keyorini, const String& as_inisection);
    virtual Integer of_save(const Boolean& ab_useregistry, const String& as_keyorini, const String& as_inisection,
                            const String& as_subkey, const String& as_value);
    virtual Integer of_restore(const Boolean& ab_useregistry, const String& as_keyorini, const String& as_inisection,
                               const String& as_subkey, String& as_value, const String& as_default);
    virtual Boolean of_restorepositivenumber(const Boolean& ab_useregistry, const String& as_keyorini,
                                             const String& as_inisection, const String& as_key, Integer& ai_value);
    virtual Integer of_savemenu(const Boolean& ab_useregistry, const String& as_keyorini, const String& as_inisection,
                                const vr::Ref<vr::Menu>& am_source);
    virtual Integer of_restoremenu(const Boolean& ab_useregistry, const String& as_keyorini,
                                   const String& as_inisection, const vr::Ref<vr::Menu>& am_source);

    bool ib_window = true;
    bool ib_menuitems = true;
    bool ib_toolbars = true;
    bool ib_toolbaritemvisible = true;
    bool ib_toolbaritemspace = true;
    bool ib_toolbaritemorder = true;
    bool ib_toolbartitles = true;
    int32_t ii_normalstate_x = 0;
    int32_t ii_normalstate_y = 0;
    int32_t ii_normalstate_width = 0;
    int32_t ii_normalstate_height = 0;

private:
    // The values of one save, in the order written, for the one write of its store at the end.
    Integer collectValues(const Boolean& ab_useregistry, const String& as_keyorini, const String& as_inisection,
                          vr::Window& aw_requestor);
    // Restores with repainting of the frame (or the requestor) off, and on again whatever the answer.
    Integer restoreWithoutRedraw(bool useRegistry, const String& keyOrIni, const String& section);
    Integer setSwitch(bool& flag, const Boolean& value);

    // While a save gathers its values: where the single-value save puts them.
    std::vector<std::pair<std::string, std::string>>* m_pending = nullptr;
    bool m_valuefailed = false;  // a single-value save within the save did not answer 1
    bool m_unwritten = false;
};
VR_LAYER(zev_n_cst_winsrv_preference, zeb_n_cst_winsrv_preference);
VR_LAYER(n_cst_winsrv_preference, zev_n_cst_winsrv_preference);
