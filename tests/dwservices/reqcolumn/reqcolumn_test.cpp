// The required-column service: an empty entry becomes NULL only in a column that is required and
// nil-is-null and not on the skip list; the skip list's text form as entries come and go.
#include <gtest/gtest.h>

#include "dwcontrol/u_dw.h"
#include "dwservices/reqcolumn/n_cst_dwsrv_reqcolumn.h"
#include "runtime/core/application.h"
#include "runtime/core/globals.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/window.h"

#include <QtCore/Qt>

namespace {

// Builds a pane whose five columns differ in their required and nil-is-null settings, switches on
// its required-column service and checks what becomes of an empty entry. The fixture holds the
// window, the pane and the service, and row 1 starts out filled, so a change to NULL shows. Two
// tests put the question to the service directly and look at both its answer and the cell. The
// last one replaces the pane's definition, shows the window and presses keys, so the same decision
// is reached through the pane's own handling of a rejected entry.
const char* kPane = R"(release 5;
datapane(units=0)
detail(height=60)
table(column=(type=char(10) name=both) column=(type=char(10) name=required) column=(type=char(10) name=nil)
 column=(type=long name=mask) column=(type=char(10) name=drop))
column(name=both band=detail x=10 y=4 width=200 height=52 edit.required=yes edit.nilisnull=yes)
column(name=required band=detail x=220 y=4 width=200 height=52 edit.required=yes)
column(name=nil band=detail x=430 y=4 width=200 height=52 edit.nilisnull=yes)
column(name=mask band=detail x=640 y=4 width=200 height=52 editmask.mask="###" editmask.required=yes)
column(name=drop band=detail x=850 y=4 width=200 height=52 ddlb.required=yes ddlb.nilisnull=yes)
)";

class ReqColumn : public ::testing::Test {
protected:
    // The runtime is reset before the window is made, and the pane needs its definition before a
    // row can go in and a row before values can. The service is switched on last, over cells that
    // already hold values.
    void SetUp() override
    {
        vr::resetRuntime();
        vr::ensureUiApplication();
        window = vr::create<vr::Window>();
        dw = window->addControl<u_dw>("dw_req");
        ASSERT_EQ(dw->Create(kPane), 1);
        ASSERT_EQ(dw->InsertRow(0), 1);
        // The text cells share one starting value; the mask column is a long and gets its number
        // separately below.
        for (const char* c : {"both", "required", "nil", "drop"}) ASSERT_EQ(dw->SetItem(1, c, vr::Value(std::string("v"))), 1);
        ASSERT_EQ(dw->SetItem(1, "mask", vr::Value(int32_t(5))), 1);
        ASSERT_EQ(*dw->of_setreqcolumn(true), 1);
        rc = dw->inv_reqcolumn.as<n_cst_dwsrv_reqcolumn>();
        ASSERT_TRUE(rc.isValid());
    }
    void TearDown() override
    {
        // The last test changes these settings on the shared responder. They are put back here
        // rather than in that test, because TearDown also runs after a failed ASSERT has cut a
        // test short.
        vr::responder().setFailureHandler(nullptr);
        vr::responder().setScripted(false);
        // SetUp may have stopped before the window existed, hence the check.
        if (window.isValid()) vr::destroy(window);
        vr::resetRuntime();
    }
    // As the DataPane's item error asks it, by name.
    int64_t nullIfEmpty(const std::string& column, const vr::types::String& text)
    {
        // The three arguments are the row, the column name and the text entered. A NULL answer is
        // turned into -99, which no case expects, so it shows up as a mismatch.
        vr::Value v = dw->inv_reqcolumn->Dynamic("of_settonullifempty", {vr::Value(int32_t(1)), vr::Value(column), vr::Value(text)});
        return v.isNull() ? -99 : v.toInt64();
    }
    // Both getters must give NULL, so the check does not depend on whether the column holds text
    // or a number.
    bool isNull(const std::string& column) { return dw->GetItemString(1, column).isNull() && dw->GetItemNumber(1, column).isNull(); }

    vr::Ref<vr::Window> window;
    vr::Ref<u_dw> dw;
    vr::Ref<n_cst_dwsrv_reqcolumn> rc;
};

// The cases share one row and run in order. The cell "both" keeps its value for the text "x", is
// set to NULL by the empty text (answer 1), and is then found NULL already (answer 3). A NULL text
// for "drop" answers 1 because that cell still holds its value.
TEST_F(ReqColumn, OnlyARequiredNilIsNullColumnOffTheSkipListBecomesNull)
{
    struct Case {
        const char* column;
        vr::types::String text;
        int64_t answer;
        bool nulled;
    } cases[] = {
        {"both", std::string("x"), 0, false},
        {"required", std::string(""), 0, false},
        {"nil", std::string(""), 0, false},
        {"mask", std::string(""), 0, false},  // required, but nil-is-null has no edit-mask form
        {"no_such", std::string(""), 0, false},
        {"both)", std::string(""), 0, false},
        {"both", std::string(""), 1, true},
        {"both", vr::types::String(vr::null), 3, true},  // already NULL: nothing written
        {"drop", vr::types::String(vr::null), 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " [" + c.text.valueOr("NULL") + "]");
        EXPECT_EQ(nullIfEmpty(c.column, c.text), c.answer);
        // These two names belong to no column of the pane, so there is no cell to read back.
        if (std::string(c.column) != "no_such" && std::string(c.column) != "both)") {
            EXPECT_EQ(isNull(c.column), c.nulled);
        }
    }
}

