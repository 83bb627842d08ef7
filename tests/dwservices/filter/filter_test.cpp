// The filter service and its two dialogs over a u_dw with rows: the record the dialogs are handed, the
// settings, the engine's answers passed on, the simple dialog's typed literals and value list, and the
// extended dialog's pick lists, Verify and OK.
#include <filesystem>

#include <QApplication>
#include <QWidget>

#include "data/n_tr.h"
#include "dwservices/filter/function_catalogue.h"
#include "dwservices/filter/n_cst_dwsrv_filter.h"
#include "dwservices/filter/w_filterextended.h"
#include "dwservices/dropdownsearch/n_cst_dwsrv_dropdownsearch.h"
#include "dwservices/filter/w_filtersimple.h"
#include "runtime/datapane/expr/functions.h"
#include "runtime/ui/peer_access.h"
#include "runtime/ui/qt/peer.h"
#include "tests/dwservices/sortdialogs/dialog_fixture.h"

using String = vr::types::String;

namespace {

class filter_probe : public n_cst_dwsrv_filter {
    VR_CLASS(filter_probe, n_cst_dwsrv_filter)
public:
    using zeb_n_cst_dwsrv_filter::of_buildfilterattrib;
};

class FilterTest : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        ASSERT_EQ(int(*dw->of_setfilter(true)), 1);
        filter = dw->inv_filter.as<n_cst_dwsrv_filter>();
        ASSERT_TRUE(filter.isValid());
    }
    template <class W>
    int dialog(int style, std::function<void(W&)> drive)
    {
        EXPECT_EQ(int(*filter->of_setstyle(int16_t(style))), 1);
        vr::responder().answerResponseWindow([drive](vr::Window& w) { drive(dynamic_cast<W&>(w)); });
        return dw->zeb_filterdlg();
    }
    void TearDown() override
    {
        DialogFixture::TearDown();
        std::filesystem::remove(dbFile());
    }
    static std::filesystem::path dbFile()
    {
        return std::filesystem::temp_directory_path() / ("vr_filter_" + std::to_string(::getpid()) + ".db");
    }
    // A SQLite database with the staff table, given to the DataPane as its transaction.
    void connect()
    {
        std::filesystem::remove(dbFile());
        tr = vr::create<n_tr>();
        tr->DBMS = "SQLite";
        tr->Database = dbFile().string();
        ASSERT_EQ(int(*tr->of_connect()), 0) << tr->SQLErrText;
        for (const char* sql : {"CREATE TABLE staff (name varchar(30), kind varchar(1), hired date, salary numeric)",
                                "INSERT INTO staff VALUES ('O''Brien', 'a', '2021-05-01', 3000)",
                                "INSERT INTO staff VALUES ('Abel', 'b', '2020-01-02', 1200)",
                                "INSERT INTO staff VALUES ('007', 'a', '2022-03-03', 800)"})
            ASSERT_EQ(int(*tr->of_execute(String(sql))), 0) << tr->SQLErrText;
        ASSERT_EQ(int(*dw->of_settransobject(tr)), 1);
    }

    vr::Ref<n_cst_dwsrv_filter> filter;
    vr::Ref<n_tr> tr;
};

std::vector<std::string> texts(const vr::Array<String>& a)
{
    std::vector<std::string> out;
    for (long i = 1; i <= a.upperBound(); ++i) out.push_back(a.at(i).valueOr("NULL"));
    return out;
}

TEST_F(FilterTest, TheRecordListsColumnsThenComputesWithExclusionsAndNameSources)
{
    vr::Ref<filter_probe> probe = vr::create<filter_probe>();
    probe->of_setrequestor(dw);
    vr::Array<String> excluded;
    excluded[1] = std::string("Kind");  // letter case counts: excludes nothing
    excluded[2] = std::string("hired");
    ASSERT_EQ(int(*probe->of_setexclude(excluded)), 1);
    ASSERT_EQ(dw->SetFilter(std::string("salary > 1000")), 1);
    struct Case {
        int source;
        std::vector<std::string> shown;
    } cases[] = {
        {0, {"name", "kind", "", "salary", "bonus"}},
        {1, {"staff.name", "staff.kind", "", "staff.salary", "bonus"}},
        {2, {"Full Name", "Kind", "", "Salary", "Bonus"}},
    };
    for (const Case& c : cases) {
        probe->of_setcolumnnamesource(int16_t(c.source));
        n_cst_filterattrib record;
        ASSERT_EQ(int(*probe->of_buildfilterattrib(record)), 1);
        EXPECT_EQ(*record.is_filter, "salary > 1000");
        EXPECT_EQ(texts(record.is_columns), (std::vector<std::string>{"name", "kind", "", "salary", "bonus"}));
        EXPECT_EQ(texts(record.is_dbnames), (std::vector<std::string>{"staff.name", "staff.kind", "", "staff.salary", "bonus"}));
        EXPECT_EQ(texts(record.is_colnamedisplay), c.shown) << "source " << c.source;
    }
    vr::destroy(probe);
}

