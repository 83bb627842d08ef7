// The multi-table update service on a real database: one DataPane over a join of two tables saves both,
// one after the other, inside the caller's transaction, and keeps its own update settings whatever
// happens; registration refuses what cannot be saved.
#include <gtest/gtest.h>

#include "dwcontrol/u_dw.h"
#include "dwservices/multitable/n_cst_dwsrv_multitable.h"
#include "runtime/core/application.h"
#include "runtime/core/globals.h"
#include "runtime/core/message.h"
#include "runtime/db/transaction.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/window.h"
#include "tests/runtime/db/db_backends.h"

namespace {

using Strings = vr::Array<vr::types::String>;

// Only m_emp is saveable by the DataPane's own settings: id is its key and updateable, name is
// updateable, while did and dname are neither. A plain update could therefore never write m_dept,
// so a changed dname in the database proves that the service swapped settings for that table.
const char* kJoin = R"(release 5;
datapane(units=0)
detail(height=60)
table(column=(type=long name=id dbname="m_emp.id" key=yes update=yes)
 column=(type=char(20) name=name dbname="m_emp.name" update=yes)
 column=(type=long name=did dbname="m_dept.id")
 column=(type=char(20) name=dname dbname="m_dept.dname")
 retrieve="SELECT m_emp.id, m_emp.name, m_dept.id, m_dept.dname FROM m_emp JOIN m_dept ON m_dept.id = m_emp.dept_id ORDER BY m_emp.id"
 update="m_emp" updatewhere=0 updatekeyinplace=no)
column(name=id band=detail x=10 y=4 width=200 height=52)
column(name=name band=detail x=220 y=4 width=400 height=52)
column(name=did band=detail x=630 y=4 width=200 height=52)
column(name=dname band=detail x=840 y=4 width=400 height=52)
)";

