// Accepting what the user typed into a shown DataPane, driven by real keys and clicks: the owner's
// itemchanged moving the cell or replacing the rows (the value reaches its own row in the database, or no
// row), each itemerror answer with Tab and with a click on another row, the engine's own message in the
// platform's message box (one at a time, and none while the window closes), and the owner's type-ahead
// selection in the edit on screen for each edit style.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

#include "runtime/core/ascii.h"
#include "runtime/datapane/dw_object.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/db/transaction.h"
#include "runtime/db/transaction_source.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"
#include "tests/runtime/datapane/view/view_reset.h"

using vr::Ref;

namespace {

std::vector<std::string> g_acceptLog;

class dw_edit_events : public vr::DataPaneControl {
    VR_CLASS(dw_edit_events, vr::DataPaneControl)
public:
    std::function<int32_t(int32_t row, const std::string& column)> onItemChanged;
    std::function<void(const std::string& column, const std::string& data)> onEditChanged;
    int32_t itemErrorAnswer = 0;

    virtual int32_t itemchanged(int32_t row, Ref<vr::DwObject> dwo, std::string data)
    {
        g_acceptLog.push_back("itemchanged " + std::to_string(row) + " " + dwo->Name() + " " + data);
        return onItemChanged ? onItemChanged(row, dwo->Name()) : 0;
    }
    VR_EVENT(itemchanged)
    virtual int32_t itemerror(int32_t row, Ref<vr::DwObject> dwo, std::string data)
    {
        g_acceptLog.push_back("itemerror " + std::to_string(row) + " " + dwo->Name() + " " + data);
        return itemErrorAnswer;
    }
    VR_EVENT(itemerror)
    virtual int32_t editchanged(int32_t, Ref<vr::DwObject> dwo, std::string data)
    {
        if (onEditChanged) onEditChanged(dwo->Name(), data);
        return 0;
    }
    VR_EVENT(editchanged)
};

class w_edit_events : public vr::Window {
    VR_CLASS(w_edit_events, vr::Window)
public:
    Ref<dw_edit_events> dw;
    // The save check of a closing window: what is pending is accepted first.
    int32_t closequery()
    {
        g_acceptLog.push_back("closequery " + std::to_string(dw->AcceptText()));
        return 0;
    }
    VR_EVENT(closequery)
};

// Pixel units: "name" text, "n" a number, "code" text; a drop-down list, a drop-down pane, an edit mask.
const char* kAcceptPane = R"dp(release 5; datapane(units=1 processing=1) header(height=24) detail(height=22)
table(column=(type=char(20) name=name dbname="name") column=(type=long name=n dbname="n")
 column=(type=char(10) name=code dbname="code")
 column=(type=char(10) name=title dbname="title" values="Mr	mr/Mrs	mrs/Ms	ms/")
 column=(type=char(10) name=city dbname="city") column=(type=char(10) name=masked dbname="masked"))
column(name=name band=detail x=2 y=1 width=100 height=20 tabsequence=10)
column(name=n band=detail x=104 y=1 width=60 height=20 tabsequence=20)
column(name=code band=detail x=166 y=1 width=60 height=20 tabsequence=30)
column(name=title band=detail x=228 y=1 width=60 height=20 tabsequence=40 ddlb.allowedit=yes)
column(name=city band=detail x=290 y=1 width=80 height=20 tabsequence=50 dddw.name=d_towns dddw.datacolumn=city dddw.displaycolumn=city dddw.allowedit=yes)
column(name=masked band=detail x=372 y=1 width=80 height=20 tabsequence=60 editmask.mask="xxxxxxxxxx")
)dp";

const char* kAcceptTowns = R"dp(release 5; datapane(units=1) detail(height=20)
table(column=(type=char(10) name=city dbname="city"))
column(name=city band=detail x=2 y=1 width=80 height=18))dp";

