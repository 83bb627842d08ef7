// What the dialog tests share: the real application manager, the framework's main window with the master
// menu, a u_dw over a SQLite table of staff (retrieved through a transaction, with the sort, filter, find,
// print-preview and row-manager services on) and a button that opens the list-selection dialog over the
// same table; keys for menus and popups as a person presses them.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <Qt>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app/gnv_app.h"
#include "app/n_msg.h"
#include "controls/u_cb.h"
#include "data/n_tr.h"
#include "dwcontrol/u_dw.h"
#include "dwservices/selection/n_cst_selection.h"
#include "dwservices/sort/dialog_panes.h"
#include "runtime/core/application.h"
#include "runtime/core/globals.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/window.h"
#include "tests/support/app_session.h"
#include "windows/w_main.h"

namespace dialogs_test {

inline const char* kStaff = R"dp(release 5; datapane(units=0 processing=1 color=16777215)
header(height=72) detail(height=72) footer(height=0) summary(height=0)
table(column=(type=long name=id dbname="staff.id" key=yes update=yes)
 column=(type=char(30) name=name dbname="staff.name" update=yes)
 column=(type=char(1) name=kind dbname="staff.kind" values="Zulu~ta/Alpha~tb/" update=yes)
 column=(type=date name=hired dbname="staff.hired" update=yes)
 column=(type=number name=salary dbname="staff.salary" update=yes)
 retrieve="SELECT id, name, kind, hired, salary FROM staff ORDER BY id"
 update="staff" updatewhere=0 updatekeyinplace=no)
text(name=id_t band=header text="Id" x=9 y=4 width=150 height=64)
text(name=name_t band=header text="Full Name" x=170 y=4 width=500 height=64)
text(name=kind_t band=header text="Kind" x=680 y=4 width=300 height=64)
text(name=hired_t band=header text="Hired" x=990 y=4 width=400 height=64)
text(name=salary_t band=header text="Salary" x=1400 y=4 width=300 height=64)
column(name=id band=detail id=1 x=9 y=4 width=150 height=64 tabsequence=10)
column(name=name band=detail id=2 x=170 y=4 width=500 height=64 tabsequence=20)
column(name=kind band=detail id=3 x=680 y=4 width=300 height=64 edit.codetable=yes tabsequence=30)
column(name=hired band=detail id=4 x=990 y=4 width=400 height=64 format="yyyy-mm-dd" tabsequence=40)
column(name=salary band=detail id=5 x=1400 y=4 width=300 height=64 tabsequence=50)
)dp";

// The framework's main window with the master menu: the staff rows, and a button whose script opens the
// list-selection dialog over a SELECT of the same table and keeps the name picked.
class w_staffmaster : public w_main {
    VR_CLASS(w_staffmaster, w_main)
public:
    vr::Ref<u_dw> dw_1;
    vr::Ref<u_cb> cb_pick;
    vr::Ref<n_tr> itr_staff;
    std::string is_picked = "(none)";

    virtual void cb_pick_clicked()
    {
        n_cst_selection lnv_selection;
        vr::Array<vr::Value> la_values;
        vr::Array<String> ls_columns;
        ls_columns[1] = std::string("name");
        const Integer rc = lnv_selection.of_open(std::string("SELECT id, name, salary FROM staff ORDER BY name"), la_values,
                                                     itr_staff, ls_columns);
        is_picked = !rc.isNull() && *rc == 1 && la_values.upperBound() >= 1 ? la_values[1].get().toString() : "(none)";
    }

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Staff"));
        setWidth(2400);
        setHeight(1200);
        setMenuName("m_master");
        dw_1 = addControl<u_dw>("dw_1");
        dw_1->Move(20, 20);
        dw_1->Resize(1900, 800);
        cb_pick = addControl<u_cb>("cb_pick");
        cb_pick->setText("&Pick...");
        cb_pick->Move(1950, 20);
        cb_pick->Resize(380, 100);
        cb_pick->on("clicked", *this, &w_staffmaster::cb_pick_clicked);
    }
};

class DialogsTest : public ::testing::Test {
public:
    std::filesystem::path dir;
    vr::Ref<n_cst_appmanager> app;
    vr::Ref<n_tr> tr;
    vr::Ref<vr::Window> window;
    vr::Ref<u_dw> dw;

