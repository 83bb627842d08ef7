// What the window tests share: a test double of the application manager and of its error service, a
// framework DataPane double (with its linkage service double) over the real DataPane control, and a
// fixture that gives each test a scripted responder, a drive map and a registry store of its own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/core/array.h"
#include "runtime/core/globals.h"
#include "runtime/core/object.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/io/drive_map.h"
#include "runtime/io/registry.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/window.h"
#include "app/appmanager_link.h"
#include "windows/linked_pane.h"

namespace wintest {

// The manager's getters as the windows call them by name.
class test_appmanager : public vr::NonVisualObject {
    VR_CLASS(test_appmanager, vr::NonVisualObject)
public:
    bool ib_registry = false;
    String is_userkey = std::string();
    String is_userinifile = std::string();
    String is_helpfile = std::string();
    bool ib_microhelp = false;
    vr::Ref<vr::Object> inv_debug;
    vr::Ref<vr::Object> inv_error;
    vr::Nullable<std::string> is_displayname = std::string("Vrelmont Test");

    VR_FUNC(Boolean, of_isregistryavailable, ()) { return ib_registry; }
    VR_FUNC(String, of_getuserkey, ()) { return is_userkey; }
    VR_FUNC(String, of_getuserinifile, ()) { return is_userinifile; }
    VR_FUNC(String, of_gethelpfile, ()) { return is_helpfile; }
    VR_FUNC(Boolean, of_getmicrohelp, ()) { return ib_microhelp; }
};

// The error service's of_message: records each call and answers the next scripted button.
class test_errorservice : public vr::NonVisualObject {
    VR_CLASS(test_errorservice, vr::NonVisualObject)
public:
    std::vector<std::string> is_asked;
    std::vector<int16_t> ii_answers;
    VR_FUNC(Integer, of_message, (const String& as_msgid, const vr::Array<std::string>& as_parms, const String& as_title))
    {
        is_asked.push_back(as_msgid.valueOr("") + "|" + std::to_string(as_parms.upperBound()) + "|" + as_title.valueOr(""));
        if (ii_answers.empty()) return 3;
        const int16_t answer = ii_answers.front();
        ii_answers.erase(ii_answers.begin());
        return answer;
    }
};

// The framework DataPane as the window sees it (zeb_descendant, zeb_updatespending, zeb_validation,
// zeb_update, inv_linkage); "name" is its one required column.
class u_dw_double : public vr::DataPaneControl, public linked_pane {
    VR_CLASS(u_dw_double, vr::DataPaneControl)
public:
    vr::Ref<vr::Object> inv_linkage;
    bool ib_failpending = false;
    std::vector<std::string>* log = nullptr;

    vr::Ref<vr::Object> linkageService() const override { return inv_linkage; }
    VR_SCRIPT(Boolean, zeb_descendant, ()) { return true; }
    VR_SCRIPT(Integer, zeb_updatespending, ())
    {
        if (ib_failpending) return -1;
        return ModifiedCount() + DeletedCount() > 0 ? 1 : 0;
    }
    VR_SCRIPT(Integer, zeb_validation, ())
    {
        for (int32_t row = 1; row <= RowCount(); ++row) {
            vr::Nullable<std::string> name = GetItemString(row, "name");
            if (name.isNull() || name->empty()) return -1;
        }
        return 1;
    }
    VR_SCRIPT(Integer, zeb_update, (const Boolean& ab_accepttext, const Boolean& ab_resetflag))
    {
        if (ab_accepttext.isNull() || ab_resetflag.isNull()) return -1;
        if (log) log->push_back("update " + ClassName());
        return int16_t(Update(*ab_accepttext, *ab_resetflag));
    }
};

// A master-detail linkage service over u_dw_double panes: the root acts for the whole tree.
class linkage_double : public vr::NonVisualObject {
    VR_CLASS(linkage_double, vr::NonVisualObject)
public:
    vr::Ref<u_dw_double> idw_self;
    vr::Ref<linkage_double> inv_master;
    std::vector<vr::Ref<linkage_double>> details;
    std::vector<std::string>* log = nullptr;

    VR_FUNC(Boolean, of_isroot, ()) { return !inv_master.isValid(); }
    VR_FUNC(Integer, of_getupdatespending, ())
    {
        if (vr::isTrue(idw_self->zeb_updatespending() == int16_t(1))) return 1;
        for (auto& d : details) {
            if (vr::isTrue(d->of_getupdatespending() == int16_t(1))) return 1;
        }
        return 0;
    }
    VR_FUNC(Integer, of_accepttext, (const Boolean& ab_focusonerror))
    {
        if (log) log->push_back("accept " + idw_self->ClassName());
        if (idw_self->AcceptText() < 0) return -1;
        for (auto& d : details) {
            if (vr::isTrue(d->of_accepttext(ab_focusonerror) < int16_t(0))) return -1;
        }
        return 1;
    }
    VR_FUNC(Integer, of_validation, ())
    {
        if (vr::isTrue(idw_self->zeb_validation() < int16_t(0))) return -1;
        for (auto& d : details) {
            if (vr::isTrue(d->of_validation() < int16_t(0))) return -1;
        }
        return 1;
    }
    VR_FUNC(Integer, of_update, (const Boolean& ab_accepttext, const Boolean& ab_resetflags))
    {
        if (ab_accepttext.isNull() || ab_resetflags.isNull()) return -1;
        if (log) log->push_back("update tree " + idw_self->ClassName());
        if (idw_self->Update(*ab_accepttext, false) < 0) return -1;
        for (auto& d : details) {
            if (vr::isTrue(d->of_update(ab_accepttext, Boolean(false)) < int16_t(0))) return -1;
        }
        return 1;
    }
    VR_FUNC(Integer, of_resetupdate, ())
    {
        idw_self->ResetUpdate();
        for (auto& d : details) d->of_resetupdate();
        return 1;
    }
};

// A scripted responder, a drive "c:" and a registry store in a fresh folder, and the manager double in
// gnv_app.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::resetRuntime();
        vr::ensureUiApplication();
        m_dir = std::filesystem::temp_directory_path() /
                ("vr_windows_test_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir / "c" / "windows");
        m_drives = vr::DriveMap::instance().drives();
        vr::DriveMap::instance().setDrives({{'c', (m_dir / "c").string()}});
        vr::setRegistryFile((m_dir / "registry.json").string());
        vr::responder().reset();
        vr::responder().setScripted(true);
        vr::responder().setFailureHandler([](const std::string& text) { ADD_FAILURE() << text; });
        app = vr::create<test_appmanager>();
        vr::globals().gnv_app = app;
        appmanager_link::setServiceFields({[this] { return app.isValid() ? app->inv_debug : vr::Ref<vr::Object>(); },
                                           [this] { return app.isValid() ? app->inv_error : vr::Ref<vr::Object>(); },
                                           [this] { return app.isValid() ? app->is_displayname : vr::Nullable<std::string>(vr::null); }});
    }
    void TearDown() override
    {
        vr::destroyOpenWindows();
        vr::processUiEvents();
        appmanager_link::setServiceFields({});
        vr::responder().setFailureHandler(nullptr);
        vr::responder().reset();
        vr::setRegistryFile("");
        vr::DriveMap::instance().setDrives(m_drives);
        vr::resetRuntime();
        std::filesystem::remove_all(m_dir);
    }
    // A host file under drive c: and its Windows name.
    std::string hostPath(const std::string& name) const { return (m_dir / "c" / name).string(); }

    vr::Ref<test_appmanager> app;
    std::filesystem::path m_dir;
    std::map<char, std::string> m_drives;
};

}  // namespace wintest