class DpEditAccept : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::ensureUiApplication();
        g_acceptLog.clear();
        vr::responder().reset();
        vr::responder().setScripted(true);
        vr::responder().setFailureHandler([](const std::string& text) { ADD_FAILURE() << text; });
        vr::PaneFunctions::setSyntaxProvider([](const std::string& name) -> std::optional<std::string> {
            if (name == "d_towns") return std::string(kAcceptTowns);
            return std::nullopt;
        });
        window = vr::create<w_edit_events>();
        dw = window->dw = window->addControl<dw_edit_events>("dw_1");
        dw->Resize(470 * 32 / 7, 120 * 4);
        window->Resize(500 * 32 / 7, 160 * 4);
        std::string error;
        ASSERT_EQ(dw->Create(kAcceptPane, error), 1) << error;
        ASSERT_EQ(dw->ImportString("ann\t1\ta\nbob\t2\tb\n"), 2);
        ASSERT_EQ(vr::openWindow(window), 1);
        vr::uitest::settle();
    }
    void TearDown() override
    {
        vr::responder().setFailureHandler(nullptr);
        vr::responder().setScripted(false);
        resetViewRuntime();
    }

    // A click on the cell of `column` in `row`, as the user gives it.
    void clickCell(long row, long columnX)
    {
        const int x = static_cast<int>(columnX) + 10, y = 24 + static_cast<int>(row - 1) * 22 + 10;
        ASSERT_TRUE(vr::uitest::click(*dw, vr::PixelsToUnits(x, vr::UnitAxis::Horizontal),
                                        vr::PixelsToUnits(y, vr::UnitAxis::Vertical)));
    }
    void enter(long row, const char* column)
    {
        ASSERT_EQ(dw->SetRow(static_cast<int32_t>(row)), 1);
        ASSERT_EQ(dw->SetColumn(column), 1);
    }
    // The edit on screen: its text with the selection in brackets.
    std::string onScreen()
    {
        const std::string text = vr::uitest::shownText(*dw), selected = vr::uitest::shownSelectedText(*dw);
        if (selected.empty()) return text;
        const size_t at = text.rfind(selected);
        return text.substr(0, at) + "[" + selected + "]" + text.substr(at + selected.size());
    }

    Ref<w_edit_events> window;
    Ref<dw_edit_events> dw;
};

TEST_F(DpEditAccept, ItemchangedMayMoveTheCellAndTheTypedValueStaysInItsOwnCell)
{
    struct Case {
        const char* what;
        std::function<int32_t(int32_t, const std::string&)> script;
        int rows, row;
        const char* column;
    };
    const Case cases[] = {
        // a new last row, entered at its first column (as a list that grows as its last row is filled)
        {"a row added and entered", [this](int32_t row, const std::string&) {
             if (row == dw->RowCount()) {
                 const int32_t added = dw->InsertRow(0);
                 dw->SetRow(added);
                 dw->SetColumn("name");
             }
             return int32_t{0};
         }, 3, 3, "name"},
        // every change sends the user to the first row, where the Tab's own move ends
        {"always back to row 1", [this](int32_t, const std::string&) { return dw->SetRow(1) == 1 ? int32_t{0} : int32_t{1}; }, 2, 1, "n"},
        // a script that reads what was accepted meanwhile
        {"AcceptText inside", [this](int32_t, const std::string&) { return dw->AcceptText() == 1 ? int32_t{0} : int32_t{1}; }, 2, 2, "code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(dw->Reset(), 1);
        ASSERT_EQ(dw->ImportString("ann\t1\ta\nbob\t2\tb\n"), 2);
        dw->onItemChanged = c.script;
        enter(2, "n");
        g_acceptLog.clear();
        ASSERT_TRUE(vr::uitest::typeText(*dw, "42"));
        ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_Tab));
        EXPECT_EQ(g_acceptLog, (std::vector<std::string>{"itemchanged 2 n 42"})) << "one itemchanged per accepted edit";
        EXPECT_EQ(dw->GetItemNumber(2, "n").valueOr(0), 42.0) << "the cell that was edited";
        EXPECT_EQ(dw->GetItemString(1, "code").valueOr(""), "a");
        EXPECT_EQ(dw->GetItemString(2, "code").valueOr(""), "b");
        EXPECT_EQ(dw->RowCount(), c.rows);
        if (c.rows == 3) {
            EXPECT_TRUE(dw->GetItemString(3, "name").isNull()) << "nothing typed into the new row";
        }
        EXPECT_EQ(dw->GetRow(), c.row);
        EXPECT_EQ(dw->GetColumnName(), c.column);
        dw->onItemChanged = nullptr;
    }
}