// A column the rights hide while the pane runs (its visible set to 0) is never offered, not even when the
// program asks for hidden columns too: those are the design's own (salary here).
TEST_F(FilterTest, TheRecordNeverListsAColumnTheRightsHideEvenWithHiddenColumnsOffered)
{
    std::string design = kStaffPane;
    const std::string salary = "column(name=salary band=detail id=4 x=1240 y=4 width=300 height=64";
    design.insert(design.find(salary) + salary.size(), " visible=0");
    ASSERT_EQ(dw->Create(design), 1);
    ASSERT_EQ(dw->Modify("kind.visible=0"), "");
    vr::Ref<filter_probe> probe = vr::create<filter_probe>();
    probe->of_setrequestor(dw);
    for (const bool visibleOnly : {true, false}) {
        SCOPED_TRACE(visibleOnly);
        ASSERT_EQ(int(*probe->of_setvisibleonly(visibleOnly)), 1);
        n_cst_filterattrib record;
        ASSERT_EQ(int(*probe->of_buildfilterattrib(record)), 1);
        EXPECT_EQ(texts(record.is_columns), visibleOnly ? (std::vector<std::string>{"name", "hired", "bonus"})
                                                        : (std::vector<std::string>{"name", "", "hired", "salary", "bonus"}));
    }
    vr::destroy(probe);
}

TEST_F(FilterTest, SettingsAndTheEngineAnswersArePassedOn)
{
    EXPECT_EQ(int(*filter->of_getstyle()), 0);
    for (int bad : {3, -1}) EXPECT_EQ(int(*filter->of_setstyle(int16_t(bad))), -1);
    EXPECT_EQ(int(*filter->of_setstyle(vr::types::Integer(vr::null))), -1);
    EXPECT_EQ(int(*filter->of_getstyle()), 0);
    EXPECT_EQ(*filter->of_getfilter(), "") << "never \"?\"";
    ASSERT_EQ(int(*filter->of_setstyle(int16_t(2))), 1);
    // a string is set without a dialog, whatever the style
    EXPECT_EQ(int(*filter->of_setfilter(std::string("salary > 1000"))), 1);
    EXPECT_EQ(int(*filter->of_filter()), 1);
    EXPECT_EQ(names(), "O'Brien,Abel");
    EXPECT_EQ(int(*filter->of_setfilter(std::string(""))), 1);
    filter->of_filter();
    EXPECT_EQ(dw->RowCount(), 3);
    // a rejected filter answers -1 and filters nothing
    EXPECT_EQ(int(*filter->of_setfilter(std::string("nosuch = 1"))), -1);
    // without a DataPane every operation that needs one answers -1 ("" for the filter)
    vr::Ref<n_cst_dwsrv_filter> lone = vr::create<n_cst_dwsrv_filter>();
    EXPECT_EQ(int(*lone->of_filter()), -1);
    EXPECT_EQ(int(*lone->of_setstyle(int16_t(1))), -1);
    EXPECT_EQ(*lone->of_getfilter(), "");
    vr::destroy(lone);
}

