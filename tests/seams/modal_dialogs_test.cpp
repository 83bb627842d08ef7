// The framework's dialogs as a person opens them from the master window's menu over a u_dw with rows: by the
// menu keys, in their real modal loop, looked at while they are on screen and driven by keys and clicks.
#include <QApplication>
#include <QKeyEvent>

#include "dwcontrol/u_dw.h"
#include "dwservices/find/w_find.h"
#include "dwservices/find/w_replace.h"
#include "dwservices/printpreview/n_cst_dwsrv_printpreview.h"
#include "dwservices/printpreview/w_pagesetup.h"
#include "dwservices/printpreview/w_zoom.h"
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

    // The print preview service on and showing pages, as File > Print Preview leaves it.
    vr::Ref<n_cst_dwsrv_printpreview> preview()
    {
        EXPECT_EQ(int(*dw->of_setprintpreview(true)), 1);
        auto pp = dw->inv_printpreview.as<n_cst_dwsrv_printpreview>();
        EXPECT_EQ(int(*pp->of_setenabled(true)), 1);
        return pp;
    }
    // The open window of the class (a modeless dialog the menu opened), or null.
    static vr::Ref<vr::Window> openDialog(const std::string& className)
    {
        for (auto& w : vr::openWindows())
            if (w->ClassName() == className) return w;
        return {};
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
    bool checked50 = false, checked100 = false, applyOn = false, focus50 = false, fileMenu = true;
    std::string percent;
    vr::uitest::whenModal([&](vr::Window& d) {
        auto& zoom = dynamic_cast<w_zoom&>(d);
        // The response window takes every key: the File menu of the window below does not open.
        vr::uitest::pressKey(Qt::Key_F, Qt::AltModifier);
        fileMenu = QApplication::activePopupWidget() != nullptr;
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
    EXPECT_FALSE(fileMenu);
    EXPECT_TRUE(focus50);
    EXPECT_TRUE(checked50);
    EXPECT_FALSE(checked100);
    EXPECT_TRUE(applyOn);
    EXPECT_EQ(percent, "50");
    EXPECT_EQ(int(*pp->of_getzoom()), 50) << "Enter zooms to the preset chosen by the arrows";
}

TEST_F(ModalDialogs, AcceleratorsShownByStaticTextsMoveTheFocusToTheirEdits)
{
    ASSERT_EQ(int(*dw->of_setfind(true)), 1);
    struct Case {
        int dialogKey;  // with Ctrl
        int letter;     // with Alt
        const char* control;
    };
    const Case cases[] = {
        {Qt::Key_F, Qt::Key_N, "sle_findwhat"}, {Qt::Key_F, Qt::Key_E, "ddlb_findwhere"},
        {Qt::Key_F, Qt::Key_S, "ddlb_searchdirection"}, {Qt::Key_H, Qt::Key_N, "sle_findwhat"},
        {Qt::Key_H, Qt::Key_P, "sle_replace"},
    };
    for (const Case& c : cases) {
        const char* dialogClass = c.dialogKey == Qt::Key_F ? "w_find" : "w_replace";
        SCOPED_TRACE(std::string(dialogClass) + ", accelerator of " + c.control);
        ASSERT_TRUE(vr::uitest::pressKey(*dw, c.dialogKey, Qt::ControlModifier));
        vr::Ref<vr::Window> d = openDialog(dialogClass);
        ASSERT_TRUE(d.isValid());
        vr::uitest::pressKey(c.letter, Qt::AltModifier);
        auto now = vr::GetFocus();
        EXPECT_EQ(now.isValid() ? now->name() : std::string(), c.control);
        if (std::string(c.control).starts_with("sle_")) {
            for (int key : {Qt::Key_M, Qt::Key_O}) vr::uitest::pressKey(key);
            EXPECT_EQ(vr::uitest::shownText(*d->findControl(c.control)), "mo") << "what is typed next goes into the edit";
        }
        if (c.dialogKey == Qt::Key_H && c.letter == Qt::Key_P) screenshot(*d, "replace_accelerator");
        ASSERT_TRUE(vr::uitest::click(*d->findControl("cb_cancel")));
        EXPECT_FALSE(d.isValid() && d->isOpen());
    }
}

TEST_F(ModalDialogs, FindNextByItsAcceleratorGoesOnAsAClickDoes)
{
    std::string rows;
    for (int i = 1; i <= 12; ++i) rows += (i == 1 ? "Moss" : i == 11 ? "Elmoss" : "Row" + std::to_string(i)) + std::string("\ta\t2021-05-01\t100\n");
    dw->Reset();
    ASSERT_EQ(dw->ImportString(rows), 12);
    ASSERT_EQ(int(*dw->of_setfind(true)), 1);
    ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_F, Qt::ControlModifier));
    auto find = openDialog("w_find").as<w_find>();
    ASSERT_TRUE(find.isValid());
    // Look in Name (the list's first column), then what to find.
    vr::uitest::pressKey(Qt::Key_E, Qt::AltModifier);
    vr::uitest::pressKey(Qt::Key_Home);
    ASSERT_EQ(vr::uitest::shownText(*find->ddlb_findwhere), "Full Name");
    vr::uitest::pressKey(Qt::Key_N, Qt::AltModifier);
    for (int key : {Qt::Key_M, Qt::Key_O, Qt::Key_S, Qt::Key_S}) vr::uitest::pressKey(key);
    std::vector<int32_t> found;
    vr::responder().answerMessageBox(1);
    for (int i = 0; i < 3; ++i) {
        vr::uitest::pressKey(Qt::Key_F, Qt::AltModifier);
        found.push_back(dw->GetRow());
    }
    EXPECT_EQ(found, (std::vector<int32_t>{1, 11, 11}));
    ASSERT_EQ(vr::responder().shown().size(), 1u) << "the third search reports the end";
    EXPECT_EQ(vr::responder().shown()[0].text, "Find has finished searching.");
    screenshot(*find, "find_next_accelerator");
}

