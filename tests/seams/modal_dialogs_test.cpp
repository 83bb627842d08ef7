// The framework's dialogs as a person opens them from the master window's menu over a u_dw with rows: by the
// menu keys, in their real modal loop, looked at while they are on screen and driven by keys and clicks.
#include <QApplication>
#include <QKeyEvent>

#include "dwcontrol/u_dw.h"
#include "dwservices/filter/n_cst_dwsrv_filter.h"
#include "dwservices/filter/w_filtersimple.h"
#include "dwservices/printpreview/n_cst_dwsrv_printpreview.h"
#include "dwservices/printpreview/w_zoom.h"
#include "dwservices/rowmanager/w_undelete.h"
#include "dwservices/sort/n_cst_dwsrv_sort.h"
#include "dwservices/sort/w_sortmulti.h"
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
    void TearDown() override
    {
        vr::PaneFunctions::setSyntaxProvider({});
        SeamsTest::TearDown();
    }
    // The staff again from `syntax` known by name, as a dialog that loads the pane's DataObject needs it.
    void loadByName(const std::string& syntax)
    {
        vr::PaneFunctions::setSyntaxProvider([syntax](const std::string& name) -> std::optional<std::string> {
            if (name == "d_staff") return syntax;
            return std::nullopt;
        });
        ASSERT_EQ(dw->setDataObject("d_staff"), 1);
        ASSERT_EQ(dw->ImportString("O'Brien\ta\t2021-05-01\t3000\nAbel\tb\t2020-01-02\t1200\nCruz\ta\t2022-03-03\t800\n"), 3);
    }
    std::string names()
    {
        std::string s;
        for (int r = 1; r <= dw->RowCount(); ++r) s += (r > 1 ? "," : "") + dw->GetItemString(r, "name").valueOr("");
        return s;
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
    vr::uitest::pressKey(*dw, Qt::Key_V, Qt::AltModifier);
    vr::uitest::pressKey(Qt::Key_S);
    EXPECT_TRUE(vr::uitest::modalStepsDone());
    EXPECT_EQ(listed, (std::vector<std::string>{"[None]", "name", "kind", "hired", "salary"}));
    EXPECT_EQ(shown, "[None]");
    EXPECT_EQ(dw->Describe("DataPane.Table.Sort"), "salary D") << "no sort in force: Ascending starts unchecked";
    EXPECT_EQ(names(), "O'Brien,Abel,Cruz");
}

// The simple filter dialog from View > Filter, filled by keys alone in its real loop: a column typed into the
// editable drop-down, Tab, the operator by its first letter, Tab, the value; then Tab on past the grid to OK
// and Space to press it.
TEST_F(ModalDialogs, SimpleFilterFromTheViewMenuTakesAConditionTypedByKeys)
{
    ASSERT_EQ(int(*dw->of_setfilter(true)), 1);
    auto filter = dw->inv_filter.as<n_cst_dwsrv_filter>();
    ASSERT_EQ(int(*filter->of_setstyle(int16_t(2))), 1);
    filter->of_setcolumnnamesource(int16_t(2));  // the columns by their headings
    std::vector<std::string> cells;
    vr::uitest::whenModal([&](vr::Window& d) {
        auto* dialog = dynamic_cast<w_filtersimple*>(&d);
        ASSERT_NE(dialog, nullptr) << d.ClassName();
        u_dw& grid = *dialog->dw_filter;
        ASSERT_TRUE(vr::uitest::typeText(grid, "Salary"));
        for (const char* keys : {"\t", "G", "\t", "1000"}) {
            if (*keys == '\t') {
                ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Tab));
            } else {
                // each key at whatever holds the focus now
                for (const char* k = keys; *k; ++k) ASSERT_TRUE(vr::uitest::pressKey(*k));
            }
            cells.push_back(grid.GetColumnName() + "=" + vr::uitest::shownText(grid));
        }
        screenshot(d, "modal_filter_simple_typed");
        // past And/Or and the grid's last cell to Add, Delete and OK
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Tab));
        ASSERT_TRUE(vr::GetFocus().get() == dialog->cb_ok.get()) << (vr::GetFocus().isValid() ? vr::GetFocus()->ClassName() : "none");
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Space));
    });
    vr::uitest::pressKey(*dw, Qt::Key_V, Qt::AltModifier);
    vr::uitest::pressKey(Qt::Key_T);
    EXPECT_TRUE(vr::uitest::modalStepsDone());
    EXPECT_EQ(cells, (std::vector<std::string>{"oper=", "oper=Greater Than", "colvalue=", "colvalue=1000"}));
    EXPECT_EQ(*filter->of_getfilter(), "salary > 1000");
    EXPECT_EQ(names(), "O'Brien,Abel");
}

// The multi-column sort dialog by keys alone: it opens in the first cell of its grid's tab order (the column
// list, before the Ascending box), so Alt+Down opens the list at once; the last column chosen, Tab past the
// box and the row buttons to OK and Space.
TEST_F(ModalDialogs, MultiSortFromTheViewMenuStartsInTheColumnListAndTakesAColumnByKeys)
{
    ASSERT_EQ(int(*dw->of_setsort(true)), 1);
    ASSERT_EQ(int(*dw->inv_sort->of_setstyle(int16_t(3))), 1);
    std::string atOpen, chosen;
    vr::uitest::whenModal([&](vr::Window& d) {
        auto* dialog = dynamic_cast<w_sortmulti*>(&d);
        ASSERT_NE(dialog, nullptr) << d.ClassName();
        u_dw& grid = *dialog->dw_sort;
        ASSERT_TRUE(vr::GetFocus().get() == &grid) << (vr::GetFocus().isValid() ? vr::GetFocus()->ClassName() : "none");
        atOpen = grid.GetColumnName();
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Down, Qt::AltModifier));
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_End));
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Return));
        chosen = grid.GetColumnName() + "=" + grid.GetItemString(1, "display_column").valueOr("");
        screenshot(d, "modal_sort_multi_by_keys");
        // the Ascending box, then Add, Delete, Insert and OK
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Tab));
        ASSERT_TRUE(vr::GetFocus().get() == dialog->cb_ok.get()) << (vr::GetFocus().isValid() ? vr::GetFocus()->ClassName() : "none");
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Space));
    });
    vr::uitest::pressKey(*dw, Qt::Key_V, Qt::AltModifier);
    vr::uitest::pressKey(Qt::Key_S);
    EXPECT_TRUE(vr::uitest::modalStepsDone());
    EXPECT_EQ(atOpen, "display_column");
    EXPECT_EQ(chosen, "display_column=salary");
    EXPECT_EQ(dw->Describe("DataPane.Table.Sort"), "salary A");
    EXPECT_EQ(names(), "Cruz,Abel,O'Brien");
}