TEST_F(FilterTest, SimpleDialogBuildsTypedLiteralsAndAnswersOnlyAValidFilter)
{
    ASSERT_EQ(dw->SetFilter(std::string("salary > 0")), 1);
    const int rc = dialog<w_filtersimple>(2, [](w_filtersimple& w) {
        EXPECT_EQ(w.mle_originalfilter->text(), "salary > 0");
        ASSERT_EQ(w.dw_filter->RowCount(), 1);
        auto row = [&](int r, const char* col, const char* oper, const char* value, const char* join) {
            while (w.dw_filter->RowCount() < r) w.dw_filter->InsertRow(0);
            w.dw_filter->SetItem(r, "colname", vr::Value(std::string(col)));
            w.dw_filter->SetItem(r, "oper", vr::Value(std::string(oper)));
            w.dw_filter->SetItem(r, "colvalue", vr::Value(std::string(value)));
            if (*join) w.dw_filter->SetItem(r, "and_or", vr::Value(std::string(join)));
        };
        // a number column given text: "Invalid Filter." and the dialog stays open
        row(1, "salary", ">", "lots", "Or");
        vr::responder().answerMessageBox(1);
        vr::uitest::click(*w.cb_ok);
        ASSERT_TRUE(w.isOpen());
        EXPECT_EQ(vr::responder().shown().back().text, "Invalid Filter.");
        // a quote in a text value is that value, not the end of the literal; the last And/Or is unused
        row(1, "name", "=", "O'Brien", "Or");
        row(2, "", "", "", "");
        row(3, "salary", "<", "1000", "And");
        EXPECT_EQ(*w.of_buildfilterstring(), "name = 'O~'Brien' Or salary < 1000");
        EXPECT_TRUE(vr::uitest::grabWindow(w, shot("w_filtersimple.png")));
        vr::uitest::click(*w.cb_ok);
    });
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(names(), "O'Brien,Cruz");
    // cancelled: the filter and rows stay
    EXPECT_EQ(dialog<w_filtersimple>(2, [](w_filtersimple& w) { vr::uitest::closeByUser(w); }), 0);
    EXPECT_EQ(*filter->of_getfilter(), "name = 'O~'Brien' Or salary < 1000");
}

TEST_F(FilterTest, SimpleDialogOrChosenOnTheLastRowOpensTheNextRow)
{
    const int rc = dialog<w_filtersimple>(2, [](w_filtersimple& w) {
        u_dw& grid = *w.dw_filter;
        grid.SetItem(1, "colname", vr::Value(std::string("salary")));
        grid.SetItem(1, "oper", vr::Value(std::string(">")));
        grid.SetItem(1, "colvalue", vr::Value(std::string("1000")));
        ASSERT_EQ(grid.SetColumn("and_or"), 1);
        // the user picks Or from the drop-down list by its first letter
        ASSERT_TRUE(vr::uitest::typeText(grid, "O"));
        EXPECT_EQ(grid.GetItemString(1, "and_or").valueOr(""), "Or");
        ASSERT_EQ(grid.RowCount(), 2);
        EXPECT_EQ(grid.GetItemString(2, "colname").valueOr(""), "") << "the choice stays in the row it was made in";
        EXPECT_EQ(grid.GetRow(), 2);
        EXPECT_EQ(grid.GetColumnName(), "colname");
        grid.SetItem(2, "colname", vr::Value(std::string("name")));
        grid.SetItem(2, "oper", vr::Value(std::string("=")));
        grid.SetItem(2, "colvalue", vr::Value(std::string("Abel")));
        vr::uitest::click(*w.cb_ok);
    });
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(*filter->of_getfilter(), "salary > 1000 Or name = 'Abel'");
    EXPECT_TRUE(vr::responder().shown().empty() || vr::responder().shown().back().text != "Invalid Filter.");
}