// A table of people in SQLite, retrieved and updated by name.
const char* kPeoplePane = R"dp(release 5; datapane(units=1 processing=1) header(height=24) detail(height=22)
table(column=(type=char(20) name=name dbname="people.name" key=yes update=yes)
 column=(type=long name=n dbname="people.n" update=yes)
 retrieve="SELECT name, n FROM people ORDER BY name" update="people" updatewhere=0 updatekeyinplace=no)
column(name=name band=detail x=2 y=1 width=100 height=20 tabsequence=10)
column(name=n band=detail x=104 y=1 width=60 height=20 tabsequence=20)
)dp";

// The value typed into bob's n belongs to bob's row: when the owner's itemchanged replaces the rows, no
// other row receives it, and the next Update writes nothing the user did not type into that row.
TEST_F(DpEditAccept, TheAcceptedValueGoesToItsOwnRowOrToNoneWhateverItemchangedDoesToTheRows)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("vr_edit_accept_" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(file);
    vr::Transaction tr;
    tr.DBMS = "SQLite";
    tr.Database = file.string();
    ASSERT_EQ(tr.connect(), 0) << tr.SQLErrText;
    std::string error;
    ASSERT_EQ(dw->Create(kPeoplePane, error), 1) << error;
    ASSERT_EQ(vr::SetTransObject(*dw, tr), 1);
    auto table = [&tr] {
        std::string rows;
        auto c = tr.openCursor("SELECT name, n FROM people ORDER BY name");
        while (c && c->fetch() == 0) rows += c->value(1).toString() + " " + c->value(2).toString() + ";";
        return rows;
    };
    struct Case {
        const char* what;
        std::function<void()> script;
        const char* stored;  // the table after Update
    };
    const Case cases[] = {
        {"the rows reset and others imported", [this] {
             dw->Reset();
             dw->ImportString("carl\t7\ndave\t8\n");
         }, "ann 1;bob 2;carl 7;dave 8;"},
        {"the rows retrieved again", [this] { dw->Retrieve(); }, "ann 1;bob 2;"},
        {"bob discarded and a row inserted", [this] {
             dw->RowsDiscard(2, 2, vr::dp::Buffer::Primary);
             const int32_t row = dw->InsertRow(0);
             dw->SetItem(row, "name", vr::Value(std::string("erin")));
             dw->SetItem(row, "n", vr::Value(int32_t{5}));
         }, "ann 1;bob 2;erin 5;"},
        // bob's row lives on elsewhere: the value follows it
        {"the rows sorted", [this] {
             dw->SetSort(std::string("name D"));
             dw->Sort();
         }, "ann 1;bob 42;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(tr.executeImmediate("DROP TABLE IF EXISTS people"), 0);
        ASSERT_EQ(tr.executeImmediate("CREATE TABLE people (name varchar(20) PRIMARY KEY, n integer)"), 0);
        ASSERT_EQ(tr.executeImmediate("INSERT INTO people VALUES ('ann', 1), ('bob', 2)"), 0);
        ASSERT_EQ(tr.commit(), 0);
        ASSERT_EQ(dw->Retrieve(), 2);
        enter(2, "n");
        dw->onItemChanged = [&c](int32_t, const std::string&) {
            c.script();
            return int32_t{0};
        };
        g_acceptLog.clear();
        ASSERT_TRUE(vr::uitest::typeText(*dw, "42"));
        ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_Tab));
        dw->onItemChanged = nullptr;
        EXPECT_EQ(g_acceptLog, (std::vector<std::string>{"itemchanged 2 n 42"}));
        std::filesystem::create_directories(VR_SCREENSHOT_DIR);
        EXPECT_TRUE(vr::uitest::grabWindow(*window, std::string(VR_SCREENSHOT_DIR) + "/datapane_accept_" +
                                                        std::to_string(&c - cases) + ".png"));
        EXPECT_EQ(dw->Update(), 1);
        EXPECT_EQ(tr.commit(), 0);
        EXPECT_EQ(table(), c.stored);
    }
    tr.disconnect();
    std::filesystem::remove(file);
}

