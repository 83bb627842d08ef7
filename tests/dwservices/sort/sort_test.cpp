// The sort service on a shown DataPane: header clicks with the ascending/descending toggle, display values
// of a code table and of a formatted date, sort strings, styles and the record for a framework dialog.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QTimer>

#include "runtime/core/globals.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/units.h"
#include "tests/dwservices/rowselection/dw_host.h"

// The tests sort a three-row pane by clicking its headings, by calling the service and through the
// dialog, then compare the pane's sort string and the order of its rows. The rows are named by
// single letters, so an order reads as a short string such as "abc". The fixture opens the window,
// loads the rows and switches the service on; tests that need other behaviour set it on the
// service first. A probe class exposes the builder and parser of the dialog record, which are
// tested without showing a dialog.
VR_DEFINE(dw_host)

using vr::Ref;
using String = vr::types::String;

namespace {

// The data makes stored and displayed order differ. Kind a is shown as Zulu and b as Alpha, so the
// code table reverses the order, and a date shown day first sorts differently as text than as a
// value. The last heading, title, matches no column and has quotes in its text.
const char* kList = R"dp(release 5; datapane(units=1 processing=1 color=16777215)
header(height=24) detail(height=22) footer(height=0) summary(height=0)
table(column=(type=char(20) name=name dbname="name") column=(type=char(1) name=kind dbname="kind" values="Zulu	a/Alpha	b/")
 column=(type=date name=hired dbname="hired"))
text(name=name_t band=header text="Name" x=2 y=2 width=100 height=20)
text(name=kind_t band=header text="Kind" x=106 y=2 width=80 height=20)
text(name=hired_t band=header text="Hired" x=190 y=2 width=90 height=20)
text(name=title band=header text="It's ~"x~"" x=290 y=2 width=60 height=20)
column(name=name band=detail x=2 y=1 width=100 height=20)
column(name=kind band=detail x=106 y=1 width=80 height=20 edit.codetable=yes)
column(name=hired band=detail x=190 y=1 width=90 height=20 format="dd/mm/yyyy")
)dp";

// The sort service with its dialog record's builder and parser in reach.
class sort_probe : public n_cst_dwsrv_sort {
    // The using declarations below make two members of the base zeb_n_cst_dwsrv_sort public in
    // this class.
    VR_CLASS(sort_probe, n_cst_dwsrv_sort)
public:
    using zeb_n_cst_dwsrv_sort::of_buildsortattrib;
    using zeb_n_cst_dwsrv_sort::of_parsesortattrib;
};

// A null entry becomes "NULL", so it can't pass for an empty string, and reading a null value is
// avoided.
std::vector<std::string> texts(const vr::Array<String>& a)
{
    std::vector<std::string> out;
    for (const String& v : a) out.push_back(v.isNull() ? "NULL" : *v);
    return out;
}

class SortService : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::ensureUiApplication();
        window = vr::create<vr::Window>();
        dw = window->addControl<dw_host>("dw_1");
        dw->Resize(420 * 32 / 7, 200 * 4);
        window->Resize(460 * 32 / 7, 240 * 4);
        ASSERT_EQ(dw->Create(kList), 1);
        // The rows arrive as b, a, c with kinds a, b, a, so names() starts out as "bac" and two
        // rows tie on kind.
        ASSERT_EQ(dw->ImportString("b\ta\t2024-01-02\na\tb\t2023-02-01\nc\ta\t2022-03-03\n"), 3);
        ASSERT_EQ(vr::openWindow(window), 1);
        vr::uitest::settle();
        ASSERT_EQ(dw->of_setsort(true), 1);
    }
    void TearDown() override
    {
        vr::uitest::endWindowsTest();
    }
    // Joins the names in their present row order, one letter per row.
    std::string names()
    {
        std::string s;
        for (int r = 1; r <= dw->RowCount(); ++r) s += dw->GetItemString(r, "name").value();
        return s;
    }

    Ref<vr::Window> window;
    Ref<dw_host> dw;
};