// A person fills the grid by keys alone: a column name typed into the editable drop-down, Tab, the operator
// chosen by its first letter, Tab, a value typed, Tab, "Or" typed quickly on the And/Or cell (which opens
// the next row and moves to its column cell, where the "r" lands), and that row filled the same way. After each move the keys
// go to the new cell's own editor, which shows that cell's own value.
TEST_F(FilterTest, SimpleDialogFilledByKeysAlone)
{
    filter->of_setcolumnnamesource(int16_t(2));  // the columns by their headings
    const int rc = dialog<w_filtersimple>(2, [](w_filtersimple& w) {
        u_dw& grid = *w.dw_filter;
        auto inGrid = [&grid] {
            QWidget* focused = QApplication::focusWidget();
            QWidget* pane = vr::ui::PeerAccess::peer(grid)->widget();
            return focused && focused->isVisible() && (focused == pane || pane->isAncestorOf(focused));
        };
        ASSERT_TRUE(vr::uitest::click(grid, 200, 30));
        ASSERT_EQ(grid.GetColumnName(), "colname");
        struct Step {
            const char* keys;  // typed; "\t" a Tab, "\b" a Backspace
            int row;
            const char* column;  // the cell the keys leave current
            const char* shown;   // its editor on screen
        };
        const Step steps[] = {
            {"Salary", 1, "colname", "Salary"}, {"\t", 1, "oper", ""},          {"G", 1, "oper", "Greater Than"},
            {"\t", 1, "colvalue", ""},          {"3000", 1, "colvalue", "3000"}, {"\t", 1, "and_or", ""},
            {"O", 2, "colname", ""},            {"r", 2, "colname", "r"},        {"\b", 2, "colname", ""},
            {"Full Name", 2, "colname", "Full Name"}, {"\t", 2, "oper", ""},   {"D", 2, "oper", "Doesn't Equal"},
            {"\t", 2, "colvalue", ""},          {"Abel", 2, "colvalue", "Abel"},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(std::string("after \"") + s.keys + "\"");
            if (std::string(s.keys) == "\t" || std::string(s.keys) == "\b") {
                ASSERT_TRUE(vr::uitest::pressKey(grid, *s.keys == '\t' ? Qt::Key_Tab : Qt::Key_Backspace));
            } else {
                ASSERT_TRUE(vr::uitest::typeText(grid, s.keys));
            }
            vr::uitest::settle();
            EXPECT_EQ(grid.GetRow(), s.row);
            EXPECT_EQ(grid.GetColumnName(), s.column);
            EXPECT_TRUE(inGrid()) << "the keys go nowhere";
            EXPECT_EQ(vr::uitest::shownText(grid), s.shown);
        }
        EXPECT_EQ(grid.GetItemString(1, "and_or").valueOr(""), "Or");
        EXPECT_TRUE(vr::uitest::grabWindow(w, shot("w_filtersimple_typed.png")));
        vr::uitest::click(*w.cb_ok);
    });
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(*filter->of_getfilter(), "salary > 3000 Or name <> 'Abel'");
    EXPECT_EQ(names(), "O'Brien,Cruz");
}

TEST_F(FilterTest, SimpleDialogRowsAndTheValueListQueriedOncePerColumn)
{
    connect();
    dialog<w_filtersimple>(2, [this](w_filtersimple& w) {
        // Delete on the only row leaves one blank row
        vr::uitest::click(*w.cb_delete);
        ASSERT_EQ(w.dw_filter->RowCount(), 1);
        // the grid's drop-down columns complete as the user types
        auto search = w.dw_filter->inv_dropdownsearch.as<n_cst_dwsrv_dropdownsearch>();
        ASSERT_TRUE(search.isValid());
        vr::Array<String> searched;
        EXPECT_EQ(*search->of_getcolumn(searched), 4);
        // And/Or set on the last row appends a row
        w.dw_filter->SetRow(1);
        w.dw_filter->SetColumn("and_or");
        w.dw_filter->SetText("And");
        w.dw_filter->AcceptText();
        EXPECT_EQ(w.dw_filter->RowCount(), 2);
        // entering the value cell fills the list from the database, once per column
        w.dw_filter->SetItem(1, "colname", vr::Value(std::string("NAME")));
        w.dw_filter->SetRow(1);
        w.dw_filter->SetColumn("colvalue");
        vr::Ref<vr::DataPaneChild> values;
        w.dw_filter->GetChild("colvalue", values);
        ASSERT_TRUE(values.isValid());
        EXPECT_EQ(values->RowCount(), 3);
        EXPECT_EQ(values->GetItemString(1, "value").valueOr(""), "007");
        tr->of_execute(String("INSERT INTO staff VALUES ('Zed', 'b', '2020-01-01', 1)"));
        w.dw_filter->SetColumn("oper");
        w.dw_filter->SetColumn("colvalue");
        EXPECT_EQ(values->RowCount(), 3) << "the list of that column is kept";
        vr::uitest::click(*w.cb_cancel);
    });
}

