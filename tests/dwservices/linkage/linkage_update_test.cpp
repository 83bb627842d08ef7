// The linkage service over a whole tree in the save process: the update order, a failure on the third
// pane inside one transaction (everything rolled back, every pane's changes kept, the database's code and
// text reported), the save through the window, one stopped by a required value missing in the first of two
// details, and the tree's shape operations.
#include "runtime/core/ascii.h"
#include "tests/dwservices/linkage/linkage_fixture.h"

namespace linktest {
namespace {

using Update = LinkageTest;

// Edits on all three levels; `badDept` or `badTask` break the table's check constraint.
void editTree(u_dw& dept, u_dw& emp, u_dw& task, bool badDept, bool badTask)
{
    ASSERT_EQ(dept.SetRow(2), 1);
    ASSERT_EQ(dept.SetItem(2, "name", vr::Value(std::string(badDept ? "X" : "Selling"))), 1);
    ASSERT_EQ(emp.SetItem(1, "name", vr::Value(std::string("Anne"))), 1);
    ASSERT_EQ(task.SetItem(1, "hours", vr::Value(int32_t(badTask ? -1 : 6))), 1);
}

TEST_P(Update, AFailureOnTheThirdPaneRollsBackTheTreeAndKeepsEveryChange)
{
    struct Case {
        bool bottomUp;
        const char* order;
    } cases[] = {{false, "dw_dept,dw_emp,dw_task"}, {true, "dw_task,dw_emp,dw_dept"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bottomUp ? "bottom-up" : "top-down");
        TearDown();
        SetUp();
        buildTree(1);
        ASSERT_EQ(*link(dept)->of_retrieve(), 1);
        ASSERT_EQ(*link(dept)->of_setupdatebottomup(c.bottomUp), 1);
        editTree(*dept, *emp, *task, c.bottomUp, !c.bottomUp);
        vr::responder().answerMessageBox(1);
        EXPECT_EQ(*link(dept)->of_update(true, false), -1);
        std::string order;
        for (const auto& u : g_updates) order += (order.empty() ? "" : ",") + u;
        EXPECT_EQ(order, c.order);
        ASSERT_EQ(tr->rollback(), 0);
        EXPECT_EQ(stored("SELECT code, name FROM dept ORDER BY code"), "O'B=O'Brien & Co;S=Sales");
        EXPECT_EQ(stored("SELECT emp_id, name FROM emp WHERE emp_id = 1"), "1=Ann");
        EXPECT_EQ(stored("SELECT task_id, hours FROM task WHERE task_id = 10"), "10=5");
        for (auto* dw : {dept.get(), emp.get(), task.get()}) EXPECT_EQ(dw->ModifiedCount(), 1) << dw->ClassName();
        ASSERT_FALSE(vr::responder().shown().empty());
        const std::string report = vr::responder().shown().back().text;
        EXPECT_NE(report.find("Database error code:"), std::string::npos) << report;
        EXPECT_NE(vr::lowerAscii(report).find("check"), std::string::npos) << report;
    }
}

TEST_P(Update, TheWindowSavesTheTreeThroughItsRoot)
{
    buildTree(1);
    ASSERT_EQ(*link(dept)->of_retrieve(), 1);
    editTree(*dept, *emp, *task, false, true);
    vr::responder().answerMessageBox(1);
    EXPECT_EQ(*w->zeb_save(), -6);
    EXPECT_EQ(stored("SELECT code, name FROM dept ORDER BY code"), "O'B=O'Brien & Co;S=Sales");
    EXPECT_EQ(task->ModifiedCount(), 1);
    // Mended, the same changes are saved together and the flags cleared.
    ASSERT_EQ(task->SetItem(1, "hours", vr::Value(int32_t(6))), 1);
    EXPECT_EQ(*w->zeb_save(), 1);
    EXPECT_EQ(stored("SELECT code, name FROM dept ORDER BY code"), "O'B=O'Brien & Co;S=Selling");
    EXPECT_EQ(stored("SELECT emp_id, name FROM emp WHERE emp_id = 1"), "1=Anne");
    EXPECT_EQ(stored("SELECT task_id, hours FROM task WHERE task_id = 10"), "10=6");
    EXPECT_EQ(*link(dept)->of_getupdatespending(), 0);
    EXPECT_EQ(*w->zeb_save(), 0);
}

// A department with two details on its employees, the first requiring a name: Ann's name emptied there stops
// the window's save, though the second detail, saved after it, has nothing to refuse.
TEST_P(Update, ARequiredValueMissingInTheFirstOfTwoDetailsStopsTheSave)
{
    const std::string columns = "emp_id long,dept_code char(10),name char(30)";
    std::string requiring = paneSyntax("emp", columns, "emp_id");
    const std::string nameObject = "column(name=name ";
    requiring.insert(requiring.find(nameObject) + nameObject.size(), "edit.required=yes ");
    ASSERT_EQ(dept->Create(paneSyntax("dept", "code char(10),name char(30)", "code")), 1);
    ASSERT_EQ(emp->Create(requiring), 1);
    ASSERT_EQ(task->Create(paneSyntax("emp", columns, "emp_id")), 1);
    for (auto& dw : {dept, emp, task}) ASSERT_EQ(*dw->of_setlinkage(true), 1);
    for (auto& detail : {emp, task}) {
        ASSERT_EQ(*link(detail)->of_linkto(dept), 1);
        ASSERT_EQ(*link(detail)->of_setarguments(std::string("code"), std::string("dept_code")), 1);
    }
    ASSERT_EQ(*link(dept)->of_settransobject(tr), 1);
    ASSERT_EQ(*link(dept)->of_retrieve(), 1);
    ASSERT_EQ(dept->SetRow(2), 1);
    ASSERT_EQ(column(*emp, "name"), "Ann,Bob");
    ASSERT_EQ(emp->SetItem(1, "name", vr::Value()), 1);
    vr::responder().answerMessageBox(1);
    EXPECT_LT(*w->zeb_save(), 0);
    EXPECT_EQ(stored("SELECT emp_id, name FROM emp ORDER BY emp_id"), "1=Ann;2=Bob;3=Cid");
    EXPECT_EQ(emp->ModifiedCount(), 1);
    ASSERT_FALSE(vr::responder().shown().empty());
    EXPECT_EQ(vr::responder().shown().back().text, "Required value missing for name on row 1.  Please enter a value.");
}

INSTANTIATE_TEST_SUITE_P(Backends, Update, ::testing::Values("SQLite", "PostgreSQL"), vr::dbtest::backendName);

// The shape of a tree, without a database: R with details A and B, C below A.
class Tree : public LinkageTest {
protected:
    void SetUp() override
    {
        LinkageTest::SetUp();
        for (auto* slot : {&r, &a, &b, &c}) {
            *slot = w->addControl<u_dw_logged>("dw_" + std::to_string(slot - &r));
            ASSERT_EQ(*(*slot)->of_setlinkage(true), 1);
        }
        ASSERT_EQ(*link(a)->of_linkto(r), 1);
        ASSERT_EQ(*link(b)->of_linkto(r), 1);
        ASSERT_EQ(*link(c)->of_linkto(a), 1);
    }
    std::string sequence(bool bottomUp)
    {
        n_cst_dwsrv_linkage::PaneArray panes;
        EXPECT_EQ(*link(r)->of_createupdatesequence(panes), 1);
        std::string out;
        for (long i = 1; i <= panes.upperBound(); ++i) {
            const long k = bottomUp ? panes.upperBound() - i + 1 : i;
            out += panes.at(k)->ClassName().substr(3);
        }
        return out;
    }
    vr::Ref<u_dw_logged> r, a, b, c;
};

TEST_P(Tree, OrdersAndWalks)
{
    EXPECT_EQ(sequence(false), "0132");  // R, A, C, B
    EXPECT_EQ(sequence(true), "2310");
    ASSERT_EQ(*r->of_setupdateable(false), 1);
    EXPECT_EQ(sequence(false), "132");
    EXPECT_EQ(*link(r)->of_validation(), 0);
    vr::Ref<u_dw> root;
    ASSERT_EQ(*link(c)->of_findroot(root), 1);
    EXPECT_EQ(root.get(), r.get());
    EXPECT_EQ(*link(c)->of_setusecollinks(int16_t(2)), 0);
    EXPECT_EQ(*link(a)->of_getusecollinks(), 2);
    EXPECT_EQ(*link(b)->of_getusecollinks(), 1);
    EXPECT_EQ(*link(c)->of_setusecollinks(int16_t(4)), -1);
    EXPECT_EQ(*link(r)->of_triggerevent(std::string(" ")), -2);
    EXPECT_EQ(*link(r)->of_triggerevent(std::string("zeb_descendant")), 1);
    EXPECT_EQ(*link(r)->of_triggerevent(std::string("no_such_event")), -1);
    EXPECT_EQ(*link(r)->of_settransobject(vr::Ref<vr::Transaction>()), -1);
    EXPECT_EQ(*link(r)->of_update(vr::Boolean(vr::null), vr::Boolean(true)), -1);
    EXPECT_EQ(*link(r)->of_setupdatebottomup(vr::Boolean(vr::null)), -1);
}

TEST_P(Tree, UnlinkingLeavesHolesAndAMissingServiceStopsTheWalks)
{
    ASSERT_EQ(*link(a)->of_unlink(), 1);
    n_cst_dwsrv_linkage::PaneArray details;
    EXPECT_EQ(*link(r)->of_getdetails(details), 2);
    EXPECT_FALSE(details.at(1).isValid());
    EXPECT_TRUE(*link(a)->of_isroot());
    EXPECT_TRUE(*link(c)->of_isroot());
    EXPECT_FALSE(*link(c)->of_islinked());
    EXPECT_EQ(*link(a)->of_unlink(), -1);
    EXPECT_EQ(*link(a)->of_resetarguments(), -1);
    // Linked again: appended after the hole.
    ASSERT_EQ(*link(a)->of_linkto(r), 1);
    EXPECT_EQ(*link(r)->of_getdetails(details), 3);
    // Arguments: blank names and a DataPane without a master are refused; the record copies.
    EXPECT_EQ(*link(a)->of_setarguments(std::string(""), std::string("x")), -1);
    EXPECT_EQ(*link(a)->of_setarguments(std::string("x"), std::string("   ")), -1);
    EXPECT_EQ(*link(r)->of_setarguments(std::string("x"), std::string("x")), -1);
    ASSERT_EQ(*link(a)->of_setarguments(std::string("dept_id"), std::string("dept_id")), 1);
    ASSERT_EQ(*link(a)->of_setarguments(std::string("emp_id"), std::string("manager_id")), 1);
    vr::Ref<n_cst_linkageattrib> args;
    ASSERT_EQ(*link(a)->of_getarguments(args), 1);
    ASSERT_EQ(args->is_mastercolarg.upperBound(), 2);
    EXPECT_EQ(*args->is_mastercolarg.at(1) + "," + *args->is_mastercolarg.at(2), "dept_id,emp_id");
    EXPECT_EQ(*args->is_detailcolarg.at(1) + "," + *args->is_detailcolarg.at(2), "dept_id,manager_id");
    args->is_mastercolarg.clear();
    vr::Ref<n_cst_linkageattrib> again;
    ASSERT_EQ(*link(a)->of_getarguments(again), 1);
    EXPECT_EQ(again->is_mastercolarg.upperBound(), 2);
    vr::destroy(args);
    vr::destroy(again);
    // A master whose service was switched off: the climb and the walks refuse instead of failing.
    ASSERT_EQ(*link(b)->of_linkto(c), 1);
    ASSERT_EQ(*c->of_setlinkage(false), 1);
    vr::Ref<u_dw> root;
    EXPECT_EQ(*link(b)->of_findroot(root), -1);
    EXPECT_EQ(*link(b)->of_refresh(1), -1);
    ASSERT_EQ(*c->of_setlinkage(true), 1);
    ASSERT_EQ(*link(c)->of_linkto(a), 1);
    ASSERT_EQ(*b->of_setlinkage(false), 1);
    ASSERT_EQ(*link(c)->of_linkdetail(b), 1);
    EXPECT_EQ(*link(r)->of_getupdatespending(), -1);
    EXPECT_EQ(*link(r)->of_accepttext(), -1);
}

INSTANTIATE_TEST_SUITE_P(Shape, Tree, ::testing::Values("SQLite"), vr::dbtest::backendName);

}  // namespace
}  // namespace linktest