TEST_F(ModalDialogs, TypingOverAllOfAnEditMaskReplacesItAndRaisesItsChange)
{
    auto pp = preview();
    std::string shown;
    bool applyOn = false;
    vr::uitest::whenModal([&](vr::Window& d) {
        auto& zoom = dynamic_cast<w_zoom&>(d);
        vr::uitest::click(*zoom.em_zoom);
        vr::uitest::pressKey(Qt::Key_A, Qt::ControlModifier);
        for (int key : {Qt::Key_1, Qt::Key_5, Qt::Key_0}) vr::uitest::pressKey(key);
        shown = vr::uitest::shownText(*zoom.em_zoom);
        applyOn = zoom.cb_apply->enabled();
        screenshot(d, "modal_zoom_typed");
        vr::uitest::pressKey(Qt::Key_Return);
    });
    menuKeys(Qt::Key_V, Qt::Key_Z);
    EXPECT_TRUE(vr::uitest::modalStepsDone());
    EXPECT_EQ(shown, "150");
    EXPECT_TRUE(applyOn) << "the typing raised the mask's change event";
    EXPECT_EQ(int(*pp->of_getzoom()), 150);

    // Page setup's margins (thousandths of an inch shown in inches): the left one typed over.
    std::string pane = kStaffPane;
    pane.replace(pane.find("units=0"), 7, "units=2");
    ASSERT_EQ(dw->Create(pane), 1);
    std::string before;
    vr::uitest::whenModal([&](vr::Window& d) {
        auto& setup = dynamic_cast<w_pagesetup&>(d);
        before = vr::uitest::shownText(*setup.em_left);
        vr::uitest::click(*setup.em_left);
        vr::uitest::pressKey(Qt::Key_A, Qt::ControlModifier);
        for (int key : {Qt::Key_1, Qt::Key_Period, Qt::Key_5}) vr::uitest::pressKey(key);
        shown = vr::uitest::shownText(*setup.em_left);
        screenshot(d, "modal_pagesetup_typed");
        vr::uitest::pressKey(Qt::Key_Return);
    });
    menuKeys(Qt::Key_F, Qt::Key_U);
    EXPECT_TRUE(vr::uitest::modalStepsDone());
    EXPECT_EQ(before, "0.00");
    EXPECT_EQ(shown, "1.5");
    EXPECT_EQ(dw->Describe("DataPane.Print.Margin.Left"), "1500");
}

