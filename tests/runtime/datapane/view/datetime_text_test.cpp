// A datetime given as text, typed into its cell by a person or imported by the application: the date part and
// the time part are each read, a text without a time part is that day's midnight, and a text whose time part
// is not a time is refused, never stored as midnight, and the cell keeps what it held.
#include <gtest/gtest.h>

#include <string>

#include "runtime/datapane/view/datapane_control.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"
#include "tests/runtime/datapane/view/pane_window.h"
#include "tests/runtime/datapane/view/view_reset.h"

namespace {

// Pixel units: the datetime first in the tab order, so that Tab takes the typed text to the id.
const char* kMomentsPane = R"dp(release 5; datapane(units=1) header(height=24) detail(height=22)
table(column=(type=datetime name=dt dbname="dt") column=(type=long name=id dbname="id"))
column(name=dt band=detail x=2 y=1 width=200 height=20 tabsequence=10)
column(name=id band=detail x=204 y=1 width=60 height=20 tabsequence=20)
)dp";

const char* const kHeldMoment = "2020-01-02 03:04:05";

struct MomentText {
    const char* text;
    const char* stored;  // nullptr: refused
};
const MomentText kMomentTexts[] = {
    {"2024-03-01 12:30:15", "2024-03-01 12:30:15"},
    {"2024-03-01 08:05", "2024-03-01 08:05:00"},
    {"3/1/2024 23:59:59", "2024-03-01 23:59:59"},
    {"2024-03-01", "2024-03-01 00:00:00"},
    {"2024-03-01 noon", nullptr},
    {"2024-03-01 12", nullptr},
    {"2024-03-01 12:30x", nullptr},
    {"2024-03-01 25:00", nullptr},
    {"2024-03-01 12:60", nullptr},
    {"2024-02-30 12:00", nullptr},
};

std::string dateTimeOf(vr::DataPaneControl& dw, int32_t row)
{
    const vr::Nullable<vr::DateTime> v = dw.GetItemDateTime(row, "dt");
    return v.isNull() ? "NULL" : v.value().toText();
}

class DpDateTimeText : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::ensureUiApplication();
        vr::responder().reset();
        vr::responder().setScripted(true);
        vr::responder().setFailureHandler([](const std::string& text) { ADD_FAILURE() << text; });
        dw = openPaneWindow(window, "Moments", 300, 120, kMomentsPane, std::string(kHeldMoment) + "\t1\n");
    }
    void TearDown() override
    {
        vr::responder().setFailureHandler(nullptr);
        vr::responder().setScripted(false);
        resetViewRuntime();
    }

    vr::Ref<vr::Window> window;
    vr::Ref<vr::DataPaneControl> dw;
};

// Typed: the text over the cell's whole value, then Tab. A refused text is named in the engine's message and
// stays in the cell to be corrected; the row keeps its value.
TEST_F(DpDateTimeText, ATimePartThatIsNotATimeIsRefusedWhenTyped)
{
    for (const MomentText& c : kMomentTexts) {
        SCOPED_TRACE(c.text);
        vr::responder().reset();
        ASSERT_EQ(dw->SetItem(1, "dt", vr::Value(vr::DateTime(vr::Date::fromYmd(2020, 1, 2).value(),
                                                              vr::Time::fromHms(3, 4, 5).value()))),
                  1);
        ASSERT_EQ(dw->SetRow(1), 1);
        ASSERT_EQ(dw->SetColumn("dt"), 1);
        if (!c.stored) vr::responder().answerMessageBox(1);
        ASSERT_TRUE(vr::uitest::typeText(*dw, c.text));
        ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_Tab));
        EXPECT_EQ(dateTimeOf(*dw, 1), c.stored ? c.stored : kHeldMoment);
        if (c.stored) {
            EXPECT_TRUE(vr::responder().shown().empty());
            EXPECT_EQ(dw->GetColumnName(), "id");
        } else {
            ASSERT_EQ(vr::responder().shown().size(), 1u);
            EXPECT_EQ(vr::responder().shown()[0].text, std::string("Item '") + c.text + "' does not pass validation test.");
            EXPECT_EQ(dw->GetColumnName(), "dt");
            EXPECT_EQ(vr::uitest::shownText(*dw), c.text) << "the typed text stays to be corrected";
        }
    }
}

// Imported: a row whose text is refused fails the whole import, which adds no row; a text is never a
// datetime given to SetItem either.
TEST_F(DpDateTimeText, ATimePartThatIsNotATimeIsRefusedWhenImported)
{
    for (const MomentText& c : kMomentTexts) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(dw->RowCount(), 1);
        EXPECT_EQ(dw->ImportString("2021-05-06 07:08:09\t2\n" + std::string(c.text) + "\t3\n"), c.stored ? 2 : -4);
        EXPECT_EQ(dw->RowCount(), c.stored ? 3 : 1);
        EXPECT_EQ(dateTimeOf(*dw, 1), kHeldMoment);
        if (c.stored) {
            EXPECT_EQ(dateTimeOf(*dw, 3), c.stored);
            ASSERT_EQ(dw->RowsDiscard(2, 3, vr::dp::Buffer::Primary), 1);
        }
        EXPECT_EQ(dw->SetItem(1, "dt", vr::Value(std::string(c.text))), -1);
        EXPECT_EQ(dateTimeOf(*dw, 1), kHeldMoment);
    }
}

}  // namespace