// Runs against a real backend named by the parameter, with one joined row: employee 1 'Ann' in
// department 7 'Sales'. SetUp leaves the service switched on but with no table registered, so each
// test does its own registration.
class MultiTable : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp at once, but TearDown still runs. That is why TearDown
        // tests window and tr with isValid() before using them.
        if (GetParam() == "PostgreSQL" && !vr::dbtest::postgresConfigured())
            GTEST_SKIP() << "PostgreSQL not configured (scripts/postgres.sh starts a test server)";
        vr::resetRuntime();
        vr::ensureUiApplication();
        vr::responder().reset();
        vr::responder().setScripted(true);
        vr::responder().setFailureHandler([](const std::string& text) { ADD_FAILURE() << text; });
        vr::globals().application = vr::create<vr::Application>();
        vr::globals().message = vr::create<vr::Message>();
        tr = vr::create<vr::Transaction>();
        vr::dbtest::configure(*tr, GetParam(), "multitable.db");
        ASSERT_EQ(tr->connect(), 0) << tr->SQLErrText;
        // Results are ignored here: the drops clear tables left by an interrupted run.
        for (const char* t : {"m_emp", "m_dept"}) tr->executeImmediate(std::string("DROP TABLE IF EXISTS ") + t);
        // The CHECK on dname gives the tests a failure on demand: writing 'X' is refused by the
        // database for m_dept, while the m_emp change beside it is valid.
        for (const char* sql : {"CREATE TABLE m_dept (id INTEGER PRIMARY KEY, dname VARCHAR(20) CHECK (dname <> 'X'))",
                                "CREATE TABLE m_emp (id INTEGER PRIMARY KEY, name VARCHAR(20), dept_id INTEGER)",
                                "INSERT INTO m_dept VALUES (7, 'Sales')", "INSERT INTO m_emp VALUES (1, 'Ann', 7)"})
            ASSERT_EQ(tr->executeImmediate(sql), 0) << sql << ": " << tr->SQLErrText;
        // Without this commit a test's rollback would take the tables away too, and the second
        // connection in stored() would not see them.
        ASSERT_EQ(tr->commit(), 0);
        window = vr::create<vr::Window>();
        dw = window->addControl<u_dw>("dw_join");
        ASSERT_EQ(dw->Create(kJoin), 1);
        ASSERT_EQ(*dw->of_settransobject(tr), 1);
        ASSERT_EQ(dw->Retrieve(), 1);
        ASSERT_EQ(*dw->of_setmultitable(true), 1);
        mt = dw->inv_multitable.as<n_cst_dwsrv_multitable>();
        ASSERT_TRUE(mt.isValid());
    }
    void TearDown() override
    {
        // The window goes first because its DataPane still holds tr as its transaction object.
        if (window.isValid()) vr::destroy(window);
        vr::responder().setFailureHandler(nullptr);
        vr::responder().reset();
        if (tr.isValid()) {
            // Ends whatever a failed test left open. PostgreSQL refuses further statements in a
            // transaction after an error until it is rolled back, so the drops would fail without
            // it.
            tr->rollback();
            for (const char* t : {"m_emp", "m_dept"}) tr->executeImmediate(std::string("DROP TABLE IF EXISTS ") + t);
            tr->commit();
            tr->disconnect();
        }
        vr::resetRuntime();
    }
    // Reads over a second connection, so it tells what has been committed and not what tr has
    // merely written. Rows are joined without a separator, so an extra row would lengthen the text
    // and fail the comparison.
    std::string stored()
    {
        vr::Transaction other;
        vr::dbtest::configure(other, GetParam(), "multitable.db");
        if (other.connect() != 0) return "no connection";
        std::string out;
        auto cursor = other.openCursor("SELECT m_emp.name, m_dept.dname FROM m_emp JOIN m_dept ON m_dept.id = m_emp.dept_id");
        while (cursor && cursor->fetch() == 0) out += cursor->value(1).toString() + "/" + cursor->value(2).toString();
        // The cursor belongs to the connection, so it is released before the disconnect.
        cursor.reset();
        other.disconnect();
        return out;
    }
    // The DataPane's own update settings, as Describe tells them.
    std::string settings()
    {
        std::string out = dw->Describe("DataPane.Table.UpdateTable");
        // Each column adds its Update answer and then its Key answer with nothing between:
        // "id:yesyes" is updateable and key, "name:yesno" is updateable but no key.
        for (const char* c : {"id", "name", "did", "dname"})
            out += std::string(" ") + c + ":" + dw->Describe(std::string(c) + ".Update") + dw->Describe(std::string(c) + ".Key");
        return out;
    }
    void registerBoth()
    {
        // The employee table's updateable columns are found from the database names; its key is given in
        // other letter case.
        ASSERT_EQ(*mt->of_addtoupdate(std::string("M_EMP"), Strings{std::string("ID")}), 1);
        // Here both lists are given: did identifies the row and dname is what may be written. The
        // key is not in the updateable list.
        ASSERT_EQ(*mt->of_addtoupdate(std::string("m_dept"), Strings{std::string("did")}, Strings{std::string("dname")}), 1);
    }

    vr::Ref<vr::Transaction> tr;
    vr::Ref<vr::Window> window;
    vr::Ref<u_dw> dw;
    vr::Ref<n_cst_dwsrv_multitable> mt;
};

