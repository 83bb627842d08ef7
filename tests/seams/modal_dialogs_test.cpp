// The framework's dialogs as a person opens them from the master window's menu over a u_dw with rows: by the
// menu keys, in their real modal loop, looked at while they are on screen and driven by keys and clicks.
#include <QApplication>
#include <QKeyEvent>

#include "dwcontrol/u_dw.h"
#include "dwservices/printpreview/n_cst_dwsrv_printpreview.h"
#include "dwservices/printpreview/w_zoom.h"
#include "dwservices/sort/n_cst_dwsrv_sort.h"
#include "dwservices/sort/w_sortsingle.h"
#include "seams_fixture.h"

namespace seams_test {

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
)dp";

// The framework's main window with the master menu and a u_dw of staff rows filling it.
class w_staff : public w_main {
    VR_CLASS(w_staff, w_main)
public:
    vr::Ref<u_dw> dw_1;

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Staff"));
        setWidth(2000);
        setHeight(1000);
        setMenuName("m_master");
        dw_1 = addControl<u_dw>("dw_1");
        dw_1->Resize(1900, 700);
    }
};

class ModalDialogs : public SeamsTest {
protected:
    void SetUp() override
    {
        SeamsTest::SetUp();
        ASSERT_EQ(vr::Open(staff, "w_staff"), 1);
        dw = staff.as<w_staff>()->dw_1;
        ASSERT_EQ(dw->Create(kStaffPane), 1);
        ASSERT_EQ(dw->ImportString("O'Brien\ta\t2021-05-01\t3000\nAbel\tb\t2020-01-02\t1200\nCruz\ta\t2022-03-03\t800\n"), 3);
        vr::uitest::settle();
    }
    std::string names()
    {
        std::string s;
        for (int r = 1; r <= dw->RowCount(); ++r) s += (r > 1 ? "," : "") + dw->GetItemString(r, "name").valueOr("");
        return s;
    }

    // The print preview service on and showing pages, as File > Print Preview leaves it.
    vr::Ref<n_cst_dwsrv_printpreview> preview()
    {
        EXPECT_EQ(int(*dw->of_setprintpreview(true)), 1);
        auto pp = dw->inv_printpreview.as<n_cst_dwsrv_printpreview>();
        EXPECT_EQ(int(*pp->of_setenabled(true)), 1);
        return pp;
    }
    // Opens a dialog by the master menu's keys: Alt and the drop-down's letter, then the item's letter.
    void menuKeys(int dropDown, int item)
    {
        vr::uitest::pressKey(*dw, dropDown, Qt::AltModifier);
        vr::uitest::pressKey(item);
    }

    vr::Ref<vr::Window> staff;
    vr::Ref<u_dw> dw;
};

TEST_F(ModalDialogs, SortFromTheViewMenuListsTheColumnsWhileTheDialogIsOnScreen)
{
    ASSERT_EQ(int(*dw->of_setsort(true)), 1);
    ASSERT_EQ(int(*dw->inv_sort->of_setstyle(int16_t(2))), 1);
    std::vector<std::string> listed;
    std::string shown;
    vr::uitest::whenModal([&](vr::Window& d) {
        auto* sort = dynamic_cast<w_sortsingle*>(&d);
        ASSERT_NE(sort, nullptr) << d.ClassName();
        for (int32_t i = 1; i <= sort->ddlb_sort->TotalItems(); ++i) listed.push_back(sort->ddlb_sort->Text(i));
        shown = vr::uitest::shownText(*sort->ddlb_sort);
        screenshot(d, "modal_sort_single_from_menu");
        // The last column, and Enter for OK.
        vr::uitest::pressKey(Qt::Key_End);
        vr::uitest::pressKey(Qt::Key_Return);
    });
    menuKeys(Qt::Key_V, Qt::Key_S);
    EXPECT_TRUE(vr::uitest::modalStepsDone());
    EXPECT_EQ(listed, (std::vector<std::string>{"[None]", "name", "kind", "hired", "salary"}));
    EXPECT_EQ(shown, "[None]");
    EXPECT_EQ(dw->Describe("DataPane.Table.Sort"), "salary D") << "no sort in force: Ascending starts unchecked";
    EXPECT_EQ(names(), "O'Brien,Abel,Cruz");
}

TEST_F(ModalDialogs, ZoomArrowKeysInThePresetsChooseThePresetTheyMoveTo)
{
    auto pp = preview();
    bool checked50 = false, checked100 = false, applyOn = false, focus50 = false;
    std::string percent;
    vr::uitest::whenModal([&](vr::Window& d) {
        auto& zoom = dynamic_cast<w_zoom&>(d);
        vr::uitest::click(*zoom.rb_100);
        vr::uitest::pressKey(Qt::Key_Down);
        vr::uitest::pressKey(Qt::Key_Down);
        focus50 = vr::GetFocus().get() == zoom.rb_50.get();
        checked50 = zoom.rb_50->checked();
        checked100 = zoom.rb_100->checked();
        applyOn = zoom.cb_apply->enabled();
        percent = vr::uitest::shownText(*zoom.em_zoom);
        screenshot(d, "modal_zoom_arrows");
        vr::uitest::pressKey(Qt::Key_Return);
    });
    menuKeys(Qt::Key_V, Qt::Key_Z);
    EXPECT_TRUE(vr::uitest::modalStepsDone());
    EXPECT_TRUE(focus50);
    EXPECT_TRUE(checked50);
    EXPECT_FALSE(checked100);
    EXPECT_TRUE(applyOn);
    EXPECT_EQ(percent, "50");
    EXPECT_EQ(int(*pp->of_getzoom()), 50) << "Enter zooms to the preset chosen by the arrows";
}

}  // namespace seams_test

VR_DEFINE(seams_test::w_staff)