TEST_F(FilterTest, TheCatalogueHoldsTheEnginesFunctionsInOrderWithSelectableArguments)
{
    const auto& engine = vr::dp::functionCatalogue();
    const auto& ours = filtercatalogue::functions();
    ASSERT_EQ(ours.size(), 103u);
    ASSERT_EQ(engine.size(), ours.size());
    for (size_t i = 0; i < ours.size(); ++i) {
        const std::string syntax = ours[i].syntax;
        EXPECT_EQ(std::string(ours[i].name), engine[i].name);
        EXPECT_EQ(std::string(ours[i].category), engine[i].category);
        const auto open = syntax.find('(');
        EXPECT_TRUE(open != std::string::npos && syntax.find('(', open + 1) == std::string::npos &&
                    syntax.find(')', open) != std::string::npos && syntax.find(')', syntax.find(')', open) + 1) == std::string::npos)
            << syntax;
        EXPECT_LE(syntax.size(), 71u);
        EXPECT_LE(std::string(ours[i].help).size(), 186u);
    }
}

TEST_F(FilterTest, ExtendedDialogPickListsVerifyAndOk)
{
    connect();
    ASSERT_EQ(dw->SetFilter(std::string("salary > 0")), 1);
    const int rc = dialog<w_filterextended>(1, [](w_filterextended& w) {
        EXPECT_EQ(w.mle_filter->SelectedText(), "salary > 0");
        // the first pick replaces the whole filter that came in
        w.lb_1->SelectItem(1);
        w.lb_1->TriggerEvent("doubleclicked", {vr::Value(int16_t(1))});
        EXPECT_EQ(w.mle_filter->text(), " = ");
        // the category chosen filters the functions and shows the first one's syntax and help
        w.dw_functioncategory->SetRow(3);
        EXPECT_EQ(w.dw_function->RowCount(), 19);
        EXPECT_EQ(w.st_syntax->text(), "Date( <string> )");
        w.dw_functioncategory->SetRow(7);
        const int mid = w.dw_function->Find("functionname = 'Mid'", 1, w.dw_function->RowCount());
        ASSERT_GT(mid, 0);
        w.mle_filter->setText("");
        w.mle_filter->SelectText(1, 0);
        w.dw_function_doubleclicked(int16_t(0), int16_t(0), mid, vr::Ref<vr::DwObject>());
        EXPECT_EQ(w.mle_filter->text(), "Mid( <string> , <start>{ , <length>} )");
        EXPECT_EQ(w.mle_filter->SelectedText(), " <string> , <start>{ , <length>} ");
        // a column inserts its name, not the name shown
        w.mle_filter->setText("");
        w.mle_filter->SelectText(1, 0);
        w.dw_columns->mousePress(50, 10, false, true);
        EXPECT_EQ(w.mle_filter->text(), "name");
        // the values of the selected column, quoted by the column's type
        w.mle_filter->setText("name = ");
        w.mle_filter->SelectText(8, 0);
        w.tab_1->SelectTab(4);
        ASSERT_EQ(w.dw_values->RowCount(), 3);
        EXPECT_EQ(w.dw_values->GetItemString(1, "value").valueOr(""), "007");
        w.dw_values->mousePress(50, 10, false, true);
        EXPECT_EQ(w.mle_filter->text(), "name = '007'");
        EXPECT_TRUE(vr::uitest::grabWindow(w, shot("w_filterextended.png")));
        // Verify judges without applying; OK refuses what the engine refuses
        vr::responder().answerMessageBox(1);
        vr::uitest::click(*w.cb_verify);
        EXPECT_EQ(vr::responder().shown().back().text, "Filter is valid");
        w.mle_filter->setText("nosuch = 1");
        vr::responder().answerMessageBox(1);
        vr::uitest::click(*w.cb_verify);
        EXPECT_EQ(vr::responder().shown().back().text, "Filter is not valid");
        vr::responder().answerMessageBox(1);
        vr::uitest::click(*w.cb_ok);
        ASSERT_TRUE(w.isOpen());
        EXPECT_EQ(vr::responder().shown().back().text.substr(0, 20), "Filter is not valid.");
        w.mle_filter->setText("name = 'O~'Brien'");
        vr::uitest::click(*w.cb_ok);
    });
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(names(), "O'Brien");
}

}  // namespace

VR_DEFINE(filter_probe)
