// The application a framework window of the rights tests runs in: the message object, the application and
// its manager; message boxes answered by script, any other window a failure of the test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/n_cst_appmanager.h"
#include "app/n_msg.h"
#include "runtime/core/application.h"
#include "runtime/core/globals.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/ui_application.h"

namespace scannertest {

inline void startFrameworkApplication()
{
    vr::ensureUiApplication();
    vr::responder().reset();
    vr::responder().setScripted(true);
    vr::responder().setFailureHandler([](const std::string& what) { ADD_FAILURE() << "unexpected modal: " << what; });
    vr::globals().message = vr::create<n_msg>();
    vr::Ref<vr::Application> application = vr::create<vr::Application>();
    application->DisplayName = "Vrelmont Utility";
    vr::globals().application = application;
    vr::globals().gnv_app = vr::create<n_cst_appmanager>();
}

}  // namespace scannertest