TEST_F(DpEditAccept, EachItemerrorAnswerWithTabAndWithAClickOnAnotherRow)
{
    struct Case {
        int32_t answer;
        bool message;  // the engine's own message box
        bool moves;    // the focus leaves the cell
        bool cellNull;
    };
    const Case cases[] = {{0, true, false, false}, {1, false, false, false}, {2, false, true, true}, {3, false, true, true}};
    for (const bool byClick : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((byClick ? "click, answer " : "Tab, answer ") + std::to_string(c.answer));
            vr::responder().reset();
            dw->SetItem(1, "n", vr::Value(int32_t{1}));
            enter(1, "n");
            dw->itemErrorAnswer = c.answer;
            if (c.message) vr::responder().answerMessageBox(1);
            g_acceptLog.clear();
            ASSERT_TRUE(vr::uitest::typeText(*dw, "abc"));
            if (byClick) {
                clickCell(2, 104);
            } else {
                ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_Tab));
            }
            ASSERT_FALSE(g_acceptLog.empty());
            EXPECT_EQ(g_acceptLog[0], "itemerror 1 n abc");
            ASSERT_EQ(vr::responder().shown().size(), c.message ? 1u : 0u);
            if (c.message) {
                EXPECT_EQ(vr::responder().shown()[0].text, "Item 'abc' does not pass validation test.");
                EXPECT_EQ(vr::responder().shown()[0].icon, vr::Icon::StopSign);
            }
            EXPECT_EQ(dw->GetItemNumber(1, "n").isNull(), c.cellNull);
            if (c.moves) {
                EXPECT_TRUE(byClick ? dw->GetRow() == 2 : dw->GetColumnName() == "code");
            } else {
                EXPECT_EQ(dw->GetRow(), 1);
                EXPECT_EQ(dw->GetColumnName(), "n");
                EXPECT_EQ(vr::uitest::shownText(*dw), "abc") << "the typed text stays to be corrected";
                // corrected, it goes through
                dw->itemErrorAnswer = 0;
                dw->SelectText(1, 3);
                ASSERT_TRUE(vr::uitest::typeText(*dw, "7"));
                ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_Tab));
                EXPECT_EQ(dw->GetItemNumber(1, "n").valueOr(0), 7.0);
                EXPECT_EQ(dw->GetColumnName(), "code");
            }
        }
    }
}

TEST_F(DpEditAccept, NoEngineMessageWhileTheWindowCloses)
{
    enter(1, "n");
    ASSERT_TRUE(vr::uitest::typeText(*dw, "abc"));
    g_acceptLog.clear();
    ASSERT_TRUE(vr::uitest::closeByUser(*window));
    vr::uitest::settle();
    EXPECT_EQ(g_acceptLog, (std::vector<std::string>{"itemerror 1 n abc", "closequery -1"}));
    EXPECT_TRUE(vr::responder().shown().empty());
    EXPECT_FALSE(window.isValid());
}

