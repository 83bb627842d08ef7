// What the control tests share: a shown window holding controls, an application manager whose micro-help
// switch the test sets, and scripted modals.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/globals.h"
#include "runtime/core/message.h"
#include "runtime/core/object.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/window.h"

// A nullable answer as a number for comparisons (NULL as the smallest number).
template <class T>
int64_t num(const vr::Nullable<T>& n)
{
    return n.isNull() ? INT64_MIN : static_cast<int64_t>(n.value());
}

// The application manager's micro-help switch, as the controls ask it by name.
class ctl_appmanager : public vr::NonVisualObject {
    VR_CLASS(ctl_appmanager, vr::NonVisualObject)
public:
    VR_FUNC(Boolean, of_getmicrohelp, ()) { return ib_microhelp; }
    Boolean ib_microhelp = false;
};

// A window that records the controls reporting focus to it.
class ctl_w_test : public vr::Window {
    VR_CLASS(ctl_w_test, vr::Window)
public:
    VR_SCRIPT(void, zeb_controlgotfocus, (const vr::Ref<vr::Control>& adrg_control))
    {
        is_focused.push_back(adrg_control ? adrg_control->ClassName() : std::string("null"));
    }
    std::vector<std::string> is_focused;

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Controls"));
        setWidth(2000);
        setHeight(1400);
    }
};

// A window without the focus event.
class ctl_w_plain : public vr::Window {
    VR_CLASS(ctl_w_plain, vr::Window)
};

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::resetRuntime();
        vr::ensureUiApplication();
        app = vr::create<ctl_appmanager>();
        vr::globals().gnv_app = app;
        message = vr::create<vr::Message>();
        vr::globals().message = message;
        vr::responder().reset();
        vr::responder().setScripted(true);
        vr::responder().setFailureHandler([](const std::string& text) { ADD_FAILURE() << text; });
        window = vr::create<ctl_w_test>();
    }
    void TearDown() override
    {
        for (auto& w : vr::openWindows()) vr::destroy(w);
        if (window) vr::destroy(window);
        vr::processUiEvents();
        vr::responder().setFailureHandler(nullptr);
        vr::responder().reset();
        vr::resetRuntime();
    }
    void show() { ASSERT_EQ(vr::openWindow(window), 1); vr::processUiEvents(); }

    vr::Ref<ctl_appmanager> app;
    vr::Ref<vr::Message> message;
    vr::Ref<ctl_w_test> window;
};
