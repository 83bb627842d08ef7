// The worked example of docs/framework-classes.md: a service, a menu from a table and a window with two
// scripted controls, each in three layers, and an application's window overriding a hook.
#pragma once

#include "runtime/core/object.h"
#include "runtime/core/service_switch.h"
#include "runtime/ui/command_button.h"
#include "runtime/ui/command_item.h"
#include "runtime/ui/window.h"

// A window service: told its window by the switch that makes it.
class zeb_n_cst_example : public vr::NonVisualObject {
    VR_CLASS(zeb_n_cst_example, vr::NonVisualObject)
public:
    VR_FUNC(Integer, of_setrequestor, (const vr::Ref<vr::Window>& aw_requestor))
    {
        if (!aw_requestor) return -1;
        iw_requestor = aw_requestor;
        return 1;
    }
    vr::Ref<vr::Window> iw_requestor;
};
VR_LAYER(zev_n_cst_example, zeb_n_cst_example);
VR_LAYER(n_cst_example, zev_n_cst_example);

// The menu: items from a table, commands routed to the window by event name.
class zeb_m_example : public vr::Menu {
    VR_CLASS(zeb_m_example, vr::Menu)
public:
    VR_FUNC(Integer, of_sendmessage, (const String& as_message))
    {
        vr::Ref<vr::Window> lw_parent = ParentWindow();
        if (as_message.isNull() || !lw_parent) return -1;
        vr::Value lv_answer = lw_parent->Dynamic("zeb_messagerouter", {vr::Value(*as_message)});
        return lv_answer.isNull() ? int16_t(-1) : int16_t(lv_answer.toInt64());
    }

protected:
    void onCreated() override
    {
        Super::onCreated();
        static const vr::MenuItemRow items[] = {
            {.name = "m_file", .text = "&File"},
            {.parent = "m_file", .name = "m_save", .text = "&Save\tCtrl+S", .microHelp = "Save", .shortcut = 339,
             .toolbarItemName = "Save!", .toolbarItemText = "Save", .toolbarItemOrder = 25, .event = "zeb_save"},
            {.parent = "m_file", .name = "m_dash11", .text = "-"},
            {.parent = "m_file", .name = "m_close", .text = "&Close", .microHelp = "Close", .event = "zeb_close"},
        };
        vr::addMenuItems(*this, items);
    }
};
VR_LAYER(zev_m_example, zeb_m_example);
VR_LAYER(m_example, zev_m_example);

// The window: two controls whose scripts are the window's members, a menu, a service and its hooks.
class zeb_w_example : public vr::Window {
    VR_CLASS(zeb_w_example, vr::Window)
public:
    vr::Ref<vr::CommandButton> cb_ok;
    vr::Ref<vr::CommandButton> cb_cancel;
    vr::Ref<n_cst_example> inv_example;
    int32_t il_saves = 0;

    VR_HOOK(void, zeb_preopen, ())
    VR_HOOK(void, zeb_postopen, ())
    VR_SCRIPT(void, open, ())
    {
        TriggerEvent("zeb_preopen");
        PostEvent("zeb_postopen");
    }
    VR_SCRIPT(void, close, ()) { of_setexample(false); }
    VR_SCRIPT(int32_t, zeb_save, ()) { return ++il_saves; }
    VR_SCRIPT(void, zeb_close, ()) { vr::Close(self()); }
    VR_SCRIPT(Integer, zeb_messagerouter, (const String& as_message))
    {
        if (as_message.isNull()) return -1;
        return int16_t(TriggerEvent(*as_message) == 1 ? 1 : 0);
    }
    VR_FUNC(Integer, of_setexample, (const Boolean& ab_switch))
    {
        return int16_t(vr::switchService(inv_example, ab_switch, this,
                                         [this](n_cst_example& s) { s.of_setrequestor(self()); }));
    }

    // The controls' scripts.
    virtual void cb_ok_clicked() { TriggerEvent("zeb_save"); }
    virtual void cb_cancel_clicked() { TriggerEvent("zeb_close"); }

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Example"));
        cb_ok = addControl<vr::CommandButton>("cb_ok");
        cb_ok->setText("OK");
        cb_ok->on("clicked", *this, &zeb_w_example::cb_ok_clicked);
        cb_cancel = addControl<vr::CommandButton>("cb_cancel");
        cb_cancel->setText("Cancel");
        cb_cancel->on("clicked", *this, &zeb_w_example::cb_cancel_clicked);
        setMenuName("m_example");
    }
};
VR_LAYER(zev_w_example, zeb_w_example);
VR_LAYER(w_example, zev_w_example);

// An application's window: overrides a hook and a control's script with plain C++ overrides.
class w_example_app : public w_example {
    VR_CLASS(w_example_app, w_example)
public:
    std::vector<std::string> is_log;
    void zeb_postopen() override
    {
        of_setexample(true);
        is_log.push_back("postopen");
    }
    void cb_ok_clicked() override
    {
        is_log.push_back("ok");
        Super::cb_ok_clicked();
    }
};
