// The drop-down search service on a shown framework DataPane whose owner forwards its edit and focus
// events: registration of drop-down columns, and completion keystroke by keystroke in a drop-down
// DataPane column and a drop-down list column.
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include <QtCore/Qt>

#include "dwcontrol/u_dw.h"
#include "dwservices/dropdownsearch/n_cst_dwsrv_dropdownsearch.h"
#include "runtime/core/globals.h"
#include "runtime/ui/peer_access.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/window.h"

namespace {

using String = vr::types::String;
using Long = vr::types::Long;

// The owner's part: both events forwarded while the service exists, as the filter dialog does.
class u_dw_typeahead : public u_dw {
    VR_CLASS(u_dw_typeahead, u_dw)
public:
    int32_t itemfocuschanged(const Long& row, const vr::Ref<vr::DwObject>& dwo) override
    {
        // The ancestor runs first and its code is what the caller gets back. The service is called
        // by event name and its answer is dropped, so it cannot change the outcome of the focus
        // change.
        const int32_t rc = Super::itemfocuschanged(row, dwo);
        if (inv_dropdownsearch) inv_dropdownsearch->Dynamic("zeb_itemfocuschanged", {vr::Value(row), vr::Value(dwo)});
        return rc;
    }
    // Answers 0 whatever the service does. Until the service exists the null test drops the event,
    // so edits made before that reach no search.
    virtual int32_t editchanged(const Long& row, const vr::Ref<vr::DwObject>& dwo, const String& data)
    {
        if (inv_dropdownsearch) inv_dropdownsearch->Dynamic("zeb_editchanged", {vr::Value(row), vr::Value(dwo), vr::Value(data)});
        return 0;
    }
    VR_EVENT(editchanged)
};

// The code and city values differ, so a completion shows that the displayed text is matched, not
// the data value. The long column num gives the pane below a drop-down whose shown value is not
// text.
const char* kChild = R"dp(release 5; datapane(units=1) detail(height=20)
table(column=(type=char(10) name=code dbname="code") column=(type=char(20) name=city dbname="city")
 column=(type=long name=num dbname="num"))
column(name=code band=detail x=2 y=1 width=60 height=18)
column(name=city band=detail x=64 y=1 width=100 height=18))dp";

// One column per registration case: city is an editable drop-down DataPane, title an editable
// list, num a drop-down that displays a number, and plain has no drop-down. In the title list a
// tab parts the shown text from its data value and a slash ends the entry.
const char* kPane = R"dp(release 5; datapane(units=1 processing=1) header(height=0) detail(height=22)
table(column=(type=char(10) name=city dbname="city") column=(type=char(4) name=title dbname="title")
 column=(type=char(10) name=num dbname="num") column=(type=char(10) name=plain dbname="plain"))
column(name=city band=detail x=2 y=1 width=100 height=20 tabsequence=10 dddw.name=d_city dddw.datacolumn=code dddw.displaycolumn=city dddw.allowedit=yes)
column(name=title band=detail x=106 y=1 width=60 height=20 tabsequence=20 ddlb.allowedit=yes values="Mr	mr/Mrs	mrs/Ms	ms/")
column(name=num band=detail x=170 y=1 width=60 height=20 tabsequence=30 dddw.name=d_city dddw.datacolumn=code dddw.displaycolumn=num)
column(name=plain band=detail x=234 y=1 width=60 height=20 tabsequence=40))dp";

class DropDownSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::ensureUiApplication();
        // Set before Create so that d_city can be found by name. Other names get no syntax.
        vr::PaneFunctions::setSyntaxProvider([](const std::string& name) -> std::optional<std::string> {
            if (name == "d_city") return std::string(kChild);
            return std::nullopt;
        });
        window = vr::create<vr::Window>();
        dw = window->addControl<u_dw_typeahead>("dw_1");
        // Integer arithmetic makes the control 1462 by 480, and the window below 1645 by 640, so
        // the control fits inside it.
        dw->Resize(320 * 32 / 7, 120 * 4);
        window->Resize(360 * 32 / 7, 160 * 4);
        ASSERT_EQ(dw->Create(kPane), 1);
        vr::Ref<vr::DataPaneChild> child;
        ASSERT_EQ(dw->GetChild("city", child), 1);
        // Fields follow the table order code, city, num. Abbey stands before Abbot, so "a"
        // completes to Abbey and Abbot is reached only from "abbo". Berlin comes first, so a match
        // on "a" is not merely row 1.
        child->ImportString("b\tBerlin\t1\nab\tAbbey\t2\nao\tAbbot\t3\n");
        // Three tabs part four empty fields: one blank row, which gives the tests an edit to type
        // into.
        ASSERT_EQ(dw->ImportString("\t\t\t\n"), 1);
        ASSERT_EQ(vr::openWindow(window), 1);
        vr::uitest::settle();
        // Creates the service that both forwarding events test for. Nothing is registered yet, so
        // each test adds its own columns.
        ASSERT_EQ(*dw->of_setdropdownsearch(true), 1);
        service = dw->inv_dropdownsearch.as<n_cst_dwsrv_dropdownsearch>();
    }
    void TearDown() override
    {
        for (auto& w : vr::openWindows()) vr::destroy(w);
        vr::processUiEvents();
        // The provider is set through a static call and would outlive this fixture, so it is
        // emptied before the runtime is reset.
        vr::PaneFunctions::setSyntaxProvider({});
        vr::resetRuntime();
        vr::ensureUiApplication();
    }

    // One keystroke as the edit takes it: a character replaces the selection, Backspace removes the
    // selection or the character before the caret. Then the state of the edit: text with the selection
    // in brackets, "|" for a caret inside the text.
    std::string key(char k)
    {
        std::string t = dw->GetText();
        // The pane counts positions from 1 and std::string from 0. With "A[bbey]" the pane's start
        // is 2, so start is 1 and length 4; the key 'b' then gives "Ab" and moves start to 2.
        size_t start = static_cast<size_t>(dw->pane().selectedStart() - 1);
        size_t length = static_cast<size_t>(dw->pane().selectedLength());
        if (k == '\b') {
            // With a selection, Backspace removes just that: "Ab[bey]" becomes "Ab". With none it
            // takes the character before the caret, and at the start of the text it erases
            // nothing.
            if (length == 0 && start > 0) {
                --start;
                length = 1;
            }
            t.erase(start, length);
        } else {
            t.replace(start, length, 1, k);
            ++start;
        }
        vr::ui::PeerAccess::userEdited(static_cast<vr::DataPaneControl&>(*dw), t);
        // Different text means the service completed it, and its selection must stay for shown()
        // to read. Equal text also covers a word typed to its end: "Abbey" has nothing left to
        // select, so the caret goes to position 6.
        if (dw->GetText() == t) {
            dw->SelectText(static_cast<int32_t>(start) + 1, 0);  // no completion: the caret after the key
        }
        return shown();
    }
    std::string shown()
    {
        const std::string t = dw->GetText();
        const size_t s = static_cast<size_t>(dw->pane().selectedStart() - 1);
        const size_t n = static_cast<size_t>(dw->pane().selectedLength());
        if (n > 0) return t.substr(0, s) + "[" + t.substr(s, n) + "]" + t.substr(s + n);
        // A caret at the end gets no mark, so a plain "Abbey" in the expectations means nothing
        // selected and the caret after the y.
        return s < t.size() ? t.substr(0, s) + "|" + t.substr(s) : t;
    }

    vr::Ref<vr::Window> window;
    vr::Ref<u_dw_typeahead> dw;
    vr::Ref<n_cst_dwsrv_dropdownsearch> service;
};

TEST_F(DropDownSearch, RegistersDropDownColumnsWhoseShownValuesAreText)
{
    // A column that cannot be searched answers 0, while a blank or null name answers -1.
    EXPECT_EQ(*service->of_addcolumn(String("num")), 0) << "a numeric display column";
    EXPECT_EQ(*service->of_addcolumn(String("plain")), 0);
    EXPECT_EQ(*service->of_addcolumn(String("nosuch")), 0);
    EXPECT_EQ(*service->of_addcolumn(String("  ")), -1);
    EXPECT_EQ(*service->of_addcolumn(String(vr::null)), -1);
    // Without a name all suitable columns are added, here city and title. The answer is the
    // running total, and a second call does not look for duplicates, hence 4.
    EXPECT_EQ(*service->of_addcolumn(), 2);
    EXPECT_EQ(*service->of_addcolumn(), 4) << "registered twice";
    vr::Array<String> names;
    EXPECT_EQ(*service->of_getcolumn(names), 4);
    EXPECT_EQ(*std::as_const(names)[1], "city");
    EXPECT_EQ(*std::as_const(names)[2], "title");
    // Each call takes away one registration. City was registered twice, so two calls succeed and
    // the third finds none; the two title entries remain. A blank name answers 0 here, not -1 as
    // when adding.
    EXPECT_EQ(*service->of_removecolumn(String("city")), 1);
    EXPECT_EQ(*service->of_removecolumn(String("city")), 1);
    EXPECT_EQ(*service->of_removecolumn(String("city")), 0);
    EXPECT_EQ(*service->of_removecolumn(String(" ")), 0);
    EXPECT_EQ(*service->of_getcolumn(names), 2);
}