TEST_P(MultiTable, SavesBothTablesInOneTransactionAndPutsTheSettingsBack)
{
    // Taken before any registration, so the later comparison also covers changes that registering
    // might make.
    const std::string own = settings();
    EXPECT_EQ(own, "m_emp id:yesyes name:yesno did:nono dname:nono");
    EXPECT_EQ(dw->zeb_update(true, false), -2);  // nothing registered
    registerBoth();
    // Both changes sit in the same row, so ModifiedCount is 1 and not 2, although two tables have
    // to be written.
    ASSERT_EQ(dw->SetItem(1, "name", vr::Value(std::string("Anne"))), 1);
    ASSERT_EQ(dw->SetItem(1, "dname", vr::Value(std::string("Selling"))), 1);
    // The save process's call: the flags stay for its post-update step.
    EXPECT_EQ(dw->zeb_update(true, false), 1);
    EXPECT_EQ(settings(), own);
    EXPECT_EQ(dw->ModifiedCount(), 1);
    ASSERT_EQ(tr->commit(), 0);
    EXPECT_EQ(stored(), "Anne/Selling");
    // Called alone it resets the flags itself.
    ASSERT_EQ(dw->ResetUpdate(), 1);
    // With the flags cleared just before, this row has a change for m_dept alone; having nothing
    // to write for m_emp must not make the update fail.
    ASSERT_EQ(dw->SetItem(1, "dname", vr::Value(std::string("Sold"))), 1);
    EXPECT_EQ(*mt->of_update(), 1);
    EXPECT_EQ(dw->ModifiedCount(), 0);
    ASSERT_EQ(tr->commit(), 0);
    EXPECT_EQ(stored(), "Anne/Sold");
}

TEST_P(MultiTable, AFailingTableKeepsTheSettingsAndTheChanges)
{
    registerBoth();
    ASSERT_EQ(dw->SetItem(1, "name", vr::Value(std::string("Anne"))), 1);
    ASSERT_EQ(dw->SetItem(1, "dname", vr::Value(std::string("X"))), 1);
    // The answer is queued beforehand because the box opens inside of_update, which does not
    // return until it is answered.
    vr::responder().answerMessageBox(1);  // the DataPane's database error
    // The second argument asks for the flags to be reset, yet a failure must leave them: the row
    // still counts as modified, so the user can correct it and save again.
    EXPECT_EQ(*mt->of_update(true, true), -1);
    EXPECT_EQ(settings(), "m_emp id:yesyes name:yesno did:nono dname:nono");
    EXPECT_EQ(dw->ModifiedCount(), 1);
    // The caller ends the transaction. "Ann/Sales" afterwards shows that the valid name change is
    // gone along with the refused dname.
    ASSERT_EQ(tr->rollback(), 0);
    EXPECT_EQ(stored(), "Ann/Sales");
}

TEST_P(MultiTable, RegistrationRefusesWhatCannotBeSaved)
{
    const Strings keys{std::string("id")};
    struct Case {
        vr::types::String table;
        Strings keys;
        vr::types::Boolean inPlace;
        vr::types::Integer where;
        int16_t answer;
    } cases[] = {
        {std::string("  "), keys, false, int16_t(1), -1},
        {vr::types::String(vr::null), keys, false, int16_t(1), -1},
        {std::string("m_emp"), Strings{}, false, int16_t(1), -1},
        {std::string("m_emp"), keys, vr::types::Boolean(vr::null), int16_t(1), -1},
        {std::string("m_emp"), keys, false, int16_t(3), -1},
        {std::string("m_emp"), keys, false, int16_t(-1), -1},
        {std::string("m_emp"), keys, true, int16_t(0), 1},
        {std::string("m_emp"), keys, false, int16_t(2), 1},
    };
    // The service is kept between cases, so the last two both register m_emp and both succeed: a
    // table named again is not refused. The accepted where values are 0 and 2, while -1 and 3 just
    // outside are refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table.valueOr("NULL") + " where " + (c.where.isNull() ? "NULL" : std::to_string(*c.where)));
        EXPECT_EQ(*mt->of_addtoupdate(c.table, c.keys, Strings{}, c.inPlace, c.where), c.answer);
    }
}

// The strings are more than labels: SetUp compares with "PostgreSQL" for the skip and passes the
// parameter to configure(), so they must stay in step with both.
INSTANTIATE_TEST_SUITE_P(Backends, MultiTable, ::testing::Values("SQLite", "PostgreSQL"), vr::dbtest::backendName);

}  // namespace
