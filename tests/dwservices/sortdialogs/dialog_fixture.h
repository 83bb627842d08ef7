// What the sort and filter dialog tests share: a shown window holding a u_dw with rows (a name, a kind
// shown through a code table, a hire date and a salary), a message object, a scripted responder, and a
// picture of a dialog under build/screenshots.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/n_msg.h"
#include "dwcontrol/u_dw.h"
#include "runtime/core/globals.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/window.h"

// Tests built on this header start from a reset runtime, with a shown window whose pane already
// holds three rows. The responder is scripted, so a modal window that a test didn't announce is
// recorded as a failure. Tests read the row order through names() and name their picture files
// through shot(). The pane offers a code table, a formatted date, a number and a computed field,
// so that dialogs meet different kinds of column.
inline const char* kStaffPane = R"dp(release 5; datapane(units=0 processing=1 color=16777215)
header(height=72) detail(height=72) footer(height=0) summary(height=0)
table(column=(type=char(30) name=name dbname="staff.name") column=(type=char(1) name=kind dbname="staff.kind" values="Zulu~ta/Alpha~tb/")
 column=(type=date name=hired dbname="staff.hired") column=(type=number name=salary dbname="staff.salary"))
text(name=name_t band=header text="Full Name" x=9 y=4 width=500 height=64)
text(name=kind_t band=header text="Kind" x=520 y=4 width=300 height=64)
column(name=name band=detail id=1 x=9 y=4 width=500 height=64)
column(name=kind band=detail id=2 x=520 y=4 width=300 height=64 edit.codetable=yes)
column(name=hired band=detail id=3 x=830 y=4 width=400 height=64 format="yyyy-mm-dd")
column(name=salary band=detail id=4 x=1240 y=4 width=300 height=64)
compute(name=bonus band=detail x=1550 y=4 width=300 height=64 expression="salary / 10")
)dp";

class DialogFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first, because the responder settings and the message object below must
        // belong to the new state.
        vr::resetRuntime();
        vr::ensureUiApplication();
        // The responder is shared between tests, so what an earlier one set is dropped before
        // scripting and the failure handler are put in place.
        vr::responder().reset();
        vr::responder().setScripted(true);
        vr::responder().setFailureHandler([](const std::string& what) { ADD_FAILURE() << "unexpected modal: " << what; });
        vr::globals().message = vr::create<n_msg>();
        window = vr::create<vr::Window>();
        window->Resize(2000, 900);
        dw = window->addControl<u_dw>("dw_1");
        dw->Resize(1900, 800);
        ASSERT_EQ(dw->Create(kStaffPane), 1);
        // The fields follow the table's columns, and bonus gets none because it is computed from
        // salary. The apostrophe in O'Brien puts a quote character into the data.
        ASSERT_EQ(dw->ImportString("O'Brien\ta\t2021-05-01\t3000\nAbel\tb\t2020-01-02\t1200\nCruz\ta\t2022-03-03\t800\n"), 3);
        ASSERT_EQ(vr::openWindow(window), 1);
        vr::uitest::settle();
    }
    void TearDown() override
    {
        vr::uitest::endWindowsTest();
    }
    std::string names()
    {
        std::string s;
        // A comma goes before each name but the first, so the initial order reads
        // "O'Brien,Abel,Cruz". A null name adds an empty entry.
        for (int r = 1; r <= dw->RowCount(); ++r) s += (r > 1 ? "," : "") + dw->GetItemString(r, "name").valueOr("");
        return s;
    }
    // The folder is created on demand, so a caller can write to the returned path at once.
    static std::string shot(const std::string& name)
    {
        std::filesystem::create_directories(VR_SCREENSHOT_DIR);
        return std::string(VR_SCREENSHOT_DIR) + "/" + name;
    }

    vr::Ref<vr::Window> window;
    vr::Ref<u_dw> dw;
};
