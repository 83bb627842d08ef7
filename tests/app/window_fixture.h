// What the dialog-window tests share: the application fixture with the user interface (offscreen), an
// application object with a display name, and opening a window with a record whose scripted answer runs
// `drive` while the window is open.
#pragma once

#include <functional>

#include "app_fixture.h"
#include "runtime/core/application.h"
#include "runtime/core/clock.h"
#include "runtime/core/message.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/window.h"

class WindowFixture : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        vr::ensureUiApplication();
        vr::Ref<vr::Application> application = vr::create<vr::Application>();
        application->DisplayName = "Vrelmont Utility";
        vr::globals().application = application;
        app->iapp_object = application;
    }
    void TearDown() override
    {
        vr::destroyOpenWindows();
        vr::processUiEvents();
        vr::setClock(nullptr);
        AppFixture::TearDown();
    }

    // Opens the response window `className` with a copy of `record`, runs `drive` on it while it is open,
    // and answers the record it handed back (null when none).
    template <class Record, class W>
    vr::Ref<Record> openDriven(const char* className, const Record& record, std::function<void(W&)> drive)
    {
        vr::Ref<Record> parm = vr::create<Record>();
        *parm.checked() = record;
        vr::globals().message->PowerObjectParm.reset();
        vr::responder().answerResponseWindow([drive](vr::Window& w) { drive(dynamic_cast<W&>(w)); }, className);
        vr::Ref<vr::Window> window;
        EXPECT_EQ(vr::OpenWithParm(window, vr::Value(vr::Ref<vr::Object>(parm)), className), 1);
        vr::destroy(parm);
        return vr::globals().message->PowerObjectParm.template as<Record>();
    }
};