TEST_F(DropDownSearch, CompletesAsTheUserTypes)
{
    ASSERT_EQ(*service->of_addcolumn(), 2);
    // Starts outside the searched columns, so that the first step's move into city is a real focus
    // change that arms the search.
    ASSERT_EQ(dw->SetColumn("plain"), 1);
    struct Step {
        const char* column;  // entered before the keys
        const char* keys;
        const char* shown;  // after the last key
    };
    // The steps run in order on one row and build on each other's text and on what the service
    // remembers. A null column stays in the current cell. Re-entering city selects the whole text,
    // so the next "a" replaces Abbey instead of adding to it.
    const Step steps[] = {
        {"city", "a", "A[bbey]"},
        {nullptr, "b", "Ab[bey]"},
        {nullptr, "bey", "Abbey"},
        {"title", "", ""},
        {"city", "", "[Abbey]"},
        {nullptr, "a", "a"},         // shorter than the remembered Abbey: not searched
        {nullptr, "b", "Ab[bey]"},   // the next letter searches
        {nullptr, "\b", "Ab"},      // Backspace removes the completion: the remembered text again
        {nullptr, "\b", "A[bbey]"}, // against the emptied memory the shorter text completes again
        {nullptr, "bbo", "Abbo[t]"},
        {nullptr, "x", "Abbox"},     // nothing begins with it
        {nullptr, "'", "Abbox'"},    // an apostrophe is only a character
        {"title", "m", "M[r]"},
        {nullptr, "r", "Mr"},
        {nullptr, "s", "Mrs"},
        {nullptr, "x", "Mrsx"},
        {"plain", "a", "a"},         // not registered: disarmed
    };
    for (const Step& s : steps) {
        if (s.column) {
            ASSERT_EQ(dw->SetColumn(s.column), 1) << s.column;
        }
        std::string result = shown();
        // Just the state after the last key is compared. With no keys, the state right after
        // entering the column is.
        for (const char* k = s.keys; *k; ++k) result = key(*k);
        EXPECT_EQ(result, s.shown) << (s.column ? s.column : "") << " keys " << s.keys;
    }
}

TEST_F(DropDownSearch, RealKeysSeeTheCompletionSelectedInTheEditOnScreen)
{
    ASSERT_EQ(*service->of_addcolumn(), 2);
    // the edit on screen: its text with the selection in brackets
    auto onScreen = [this] {
        const std::string text = vr::uitest::shownText(*dw), selected = vr::uitest::shownSelectedText(*dw);
        if (selected.empty()) return text;
        // A completion is the tail of the text, so the last occurrence is the right one: with the
        // final b of "Abb" selected, a search from the front would mark the first b.
        const size_t at = text.rfind(selected);
        return text.substr(0, at) + "[" + selected + "]" + text.substr(at + selected.size());
    };
    struct Step {
        const char* column;  // entered before the key
        // An int, because Qt::Key_Backspace does not fit in a char.
        int key;
        const char* shown;
    };
    const Step steps[] = {
        {"city", 'a', "A[bbey]"}, {nullptr, 'b', "Ab[bey]"}, {nullptr, Qt::Key_Backspace, "Ab"},
        {"title", 'm', "M[r]"},   {nullptr, 'r', "Mr"},      {nullptr, 's', "Mrs"},
    };
    for (const Step& s : steps) {
        if (s.column) {
            // Passing through plain makes the next call a change of column even if the target is
            // already current; without a change no focus event would arm the search.
            ASSERT_EQ(dw->SetColumn("plain"), 1);
            ASSERT_EQ(dw->SetColumn(s.column), 1);
            ASSERT_TRUE(vr::uitest::focus(*dw));
        }
        if (s.key == Qt::Key_Backspace) {
            ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_Backspace));
        } else {
            ASSERT_TRUE(vr::uitest::typeText(*dw, std::string(1, static_cast<char>(s.key))));
        }
        EXPECT_EQ(onScreen(), s.shown) << s.key;
        // The pane's own text and the editor on screen must agree after a completion too.
        EXPECT_EQ(dw->GetText(), vr::uitest::shownText(*dw));
        if (std::string(s.shown) == "A[bbey]") {
            std::filesystem::create_directories(VR_SCREENSHOT_DIR);
            EXPECT_TRUE(vr::uitest::grabWindow(*window, VR_SCREENSHOT_DIR + "/dropdownsearch_typeahead.png"));
        }
    }
}

TEST_F(DropDownSearch, RemovingTheArmedColumnDisarmsTheSearch)
{
    ASSERT_EQ(*service->of_addcolumn(String("city")), 1);
    // Leaving and re-entering city after the registration arms the search for it.
    ASSERT_EQ(dw->SetColumn("title"), 1);
    ASSERT_EQ(dw->SetColumn("city"), 1);
    // City stays current here, so no focus event follows and the removal itself has to disarm the
    // search. With the registration in place the key below would give "A[bbey]".
    EXPECT_EQ(*service->of_removecolumn(String("city")), 1);
    EXPECT_EQ(key('a'), "a") << "no stale registration is read";
}

}  // namespace

VR_DEFINE(u_dw_typeahead)