// The platform's own box, in its real modal loop: a timer's script that moves the cell while the box is
// open finds the edit refused, and no second box opens for it.
TEST_F(DpEditAccept, WhileARefusalIsShownTheSameEditIsNotAcceptedAgain)
{
    enter(1, "n");
    ASSERT_TRUE(vr::uitest::typeText(*dw, "abc"));
    vr::responder().setScripted(false);
    std::set<QWidget*> boxes;
    int32_t moved = 0;  // what the script's SetRow answered, 0 until it ran
    bool scriptStarted = false;
    int ticks = 0;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        boxes.insert(box);
        if (!scriptStarted) {
            // a timer of the owner's window, whose script moves to another row
            scriptStarted = true;
            QTimer::singleShot(0, [&] { moved = dw->SetRow(2); });
            return;
        }
        // the user closes the box on top with Enter (once it has the keyboard); a box that stays is closed,
        // failing, so that nothing hangs
        if (++ticks > 100) {
            ADD_FAILURE() << "the box did not close by its key";
            box->reject();
            return;
        }
        vr::uitest::pressKey(Qt::Key_Return);
    });
    watcher.start(20);
    g_acceptLog.clear();
    ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_Tab));
    vr::uitest::settle();
    watcher.stop();
    vr::responder().setScripted(true);
    EXPECT_EQ(boxes.size(), 1u) << "one box for one refused edit";
    EXPECT_EQ(moved, -1) << "the cell is not left while its edit is refused";
    EXPECT_EQ(g_acceptLog, std::vector<std::string>{"itemerror 1 n abc"});
    EXPECT_EQ(dw->GetRow(), 1);
    EXPECT_EQ(dw->GetColumnName(), "n");
    EXPECT_EQ(vr::uitest::shownText(*dw), "abc") << "the typed text stays to be corrected";
    dw->discardEdit();
}

TEST_F(DpEditAccept, TheOwnersTypeAheadSelectionIsTheOneOnScreenForEachEditStyle)
{
    vr::Ref<vr::DataPaneChild> towns;
    ASSERT_EQ(dw->GetChild("city", towns), 1);
    ASSERT_EQ(towns->ImportString("Abbey\nAbbot\nBerlin\n"), 3);
    // The owner completes what is typed from its list and selects the completed part, as a search service
    // does; a shorter text (a deletion) is left as it is.
    const std::vector<std::string> words{"Abbey", "Abbot", "Mr", "Mrs"};
    std::string previous;
    dw->onEditChanged = [&](const std::string&, const std::string& data) {
        const bool deleting = data.size() <= previous.size();
        previous = data;
        if (deleting) return;
        for (const std::string& w : words)
            if (w.size() >= data.size() && vr::lowerAscii(w.substr(0, data.size())) == vr::lowerAscii(data)) {
                dw->SetText(w);
                dw->SelectText(static_cast<int32_t>(data.size()) + 1, static_cast<int32_t>(w.size()));
                return;
            }
    };
    struct Step {
        int key;           // a letter typed, or Backspace
        const char* shown; // the edit on screen after it
    };
    const std::vector<Step> abbey{{'a', "A[bbey]"}, {'b', "Ab[bey]"}, {Qt::Key_Backspace, "Ab"}, {'b', "Abb[ey]"}, {'o', "Abbo[t]"}};
    const std::vector<Step> mister{{'m', "M[r]"}, {'r', "Mr"}, {'s', "Mrs"}};
    for (const char* column : {"code", "title", "city", "masked"}) {
        for (const auto* steps : {&abbey, &mister}) {
            SCOPED_TRACE(column);
            enter(1, column);
            ASSERT_EQ(dw->SetText(""), 1);
            previous.clear();
            ASSERT_TRUE(vr::uitest::focus(*dw));
            for (const Step& s : *steps) {
                if (s.key == Qt::Key_Backspace) {
                    ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_Backspace));
                } else {
                    ASSERT_TRUE(vr::uitest::typeText(*dw, std::string(1, static_cast<char>(s.key))));
                }
                EXPECT_EQ(onScreen(), s.shown) << "after " << s.key;
                EXPECT_EQ(dw->GetText(), vr::uitest::shownText(*dw)) << "the engine holds what is shown";
            }
            dw->discardEdit();
        }
    }
}

}  // namespace

VR_DEFINE(dw_edit_events)
VR_DEFINE(w_edit_events)