// Margins under a unit (thousandths of an inch shown in inches) keep the zeros after the point: 50 shows as
// 0.05, not 0.5, and OK with nothing changed hands each margin back as it came.
TEST_F(ModalDialogs, PageSetupShowsMarginsUnderAnInchWithTheirZerosAndOkKeepsThem)
{
    const struct {
        const char* side;
        const char* attribute;
        int margin;         // thousandths of an inch
        const char* shown;  // while the dialog is on screen
    } cases[] = {{"Left", "left", 50, "0.05"}, {"Right", "right", 1050, "1.05"},
                 {"Top", "top", 5, "0.005"}, {"Bottom", "bottom", 1005, "1.005"}};
    std::string units = "units=2";
    for (const auto& c : cases) units += std::string(" print.margin.") + c.attribute + "=" + std::to_string(c.margin);
    std::string pane = kStaffPane;
    pane.replace(pane.find("units=0"), 7, units);
    ASSERT_EQ(dw->Create(pane), 1);
    std::vector<std::string> shown;
    vr::uitest::whenModal([&](vr::Window& d) {
        auto& setup = dynamic_cast<w_pagesetup&>(d);
        for (u_em* em : {setup.em_left.get(), setup.em_right.get(), setup.em_top.get(), setup.em_bottom.get()})
            shown.push_back(vr::uitest::shownText(*em));
        screenshot(d, "modal_pagesetup_small_margins");
        vr::uitest::pressKey(Qt::Key_Return);
    });
    menuKeys(Qt::Key_F, Qt::Key_U);
    EXPECT_TRUE(vr::uitest::modalStepsDone());
    ASSERT_EQ(shown.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(shown[i], cases[i].shown) << cases[i].side;
        EXPECT_EQ(dw->Describe(std::string("DataPane.Print.Margin.") + cases[i].side), std::to_string(cases[i].margin))
            << cases[i].side << " after OK with nothing changed";
    }
}

// A radio button's or a check box's accelerator chooses it as a click does: page setup's "L&andscape" by Alt+A,
// then Enter applies it.
TEST_F(ModalDialogs, ARadioButtonsAcceleratorChoosesItAsAClickDoes)
{
    bool landscape = false, portrait = true;
    vr::uitest::whenModal([&](vr::Window& d) {
        auto& setup = dynamic_cast<w_pagesetup&>(d);
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_A, Qt::AltModifier));
        landscape = setup.rb_landscape->checked();
        portrait = setup.rb_portrait->checked();
        vr::uitest::pressKey(Qt::Key_Return);
    });
    menuKeys(Qt::Key_F, Qt::Key_U);
    EXPECT_TRUE(vr::uitest::modalStepsDone());
    EXPECT_TRUE(landscape);
    EXPECT_FALSE(portrait);
    EXPECT_EQ(dw->Describe("DataPane.Print.Orientation"), "1");

    // Esc with the focus on the radio button just chosen ("P&ortrait", Alt+O) cancels the dialog.
    vr::uitest::whenModal([&](vr::Window& d) {
        auto& setup = dynamic_cast<w_pagesetup&>(d);
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_O, Qt::AltModifier));
        portrait = setup.rb_portrait->checked();
        vr::uitest::pressKey(Qt::Key_Escape);
    });
    menuKeys(Qt::Key_F, Qt::Key_U);
    EXPECT_TRUE(vr::uitest::modalStepsDone()) << "Esc closed the dialog";
    EXPECT_TRUE(portrait);
    EXPECT_EQ(dw->Describe("DataPane.Print.Orientation"), "1");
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
// its list by the mouse; by keys, Select All (Alt+A) or Invert Selection picks them and enables OK. Enter on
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
        // Select All by its accelerator
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_A, Qt::AltModifier));
        ASSERT_TRUE(vr::GetFocus().get() == dialog->cb_selectall.get()) << (vr::GetFocus().isValid() ? vr::GetFocus()->ClassName() : "none");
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