    void SetUp() override
    {
        vrtest::startApplication("dialogs", dir, app);

        tr = vr::create<n_tr>();
        tr->DBMS = "SQLite";
        tr->Database = (dir / "staff.db").string();
        tr->AutoCommit = true;
        ASSERT_EQ(tr->connect(), 0) << tr->SQLErrText;
        ASSERT_EQ(tr->executeImmediate("CREATE TABLE staff (id integer primary key, name varchar(30), kind char(1), "
                                       "hired date, salary numeric)"),
                  0);
        struct Row {
            const char* name;
            const char* kind;
            const char* hired;
            int salary;
        };
        const Row rows[] = {{"O'Brien", "a", "2021-05-01", 3000}, {"Abel", "b", "2020-01-02", 1200},
                            {"Cruz", "a", "2022-03-03", 800}, {"Dahl", "b", "2019-07-15", 2100}};
        int id = 0;
        for (const Row& r : rows)
            ASSERT_EQ(tr->execute("INSERT INTO staff (id, name, kind, hired, salary) VALUES (?, ?, ?, ?, ?)",
                                  {vr::Value(int32_t(++id)), vr::Value(r.name), vr::Value(r.kind), vr::Value(r.hired),
                                   vr::Value(int32_t(r.salary))}),
                      0);

        vr::Ref<w_staffmaster> w = vr::create<w_staffmaster>();
        window = w;
        dw = w->dw_1;
        w->itr_staff = tr;
        // The object comes from a library on the search path, as an application's does: the undelete and zoom
        // dialogs load it again by name.
        vr::dialogpanes::install("vrelmont-dialogtests", {{"d_staff", kStaff}});
        ASSERT_EQ(dw->setDataObject("d_staff"), 1);
        ASSERT_EQ(*dw->of_settransobject(vr::Ref<vr::Transaction>(tr)), 1);
        for (auto on : {&zeb_u_dw::of_setsort, &zeb_u_dw::of_setfilter, &zeb_u_dw::of_setfind,
                        &zeb_u_dw::of_setprintpreview, &zeb_u_dw::of_setrowmanager})
            ASSERT_EQ(int(*((*dw).*on)(true)), 1);
        ASSERT_EQ(dw->Retrieve(), 4);
        ASSERT_EQ(vr::openWindow(window), 1);
        vr::uitest::settle();
        ASSERT_TRUE(vr::uitest::focus(*dw));
        vr::uitest::settle();
    }

    void TearDown() override
    {
        EXPECT_TRUE(vr::uitest::modalStepsDone());
        vr::destroyOpenWindows();
        vr::processUiEvents();
        vr::responder().setFailureHandler(nullptr);
        vr::responder().reset();
        vr::resetRuntime();
        std::filesystem::remove_all(dir);
    }

    w_staffmaster& master() { return *window.as<w_staffmaster>().checked(); }

    struct Key {
        int key;
        int modifiers = 0;
    };
    // Keys pressed one after the other where the keyboard goes (a menu key with Alt opens its drop-down).
    static void press(const std::vector<Key>& keys)
    {
        for (const Key& k : keys) ASSERT_TRUE(vr::uitest::pressKey(k.key, k.modifiers)) << "nothing takes key " << k.key;
    }
    // The same, the first key at the master window's DataPane (its window active, as where a person works).
    void pressAtMaster(const std::vector<Key>& keys)
    {
        if (keys.empty()) return;
        ASSERT_TRUE(vr::uitest::pressKey(*dw, keys.front().key, keys.front().modifiers));
        press(std::vector<Key>(keys.begin() + 1, keys.end()));
    }
    // Keys for the popup menu about to open (it runs its own loop while it is up): pressed once it shows.
    static void pressInNextPopup(std::vector<Key> keys)
    {
        vr::uitest::whenPopup([keys] { press(keys); });
    }
    // The name of the control holding the focus, "" when none.
    static std::string focused()
    {
        vr::Ref<vr::Control> c = vr::GetFocus();
        return c.isValid() ? c->ClassName() : std::string();
    }

    std::string names()
    {
        std::string s;
        for (int r = 1; r <= dw->RowCount(); ++r) s += (r > 1 ? "," : "") + dw->GetItemString(r, "name").valueOr("");
        return s;
    }
    static std::string screenshot(vr::Window& w, const std::string& name)
    {
        std::filesystem::create_directories(VR_SCREENSHOT_DIR);
        const std::string path = std::string(VR_SCREENSHOT_DIR) + "/" + name + ".png";
        EXPECT_TRUE(vr::uitest::grabWindow(w, path)) << name;
        return path;
    }
};

}  // namespace dialogs_test
