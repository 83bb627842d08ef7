// What the application-services tests share: a clean runtime with a message object and a manager in
// gnv_app, a private folder for INI, registry and log files, and a scripted responder for message boxes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/gnv_app.h"
#include "app/n_msg.h"
#include "runtime/core/globals.h"
#include "runtime/io/registry.h"
#include "runtime/ui/modal_responder.h"
#include "services/platform_seams.h"

class AppFixture : public ::testing::Test {
protected:
    std::filesystem::path dir;
    vr::Ref<n_cst_appmanager> app;

    void SetUp() override
    {
        vr::resetRuntime();
        dir = std::filesystem::temp_directory_path() /
              ("vr_app_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        vr::setRegistryFile((dir / "registry.json").string());
        vr::responder().reset();
        vr::responder().setScripted(true);
        vr::responder().setFailureHandler([](const std::string& what) { ADD_FAILURE() << "unexpected modal: " << what; });
        vr::globals().message = vr::create<n_msg>();
        app = vr::create<n_cst_appmanager>();
        vr::globals().gnv_app = app;
    }

    void TearDown() override
    {
        platform_seams::setWindowOpener(nullptr);
        vr::responder().reset();
        vr::resetRuntime();
        vr::setRegistryFile("");
        std::filesystem::remove_all(dir);
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }
};
