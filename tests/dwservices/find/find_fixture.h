// A framework DataPane on a shown window with a find service switched on, over rows of every column kind
// the service treats differently; a probe of the service opens its protected steps to the tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dwcontrol/u_dw.h"
#include "dwservices/find/n_cst_dwsrv_find.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/globals.h"
#include "runtime/core/message.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/window.h"

namespace findtest {

// An element of a record's array, read without growing it.
inline std::string at(const vr::Array<vr::types::String>& a, long i) { return a[i].isNull() ? "NULL" : *a[i]; }

using String = vr::types::String;
using Long = vr::types::Long;

// Pixels as units; name and note are text, qty a long, price a number, hired a date, code a text shown
// through a mask, state a drop-down list, flag a check box; note is out of the tab order, memo display-only,
// and name is protected in rows whose qty is 99.
inline const char* kPane = R"dp(release 5; datapane(units=1 processing=1 color=16777215)
header(height=24) detail(height=22) footer(height=0) summary(height=0)
table(column=(type=char(30) name=name dbname="name") column=(type=long name=qty dbname="qty")
 column=(type=number name=price dbname="price") column=(type=date name=hired dbname="hired")
 column=(type=char(10) name=code dbname="code") column=(type=char(2) name=state dbname="state")
 column=(type=char(1) name=flag dbname="flag") column=(type=char(20) name=note dbname="note")
 column=(type=char(20) name=memo dbname="memo") column=(type=real name=ratio dbname="ratio"))
text(name=name_t band=header text="Name" x=2 y=2 width=120 height=20)
text(name=qty_t band=header text="Qty" x=126 y=2 width=50 height=20)
text(name=code_t band=header text="Code" x=350 y=2 width=80 height=20)
column(name=name band=detail x=2 y=1 width=120 height=20 tabsequence=10 protect="0~tif(qty = 99, 1, 0)" edit.required=yes)
column(name=qty band=detail x=126 y=1 width=50 height=20 tabsequence=20)
column(name=price band=detail x=180 y=1 width=60 height=20 tabsequence=30)
column(name=hired band=detail x=244 y=1 width=100 height=20 tabsequence=40)
column(name=code band=detail x=350 y=1 width=80 height=20 tabsequence=50 editmask.mask="@@-@@-@@")
column(name=state band=detail x=434 y=1 width=80 height=20 tabsequence=60 ddlb.allowedit=no values="New York	NY/Ohio	OH/")
column(name=flag band=detail x=518 y=1 width=30 height=20 tabsequence=70 checkbox.text="" checkbox.on="Y" checkbox.off="N")
column(name=note band=detail x=552 y=1 width=80 height=20 tabsequence=0)
column(name=memo band=detail x=636 y=1 width=80 height=20 tabsequence=80 edit.displayonly=yes)
column(name=ratio band=detail x=720 y=1 width=50 height=20 tabsequence=90)
)dp";

// The service with its protected steps in reach.
class find_probe : public n_cst_dwsrv_find {
    VR_CLASS(find_probe, n_cst_dwsrv_find)
public:
    using zeb_n_cst_dwsrv_find::of_buildcolumnnames;
    using zeb_n_cst_dwsrv_find::of_buildfindexpression;
    using zeb_n_cst_dwsrv_find::of_find;
    using zeb_n_cst_dwsrv_find::of_getcolumneditstatus;
};

class FindFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::ensureUiApplication();
        vr::responder().setScripted(true);
        window = vr::create<vr::Window>();
        window->setTitle(std::string("Orders"));
        dw = window->addControl<u_dw>("dw_1");
        dw->Resize(800 * 32 / 7, 240 * 4);
        window->Resize(840 * 32 / 7, 280 * 4);
        ASSERT_EQ(dw->Create(kPane), 1);
        ASSERT_EQ(vr::openWindow(window), 1);
        vr::uitest::settle();
        vr::ClassRegistry::instance().setOverride("n_cst_dwsrv_find", "find_probe");
        ASSERT_EQ(*dw->of_setfind(true), 1);
        find = dw->inv_find.as<find_probe>();
        ASSERT_TRUE(find.isValid());
    }
    void TearDown() override
    {
        vr::ClassRegistry::instance().clearOverride("n_cst_dwsrv_find");
        vr::uitest::endWindowsTest();
    }

    // Rows as tab-separated lines of name, qty, price, hired, code, state, flag, note, memo, ratio.
    void rows(const std::string& text)
    {
        dw->Reset();
        ASSERT_GT(dw->ImportString(text), 0);
        dw->ScrollToRow(1);
        // Entering a cell shows its value in the edit (the import left the edit as it was).
        dw->SetColumn("qty");
        dw->SetColumn("name");
    }

    // A request as a dialog sends it: the service's own record with the texts, column and direction.
    vr::Ref<n_cst_findattrib> request(const std::string& column, const std::string& find_text,
                                      const std::string& direction = "Down", bool matchCase = false,
                                      const std::string& with = "")
    {
        find->of_buildcolumnnames(true);
        vr::Ref<n_cst_findattrib> r = vr::create<n_cst_findattrib>();
        *r = find->inv_findattrib;
        r->ipo_requestor = find;
        r->is_find = find_text;
        r->is_replacewith = with;
        r->is_direction = direction;
        r->ib_matchcase = matchCase;
        r->ii_lookindex = int16_t(0);
        for (long i = 1; i <= r->is_lookdata.upperBound(); ++i)
            if (at(r->is_lookdata, i) == column) r->ii_lookindex = int16_t(i);
        if (*r->ii_lookindex == 0) {  // a column only the find list offers
            find->of_buildcolumnnames(false);
            for (long i = 1; i <= find->inv_findattrib.is_lookdata.upperBound(); ++i)
                if (at(find->inv_findattrib.is_lookdata, i) == column) {
                    r->is_lookdata = find->inv_findattrib.is_lookdata;
                    r->ii_lookindex = int16_t(i);
                }
        }
        return r;
    }

    std::vector<std::string> messages()
    {
        std::vector<std::string> out;
        for (const auto& m : vr::responder().shown()) out.push_back(m.title + ": " + m.text);
        return out;
    }

    vr::Ref<vr::Window> window;
    vr::Ref<u_dw> dw;
    vr::Ref<find_probe> find;
};

}  // namespace findtest
