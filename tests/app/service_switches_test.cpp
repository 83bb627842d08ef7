// The manager's service switches, the order in which its end switches them off (the registered sqlca
// ending with the registration, once), the roll-back of registered work after a run-time error, and the
// data classes and windows finding the manager's services.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/n_cst_error.h"
#include "app_fixture.h"
#include "data/app_data_services.h"
#include "data/n_tr.h"
#include "runtime/core/dispatch.h"
#include "runtime/core/error_object.h"
#include "app/appmanager_link.h"

namespace {

using Boolean = vr::types::Boolean;
using Integer = vr::types::Integer;
using Switches = AppFixture;

// One row drives the whole life of one service: the loop calls the setter through its member
// pointer, reads the field through the callable, and compares the class of what was created.
struct SwitchCase {
    const char* name;
    Integer (zeb_n_cst_appmanager::*set)(const Boolean&);
    // Answers the base reference, so that four fields of different service types fit one table.
    std::function<vr::Ref<vr::Object>(n_cst_appmanager&)> field;
    const char* className;
};

// Each setter must stand beside the field it fills, and the name is also used for the call by
// name, so it has to match the method's spelling.
const SwitchCase kSwitches[] = {
    {"of_settrregistration", &zeb_n_cst_appmanager::of_settrregistration,
     [](n_cst_appmanager& m) { return vr::Ref<vr::Object>(m.inv_trregistration); }, "n_cst_trregistration"},
    {"of_setdwcache", &zeb_n_cst_appmanager::of_setdwcache,
     [](n_cst_appmanager& m) { return vr::Ref<vr::Object>(m.inv_dwcache); }, "n_cst_dwcache"},
    {"of_setdebug", &zeb_n_cst_appmanager::of_setdebug,
     [](n_cst_appmanager& m) { return vr::Ref<vr::Object>(m.inv_debug); }, "n_cst_debug"},
    {"of_seterror", &zeb_n_cst_appmanager::of_seterror,
     [](n_cst_appmanager& m) { return vr::Ref<vr::Object>(m.inv_error); }, "n_cst_error"},
};

TEST_F(Switches, EachSwitchCreatesOnceKeepsOnNullAndDestroysOnce)
{
    n_cst_appmanager& m = gnv_app();
    for (const SwitchCase& c : kSwitches) {
        SCOPED_TRACE(c.name);
        // Null is tried while the service is off and again while it is on: both answer -1, and
        // neither creates or destroys anything.
        EXPECT_EQ(*(m.*c.set)(vr::null), -1);
        EXPECT_FALSE(c.field(m).isValid());
        EXPECT_EQ(*(m.*c.set)(true), 1);
        // A second reference to the same object: once it turns invalid, the service itself is
        // gone, not just the manager's field cleared.
        vr::Ref<vr::Object> first = c.field(m);
        ASSERT_TRUE(first.isValid());
        EXPECT_EQ(first->ClassName(), c.className);
        EXPECT_EQ(*(m.*c.set)(true), 0);
        EXPECT_EQ(*(m.*c.set)(vr::null), -1);
        EXPECT_TRUE(c.field(m).sameAs(first)) << "the running service is kept";
        // By name, as applications call them.
        EXPECT_EQ(app->Dynamic(c.name, {vr::Value(false)}).toInt64(), 1);
        EXPECT_FALSE(first.isValid());
        EXPECT_EQ(*(m.*c.set)(false), 0);
    }
}

TEST_F(Switches, TheManagersEndDestroysWhatIsOnAndNothingElse)
{
    app->of_setdebug(true);
    app->of_seterror(true);
    // Taken before the manager is destroyed, because its fields can't be read afterwards.
    vr::Ref<n_cst_debug> debug = app->inv_debug;
    vr::Ref<n_cst_error> error = app->inv_error;
    // Of a class the manager can own, but created outside it, so it must outlive the manager and
    // is destroyed by hand.
    vr::Ref<n_cst_dwcache> unrelated = vr::create<n_cst_dwcache>();
    vr::destroy(app);
    EXPECT_FALSE(debug.isValid());
    EXPECT_FALSE(error.isValid());
    EXPECT_TRUE(unrelated.isValid());
    vr::destroy(unrelated);
}

TEST_F(Switches, DataClassesAndWindowsFindTheManagersServices)
{
    EXPECT_EQ(vr::data::appDataServices(), static_cast<vr::data::AppDataServices*>(app.checked().get()));
    EXPECT_FALSE(vr::data::activeSqlSpy().isValid());
    EXPECT_FALSE(appmanager_link::debugOn());
    EXPECT_FALSE(appmanager_link::errorService().isValid());
    app->of_setdebug(true);
    app->of_seterror(true);
    // The spy hangs off the debug service, so debug has to be switched on first.
    app->inv_debug->of_setsqlspy(true);
    EXPECT_TRUE(vr::data::activeSqlSpy().sameAs(app->inv_debug->inv_sqlspy));
    EXPECT_TRUE(appmanager_link::debugOn());
    EXPECT_TRUE(appmanager_link::errorService().sameAs(app->inv_error));
}

// A connected SQLite transaction registered as the application's sqlca, with one uncommitted row.
class EndOfRun : public AppFixture {
protected:
    vr::Ref<n_tr> sqlca;
    void SetUp() override
    {
        AppFixture::SetUp();
        sqlca = vr::create<n_tr>();
        vr::globals().sqlca = sqlca;
        sqlca->DBMS = "SQLite";
        sqlca->Database = path("run.db");
        ASSERT_EQ(*sqlca->of_connect(), 0);
        ASSERT_EQ(*sqlca->of_execute(std::string("CREATE TABLE t (id integer)")), 0);
        // The table is committed on its own, so a later roll-back takes only the row and rowsKept
        // still has a table to read.
        sqlca->of_commit();
        // Left uncommitted on purpose: 1 row afterwards means the end committed, 0 means it rolled
        // back.
        ASSERT_EQ(*sqlca->of_execute(std::string("INSERT INTO t VALUES (1)")), 0);
        app->of_settrregistration(true);
        // The registration object exists only after the switch above.
        ASSERT_EQ(*app->inv_trregistration->of_register(sqlca), 1);
    }
    // Counts over a second connection, which sees only committed work, so it is called after the
    // manager's end. The count is of distinct ids, enough for a single row.
    long rowsKept()
    {
        vr::Ref<n_tr> check = vr::create<n_tr>();
        check->DBMS = "SQLite";
        check->Database = path("run.db");
        EXPECT_EQ(*check->of_connect(), 0);
        vr::Array<vr::types::String> values;
        check->of_distinctvalues(std::string("t"), std::string("id"), values);
        const long rows = values.upperBound();
        check->of_disconnect();
        vr::destroy(check);
        return rows;
    }
};

TEST_F(EndOfRun, TheRegistrationEndsSqlcaOnceAndItsWorkIsCommitted)
{
    app->of_seterror(true);
    vr::destroy(app);
    EXPECT_FALSE(sqlca.isValid()) << "the registration ended sqlca";
    EXPECT_FALSE(vr::globals().sqlca.isValid());
    EXPECT_EQ(rowsKept(), 1);
}

TEST_F(EndOfRun, AfterARunTimeErrorTheRegisteredWorkIsRolledBack)
{
    vr::globals().error = vr::create<vr::ErrorObject>();
    // Queued before the event runs, so that its message box finds an answer waiting.
    vr::responder().answerMessageBox(1);
    vr::dispatch([&] { app->TriggerEvent("zeb_systemerror"); });
    EXPECT_TRUE(vr::halted());
    // The same end as in the test before; only the error event in between turns the kept row from
    // 1 to 0.
    vr::destroy(app);
    EXPECT_FALSE(sqlca.isValid());
    EXPECT_EQ(rowsKept(), 0);
}

}  // namespace