TEST_F(SortService, HeaderClicksToggleTheOrderAndSortOnDisplayValues)
{
    auto& srv = *dw->inv_sort;
    clickPane(*dw, QPoint(20, 10));
    EXPECT_EQ(dw->sortAnswer, 0) << "column-header sorting is off by default";
    EXPECT_EQ(names(), "bac");
    srv.of_setcolumnheader(true);
    struct Step {
        QPoint at;
        int answer;
        const char* sort;
        const char* rows;
    };
    // The steps depend on each other, because a repeated click on a heading reverses the order the
    // previous one set. A first click on Kind starts ascending: the rows stand as a, b, c with
    // kinds b, a, a, so b and c move ahead in their old order, giving "bca". The last two clicks,
    // one below the header and one on a heading without a column, must leave both sort and rows as
    // they were.
    const Step steps[] = {
        {QPoint(20, 10), 1, "name A", "abc"},
        {QPoint(20, 10), 1, "name D", "cba"},
        {QPoint(20, 10), 1, "name A", "abc"},
        {QPoint(120, 10), 1, "kind A", "bca"},  // stored values: a, a, b
        {QPoint(20, 40), 0, "kind A", "bca"},   // the detail band
        {QPoint(300, 10), -1, "kind A", "bca"},  // a header text that names no column
    };
    for (const Step& s : steps) {
        clickPane(*dw, s.at);
        EXPECT_EQ(dw->sortAnswer, s.answer);
        EXPECT_EQ(dw->Describe("datapane.table.sort"), s.sort);
        EXPECT_EQ(names(), s.rows);
    }
    // The switch doesn't sort by itself. The next click on Kind still counts as the second one on
    // that column, so it turns to descending although the expression changes from kind to
    // LookUpDisplay(kind).
    srv.of_setusedisplay(true);
    clickPane(*dw, QPoint(120, 10));  // "Kind" again: descending, on the code table's display text
    EXPECT_EQ(*srv.of_getsort(), "LookUpDisplay(kind) D");
    EXPECT_EQ(names(), "bca") << "Zulu, Zulu, Alpha";
    clickPane(*dw, QPoint(200, 10));  // "Hired": the date as shown, day first
    EXPECT_EQ(names(), "abc") << "01/02/2023 (a) before 02/01/2024 (b) and 03/03/2022 (c); by value it is cab";
}

// A list whose window highlights the current row, and that row only, as it changes.
class dw_highlighting : public dw_host {
    VR_CLASS(dw_highlighting, dw_host)
public:
    int32_t rowfocuschanged(int32_t currentrow)
    {
        // Without this return, row 0 would reach SelectRow(currentrow, true), where 0 stands for
        // all rows, and the whole list would be highlighted.
        if (currentrow <= 0) return 0;
        SelectRow(0, false);
        SelectRow(currentrow, true);
        return 0;
    }
    VR_EVENT(rowfocuschanged)
};

// After a heading sort the row the person had chosen is still the current row, and it is the one row
// highlighted, wherever the sort put it.
TEST_F(SortService, AfterAHeadingSortTheChosenRowIsTheCurrentAndTheHighlightedRow)
{
    Ref<vr::Window> w = vr::create<vr::Window>();
    Ref<dw_highlighting> list = w->addControl<dw_highlighting>("dw_list");
    list->Resize(420 * 32 / 7, 200 * 4);
    w->Resize(460 * 32 / 7, 240 * 4);
    ASSERT_EQ(list->Create(kList), 1);
    ASSERT_EQ(list->ImportString("b\ta\t2024-01-02\na\tb\t2023-02-01\nc\ta\t2022-03-03\n"), 3);
    ASSERT_EQ(vr::openWindow(w), 1);
    vr::uitest::settle();
    ASSERT_EQ(list->of_setsort(true), 1);
    list->inv_sort->of_setcolumnheader(true);
    // The click helper takes window units, while the layout is in pixels. The two axes are
    // converted separately because their factors differ.
    auto clickAt = [&](int x, int y) {
        return vr::uitest::click(*list, vr::PixelsToUnits(x, vr::UnitAxis::Horizontal), vr::PixelsToUnits(y, vr::UnitAxis::Vertical));
    };
    // "a", the second row, chosen by a click
    ASSERT_TRUE(clickAt(20, 24 + 22 + 10));
    vr::uitest::settle();
    ASSERT_EQ(list->GetRow(), 2);
    ASSERT_EQ(list->GetSelectedRow(0), 2);
    // The rows start as b, a, c with a chosen. By name, a goes to row 1 and then to row 3.
    // Ascending by kind, c and b tie on a and stay ahead of a, so "cba" doesn't change.
    // Descending, a with kind b comes first and c and b keep their order, giving "acb".
    const struct {
        const char* heading;
        int x;
        const char* rows;
        int chosenAt;
    } clicks[] = {
        {"Name, ascending", 20, "abc", 1},
        {"Name, descending", 20, "cba", 3},
        {"Kind, ascending", 120, "cba", 3},  // a, a, b: the order of equal kinds kept
        {"Kind, descending", 120, "acb", 1},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.heading);
        ASSERT_TRUE(clickAt(c.x, 10));
        vr::uitest::settle();
        std::string rows;
        for (int r = 1; r <= list->RowCount(); ++r) rows += list->GetItemString(r, "name").value();
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(list->GetRow(), c.chosenAt) << "the chosen row stays current";
        EXPECT_EQ(list->GetSelectedRow(0), c.chosenAt) << "and it is the highlighted row";
        // Asking for the next selected row after the chosen one gives 0, so no row further down is
        // highlighted; the check before it rules out the rows above.
        EXPECT_EQ(list->GetSelectedRow(c.chosenAt), 0) << "the only one";
    }
}

