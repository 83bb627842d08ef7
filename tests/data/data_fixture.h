// What the data tests share: a stand-in for the application manager that carries the data services'
// fields (the real one lives above this library), SQLite and PostgreSQL connections of the test run, and
// reading a file whole.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "data/app_data_services.h"
#include "data/n_cst_debug.h"
#include "data/n_cst_sqlspy.h"
#include "data/n_cst_trregistration.h"
#include "data/n_tr.h"
#include "runtime/core/globals.h"
#include "runtime/core/message.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "tests/runtime/db/db_backends.h"

namespace datatest {

class test_appmanager : public vr::NonVisualObject, public vr::data::AppDataServices {
    VR_CLASS(test_appmanager, vr::NonVisualObject)
};

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

class DataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::resetRuntime();
        vr::ensureUiApplication();
        vr::globals().message = vr::create<vr::Message>();
        app = vr::create<test_appmanager>();
        vr::globals().gnv_app = app;
        vr::responder().reset();
        vr::responder().setScripted(true);
    }
    void TearDown() override
    {
        vr::responder().reset();
        vr::resetRuntime();
        // The next test (or the next repeat of this one) starts on empty databases.
        for (const auto& file : m_files)
            for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(file + suffix);
    }
    // The debug service switched on with its spy.
    vr::Ref<n_cst_sqlspy> spyOn()
    {
        app->inv_debug = vr::create<n_cst_debug>();
        app->inv_debug->of_setsqlspy(true);
        return app->inv_debug->inv_sqlspy;
    }
    vr::Ref<n_tr> sqlite(const std::string& file = "data.db")
    {
        vr::Ref<n_tr> tr = vr::create<n_tr>();
        vr::dbtest::configure(*tr, "SQLite", file);
        m_files.insert(tr->Database);
        return tr;
    }

    vr::Ref<test_appmanager> app;

private:
    std::set<std::string> m_files;
};

}  // namespace datatest
