// The worked example of docs/framework-windows.md: an application's window built on w_main, with its
// controls and their scripts, its hooks and its services.
#pragma once

#include "runtime/datapane/view/datapane_control.h"
#include "runtime/ui/command_button.h"
#include "windows/w_main.h"

class w_example_orders : public w_main {
    VR_CLASS(w_example_orders, w_main)
public:
    vr::Ref<vr::DataPaneControl> dw_orders;
    vr::Ref<vr::CommandButton> cb_save;
    vr::Ref<vr::CommandButton> cb_close;

    // Services the window wants at open are switched on here: the preferences are restored right after.
    void zeb_preopen() override
    {
        of_setpreference(true);
        of_setresize(true);
        inv_resize->of_register(dw_orders, "ScaleToRight&Bottom");
        inv_resize->of_register(cb_save, "FixedToRight");
        inv_resize->of_register(cb_close, "FixedToRight");
    }
    // Runs once the window is shown.
    void zeb_postopen() override { dw_orders->Retrieve(); }

    // The controls' scripts: the commands go where a menu's would, by event name.
    virtual void cb_save_clicked() { TriggerEvent("zeb_save"); }
    virtual void cb_close_clicked() { TriggerEvent("zeb_close"); }

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Orders"));
        dw_orders = addControl<vr::DataPaneControl>("dw_orders");
        dw_orders->Move(30, 30);
        dw_orders->Resize(2100, 1400);
        cb_save = addControl<vr::CommandButton>("cb_save");
        cb_save->setText("&Save");
        cb_save->Move(2200, 30);
        cb_save->Resize(400, 100);
        cb_save->on("clicked", *this, &w_example_orders::cb_save_clicked);
        cb_close = addControl<vr::CommandButton>("cb_close");
        cb_close->setText("&Close");
        cb_close->Move(2200, 160);
        cb_close->Resize(400, 100);
        cb_close->on("clicked", *this, &w_example_orders::cb_close_clicked);
    }
};