TEST_F(SortService, SortStringsStylesAndTheDialogRecord)
{
    auto& srv = *dw->inv_sort;
    // Setting and sorting are separate steps: the criteria are stored here, and the rows move only
    // when of_sort runs.
    EXPECT_EQ(*srv.of_setsort(String("name D")), 1);
    EXPECT_EQ(names(), "bac") << "setting criteria does not sort";
    EXPECT_EQ(*srv.of_sort(), 1);
    EXPECT_EQ(names(), "cba");
    EXPECT_LT(*srv.of_setsort(String("name A, x') + ('")), 0) << "criteria that are no column are refused";
    // Both values are refused, and the style read back next is still the initial 0.
    for (int16_t bad : {-1, 4}) EXPECT_EQ(*srv.of_setstyle(bad), -1);
    EXPECT_EQ(*srv.of_getstyle(), 0);
    EXPECT_EQ(*srv.of_setstyle(int16_t(2)), 1);
    EXPECT_EQ(*srv.zeb_sortdlg(), -1) << "the framework dialogs are not part of this program";
}

TEST_F(SortService, TheDialogRecordListsSortableColumnsTheirNamesAndTheCriteriaInForce)
{
    auto probe = vr::create<sort_probe>();
    // The probe is a service of its own, apart from dw->inv_sort, so it must be told which pane to
    // read before it can build a record.
    probe->of_setrequestor(dw);
    ASSERT_EQ(dw->SetSort(std::string("name D, LookUpDisplay(kind) A, String(hired, 'dd/mm/yyyy') D")), 1);
    auto record = vr::create<n_cst_sortattrib>();
    EXPECT_EQ(*probe->of_buildsortattrib(record), 1);
    EXPECT_EQ(*record->is_sort, "name D,LookUpDisplay(kind) A,String(hired,'dd/mm/yyyy') D") << "no blank after a comma";
    // The criteria are reduced to their columns: LookUpDisplay(kind) is listed as kind and
    // String(hired, ...) as hired, each with its order at the same position in is_origorder.
    EXPECT_EQ(texts(record->is_origcolumns), (std::vector<std::string>{"name", "kind", "hired"}));
    EXPECT_EQ(texts(record->is_origorder), (std::vector<std::string>{"D", "A", "D"}));
    EXPECT_EQ(texts(record->is_sortcolumns), (std::vector<std::string>{"name", "kind", "hired"}));
    EXPECT_EQ(texts(record->is_colnamedisplay), (std::vector<std::string>{"name", "kind", "hired"}));
    EXPECT_EQ(record->ib_usedisplay.upperBound(), 3);
    // The flags follow the service's setting, not the criteria in force, two of which already sort
    // on displayed text.
    for (const auto& use : record->ib_usedisplay) EXPECT_FALSE(isTrue(use)) << "display values are off";

    // Header texts as names, display values on, an excluded column (matched without regard to case).
    probe->of_setcolumnnamesource(int16_t(2));
    probe->of_setusedisplay(true);
    probe->of_setexclude(vr::Array<String>{String("NAME")});
    // A new record is used, so the lists compared below hold nothing from the first build.
    auto second = vr::create<n_cst_sortattrib>();
    EXPECT_EQ(*probe->of_buildsortattrib(second), 1);
    EXPECT_EQ(texts(second->is_sortcolumns), (std::vector<std::string>{"kind", "hired"}));
    EXPECT_EQ(texts(second->is_colnamedisplay), (std::vector<std::string>{"Kind", "Hired"}));
    ASSERT_EQ(second->ib_usedisplay.upperBound(), 2);
    EXPECT_TRUE(isTrue(second->ib_usedisplay.at(1))) << "a code table";
    EXPECT_TRUE(isTrue(second->ib_usedisplay.at(2))) << "a formatted date";

    // The parser on its own: blanks, a criterion without an order and an empty sort.
    struct Case {
        const char* sort;
        std::vector<std::string> columns;
        std::vector<std::string> orders;
    };
    // An empty sort gives empty lists, not one blank entry, and a criterion without an order gets
    // an empty string so that the two lists stay the same length. In the last case the comma
    // inside 'yyyy, mm' belongs to the format; splitting there would break one criterion into
    // pieces.
    const Case cases[] = {
        {"", {}, {}},
        {"name", {"name"}, {""}},
        {"LookUpDisplay(kind) D,name A", {"kind", "name"}, {"D", "A"}},
        {"String(hired, 'yyyy, mm') A", {"hired"}, {"A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sort);
        auto parsed = vr::create<n_cst_sortattrib>();
        EXPECT_EQ(*probe->of_parsesortattrib(String(c.sort), parsed), 1);
        EXPECT_EQ(texts(parsed->is_origcolumns), c.columns);
        EXPECT_EQ(texts(parsed->is_origorder), c.orders);
        vr::destroy(parsed);
    }
    vr::Ref<n_cst_sortattrib> none;
    // The two react differently to a null record: the builder answers -1, the parser throws.
    EXPECT_EQ(*probe->of_buildsortattrib(none), -1);
    EXPECT_THROW(probe->of_parsesortattrib(String("name A"), none), vr::RuntimeError) << "the null-object error";
    vr::destroy(record);
    vr::destroy(second);
    vr::destroy(probe);
}

// A column the rights hide while the pane runs (its visible set to 0) is never offered, not even when the
// program asks for hidden columns too: those are the design's own (hired here).
TEST_F(SortService, TheDialogRecordNeverListsAColumnTheRightsHideEvenWithHiddenColumnsOffered)
{
    std::string design = kList;
    const std::string hired = "format=\"dd/mm/yyyy\"";
    // Inserted right behind hired's format, the setting becomes part of the design, while kind is
    // hidden by Modify after the pane has been created. The test turns on that difference.
    design.insert(design.find(hired) + hired.size(), " visible=0");
    ASSERT_EQ(dw->Create(design), 1);
    // Modify returns an empty string on success and an error text otherwise.
    ASSERT_EQ(dw->Modify("kind.visible=0"), "");
    auto probe = vr::create<sort_probe>();
    probe->of_setrequestor(dw);
    // With visible columns only, just name is listed. With hidden ones included, hired joins it,
    // and kind is absent both times.
    for (const bool visibleOnly : {true, false}) {
        SCOPED_TRACE(visibleOnly);
        ASSERT_EQ(*probe->of_setvisibleonly(visibleOnly), 1);
        auto record = vr::create<n_cst_sortattrib>();
        ASSERT_EQ(*probe->of_buildsortattrib(record), 1);
        EXPECT_EQ(texts(record->is_sortcolumns),
                  visibleOnly ? (std::vector<std::string>{"name"}) : (std::vector<std::string>{"name", "hired"}));
        vr::destroy(record);
    }
    vr::destroy(probe);
}

TEST_F(SortService, StyleZeroOpensTheEnginesOwnSortDialog)
{
    auto& srv = *dw->inv_sort;
    ASSERT_EQ(*srv.of_getstyle(), 0);
    // The dialog is opened inside the service, so the test has no pointer to it and looks for a
    // visible top-level widget by object name. The typed null at the end gives both returns the
    // same type, which the deduced return type requires.
    auto dialog = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "datapane_sort" && w->isVisible()) return qobject_cast<QDialog*>(w);
        return static_cast<QDialog*>(nullptr);
    };
    bool shown = false;
    // The timer is set before the call because zeb_sortdlg doesn't return until the dialog closes.
    // It fires in the dialog's own event loop, when the dialog can be found. If none is found,
    // shown stays false and the check after the call reports it.
    QTimer::singleShot(0, [&] {
        QDialog* d = dialog();
        if (!d) return;
        shown = true;
        // The first item is the name column and index 1 of the order box is descending, which
        // together give the "name D" checked below.
        d->findChild<QListWidget*>("columns")->item(0)->setCheckState(Qt::Checked);
        d->findChild<QComboBox*>("order")->setCurrentIndex(1);
        d->accept();
    });
    EXPECT_EQ(*srv.zeb_sortdlg(), 1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(dw->Describe("datapane.table.sort"), "name D");
    EXPECT_EQ(names(), "cba") << "the chosen criteria are applied";

    // A timer fires once, so the second opening needs its own. Rejecting must leave "name D" from
    // the first round in force.
    QTimer::singleShot(0, [&] {
        if (QDialog* d = dialog()) d->reject();
    });
    EXPECT_EQ(*srv.zeb_sortdlg(), 0) << "a cancelled dialog answers 0 and sorts nothing";
    EXPECT_EQ(dw->Describe("datapane.table.sort"), "name D");
}

}  // namespace

VR_DEFINE(sort_probe)

VR_DEFINE(dw_highlighting)