TEST_F(ReqColumn, TheSkipListKeepsItsEntriesAndMatchesWithoutRegardToCase)
{
    // Registering "BOTH" and then "both" makes two entries, although either one matches the
    // column. Removing "Both" takes away one of them, so the column stays skipped until the second
    // removal.
    EXPECT_EQ(*rc->of_registerskipcolumn(std::string("BOTH")), 1);
    EXPECT_EQ(nullIfEmpty("both", std::string("")), 0);
    EXPECT_FALSE(isNull("both"));
    EXPECT_EQ(*rc->of_registerskipcolumn(std::string("both")), 1);
    EXPECT_EQ(*rc->of_unregisterskipcolumn(std::string("Both")), 1);
    EXPECT_EQ(nullIfEmpty("both", std::string("")), 0);  // the second entry still skips it
    EXPECT_EQ(*rc->of_unregisterskipcolumn(std::string("both")), 1);
    // With its last entry gone the list is a single tab, not an empty text.
    EXPECT_EQ(*rc->skipText(), "\t");
    EXPECT_EQ(nullIfEmpty("both", std::string("")), 1);
    // Removing a name that is not listed answers -1, and so does adding a blank or a NULL one.
    EXPECT_EQ(*rc->of_unregisterskipcolumn(std::string("both")), -1);
    EXPECT_EQ(*rc->of_registerskipcolumn(std::string("  ")), -1);
    EXPECT_EQ(*rc->of_registerskipcolumn(vr::types::String(vr::null)), -1);
    ASSERT_EQ(*rc->of_registerskipcolumn(std::string("a")), 1);
    ASSERT_EQ(*rc->of_registerskipcolumn(std::string("b")), 1);
    // The list goes from "\ta\tb\t" to "\tb\t": one tab leaves with the entry, so the names that
    // remain still have a tab on each side.
    ASSERT_EQ(*rc->of_unregisterskipcolumn(std::string("a")), 1);
    EXPECT_EQ(*rc->skipText(), "\tb\t");
    ASSERT_EQ(*rc->of_registerskipcolumn(std::string("c")), 1);
    EXPECT_EQ(*rc->skipText(), "\tb\tc\t");
    // Stored with its blanks, a padded name never matches a column.
    ASSERT_EQ(*rc->of_registerskipcolumn(std::string(" drop ")), 1);
    EXPECT_EQ(nullIfEmpty("drop", std::string("")), 1);
}

TEST_F(ReqColumn, AUserEmptyingTheCellMovesOnWithNullOrHearsTheDataPaneOnTheSkipList)
{
    // This definition is in pixels and gives both columns a tab sequence, so that Tab has
    // somewhere to go.
    ASSERT_EQ(dw->Create(R"(release 5; datapane(units=1) detail(height=22)
table(column=(type=char(10) name=both) column=(type=char(10) name=other))
column(name=both band=detail x=2 y=1 width=100 height=20 tabsequence=10 edit.required=yes edit.nilisnull=yes)
column(name=other band=detail x=104 y=1 width=100 height=20 tabsequence=20))"),
              1);
    // The factors 32/7 and 4 turn pixels into window units: 220 by 60 pixels become 1005 by 240,
    // wide enough for the columns, which end at pixel 204.
    dw->Resize(220 * 32 / 7, 60 * 4);
    window->Resize(240 * 32 / 7, 100 * 4);
    ASSERT_EQ(vr::openWindow(window), 1);
    vr::responder().reset();
    vr::responder().setScripted(true);
    // Whatever the responder reports as a failure becomes a failure of this test.
    vr::responder().setFailureHandler([](const std::string& text) { ADD_FAILURE() << text; });
    // The pass off the skip list has to come first, because the entry registered in the second
    // pass is not taken out again.
    for (const bool skipped : {false, true}) {
        SCOPED_TRACE(skipped ? "on the skip list" : "off it");
        ASSERT_EQ(dw->Reset(), 1);
        ASSERT_EQ(dw->InsertRow(0), 1);
        ASSERT_EQ(dw->SetItem(1, "both", vr::Value(std::string("v"))), 1);
        // Going to the other column and back selects the text afresh, so the single Backspace
        // below empties the cell.
        ASSERT_EQ(dw->SetColumn("other"), 1);
        ASSERT_EQ(dw->SetColumn("both"), 1);  // its text selected
        if (skipped) {
            ASSERT_EQ(*rc->of_registerskipcolumn(std::string("both")), 1);
            // The answer is queued before Tab is pressed, since the box opens while that key is
            // being handled.
            vr::responder().answerMessageBox(1);
        }
        ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_Backspace));
        ASSERT_EQ(dw->GetText(), "");
        ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_Tab));
        if (skipped) {
            ASSERT_EQ(vr::responder().shown().size(), 1u);
            EXPECT_EQ(vr::responder().shown()[0].text, "Item '' does not pass validation test.");
            EXPECT_EQ(dw->GetColumnName(), "both") << "the focus stays to take a value";
            // The rejected entry was not written; the cell keeps its earlier value.
            EXPECT_EQ(dw->GetItemString(1, "both").valueOr(""), "v");
        } else {
            EXPECT_TRUE(vr::responder().shown().empty());
            EXPECT_EQ(dw->GetColumnName(), "other") << "the focus moves on";
            EXPECT_TRUE(isNull("both"));
        }
    }
}

}  // namespace
