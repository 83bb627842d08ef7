// The application a framework test runs in, as the dialog and row-service tests set it up.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/gnv_app.h"
#include "app/n_msg.h"
#include "runtime/core/application.h"
#include "runtime/core/globals.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/ui_application.h"

namespace vrtest {

// The UI application; a scripted responder that fails the test on a window nobody expected; the message
// object, the application object and the manager in gnv_app, which it answers.
inline vr::Ref<n_cst_appmanager> startFrameworkApplication()
{
    vr::ensureUiApplication();
    vr::responder().reset();
    vr::responder().setScripted(true);
    vr::responder().setFailureHandler([](const std::string& what) { ADD_FAILURE() << "unexpected modal: " << what; });
    vr::globals().message = vr::create<n_msg>();
    vr::Ref<vr::Application> application = vr::create<vr::Application>();
    application->DisplayName = "Vrelmont Utility";
    vr::globals().application = application;
    vr::Ref<n_cst_appmanager> app = vr::create<n_cst_appmanager>();
    vr::globals().gnv_app = app;
    return app;
}

// A clean runtime with the framework application above, `app` its manager; `dir`, a private folder named
// after `tag` and the running test, made empty.
inline void startApplication(const std::string& tag, std::filesystem::path& dir, vr::Ref<n_cst_appmanager>& app)
{
    vr::resetRuntime();
    dir = std::filesystem::temp_directory_path() /
          ("vr_" + tag + "_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    app = startFrameworkApplication();
}

}  // namespace vrtest