// The zoom dialog by keys alone: its sample, a print preview where nothing is edited, is one stop of the Tab
// chain that Tab and Shift+Tab leave and come back to, and Enter on it is the default button's (OK).
TEST_F(ModalDialogs, ZoomFromTheViewMenuLetsTabAndEnterPassItsSample)
{
    // the staff as an entry form, known by name so that the sample loads it: its name column takes input
    std::string form = kStaffPane;
    const std::string nameColumn = "column(name=name band=detail id=1";
    form.replace(form.find(nameColumn), nameColumn.size(), nameColumn + " tabsequence=10");
    loadByName(form);
    ASSERT_EQ(int(*dw->of_setprintpreview(true)), 1);
    auto preview = dw->inv_printpreview.as<n_cst_dwsrv_printpreview>();
    ASSERT_EQ(*preview->of_setenabled(true), 1);
    std::vector<std::string> stops;
    vr::Ref<vr::Window> zoom;
    auto focused = [] { return vr::GetFocus().isValid() ? vr::GetFocus()->ClassName() : std::string("none"); };
    vr::uitest::whenModal([&](vr::Window& d) {
        auto* dialog = dynamic_cast<w_zoom*>(&d);
        ASSERT_NE(dialog, nullptr) << d.ClassName();
        zoom = dialog->self();
        ASSERT_TRUE(vr::GetFocus().get() == dialog->dw_preview.get()) << focused();
        // on the first row, where Tab in an entry form would go on to the next row's cell
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Tab));
        stops.push_back(focused());
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Tab, Qt::ShiftModifier));
        stops.push_back(focused());
        screenshot(d, "modal_zoom_sample_focused");
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Return));
    });
    vr::uitest::pressKey(*dw, Qt::Key_V, Qt::AltModifier);
    vr::uitest::pressKey(Qt::Key_Z);
    EXPECT_TRUE(vr::uitest::modalStepsDone());
    EXPECT_EQ(stops, (std::vector<std::string>{"cb_cancel", "dw_preview"}));
    EXPECT_FALSE(zoom.isValid() && zoom->isOpen()) << "Enter on the sample closes the dialog";
}

// The undelete dialog from the pane's popup menu, driven by keys alone in its real loop: rows are picked in
// its list by the mouse; by keys, Select All (or Invert Selection) picks them and enables OK. Enter on
// the list, where nothing is edited, is OK's.
TEST_F(ModalDialogs, RestoreFromThePopupMenuTakesEveryRowByKeys)
{
    loadByName(kStaffPane);
    ASSERT_EQ(int(*dw->of_setrowmanager(true)), 1);
    ASSERT_EQ(dw->DeleteRow(1), 1);
    ASSERT_EQ(dw->DeleteRow(1), 1);
    std::string atOpen, afterDown, afterSelectAll;
    vr::uitest::whenModal([&](vr::Window& d) {
        auto* dialog = dynamic_cast<w_undelete*>(&d);
        ASSERT_NE(dialog, nullptr) << d.ClassName();
        u_dw& list = *dialog->dw_delete;
        ASSERT_TRUE(vr::GetFocus().get() == &list) << (vr::GetFocus().isValid() ? vr::GetFocus()->ClassName() : "none");
        auto state = [&] { return std::to_string(list.GetRow()) + (dialog->cb_ok->enabled() ? " ok" : " -"); };
        atOpen = state();
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Down));
        afterDown = state();
        // Tab past OK (disabled) and Cancel to Select All, Space
        for (int i = 0; i < 2; ++i) ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Tab));
        ASSERT_TRUE(vr::GetFocus().get() == dialog->cb_selectall.get()) << (vr::GetFocus().isValid() ? vr::GetFocus()->ClassName() : "none");
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Space));
        afterSelectAll = state();
        // back past Cancel and OK, now enabled, to the list for Enter
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Tab, Qt::ShiftModifier));
        ASSERT_TRUE(vr::GetFocus().get() == &list) << (vr::GetFocus().isValid() ? vr::GetFocus()->ClassName() : "none");
        screenshot(d, "modal_undelete_all_selected");
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Return));
    });
    vr::responder().choosePopMenuItem("m_restorerow");
    ASSERT_TRUE(vr::uitest::rightClick(*dw, 100, 40));
    EXPECT_TRUE(vr::uitest::modalStepsDone());
    EXPECT_EQ(atOpen, "1 -");
    EXPECT_EQ(afterDown, "2 -") << "Down moves the current row; it selects nothing";
    EXPECT_EQ(afterSelectAll, "2 ok");
    EXPECT_EQ(names(), "Cruz,O'Brien,Abel");
    EXPECT_EQ(dw->DeletedCount(), 0);
}

}  // namespace seams_test

VR_DEFINE(seams_test::w_staff)
