// The windows' reach into the real application manager: its getters by name, its application object's
// display name and its error service read from the typed manager.
#include "app/n_cst_appmanager.h"
#include "app/n_cst_error.h"
#include "runtime/core/application.h"
#include "services/service_factory.h"
#include "tests/windows/window_test_support.h"

VR_DEFINE(wintest::test_appmanager, wintest::test_errorservice, wintest::u_dw_double, wintest::linkage_double)

namespace {

class AppManagerLink : public wintest::WindowTest {};

TEST_F(AppManagerLink, ReadsTheTypedManager)
{
    appmanager_link::setServiceFields({});
    vr::destroy(app);
    auto application = vr::create<vr::Application>();
    application->DisplayName = "Scanner";
    vr::globals().application = application;
    auto manager = vr::create<n_cst_appmanager>();
    vr::globals().gnv_app = manager;
    EXPECT_EQ(appmanager_link::displayName().valueOr("NULL"), "Scanner");
    EXPECT_FALSE(appmanager_link::errorService().isValid());
    ASSERT_EQ(*manager->of_seterror(true), 1);
    EXPECT_EQ(appmanager_link::errorService().get(), manager->inv_error.get());
    manager->of_setuserinifile(std::string("c:\\user.ini"));
    manager->of_sethelpfile(std::string("c:\\app.hlp"));
    EXPECT_EQ(appmanager_link::userIniFile().valueOr(""), "c:\\user.ini");
    EXPECT_EQ(appmanager_link::helpFile().valueOr(""), "c:\\app.hlp");
    EXPECT_FALSE(appmanager_link::debugOn());
    vr::destroy(manager);
    // The manager hands its environment to the service factories and does not take it back.
    service_factory::setEnvironmentSource(nullptr);
    EXPECT_FALSE(appmanager_link::hasManager());
    EXPECT_TRUE(appmanager_link::displayName().isNull());
}

}  // namespace
