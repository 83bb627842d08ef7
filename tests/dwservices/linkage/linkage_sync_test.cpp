// The linkage service keeping a three-level tree in step on a real database, in each style: as the
// department changes, the employees and their tasks follow; master keys reach the details typed (bound as
// retrieval arguments, written as escaped literals into filters and searches, set typed into new rows).
#include "tests/dwservices/linkage/linkage_fixture.h"

VR_DEFINE(linktest::u_dw_logged, linktest::w_linktest)

namespace linktest {
namespace {

using Sync = LinkageTest;

TEST_P(Sync, EveryStyleKeepsTheDetailsInStepWithTheMasterRow)
{
    // dept rows in code order: 1 O'B (employee 3, task 13), 2 S (employees 1 and 2; employee 1's tasks 10, 11).
    struct Case {
        int16_t style;
        const char* emps[3];   // per dept row 1, 2: visible employee ids (or the current one, scroll style)
        const char* tasks[3];  // the same for the tasks
    } cases[] = {
        {1, {"3", "1,2"}, {"13", "10,11"}},
        {2, {"3", "1,2"}, {"13", "10,11"}},
        {3, {"3", "1"}, {"13", "10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        TearDown();
        SetUp();
        buildTree(c.style);
        ASSERT_EQ(*link(dept)->of_retrieve(), 1);
        // The scroll and retrieve styles follow the master's row once it is handled.
        dept->zeb_rowchanged();
        for (int32_t row : {1, 2, 1}) {
            SCOPED_TRACE("dept row " + std::to_string(row));
            ASSERT_EQ(dept->SetRow(row), 1);
            const int i = row - 1;
            if (c.style == 3) {
                EXPECT_EQ(current(*emp, "emp_id"), c.emps[i]);
                EXPECT_EQ(current(*task, "task_id"), c.tasks[i]);
                EXPECT_EQ(emp->RowCount(), 3);
            } else {
                EXPECT_EQ(column(*emp, "emp_id"), c.emps[i]);
                EXPECT_EQ(column(*task, "task_id"), c.tasks[i]);
            }
        }
        // The employee row moves within the department: its tasks follow.
        ASSERT_EQ(dept->SetRow(2), 1);
        if (c.style == 3) {
            ASSERT_EQ(emp->SetRow(2), 1);
            EXPECT_EQ(current(*task, "task_id"), "12");
        } else {
            ASSERT_EQ(emp->SetRow(2), 1);
            EXPECT_EQ(column(*task, "task_id"), "12");
        }
    }
}

TEST_P(Sync, FilterStyleWritesTypedEscapedTermsAndShowsNothingWithoutAMasterRow)
{
    buildTree(1);
    ASSERT_EQ(*link(dept)->of_retrieve(), 1);
    EXPECT_EQ(emp->Describe("DataPane.Table.Filter"), "dept_code = 'O~'B'");
    EXPECT_EQ(task->Describe("DataPane.Table.Filter"), "emp_id = 3");
    // Handled again with unchanged data: nothing to do.
    EXPECT_EQ(*link(emp)->of_refresh(1), 0);
    // No master rows: no detail rows.
    ASSERT_EQ(dept->Reset(), 1);
    EXPECT_EQ(*link(emp)->of_refresh(0), 1);
    EXPECT_EQ(emp->Describe("DataPane.Table.Filter"), "1 = 2");
    EXPECT_EQ(emp->RowCount(), 0);
}

TEST_P(Sync, ARefusedFilterIsTriedAgainRatherThanLeavingTheOldRows)
{
    buildTree(1);
    ASSERT_EQ(*link(dept)->of_retrieve(), 1);
    ASSERT_EQ(*link(emp)->of_resetarguments(), 1);
    ASSERT_EQ(*link(emp)->of_setarguments(std::string("code"), std::string("no_such_column")), 1);
    EXPECT_EQ(*link(emp)->of_refresh(2), -1);
    EXPECT_EQ(*link(emp)->of_refresh(2), -1);
    // A name that is not a plain column name never reaches the expression.
    ASSERT_EQ(*link(emp)->of_resetarguments(), 1);
    ASSERT_EQ(*link(emp)->of_setarguments(std::string("code"), std::string("dept_code) OR (1 = 1")), 1);
    EXPECT_EQ(*link(emp)->of_refresh(2), -1);
}

TEST_P(Sync, RetrieveStyleBindsKeysAndEmptiesTheSubtreeForANewMasterRow)
{
    buildTree(2);
    ASSERT_EQ(*link(dept)->of_retrieve(), 1);
    ASSERT_EQ(dept->SetRow(1), 1);
    EXPECT_EQ(column(*emp, "name"), "Cid");  // the key with a quote arrived as a bound value
    // Same master values as the detail's first row: no retrieval.
    EXPECT_EQ(*link(emp)->of_refresh(1), 0);
    // A department not saved yet has no employees: the details below it are emptied.
    const int32_t added = dept->InsertRow(0);
    ASSERT_EQ(dept->SetItem(added, "code", vr::Value(std::string("N"))), 1);
    ASSERT_EQ(dept->SetRow(added), 1);
    EXPECT_EQ(emp->RowCount(), 0);
    EXPECT_EQ(task->RowCount(), 0);
}

TEST_P(Sync, AFailingDetailSendsTheMasterBackToItsPriorRow)
{
    buildTree(3);
    ASSERT_EQ(*link(dept)->of_retrieve(), 1);
    ASSERT_EQ(dept->SetRow(2), 1);
    ASSERT_EQ(dept->SetRow(1), 1);
    // The scroll style refuses a master row below 1; the master goes back to the row last handled.
    EXPECT_EQ(*link(emp)->of_refresh(0), -1);
    ASSERT_EQ(*link(emp)->of_setusecollinks(int16_t(3)), 0);
    EXPECT_EQ(*link(task)->of_refresh(0), -1);
    ASSERT_EQ(emp->SetRow(1), 1);
    EXPECT_EQ(*link(emp)->zeb_rowfocuschanged(1), 1);
}

// A detail with its row-selection service on, in each style: the employee row it makes current as the person
// clicks a department (the first of those filtered or retrieved, or the one scrolled to) is the one highlighted.
TEST_P(Sync, TheDetailRowMadeCurrentIsTheRowHighlighted)
{
    for (const int16_t style : {1, 2, 3}) {
        SCOPED_TRACE("style " + std::to_string(style));
        TearDown();
        SetUp();
        buildTree(style);
        ASSERT_EQ(*emp->of_setrowselect(true), 1);
        ASSERT_EQ(*link(dept)->of_retrieve(), 1);
        dept->zeb_rowchanged();
        ASSERT_EQ(vr::openWindow(w), 1);
        vr::uitest::settle();
        // dept rows in code order: 1 O'B (employee 3), 2 S (employees 1 and 2)
        for (const auto& [row, employee] : {std::pair{2, "1"}, std::pair{1, "3"}, std::pair{2, "1"}}) {
            SCOPED_TRACE("dept row " + std::to_string(row));
            // rows of 60 units below a header of 60
            ASSERT_TRUE(vr::uitest::click(*dept, 100, 60 + 60 * (row - 1) + 30));
            vr::uitest::settle();
            ASSERT_EQ(dept->GetRow(), row);
            EXPECT_EQ(current(*emp, "emp_id"), employee);
            EXPECT_EQ(emp->GetSelectedRow(0), emp->GetRow()) << "the employee made current is highlighted";
            EXPECT_EQ(emp->GetSelectedRow(emp->GetRow()), 0) << "and no other";
        }
    }
}

TEST_P(Sync, NewDetailRowsTakeTheMastersTypedKeys)
{
    buildTree(1);
    ASSERT_EQ(*link(dept)->of_retrieve(), 1);
    ASSERT_EQ(dept->SetRow(1), 1);
    const int32_t row = emp->zeb_addrow();
    ASSERT_GT(row, 0);
    EXPECT_EQ(emp->GetItemString(row, "dept_code").valueOr("NULL"), "O'B");
    ASSERT_EQ(emp->SetItem(row, "emp_id", vr::Value(int32_t(4))), 1);
    ASSERT_EQ(emp->SetRow(row), 1);
    const int32_t taskRow = task->zeb_addrow();
    ASSERT_GT(taskRow, 0);
    EXPECT_EQ(task->GetItemNumber(taskRow, "emp_id").valueOr(-1), 4);
    // A master without a current row gives nothing to copy.
    ASSERT_EQ(emp->Reset(), 1);
    EXPECT_EQ(*link(task)->of_setkeyvalues(taskRow), -1);
}

INSTANTIATE_TEST_SUITE_P(Backends, Sync, ::testing::Values("SQLite", "PostgreSQL"), vr::dbtest::backendName);

}  // namespace
}  // namespace linktest
