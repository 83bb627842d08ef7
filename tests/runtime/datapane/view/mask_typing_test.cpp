// Typing through an edit mask, into a DataPane cell and into the edit mask control alike: both take only
// what the mask allows while the keys come (a numeric mask its digits within its places, a string mask what
// fits its positions), a spin steps to a value the mask shows, and both show the same text. The cell keeps
// what the person saw: a string mask's positions without its literals, shown with them again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include <QKeySequence>
#include <Qt>

#include "runtime/builtins/edit_mask_text.h"
#include "runtime/builtins/masked_edit.h"
#include "runtime/core/user_characters.h"
#include "runtime/datapane/data/pane_data.h"
#include "runtime/datapane/datapane.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/db/transaction.h"
#include "runtime/db/transaction_source.h"
#include "runtime/ui/edit_mask.h"
#include "runtime/ui/platform_dialogs.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"
#include "tests/runtime/datapane/view/view_reset.h"

using vr::Ref;

namespace masktypingtest {

std::vector<std::string> g_errors;

// Characters of several code points, each one character as a person sees it.
#define FLAG_DE "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"                 // regional indicators D and E
#define FLAG_FR "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7"                 // F and R
#define E_ACUTE "e\xCC\x81"                                               // e and the combining acute accent
#define THUMBS_UP "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"               // with a medium skin tone
#define WOMAN_AT_LAPTOP "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB"  // woman, zero-width joiner, laptop

// A pane that refuses what does not pass and keeps the focus, with no message, noting it.
class dw_masked : public vr::DataPaneControl {
    VR_CLASS(dw_masked, vr::DataPaneControl)
public:
    int32_t itemerror(int32_t, Ref<vr::DwObject> dwo, std::string data)
    {
        g_errors.push_back(dwo->Name() + " " + data);
        return 1;
    }
    VR_EVENT(itemerror)
};

// A grid in pixels whose cells each follow a mask, the last a named format that is none.
const char* kGrid = R"dp(release 5; datapane(units=1 processing=1 color=16777215) header(height=24 color=12632256) detail(height=24)
table(column=(type=long name=qty dbname="qty" update=yes) column=(type=char(10) name=phone dbname="phone" update=yes)
 column=(type=char(6) name=code dbname="code" update=yes) column=(type=number name=rate dbname="rate" update=yes)
 column=(type=number name=amount dbname="amount" update=yes) column=(type=char(10) name=note dbname="note" update=yes))
text(name=qty_t band=header text="Qty" x=2 y=2 width=50 height=20)
text(name=phone_t band=header text="Phone" x=56 y=2 width=130 height=20)
text(name=code_t band=header text="Code" x=190 y=2 width=80 height=20)
text(name=rate_t band=header text="Rate" x=274 y=2 width=80 height=20)
text(name=amount_t band=header text="Amount" x=358 y=2 width=100 height=20)
text(name=note_t band=header text="Note" x=462 y=2 width=80 height=20)
column(name=qty band=detail x=2 y=2 width=50 height=20 tabsequence=10 editmask.mask="###")
column(name=phone band=detail x=56 y=2 width=130 height=20 tabsequence=20 editmask.mask="(###) ###-####")
column(name=code band=detail x=190 y=2 width=80 height=20 tabsequence=30 editmask.mask="!!!-###")
column(name=rate band=detail x=274 y=2 width=80 height=20 tabsequence=40 editmask.mask="##0.00#")
column(name=amount band=detail x=358 y=2 width=100 height=20 tabsequence=50 editmask.mask="###.00" editmask.spin=yes editmask.spinincr=10)
column(name=note band=detail x=462 y=2 width=80 height=20 tabsequence=60 editmask.mask="[general]")
)dp";
constexpr int kHeader = 24, kDetail = 24;

int32_t units(int pixels, bool across)
{
    return vr::PixelsToUnits(pixels, across ? vr::UnitAxis::Horizontal : vr::UnitAxis::Vertical);
}

// A key given to a cell or a control: 0 types the text, kCommit has an input method commit it, Qt::Key_V puts it
// on the clipboard and pastes it by Ctrl+V, kSelectAll is Ctrl+A; any other key is pressed.
constexpr int kCommit = -1;
constexpr int kSelectAll = -2;
struct Key {
    int key;
    std::string text;
};
void deliver(vr::Control& target, const std::vector<Key>& keys)
{
    for (const Key& k : keys) {
        if (k.key == 0) {
            ASSERT_TRUE(vr::uitest::typeText(target, k.text));
        } else if (k.key == kCommit) {
            ASSERT_TRUE(vr::uitest::commitText(target, k.text));
        } else if (k.key == kSelectAll) {
            ASSERT_TRUE(vr::uitest::pressKey(target, Qt::Key_A, Qt::ControlModifier));
        } else if (k.key == Qt::Key_V) {
            vr::Clipboard(k.text);
            ASSERT_TRUE(vr::uitest::pressKey(target, Qt::Key_V, Qt::ControlModifier));
        } else {
            ASSERT_TRUE(vr::uitest::pressKey(target, k.key));
        }
    }
}

std::string oneCellGrid(const std::string& type, const std::string& mask, const std::string& retrieve = "");

class MaskTyping : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::ensureUiApplication();
        g_errors.clear();
    }
    void TearDown() override
    {
        resetViewRuntime();
        if (m_file.empty()) return;
        m_tr.disconnect();
        std::filesystem::remove(m_file);
    }

    // A window with the grid (two rows, the first amount 37.5) above an edit mask control of the mask.
    void open(const std::string& mask, const std::string& controlText)
    {
        m_window = vr::create<vr::Window>();
        m_window->setTitle(std::string("Masks"));
        m_window->Resize(units(600, true), units(200, false));
        m_pane = m_window->addControl<dw_masked>("dw_grid");
        m_pane->Resize(units(560, true), units(kHeader + 3 * kDetail, false));
        std::string error;
        ASSERT_EQ(m_pane->Create(kGrid, error), 1) << error;
        ASSERT_EQ(m_pane->ImportString("\t\t\t\t37.5\t\n\t\t\t\t\t\n"), 2);
        m_control = m_window->addControl<vr::EditMask>("em_typed");
        m_control->setMask(mask);
        m_control->setSpin(true);
        m_control->setIncrement(10);
        m_control->setText(controlText);
        m_control->Move(0, units(kHeader + 3 * kDetail + 16, false));
        m_control->Resize(units(200, true), units(24, false));
        ASSERT_EQ(vr::openWindow(m_window), 1);
        vr::uitest::settle();
    }

    // The window with a one-cell grid of the column type under the mask in place of the grid, its first row
    // holding `held` (none for ""), a second row empty; the control holds `held` too.
    void openOneCell(const std::string& type, const std::string& mask, const std::string& held)
    {
        open(mask, held);
        std::string error;
        ASSERT_EQ(m_pane->Create(oneCellGrid(type, mask), error), 1) << error;
        ASSERT_EQ(!held.empty() ? m_pane->ImportString(held + "\n") : m_pane->InsertRow(0), 1);
        ASSERT_EQ(m_pane->InsertRow(0), 2);
        vr::uitest::settle();
    }

    // A click on a cell of the grid: row from 1, x the pixel across.
    bool clickCell(int row, int x)
    {
        return vr::uitest::click(*m_pane, units(x, true), units(kHeader + (row - 1) * kDetail + kDetail / 2, false));
    }

    void grab(const std::string& name)
    {
        std::filesystem::create_directories(VR_SCREENSHOT_DIR);
        EXPECT_TRUE(vr::uitest::grabWindow(*m_window, std::string(VR_SCREENSHOT_DIR) + "/mask_typing_" + name + ".png"));
    }

    // The window, its grid reading row 1 (holding `held`, NULL for "") and row 2 of a table of a database of the
    // test's own under the mask, and the control holding `held` too.
    void openSaved(const std::string& type, const std::string& mask, const std::string& held)
    {
        if (m_file.empty()) {
            m_file = std::filesystem::temp_directory_path() / ("vr_mask_saved_" + std::to_string(::getpid()) + ".db");
            std::filesystem::remove(m_file);
            m_tr.DBMS = "SQLite";
            m_tr.Database = m_file.string();
            ASSERT_EQ(m_tr.connect(), 0) << m_tr.SQLErrText;
        }
        ASSERT_EQ(m_tr.executeImmediate("DROP TABLE IF EXISTS masked"), 0);
        ASSERT_EQ(m_tr.executeImmediate("CREATE TABLE masked (id integer PRIMARY KEY, cell " +
                                        std::string(type == "number" ? "numeric" : "varchar(20)") + ")"),
                  0);
        ASSERT_EQ(m_tr.executeImmediate(held.empty() ? std::string("INSERT INTO masked VALUES (1, NULL), (2, NULL)")
                                                     : "INSERT INTO masked VALUES (1, '" + held + "'), (2, NULL)"),
                  0);
        ASSERT_EQ(m_tr.commit(), 0);
        open(mask, held);
        std::string error;
        const std::string grid =
            "release 5; datapane(units=1 processing=1 color=16777215) header(height=24 color=12632256) detail(height=24)\n"
            "table(column=(type=" + type + " name=cell dbname=\"cell\" update=yes)"
            " column=(type=long name=id dbname=\"id\" key=yes update=yes)"
            " retrieve=\"SELECT cell, id FROM masked ORDER BY id\" update=\"masked\" updatewhere=0 updatekeyinplace=no)\n"
            "column(name=cell band=detail x=2 y=2 width=200 height=20 tabsequence=10 editmask.mask=\"" + mask + "\")\n";
        ASSERT_EQ(m_pane->Create(grid, error), 1) << error;
        ASSERT_EQ(vr::SetTransObject(*m_pane, m_tr), 1);
        ASSERT_EQ(m_pane->Retrieve(), 2);
        vr::uitest::settle();
    }
    // Once the person left the cell and the control: the control's text, row 1's value, no refusal, the cell as
    // the grid draws it, and the value as the database holds it once the grid is saved.
    void expectKept(const std::string& controlText, const std::string& stored, const std::string& drawn)
    {
        EXPECT_EQ(m_control->text(), controlText);
        EXPECT_EQ(m_pane->GetItemString(1, "cell").valueOr("(null)"), stored);
        EXPECT_EQ(g_errors, std::vector<std::string>{});
        EXPECT_EQ(m_pane->pane().data().displayText(1, 1), drawn);
        EXPECT_EQ(m_pane->Update(), 1);
        EXPECT_EQ(m_tr.commit(), 0);
        std::string saved = "(none)";
        if (auto cursor = m_tr.openCursor("SELECT cell FROM masked WHERE id = 1"); cursor && cursor->fetch() == 0)
            saved = cursor->value(1).toString();
        EXPECT_EQ(saved, stored);
    }

    Ref<vr::Window> m_window;
    Ref<dw_masked> m_pane;
    Ref<vr::EditMask> m_control;
    vr::Transaction m_tr;
    std::filesystem::path m_file;
};

TEST_F(MaskTyping, TheCellAndTheEditMaskControlTakeOnlyWhatTheMaskAllows)
{
    const struct {
        const char* column;
        int x;               // the cell's middle across
        const char* mask;    // the cell's, given to the control too
        const char* start;   // the control's text before; the cell starts with its own value
        const char* typed;   // "" for one press of Up on the spin
        const char* shown;   // in the cell's editor and the control alike
        const char* stored;  // the cell's value once accepted
        const char* drawn;   // the cell as the pane draws it, out of the editor
        const char* text;    // the control's text
    } cases[] = {
        {"qty", 27, "###", "", "a1b2c3d4", "123", "123", "123", "123"},
        {"qty", 27, "###", "", "1024", "102", "102", "102", "102"},
        {"phone", 121, "(###) ###-####", "", "abc12", "(12) -", "12", "(12", "(12"},
        {"phone", 121, "(###) ###-####", "", "a555b1234567", "(555) 123-4567", "5551234567", "(555) 123-4567", "(555) 123-4567"},
        {"code", 230, "!!!-###", "", "ab1c2x3", "AB1-23", "AB123", "AB1-23", "AB1-23"},
        {"rate", 314, "##0.00#", "", "2x.5678", "2.567", "2.567", "2.567", "2.567"},
        {"amount", 408, "###.00", "37.5", "", "47.50", "47.5", "47.50", "47.50"},
        // a named format is no mask: it takes any text
        {"note", 502, "[general]", "", "ab-12", "ab-12", "ab-12", "ab-12", "ab-12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " typed " + c.typed);
        g_errors.clear();
        open(c.mask, c.start);
        ASSERT_TRUE(clickCell(1, c.x));
        ASSERT_EQ(m_pane->GetColumnName(), c.column);
        if (*c.typed) {
            ASSERT_TRUE(vr::uitest::typeText(*m_pane, c.typed));
            ASSERT_TRUE(vr::uitest::typeText(*m_control, c.typed));
        } else {
            ASSERT_TRUE(vr::uitest::pressKey(*m_pane, Qt::Key_Up));
            ASSERT_TRUE(vr::uitest::pressKey(*m_control, Qt::Key_Up));
        }
        EXPECT_EQ(vr::uitest::shownText(*m_pane), c.shown);
        EXPECT_EQ(vr::uitest::shownText(*m_control), c.shown);
        EXPECT_EQ(m_control->text(), c.text);
        grab(std::string(c.column) + (*c.typed ? "_" + std::string(c.typed) : "_spun"));

        // Enter takes the cell's text in; the cell shows it, and back on the cell after the other row, so does its editor.
        ASSERT_TRUE(vr::uitest::pressKey(*m_pane, Qt::Key_Return));
        EXPECT_EQ(m_pane->GetItemString(1, c.column).valueOr("(null)"), c.stored);
        EXPECT_EQ(g_errors, std::vector<std::string>{});
        ASSERT_TRUE(clickCell(2, c.x));
        const vr::dp::PaneData& data = m_pane->pane().data();
        EXPECT_EQ(data.displayText(1, data.columnNumber(c.column)), c.drawn);
        ASSERT_TRUE(clickCell(1, c.x));
        EXPECT_EQ(vr::uitest::shownText(*m_pane), c.shown);
        vr::destroy(m_window);
        vr::uitest::settle();
    }
}

// A one-column grid of the given column type whose cell follows the mask, for the masks of the table below,
// its rows retrieved by `retrieve` when given.
std::string oneCellGrid(const std::string& type, const std::string& mask, const std::string& retrieve)
{
    return "release 5; datapane(units=1 processing=1 color=16777215) header(height=24 color=12632256) detail(height=24)\n"
           "table(column=(type=" + type + " name=cell dbname=\"cell\" update=yes)" +
           (retrieve.empty() ? "" : " retrieve=\"" + retrieve + "\"") + ")\n"
           "text(name=cell_t band=header text=\"Cell\" x=2 y=2 width=200 height=20)\n"
           "column(name=cell band=detail x=2 y=2 width=200 height=20 tabsequence=10 editmask.mask=\"" + mask + "\")\n";
}

// A mask's literals and positions are characters in any script, a ";" among them, an `a` position takes a
// letter or a digit, and a numeric mask's leading sign is the sign of a negative number alone: in the grid,
// in the cell's editor and in the edit mask control alike.
TEST_F(MaskTyping, MasksHoldCharactersOfAnyScriptAndANumbersOwnSign)
{
    const struct {
        const char* type;    // the column's
        const char* mask;
        const char* start;   // the cell's value before ("" none), the control's text too
        const char* before;  // the cell as the pane draws it before, and the control as it shows its start
        const char* typed;   // "" types nothing
        const char* shown;   // in the cell's editor and the control once typed
        const char* stored;  // the cell's value once accepted
        const char* drawn;   // the cell as the pane draws it then, and its editor back on it
    } cases[] = {
        {"number", "-#,##0.00", "-1.25", "-1.25", "", "-1.25", "-1.25", "-1.25"},
        {"number", "-#,##0.00", "12.5", "12.50", "", "12.50", "12.5", "12.50"},
        {"number", "-#,##0.00", "", "", "-7", "-7", "-7", "-7.00"},
        {"number", "-#,##0.00", "", "", "1234.5", "1234.5", "1234.5", "1,234.50"},
        {"long", "##\xC2\xB0", "", "", "12", "12\xC2\xB0", "12", "12\xC2\xB0"},
        {"long", "\xE2\x82\xAC ###", "", "", "123", "\xE2\x82\xAC 123", "123", "\xE2\x82\xAC 123"},
        {"char(10)", "@@@", "", "", "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC",
         "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"char(10)", "##;##", "", "", "1234", "12;34", "1234", "12;34"},
        // a literal typed before it is due, or a letter at a digit's position, is not taken
        {"char(10)", "##;##", "", "", "1;2x3", "12;3", "123", "12;3"},
        // a digit's position takes the digits 0 to 9 only: a letter of another script and a digit of one are not taken
        {"char(10)", "##;##", "", "", "1\xC3\xA9\xD9\xA3" "23", "12;3", "123", "12;3"},
        {"char(10)", "##-##", "", "", "1\xC3\xA9\xD9\xA3" "23", "12-3", "123", "12-3"},
        // a character beyond the first plane of the code (an emoji, one key) takes one position, a ";" or not
        {"char(10)", "a;a", "", "", "\xF0\x9F\x98\x80z", "\xF0\x9F\x98\x80;z", "\xF0\x9F\x98\x80z", "\xF0\x9F\x98\x80;z"},
        {"char(10)", "\xC2\xB0\xE2\x82\xACxx", "", "", "\xF0\x9F\x98\x80z", "\xC2\xB0\xE2\x82\xAC\xF0\x9F\x98\x80z",
         "\xF0\x9F\x98\x80z", "\xC2\xB0\xE2\x82\xAC\xF0\x9F\x98\x80z"},
        {"char(10)", "aa-aa", "", "", "x1y2", "x1-y2", "x1y2", "x1-y2"},
        // a character of several code points, as an input method commits it, takes one position
        {"char(10)", "x-x-x", "", "", FLAG_DE FLAG_FR "z", FLAG_DE "-" FLAG_FR "-z", FLAG_DE FLAG_FR "z",
         FLAG_DE "-" FLAG_FR "-z"},
        {"char(10)", "x-x-x", "", "", E_ACUTE "ab", E_ACUTE "-a-b", E_ACUTE "ab", E_ACUTE "-a-b"},
        {"char(10)", "xx", "", "", THUMBS_UP "z", THUMBS_UP "z", THUMBS_UP "z", THUMBS_UP "z"},
        {"char(10)", "xx", "", "", WOMAN_AT_LAPTOP FLAG_DE, WOMAN_AT_LAPTOP FLAG_DE, WOMAN_AT_LAPTOP FLAG_DE,
         WOMAN_AT_LAPTOP FLAG_DE},
        {"char(10)", "!-!", "", "", E_ACUTE "b", E_ACUTE "-B", E_ACUTE "B", E_ACUTE "-B"},
        {"char(10)", "#-x", "", "", FLAG_DE "1" FLAG_DE, "1-" FLAG_DE, "1" FLAG_DE, "1-" FLAG_DE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " from " + c.start + " typed " + c.typed);
        g_errors.clear();
        open(c.mask, c.start);
        std::string error;
        ASSERT_EQ(m_pane->Create(oneCellGrid(c.type, c.mask), error), 1) << error;
        ASSERT_EQ(*c.start ? m_pane->ImportString(std::string(c.start) + "\n") : m_pane->InsertRow(0), 1);
        ASSERT_EQ(m_pane->InsertRow(0), 2);
        vr::uitest::settle();
        const vr::dp::PaneData& data = m_pane->pane().data();
        EXPECT_EQ(data.displayText(1, 1), c.before);
        if (*c.start) {
            EXPECT_EQ(vr::uitest::shownText(*m_control), c.before);
        }
        ASSERT_TRUE(clickCell(1, 100));
        if (*c.typed) {
            ASSERT_TRUE(vr::uitest::typeText(*m_pane, c.typed));
            ASSERT_TRUE(vr::uitest::typeText(*m_control, c.typed));
            EXPECT_EQ(vr::uitest::shownText(*m_control), c.shown);
        }
        EXPECT_EQ(vr::uitest::shownText(*m_pane), c.shown);
        grab(std::string("script_") + std::to_string(&c - cases));

        ASSERT_TRUE(vr::uitest::pressKey(*m_pane, Qt::Key_Return));
        EXPECT_EQ(m_pane->GetItemString(1, "cell").valueOr("(null)"), c.stored);
        EXPECT_EQ(g_errors, std::vector<std::string>{});
        ASSERT_TRUE(clickCell(2, 100));
        EXPECT_EQ(data.displayText(1, 1), c.drawn);
        ASSERT_TRUE(clickCell(1, 100));
        EXPECT_EQ(vr::uitest::shownText(*m_pane), c.drawn);
        vr::destroy(m_window);
        vr::uitest::settle();
    }
}

// Keys over what a cell and the edit mask control hold, the same in both: Home and a character beyond the first
// plane of the code (one key, as the window system sends it) take the first position, and a paste longer than
// the mask takes what fits, a ";" among the literals or not. A character of several code points, pasted, typed
// or committed by an input method, takes one position, and an accent typed on its own joins its letter.
TEST_F(MaskTyping, KeysOverWhatTheMaskHoldsTakeOnePositionPerCharacter)
{
    const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600
    const std::string degreeEuro = "\xC2\xB0\xE2\x82\xAC";
    const struct {
        const char* mask;
        std::string start;  // the cell's value and the control's text before
        std::vector<Key> keys;
        std::string shown;   // in the cell's editor and the control alike
        std::string stored;  // the cell's value once accepted
    } cases[] = {
        {"\xC2\xB0\xE2\x82\xACxx", "ab", {{Qt::Key_Home, ""}, {0, emoji}, {0, "z"}}, degreeEuro + emoji + "z", emoji + "z"},
        {"a;a", "bc", {{Qt::Key_Home, ""}, {0, emoji}}, emoji + ";c", emoji + "c"},
        {"##;##", "", {{Qt::Key_V, "123456"}}, "12;34", "1234"},
        {"##-##", "", {{Qt::Key_V, "123456"}}, "12-34", "1234"},
        {"##;##", "", {{Qt::Key_V, "1\xD9\xA3"}}, "", ""},
        // characters of several code points pasted or typed: one position each, what is left over dropped
        {"x-x-x", "", {{Qt::Key_V, FLAG_DE FLAG_FR FLAG_DE FLAG_FR}}, FLAG_DE "-" FLAG_FR "-" FLAG_DE,
         FLAG_DE FLAG_FR FLAG_DE},
        {"x-x-x", "", {{Qt::Key_V, E_ACUTE "ab"}}, E_ACUTE "-a-b", E_ACUTE "ab"},
        {"xx", "", {{Qt::Key_V, THUMBS_UP "zy"}}, THUMBS_UP "z", THUMBS_UP "z"},
        {"xx", "", {{Qt::Key_V, WOMAN_AT_LAPTOP "qr"}}, WOMAN_AT_LAPTOP "q", WOMAN_AT_LAPTOP "q"},
        {"xx", "ab", {{Qt::Key_Home, ""}, {Qt::Key_V, WOMAN_AT_LAPTOP}}, WOMAN_AT_LAPTOP "b", WOMAN_AT_LAPTOP "b"},
        // an accent typed on its own joins the letter before it, and a letter typed before a lone accent the accent
        {"x-x-x", "", {{0, "e"}, {0, "\xCC\x81"}, {0, "b"}}, E_ACUTE "-b", E_ACUTE "b"},
        {"xx", "\xCC\x81" "b", {{Qt::Key_Home, ""}, {0, "e"}}, E_ACUTE "b", E_ACUTE "b"},
        {"x-x-x", "", {{0, FLAG_DE}, {0, "z"}, {Qt::Key_Backspace, ""}, {0, FLAG_FR}}, FLAG_DE "-" FLAG_FR,
         FLAG_DE FLAG_FR},
        {"x-x-x", "", {{kCommit, E_ACUTE}, {kCommit, WOMAN_AT_LAPTOP}, {0, "z"}}, E_ACUTE "-" WOMAN_AT_LAPTOP "-z",
         E_ACUTE WOMAN_AT_LAPTOP "z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " holding " + c.start);
        g_errors.clear();
        open(c.mask, c.start);
        std::string error;
        ASSERT_EQ(m_pane->Create(oneCellGrid("char(10)", c.mask), error), 1) << error;
        ASSERT_EQ(c.start.empty() ? m_pane->InsertRow(0) : m_pane->ImportString(c.start + "\n"), 1);
        ASSERT_EQ(m_pane->InsertRow(0), 2);
        vr::uitest::settle();
        ASSERT_TRUE(clickCell(1, 100));
        for (vr::Control* target : {static_cast<vr::Control*>(m_pane.get()), static_cast<vr::Control*>(m_control.get())}) {
            deliver(*target, c.keys);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(vr::uitest::shownText(*target), c.shown) << target->ClassName();
        }
        grab(std::string("keys_") + std::to_string(&c - cases));
        ASSERT_TRUE(vr::uitest::pressKey(*m_pane, Qt::Key_Return));
        EXPECT_EQ(m_pane->GetItemString(1, "cell").valueOr("(null)"), c.stored.empty() ? "(null)" : c.stored);
        EXPECT_EQ(g_errors, std::vector<std::string>{});
        vr::destroy(m_window);
        vr::uitest::settle();
    }
}

// A position left empty holds nothing, and a literal of the mask is known by its place: typed at its place it
// is the mask's, and a character that the position where it lands takes is the position's, whatever the
// position takes (any character at `x`, `@` and `!`, a letter or digit at `a`, a digit at `#`) and wherever the
// literals stand (before the positions, between them, after them): typed, pasted or committed by an input
// method, in the cell and in the edit mask control alike, the cell taken by Tab or by Enter.
TEST_F(MaskTyping, APositionLeftEmptyHoldsNothingAndALiteralIsKnownByItsPlace)
{
    const struct {
        const char* mask;
        std::vector<Key> keys;
        int accept;          // the key that takes the cell's text in
        std::string shown;   // in the cell's editor and the control alike
        std::string stored;  // the cell's value once taken in
        std::string drawn;   // the cell as the pane draws it then (the literals before the first empty position)
    } cases[] = {
        {"(xx)-", {{0, "a"}}, Qt::Key_Tab, "(a)-", "a", "(a"},
        {"(xx)-", {{0, "a"}}, Qt::Key_Return, "(a)-", "a", "(a"},
        {"(xx)-", {{0, "ab"}}, Qt::Key_Tab, "(ab)-", "ab", "(ab)-"},
        {"x-x-x", {{0, "a"}}, Qt::Key_Tab, "a--", "a", "a-"},
        {"@@@-@@@", {{0, "ab"}}, Qt::Key_Return, "ab-", "ab", "ab"},
        {"(!!)-", {{0, "a"}}, Qt::Key_Tab, "(A)-", "A", "(A"},
        {"(aa)-", {{0, "a"}}, Qt::Key_Tab, "(a)-", "a", "(a"},
        {"(##)-", {{0, "1"}}, Qt::Key_Return, "(1)-", "1", "(1"},
        {"xx)", {{0, "a"}}, Qt::Key_Tab, "a)", "a", "a"},
        // a literal's character typed where a position stands is the position's: after a character typed the
        // caret stands at the next position, past the literals before it
        {"(xx)-", {{0, "a)b"}}, Qt::Key_Tab, "(a)", "a)", "(a))-"},
        {"x-x-x", {{0, "a--b"}}, Qt::Key_Return, "a---b", "a-b", "a---b"},
        {"(xx)-", {{0, "a"}, {0, ")"}}, Qt::Key_Return, "(a)", "a)", "(a))-"},
        {"(!!)-", {{0, "a)"}}, Qt::Key_Tab, "(A)", "A)", "(A))-"},
        // one that the position does not take stands between positions and holds nothing
        {"-##-", {{0, "1-"}}, Qt::Key_Tab, "-1-", "1", "-1"},
        // a paste of what the mask shows, of positions alone and of positions with a literal between them
        {"(xx)-", {{Qt::Key_V, "(a)-"}}, Qt::Key_Tab, "(a)", "a)", "(a))-"},
        {"(xx)-", {{Qt::Key_V, "(ab)-"}}, Qt::Key_Tab, "(ab)-", "ab", "(ab)-"},
        {"@@@-@@@", {{Qt::Key_V, "a-b"}}, Qt::Key_Return, "a-b", "a-b", "a-b-"},
        // an input method's commit
        {"(xx)-", {{kCommit, ")a"}}, Qt::Key_Tab, "()a", ")a", "()a)-"},
        {"x-x-x", {{kCommit, "a-b"}}, Qt::Key_Return, "a-b", "ab", "a-b-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " by " + std::to_string(&c - cases));
        g_errors.clear();
        open(c.mask, "");
        std::string error;
        ASSERT_EQ(m_pane->Create(oneCellGrid("char(10)", c.mask), error), 1) << error;
        ASSERT_EQ(m_pane->InsertRow(0), 1);
        ASSERT_EQ(m_pane->InsertRow(0), 2);
        vr::uitest::settle();
        ASSERT_TRUE(clickCell(1, 100));
        for (vr::Control* target : {static_cast<vr::Control*>(m_pane.get()), static_cast<vr::Control*>(m_control.get())}) {
            deliver(*target, c.keys);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(vr::uitest::shownText(*target), c.shown) << target->ClassName();
        }
        EXPECT_EQ(m_control->text(), c.drawn);
        grab(std::string("empty_positions_") + std::to_string(&c - cases));
        ASSERT_TRUE(vr::uitest::pressKey(*m_pane, c.accept));
        EXPECT_EQ(m_pane->GetItemString(1, "cell").valueOr("(null)"), c.stored);
        EXPECT_EQ(g_errors, std::vector<std::string>{});
        const vr::dp::PaneData& data = m_pane->pane().data();
        EXPECT_EQ(data.displayText(1, 1), c.drawn);
        // back on the cell, its editor shows what was kept, which is taken in unchanged
        ASSERT_TRUE(clickCell(2, 100));
        ASSERT_TRUE(clickCell(1, 100));
        ASSERT_TRUE(vr::uitest::pressKey(*m_pane, Qt::Key_Return));
        EXPECT_EQ(m_pane->GetItemString(1, "cell").valueOr("(null)"), c.stored);
        vr::destroy(m_window);
        vr::uitest::settle();
    }
}

// A mask's literals are known by their places, never by what characters they are: a character of a literal that
// the position where it lands takes is the position's, a text in the mask's own form reads by place, and a value
// of the positions' characters alone shows each at its position. Each road a text comes by: typed, pasted or
// committed by an input method into the cell and the control, read from the database, imported, and given to the
// control by a script; read back by GetItemString, as the cell draws it and its editor shows it, and as the
// control's text.
TEST_F(MaskTyping, ALiteralsCharacterAtAPositionIsTheValuesByEveryRoad)
{
    const struct {
        const char* mask;
        const char* given;   // typed, pasted, committed, read from the database, imported, set on the control
        const char* typed;   // in the cell's editor and the control once typed, pasted or committed
        const char* stored;  // the cell's value once taken in
        const char* drawn;   // the cell as the pane draws it, the control's text
        const char* opened;  // in the cell's editor and the control showing `drawn` ("" the same)
        bool keys;           // typed too: one key at a time from the first position, "(" lands on it
        const char* heldShown = "";  // the cell holding `given` as it draws it, where it does not fit ("" drawn)
    } cases[] = {
        {"+1 (###) ###-####", "5551234567", "+1 (555) 123-4567", "5551234567", "+1 (555) 123-4567", "", true},
        {"+44 ####-######", "2074561234", "+44 2074-561234", "2074561234", "+44 2074-561234", "", true},
        {"ID: aaaa", "DAVE", "ID: DAVE", "DAVE", "ID: DAVE", "", true},
        {"Code: xxxx", "door", "Code: door", "door", "Code: door", "", true},
        {"!!-99", "b9", "B9", "B9", "B9-99", "", true},
        {"SKU-##-xx", "SKU-12-US", "SKU-12-US", "12US", "SKU-12-US", "", true},
        {"SKU-##-xx", "12US", "SKU-12-US", "12US", "SKU-12-US", "", true},
        {"Tel. @@@", "Te.", "Tel. Te.", "Te.", "Tel. Te.", "", true},
        {"(xx)-", "a", "(a)-", "a", "(a", "(a)-", true},
        // read or imported, a value that does not fit shows as it is held
        {"(xx)-", "(a)-", "(a)", "a)", "(a))-", "", false, "(a)-"},
    };
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("vr_mask_typing_" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(file);
    vr::Transaction tr;
    tr.DBMS = "SQLite";
    tr.Database = file.string();
    ASSERT_EQ(tr.connect(), 0) << tr.SQLErrText;
    for (const auto& c : cases) {
        const std::string opened = *c.opened ? c.opened : c.drawn;
        for (const int road : {0, static_cast<int>(Qt::Key_V), kCommit}) {
            if (road == 0 && !c.keys) continue;
            SCOPED_TRACE(std::string(c.mask) + " given " + c.given + " by " + std::to_string(road));
            g_errors.clear();
            open(c.mask, "");
            std::string error;
            ASSERT_EQ(m_pane->Create(oneCellGrid("char(20)", c.mask), error), 1) << error;
            ASSERT_EQ(m_pane->InsertRow(0), 1);
            ASSERT_EQ(m_pane->InsertRow(0), 2);
            vr::uitest::settle();
            // a click into each, as a person starts, puts the caret at the first position
            ASSERT_TRUE(clickCell(1, 100));
            for (vr::Control* target : {static_cast<vr::Control*>(m_pane.get()), static_cast<vr::Control*>(m_control.get())}) {
                if (target == m_control.get()) {
                    ASSERT_TRUE(vr::uitest::focus(*m_control));
                    ASSERT_TRUE(vr::uitest::click(*m_control, units(100, true), units(12, false)));
                }
                deliver(*target, {{road, c.given}});
                ASSERT_FALSE(HasFatalFailure());
                EXPECT_EQ(vr::uitest::shownText(*target), c.typed) << target->ClassName();
            }
            EXPECT_EQ(m_control->text(), c.drawn);
            ASSERT_TRUE(vr::uitest::pressKey(*m_pane, Qt::Key_Tab));
            EXPECT_EQ(m_pane->GetItemString(1, "cell").valueOr("(null)"), c.stored);
            EXPECT_EQ(g_errors, std::vector<std::string>{});
            EXPECT_EQ(m_pane->pane().data().displayText(1, 1), c.drawn);
            ASSERT_TRUE(clickCell(1, 100));
            EXPECT_EQ(vr::uitest::shownText(*m_pane), opened);
            vr::destroy(m_window);
            vr::uitest::settle();
        }
        SCOPED_TRACE(std::string(c.mask) + " given " + c.given + " whole");
        open(c.mask, c.given);
        EXPECT_EQ(m_control->text(), c.drawn);
        EXPECT_EQ(vr::uitest::shownText(*m_control), opened);
        // read from the database, the value given and the value typed, and imported
        ASSERT_EQ(tr.executeImmediate("DROP TABLE IF EXISTS masked"), 0);
        ASSERT_EQ(tr.executeImmediate("CREATE TABLE masked (id integer PRIMARY KEY, cell varchar(20))"), 0);
        ASSERT_EQ(tr.executeImmediate("INSERT INTO masked VALUES (1, '" + std::string(c.given) + "'), (2, '" + c.stored + "')"), 0);
        ASSERT_EQ(tr.commit(), 0);
        std::string error;
        ASSERT_EQ(m_pane->Create(oneCellGrid("char(20)", c.mask, "SELECT cell FROM masked ORDER BY id"), error), 1) << error;
        ASSERT_EQ(vr::SetTransObject(*m_pane, tr), 1);
        ASSERT_EQ(m_pane->Retrieve(), 2);
        ASSERT_EQ(m_pane->ImportString(std::string(c.given) + "\n"), 1);
        vr::uitest::settle();
        const vr::dp::PaneData& data = m_pane->pane().data();
        for (const long row : {1, 3}) {
            EXPECT_EQ(data.displayText(row, 1), *c.heldShown ? c.heldShown : c.drawn) << row;
            EXPECT_EQ(m_pane->GetItemString(row, "cell").valueOr("(null)"), c.given) << row;
        }
        EXPECT_EQ(data.displayText(2, 1), c.drawn);
        EXPECT_EQ(m_pane->GetItemString(2, "cell").valueOr("(null)"), c.stored);
        ASSERT_TRUE(clickCell(2, 100));
        EXPECT_EQ(vr::uitest::shownText(*m_pane), opened);
        vr::destroy(m_window);
        vr::uitest::settle();
    }
    tr.disconnect();
    std::filesystem::remove(file);
}

// A value typed as it is written down, its literals among it: after a key the caret stands past the literals
// that follow, and the next key that equals one of them is that literal, not a position's character; a key a
// position takes where no literal was just passed is the position's. Ctrl+A, the keys, Tab, over an empty and a
// held value, in the cell and the edit mask control alike.
TEST_F(MaskTyping, ALiteralTypedWhereTheFieldShowsItIsThatLiteral)
{
    const struct {
        const char* mask;
        const char* held;       // the cell's value and the control's text before ("" none)
        std::vector<Key> keys;  // after Ctrl+A
        const char* shown;      // in the cell's editor and the control once typed
        const char* stored;     // the cell's value once Tab takes it in
        const char* drawn;      // the cell as the pane draws it then, the control's text
        bool clicked = false;   // a click into each instead of Ctrl+A
        int between = 0;        // then 1 a click into each past what was typed, 2 the focus away and back
        std::vector<Key> after = {};  // typed then
    } cases[] = {
        {"+1 (###) ###-####", "", {{0, "+1 (555) 123-4567"}}, "+1 (555) 123-4567", "5551234567", "+1 (555) 123-4567"},
        {"+1 (###) ###-####", "", {{0, "+15551234567"}}, "+1 (555) 123-4567", "5551234567", "+1 (555) 123-4567"},
        {"SKU-##-xx", "", {{0, "12-ab"}}, "SKU-12-ab", "12ab", "SKU-12-ab"},
        // Shift pressed for the shifted characters, as a keyboard sends it
        {"ID: aaaa", "ZZZZ", {{Qt::Key_Shift, ""}, {0, "I"}, {Qt::Key_Shift, ""}, {0, "D"}, {Qt::Key_Shift, ""}, {0, ": "},
                              {Qt::Key_Shift, ""}, {0, "DAVE"}},
         "ID: DAVE", "DAVE", "ID: DAVE"},
        {"ID: aaaa", "", {{0, "ID: DAVE"}}, "ID: DAVE", "DAVE", "ID: DAVE"},
        {"+1 (###) ###-####", "5551234567", {{0, "+1 (666) 777-8888"}}, "+1 (666) 777-8888", "6667778888",
         "+1 (666) 777-8888"},
        {"(###) ###-####", "", {{0, "(555) 123-4567"}}, "(555) 123-4567", "5551234567", "(555) 123-4567"},
        {"+44 ####-######", "", {{0, "+44 2074-561234"}}, "+44 2074-561234", "2074561234", "+44 2074-561234"},
        // digits alone are the number, and only the literals after the one typed stay passed
        {"+1 (###) ###-####", "", {{0, "5551234567"}}, "+1 (555) 123-4567", "5551234567", "+1 (555) 123-4567"},
        {"+1 (###) ###-####", "", {{0, "+1 (155) 512-3456"}}, "+1 (155) 512-3456", "1555123456", "+1 (155) 512-3456"},
        // a literal's character a position takes is the position's where no literal was just passed
        {"x-x-x", "", {{0, "a-b-c"}}, "a-b-c", "abc", "a-b-c"},
        {"x-x-x", "", {{0, "a--b"}}, "a---b", "a-b", "a---b"},
        {"(xx)-", "", {{0, "(a)b"}}, "(a)", "a)", "(a))-"},
        // the same where the mask is followed place by place (a ";" among its literals)
        {"x;x;x", "", {{0, "a;b;c"}}, "a;b;c", "abc", "a;b;c"},
        {"x;x;x", "", {{0, "a;;b"}}, "a;;;b", "a;b", "a;;;b"},
        // a click puts the caret past the leading literals: one typed there that the position does not take is
        // the literal, a key the position takes is the number's
        {"+1 (###) ###-####", "", {{0, "+1 (555) 123-4567"}}, "+1 (555) 123-4567", "5551234567", "+1 (555) 123-4567", true},
        {"+44 ####-######", "", {{0, "4420745612"}}, "+44 4420-745612", "4420745612", "+44 4420-745612", true},
        // Backspace over the literals (nothing is just passed after it) and Delete of what is selected, then keys
        {"+1 (###) ###-####", "", {{0, "+1 (5551"}, {Qt::Key_Backspace, ""}, {Qt::Key_Backspace, ""}, {0, "5) 123"}},
         "+1 (555) 123", "555123", "+1 (555) 123-"},
        {"x-x-x", "", {{0, "ab"}, {Qt::Key_Backspace, ""}, {0, "-c"}}, "a---c", "a-c", "a---c"},
        // nor after an input method's text, a click, or the focus gone and back
        {"x-x-x", "", {{0, "a"}, {kCommit, "b"}, {0, "-c"}}, "a-b--", "ab-", "a-b--"},
        {"SKU-##-xx", "", {{0, "12"}}, "SKU-12--a", "12-a", "SKU-12--a", false, 1, {{0, "-a"}}},
        {"SKU-##-xx", "", {{0, "12"}}, "SKU-12--a", "12-a", "SKU-12--a", false, 2, {{0, "-a"}}},
        {"(###) ###-####", "5551234567", {{Qt::Key_Delete, ""}, {0, "(666) 777-8888"}}, "(666) 777-8888", "6667778888",
         "(666) 777-8888"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " holding " + c.held + " by " + std::to_string(&c - cases));
        g_errors.clear();
        openOneCell("char(20)", c.mask, c.held);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(clickCell(1, 100));
        for (vr::Control* target : {static_cast<vr::Control*>(m_pane.get()), static_cast<vr::Control*>(m_control.get())}) {
            if (c.clicked && target == m_control.get()) {
                ASSERT_TRUE(vr::uitest::focus(*m_control));
                ASSERT_TRUE(vr::uitest::click(*m_control, units(100, true), units(12, false)));
            }
            std::vector<Key> keys;
            if (!c.clicked) keys.push_back({kSelectAll, ""});
            keys.insert(keys.end(), c.keys.begin(), c.keys.end());
            deliver(*target, keys);
            if (c.between == 1) {
                ASSERT_TRUE(target == m_pane.get() ? clickCell(1, 180)
                                                   : vr::uitest::click(*m_control, units(150, true), units(12, false)));
            } else if (c.between == 2) {
                ASSERT_TRUE(vr::uitest::focus(target == m_pane.get() ? static_cast<vr::Control&>(*m_control) : *m_pane));
                ASSERT_TRUE(vr::uitest::focus(*target));
            }
            deliver(*target, c.after);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(vr::uitest::shownText(*target), c.shown) << target->ClassName();
            if (target == m_control.get()) grab(std::string("typed_literals_") + std::to_string(&c - cases));
            ASSERT_TRUE(vr::uitest::pressKey(*target, Qt::Key_Tab));
            if (target == m_pane.get()) {
                EXPECT_EQ(m_pane->GetItemString(1, "cell").valueOr("(null)"), c.stored);
                EXPECT_EQ(g_errors, std::vector<std::string>{});
                EXPECT_EQ(m_pane->pane().data().displayText(1, 1), c.drawn);
            }
        }
        EXPECT_EQ(m_control->text(), c.drawn);
        vr::destroy(m_window);
        vr::uitest::settle();
    }
}

// What is kept is what the person saw while typing, in the cell and the edit mask control alike. A mask of digit
// places and points is a string mask on a column of text, and in the control where no number can fill it (two
// points or more); a key that would leave a position empty (a separator typed short of it) does nothing, and
// Backspace or Delete among what was typed moves what follows up at once, a key typed next going back in
// between. Read back by GetItemString, as the cell draws it and its editor shows it, as the control's text and
// as the row saved to SQLite.
TEST_F(MaskTyping, WhatIsKeptIsWhatThePersonSawWhileTyping)
{
    const Key home{Qt::Key_Home, ""}, right{Qt::Key_Right, ""}, backspace{Qt::Key_Backspace, ""};
    const struct {
        const char* type;       // the column's
        const char* mask;
        const char* held;       // the row's value before, the control's text before ("" none)
        std::vector<Key> keys;  // after a click into the cell, the focus on the control
        const char* shown;      // in the cell's editor and the control once typed
        const char* stored;     // the cell's value once Tab takes it in, as saved
        const char* drawn;      // the cell as the pane draws it then, its editor back on it, the control's text
        const char* controlShown = nullptr;  // the control's where it differs (a number's picture)
        const char* controlText = nullptr;
    } cases[] = {
        {"char(20)", "##.##.####", "", {{kSelectAll, ""}, {0, "31122026"}}, "31.12.2026", "31122026", "31.12.2026"},
        {"char(20)", "##.##.####", "", {{kSelectAll, ""}, {0, "31.12.2026"}}, "31.12.2026", "31122026", "31.12.2026"},
        {"char(20)", "##.##.##.##.##", "", {{kSelectAll, ""}, {0, "0612345678"}}, "06.12.34.56.78", "0612345678",
         "06.12.34.56.78"},
        {"char(20)", "##.##.##.##.##", "0612345678", {home, {0, "07"}}, "07.12.34.56.78", "0712345678",
         "07.12.34.56.78"},
        {"char(20)", "###.###.###", "", {{kSelectAll, ""}, {0, "123456789"}}, "123.456.789", "123456789", "123.456.789"},
        {"char(20)", "###.###.###", "", {{kSelectAll, ""}, {Qt::Key_V, "123.456.789"}}, "123.456.789", "123456789", "123.456.789"},
        // one point: a string mask on the text column, a number's picture in the control and on a number column
        {"char(20)", "##.##", "", {{kSelectAll, ""}, {0, "1234"}}, "12.34", "1234", "12.34", "12", "12"},
        {"number", "#,###.##", "", {{kSelectAll, ""}, {0, "1234.5"}}, "1234.5", "1234.5", "1,234.5"},
        // a separator typed short of it: the key does nothing, and nothing moves after
        {"char(20)", "##:##", "", {{kSelectAll, ""}, {0, "9:30"}}, "93:0", "930", "93:0"},
        {"char(20)", "##/##/####", "", {{kSelectAll, ""}, {0, "1/2/2026"}}, "12/20/26", "122026", "12/20/26"},
        {"char(20)", "##:##:##", "", {{kSelectAll, ""}, {0, "12:5:30"}}, "12:53:0", "12530", "12:53:0"},
        {"char(20)", "(###) ###-####", "", {{kSelectAll, ""}, {0, "555-1234"}}, "(555) 123-4", "5551234", "(555) 123-4"},
        {"char(20)", "##:##", "", {{kSelectAll, ""}, {Qt::Key_V, "9:30"}}, "93:0", "930", "93:0"},
        // the caret stays where the separator did nothing: Backspace takes the 9 and the next digit its place
        {"char(20)", "##:##", "", {{kSelectAll, ""}, {0, "9:"}, backspace, {0, "812"}}, "81:2", "812", "81:2"},
        // typed whole, with its separators or without
        {"char(20)", "##:##", "", {{kSelectAll, ""}, {0, "09:30"}}, "09:30", "0930", "09:30"},
        {"char(20)", "##:##:##", "", {{kSelectAll, ""}, {0, "123456"}}, "12:34:56", "123456", "12:34:56"},
        // Backspace or Delete on the 1 (the arrows pass the literals), and digits typed after it
        {"char(20)", "(###) ###-####", "5551234567", {home, right, right, right, right, right, backspace},
         "(555) 234-567", "555234567", "(555) 234-567"},
        {"char(20)", "(###) ###-####", "5551234567", {home, right, right, right, right, {Qt::Key_Delete, ""}},
         "(555) 234-567", "555234567", "(555) 234-567"},
        {"char(20)", "(###) ###-####", "5551234567", {home, right, right, right, right, right, backspace, {0, "9"}},
         "(555) 923-4567", "5559234567", "(555) 923-4567"},
        {"char(20)", "(###) ###-####", "5551234567", {home, right, right, right, right, right, right, backspace,
                                                      backspace, {0, "98"}},
         "(555) 983-4567", "5559834567", "(555) 983-4567"},
        // at the end Backspace takes the last digit; typed over in the middle a digit replaces the one there
        {"char(20)", "(###) ###-####", "5551234567", {{Qt::Key_End, ""}, backspace}, "(555) 123-456", "555123456",
         "(555) 123-456"},
        {"char(20)", "(###) ###-####", "5551234567", {home, right, right, right, right, {0, "9"}},
         "(555) 923-4567", "5559234567", "(555) 923-4567"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.mask + " holding " + c.held + " by " + std::to_string(&c - cases));
        g_errors.clear();
        openSaved(c.type, c.mask, c.held);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(clickCell(1, 100));
        for (vr::Control* target : {static_cast<vr::Control*>(m_pane.get()), static_cast<vr::Control*>(m_control.get())}) {
            const bool control = target == m_control.get();
            if (control) {
                ASSERT_TRUE(vr::uitest::focus(*m_control));
            }
            deliver(*target, c.keys);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(vr::uitest::shownText(*target), control && c.controlShown ? c.controlShown : c.shown)
                << target->ClassName();
            if (control) grab(std::string("kept_as_seen_") + std::to_string(&c - cases));
            ASSERT_TRUE(vr::uitest::pressKey(*target, Qt::Key_Tab));
        }
        expectKept(c.controlText ? c.controlText : c.drawn, c.stored, c.drawn);
        ASSERT_TRUE(clickCell(1, 100));
        EXPECT_EQ(vr::uitest::shownText(*m_pane), c.drawn);
        vr::destroy(m_window);
        vr::uitest::settle();
    }
}

// Part of a held value picked and typed over: the keys take the picked positions in turn and the rest stays where
// it stood, in the cell and the edit mask control alike, picked by Shift and the arrows or by a double click.
// Read back as shown, by GetItemString, as the cell draws it, as the control's text and as the row saved.
TEST_F(MaskTyping, TypingOverAPickedPartKeepsTheRest)
{
    const struct {
        const char* mask;
        const char* held;
        int rights;          // Right pressed after Home, before Shift and Right pick
        const char* picked;  // by Shift and Right (the caret passes a literal after a position)
        const char* word;    // by a double click on it
        const char* typed;
        const char* kept;    // shown, drawn and the control's text
        const char* stored;
    } cases[] = {
        {"##:##", "0930", 0, "09:", "09:", "10", "10:30", "1030"},
        {"##.##.####", "31122026", 2, "12.", "12.", "01", "31.01.2026", "31012026"},
        {"(###) ###-####", "5551234567", 1, "555) ", "555) ", "212", "(212) 123-4567", "2121234567"},
        {"+1 (###) ###-####", "5551234567", 4, "123-", "123-", "999", "+1 (555) 999-4567", "5559994567"},
    };
    for (const auto& c : cases) {
        for (const bool byWord : {false, true}) {
            SCOPED_TRACE(std::string(c.mask) + " picking " + (byWord ? c.word : c.picked));
            g_errors.clear();
            openSaved("char(20)", c.mask, c.held);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(clickCell(1, 100));
            for (vr::Control* target : {static_cast<vr::Control*>(m_pane.get()), static_cast<vr::Control*>(m_control.get())}) {
                const bool control = target == m_control.get();
                if (control) {
                    ASSERT_TRUE(vr::uitest::focus(*m_control));
                }
                if (byWord) {
                    // a double click where the part shows: the first place across that picks it
                    bool picked = false;
                    for (int x = 4; x < 200 && !picked; x += 2) {
                        ASSERT_TRUE(control ? vr::uitest::doubleClick(*m_control, units(x, true), units(12, false))
                                            : vr::uitest::doubleClick(*m_pane, units(x, true), units(kHeader + kDetail / 2, false)));
                        picked = vr::uitest::shownSelectedText(*target) == c.word;
                    }
                    ASSERT_TRUE(picked) << target->ClassName();
                } else {
                    ASSERT_TRUE(vr::uitest::pressKey(*target, Qt::Key_Home));
                    for (int i = 0; i < c.rights; ++i) ASSERT_TRUE(vr::uitest::pressKey(*target, Qt::Key_Right));
                    for (int i = 0; i < 8 && vr::uitest::shownSelectedText(*target) != c.picked; ++i)
                        ASSERT_TRUE(vr::uitest::pressKey(*target, Qt::Key_Right, Qt::ShiftModifier));
                    ASSERT_EQ(vr::uitest::shownSelectedText(*target), c.picked) << target->ClassName();
                }
                ASSERT_TRUE(vr::uitest::typeText(*target, c.typed));
                EXPECT_EQ(vr::uitest::shownText(*target), c.kept) << target->ClassName();
                if (control) grab(std::string("picked_") + std::to_string(&c - cases) + (byWord ? "_word" : ""));
                ASSERT_TRUE(vr::uitest::pressKey(*target, Qt::Key_Tab));
            }
            expectKept(c.kept, c.stored, c.kept);
            vr::destroy(m_window);
            vr::uitest::settle();
        }
    }
}

// A held value that does not fit its string mask (written by another program) is drawn and shown in the editor as
// it is held; an edit that ends where it began (End, a key, Backspace, Tab) keeps it and marks nothing modified,
// a number under a mask narrower than it as well.
TEST_F(MaskTyping, AValueThatDoesNotFitIsKeptAsHeldUntilChanged)
{
    const struct {
        const char* type;
        const char* mask;
        const char* held;
        const char* shown;  // drawn, and in the cell's editor
    } cases[] = {
        {"char(20)", "##.##.####", "3.1.2026", "3.1.2026"},
        {"char(20)", "##.##.####", "ab", "ab"},
        {"char(20)", "(###) ###-####", "555-1234", "555-1234"},
        {"number", "#.#", "12.5", "12.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " holding " + c.held);
        g_errors.clear();
        openSaved(c.type, c.mask, c.held);
        ASSERT_FALSE(HasFatalFailure());
        const vr::dp::PaneData& data = m_pane->pane().data();
        EXPECT_EQ(data.displayText(1, 1), c.shown);
        ASSERT_TRUE(clickCell(1, 100));
        EXPECT_EQ(vr::uitest::shownText(*m_pane), c.shown);
        deliver(*m_pane, {{Qt::Key_End, ""}, {0, "1"}, {Qt::Key_Backspace, ""}});
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(vr::uitest::shownText(*m_pane), c.shown);
        ASSERT_TRUE(vr::uitest::pressKey(*m_pane, Qt::Key_Tab));
        EXPECT_EQ(m_pane->GetItemString(1, "cell").valueOr("(null)"), c.held);
        EXPECT_EQ(m_pane->ModifiedCount(), 0);
        EXPECT_EQ(g_errors, std::vector<std::string>{});
        EXPECT_EQ(data.displayText(1, 1), c.shown);
        vr::destroy(m_window);
        vr::uitest::settle();
    }
}

// Once a value is taken in with the person still in the cell, the edit begins anew from it: typing the value held
// before back in is a change again.
TEST_F(MaskTyping, AValueTakenInIsWhereTheNextEditBegins)
{
    openSaved("char(20)", "##:##", "0930");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(clickCell(1, 100));
    deliver(*m_pane, {{kSelectAll, ""}, {0, "1130"}});
    ASSERT_EQ(m_pane->AcceptText(), 1);
    EXPECT_EQ(m_pane->GetItemString(1, "cell").valueOr("(null)"), "1130");
    deliver(*m_pane, {{kSelectAll, ""}, {0, "0930"}});
    ASSERT_TRUE(vr::uitest::pressKey(*m_pane, Qt::Key_Tab));
    EXPECT_EQ(m_pane->GetItemString(1, "cell").valueOr("(null)"), "0930");
}

// Random gestures (seeded, the same each run) over every kind of mask, in the cell and the control alike: after
// each the two show the same text; a key typed at the end keeps what was seen; and what Tab takes in is what was
// seen, drawn so and held as the positions of what is drawn.
TEST_F(MaskTyping, RandomGesturesKeepWhatWasSeenInTheCellAndTheControlAlike)
{
    const struct {
        const char* type;
        const char* mask;
        const char* held;
    } masks[] = {
        {"number", "###", "12"},
        {"number", "##0.00#", "3.5"},
        {"number", "###,###.00", ""},
        {"char(20)", "(###) ###-####", "5551234567"},
        {"char(20)", "##:##", "0930"},
        {"char(20)", "##.##.####", "31122026"},
        {"char(20)", "!!!-###", "AB1"},
        {"char(20)", "^^-aa", ""},
        {"char(20)", "+1 (###) ###-####", ""},
        {"char(20)", "SKU-##-xx", "12US"},
        {"char(20)", "(xx)-", ""},
        {"char(20)", "@@@-@@@", "abcdef"},
        {"char(20)", "##;##", "1234"},
        {"char(20)", "##\xC2\xB0", "12"},
    };
    struct Gesture {
        int key;
        int modifiers;
        const char* text;  // typed when the key is 0
    };
    const Gesture gestures[] = {
        {0, 0, "1"}, {0, 0, "7"}, {0, 0, "0"}, {0, 0, "b"}, {0, 0, "Q"}, {0, 0, "-"}, {0, 0, ":"}, {0, 0, "."},
        {0, 0, "("}, {0, 0, " "}, {Qt::Key_Backspace, 0, ""}, {Qt::Key_Delete, 0, ""}, {Qt::Key_Home, 0, ""},
        {Qt::Key_End, 0, ""}, {Qt::Key_Left, 0, ""}, {Qt::Key_Right, 0, ""}, {Qt::Key_Right, Qt::ShiftModifier, ""},
        {Qt::Key_Left, Qt::ShiftModifier, ""},
    };
    auto press = [](vr::Control& target, const Gesture& g) {
        return g.key == 0 ? vr::uitest::typeText(target, g.text) : vr::uitest::pressKey(target, g.key, g.modifiers);
    };
    for (const auto& m : masks) {
        const bool number = std::string(m.type) == "number";
        for (unsigned seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(std::string(m.mask) + " seed " + std::to_string(seed));
            g_errors.clear();
            openOneCell(m.type, m.mask, m.held);
            ASSERT_FALSE(HasFatalFailure());
            // the same gestures on each from the end of what it holds, each shown text noted
            std::mt19937 random(seed);
            std::vector<const Gesture*> picked;
            std::string steps;
            for (int i = 0; i < 14; ++i) {
                picked.push_back(&gestures[random() % std::size(gestures)]);
                steps += picked.back()->key == 0 ? std::string(picked.back()->text)
                                                 : "<" + std::to_string(picked.back()->key) + (picked.back()->modifiers ? "+shift>" : ">");
            }
            std::vector<std::string> seen[2];
            for (vr::Control* target : {static_cast<vr::Control*>(m_control.get()), static_cast<vr::Control*>(m_pane.get())}) {
                const bool cell = target == m_pane.get();
                ASSERT_TRUE(cell ? clickCell(1, 100) : vr::uitest::focus(*target));
                ASSERT_TRUE(vr::uitest::pressKey(*target, Qt::Key_End));
                for (const Gesture* g : picked) {
                    ASSERT_TRUE(press(*target, *g)) << steps;
                    seen[cell].push_back(vr::uitest::shownText(*target));
                }
            }
            EXPECT_EQ(seen[1], seen[0]) << steps;
            const std::string shown = seen[1].back();
            // a key typed at the end keeps what was there
            ASSERT_TRUE(vr::uitest::pressKey(*m_pane, Qt::Key_End));
            ASSERT_TRUE(vr::uitest::typeText(*m_pane, "5"));
            const std::string after = vr::uitest::shownText(*m_pane);
            // what is seen up to the literals after its last character: the widget shows an empty position as nothing
            auto seenPart = [&m](std::string text) {
                while (!text.empty() && std::string(m.mask).find(text.back()) != std::string::npos &&
                       !vr::editmask::positionKind(text.back()))
                    text.pop_back();
                return text;
            };
            EXPECT_EQ(after.rfind(seenPart(shown), 0), 0u) << steps << " " << after;
            ASSERT_TRUE(vr::uitest::pressKey(*m_pane, Qt::Key_Tab));
            EXPECT_EQ(g_errors, std::vector<std::string>{}) << steps;
            const std::string drawn = m_pane->pane().data().displayText(1, 1);
            if (number) {
                EXPECT_EQ(drawn, vr::editmask::shown(m.mask, after)) << steps;
            } else {
                EXPECT_EQ(after.rfind(seenPart(drawn), 0), 0u) << steps << " " << after << " drawn " << drawn;
                EXPECT_EQ(m_pane->GetItemString(1, "cell").valueOr(""), vr::editmask::positionsOf(m.mask, drawn).value_or("?"))
                    << steps;
            }
            vr::destroy(m_window);
            vr::uitest::settle();
        }
    }
}

// Random gestures (seeded, the same each run) through real keys on the cell and the control, each compared with
// the masked edit's answer for what the edit showed before it, and with the rules the docs state: an empty
// position never stands before a character (what is kept is what was seen), a key typed over the caret changes
// one position at most, nothing before the caret or the picked part moves, and what Tab takes in is what was
// seen last.
// The edit as the masked edit sees it under a string mask; each place of the masks drawn so is one code unit.
vr::editmask::Typing typingDrawn(vr::Control& target, const std::string& mask)
{
    int caret = 0, anchor = 0;
    const std::string text = vr::uitest::drawnText(target, caret, anchor);
    vr::editmask::Typing t = vr::editmask::typingOf(mask, {});
    std::vector<std::string> chars;
    for (size_t i = 0; i < text.size();) {
        size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
        chars.push_back(text.substr(i, n));
        i += n;
    }
    for (size_t i = 0; i < t.places.size(); ++i)
        if (t.places[i].empty() && i < chars.size() && chars[i] != " ") t.places[i] = chars[i];
    t.caret = static_cast<size_t>(caret);
    t.anchor = static_cast<size_t>(anchor);
    return t;
}

// And where the edit shows each character at the mask's place of the same index, no empty position and no
// literal after the last character shown (a ";" among the literals, characters of more than one code unit
// held): its caret in characters as a person sees them.
vr::editmask::Typing typingShown(vr::Control& target, const std::string& mask)
{
    int caret = 0, anchor = 0;
    const std::string text = vr::uitest::drawnText(target, caret, anchor);
    vr::editmask::Typing t = vr::editmask::typingOf(mask, {});
    const std::vector<std::string_view> chars = vr::userCharacters(text);
    int units = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        if (units == caret) t.caret = i;
        if (units == anchor) t.anchor = i;
        // UTF-16 code units: one for each code point, two for one beyond the first plane
        for (const char c : chars[i]) units += (c & 0xC0) != 0x80 ? 1 + ((c & 0xF8) == 0xF0) : 0;
        if (i < t.places.size() && t.places[i].empty()) t.places[i] = std::string(chars[i]);
    }
    if (units == caret) t.caret = chars.size();
    if (units == anchor) t.anchor = chars.size();
    return t;
}

// Where it stands there for the masked edit's answer: the edit shows the places up to the last character held,
// and the literals after it up to the caret where the last key or paste put one in; a caret past them stands
// at the end of what is shown.
size_t shownAt(const vr::editmask::Typing& blank, const vr::editmask::Typing& t, size_t at)
{
    size_t end = 0;
    for (size_t i = 0; i < t.places.size(); ++i)
        if (blank.places[i].empty() && !t.places[i].empty()) end = i + 1;
    while (t.literalTyped && end < t.caret && !blank.places[end].empty()) ++end;
    return std::min(at, end);
}

// And under a number's mask.
vr::editmask::Typing numberDrawn(vr::Control& target)
{
    int caret = 0, anchor = 0;
    vr::editmask::Typing t = vr::editmask::numberTyping(vr::uitest::drawnText(target, caret, anchor));
    t.caret = static_cast<size_t>(caret);
    t.anchor = static_cast<size_t>(anchor);
    return t;
}

// A step of random gestures: a key (0 types `text`, Qt::Key_V pastes it) and its modifiers.
struct Step {
    int key;
    int modifiers;
    const char* text;
};

// The step given to the target by real keys, a paste through the clipboard.
bool give(vr::Control& target, const Step& g)
{
    if (g.key == 0) return vr::uitest::typeText(target, g.text);
    if (g.key != Qt::Key_V) return vr::uitest::pressKey(target, g.key, g.modifiers);
    vr::Clipboard(g.text);
    return vr::uitest::pressKey(target, Qt::Key_V, Qt::ControlModifier);
}

// The keys of undo and redo where the tests run.
Step keyOf(QKeySequence::StandardKey standard)
{
    const QKeyCombination k = QKeySequence::keyBindings(standard).value(0)[0];
    return {static_cast<int>(k.key()), static_cast<int>(k.keyboardModifiers()), ""};
}
Step undoKey() { return keyOf(QKeySequence::Undo); }
Step redoKey() { return keyOf(QKeySequence::Redo); }

// The masked edit's gesture a step is; none for a key that only moves the caret, or undo and redo.
std::optional<vr::editmask::Gesture> gestureOf(int key, int modifiers)
{
    using vr::editmask::Gesture;
    const bool control = modifiers & Qt::ControlModifier;
    if (key == 0) return Gesture::Key;
    if (key == Qt::Key_V) return Gesture::Paste;
    if (key == Qt::Key_X) return Gesture::Cut;
    if (key == Qt::Key_Backspace) return control ? Gesture::BackspaceWord : Gesture::Backspace;
    if (key == Qt::Key_Delete) return control ? Gesture::DeleteWord : Gesture::Delete;
    return std::nullopt;
}

// Each answer that changed what was shown is one undo steps back to; a new one leaves nothing to redo.
void keepForUndo(const vr::editmask::Typing& before, const vr::editmask::Typing& after,
                 std::vector<vr::editmask::Typing>& undone, std::vector<vr::editmask::Typing>& redone)
{
    if (after.places == before.places) return;
    undone.push_back(before);
    redone.clear();
}

// Undo shows the answer before the last one shown, redo the one undo left, each with its caret and selection;
// with none to go back to, nothing changes.
void expectSteppedBack(const Step& g, const vr::editmask::Typing& before, const vr::editmask::Typing& after,
                       std::vector<vr::editmask::Typing>& undone, std::vector<vr::editmask::Typing>& redone)
{
    const bool undo = g.key == undoKey().key && g.modifiers == undoKey().modifiers;
    const bool redo = g.key == redoKey().key && g.modifiers == redoKey().modifiers;
    if (!undo && !redo) return;
    auto& from = undo ? undone : redone;
    auto& to = undo ? redone : undone;
    vr::editmask::Typing expected = before;
    if (!from.empty()) {
        expected = from.back();
        from.pop_back();
        to.push_back(before);
    }
    EXPECT_EQ(after.places, expected.places) << (undo ? "undo" : "redo");
    EXPECT_EQ(after.caret, expected.caret);
    EXPECT_EQ(after.anchor, expected.anchor);
}

TEST_F(MaskTyping, EachGestureIsTheMaskedEditsAnswerInTheCellAndTheControl)
{
    const struct {
        const char* mask;
        const char* held;
        bool byCharacter = false;
    } masks[] = {
        {"(###) ###-####", "5551234567"}, {"##:##", "0930"},      {"##.##.####", "31122026"}, {"!!!-###", "AB1"},
        {"^^-aa", ""},                    {"+1 (###) ###-####", ""}, {"SKU-##-xx", "12US"},   {"(xx)-", ""},
        {"@@@-@@@", "abcdef"},            {"##\xC2\xB0", "12"},
        // shown a character at each place of the mask, none empty
        {"##;##", "1234", true},          {"xx;x-x", "\xF0\x9F\x98\x80\xC3\xA9" "a", true},
    };
    using vr::editmask::Gesture;
    const Step steps[] = {
        {0, 0, "1"}, {0, 0, "7"}, {0, 0, "0"}, {0, 0, "b"}, {0, 0, "Q"}, {0, 0, "-"}, {0, 0, ":"}, {0, 0, "."},
        {0, 0, "("}, {0, 0, ")"}, {0, 0, " "}, {0, 0, "+"}, {Qt::Key_Backspace, 0, ""}, {Qt::Key_Delete, 0, ""},
        {Qt::Key_Home, 0, ""}, {Qt::Key_End, 0, ""}, {Qt::Key_Left, 0, ""}, {Qt::Key_Right, 0, ""},
        {Qt::Key_Right, Qt::ShiftModifier, ""}, {Qt::Key_Left, Qt::ShiftModifier, ""}, {Qt::Key_Home, Qt::ShiftModifier, ""},
        {Qt::Key_V, 0, "42"},
        {Qt::Key_V, 0, "9:3"}, {Qt::Key_X, Qt::ControlModifier, ""},
        {Qt::Key_Backspace, Qt::ControlModifier, ""}, {Qt::Key_Delete, Qt::ControlModifier, ""}, undoKey(), redoKey(),
    };
    for (const auto& m : masks) {
        const auto drawn = m.byCharacter ? typingShown : typingDrawn;
        const std::string mask = m.mask;
        const vr::editmask::Typing blank = vr::editmask::typingOf(mask, {});
        auto isPosition = [&](size_t at) { return blank.places[at].empty(); };
        // a key of a literal that a position takes makes the edit read each character by its place, no more
        // through the widget's own mask language: these gestures stay on its road
        auto onTheRoad = [&](const Step& g) {
            for (char c : std::string(g.text))
                for (size_t at = 0; at < blank.places.size(); ++at)
                    if (!isPosition(at) && blank.places[at] == std::string(1, c))
                        for (char p : mask)
                            if (vr::editmask::positionKind(p) && vr::editmask::positionsOf(std::string(1, p), std::string(1, c)))
                                return false;
            return true;
        };
        for (unsigned seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(mask + " seed " + std::to_string(seed));
            g_errors.clear();
            openOneCell("char(20)", m.mask, m.held);
            ASSERT_FALSE(HasFatalFailure());
            // single gestures, and phrases of them as a person makes them: a part picked and typed over, a
            // character taken out among the others and keys typed after it
            std::mt19937 random(seed);
            const bool digits = mask.find('#') != std::string::npos;
            std::vector<Step> typed;
            for (const char* c : {"1", "7", "0", "5", "b", "Q", "z"})
                if (onTheRoad({0, 0, c}) && (!digits || (*c >= '0' && *c <= '9'))) typed.push_back({0, 0, c});
            if (m.byCharacter && !digits)
                for (const char* c : {"\xF0\x9F\x98\x80", "\xC3\xA9", ";"}) typed.push_back({0, 0, c});
            const Step home{Qt::Key_Home, 0, ""}, right{Qt::Key_Right, 0, ""}, pick{Qt::Key_Right, Qt::ShiftModifier, ""},
                backspace{Qt::Key_Backspace, 0, ""}, del{Qt::Key_Delete, 0, ""},
                backspaceWord{Qt::Key_Backspace, Qt::ControlModifier, ""}, deleteWord{Qt::Key_Delete, Qt::ControlModifier, ""};
            const Step* takeOut[] = {&backspace, &del, &backspaceWord, &deleteWord};
            std::vector<const Step*> picked;
            auto some = [&](const Step& g, unsigned from, unsigned to) {
                for (unsigned n = from + random() % (to - from + 1); n > 0; --n) picked.push_back(&g);
            };
            while (picked.size() < 20) {
                switch (random() % 3) {
                case 0: {
                    const Step* g = &steps[random() % std::size(steps)];
                    if (onTheRoad(*g)) picked.push_back(g);
                    break;
                }
                case 1:
                    picked.push_back(&home);
                    some(right, 0, 4);
                    some(pick, 1, 4);
                    for (unsigned n = 1 + random() % 3; n > 0; --n) picked.push_back(&typed[random() % typed.size()]);
                    break;
                default:
                    picked.push_back(&home);
                    some(right, 1, 5);
                    picked.push_back(takeOut[random() % std::size(takeOut)]);
                    for (unsigned n = random() % 3; n > 0; --n) picked.push_back(&typed[random() % typed.size()]);
                    break;
                }
            }
            std::string trail;
            for (const Step* g : picked)
                trail += g->key == 0 ? std::string(g->text) : "<" + std::to_string(g->key) + (g->modifiers ? "+mod>" : ">");
            for (vr::Control* target : {static_cast<vr::Control*>(m_pane.get()), static_cast<vr::Control*>(m_control.get())}) {
                const bool cell = target == m_pane.get();
                ASSERT_TRUE(cell ? clickCell(1, 100) : vr::uitest::focus(*target));
                ASSERT_TRUE(vr::uitest::pressKey(*target, Qt::Key_End));
                vr::editmask::Typing model;  // what the masked edit carries from one gesture to the next
                std::vector<vr::editmask::Typing> undone, redone;  // its answers undo and redo step back to
                // keys typed over a picked part: the characters held before it and after it, its positions, the
                // keys placed
                struct {
                    bool on = false;
                    std::vector<std::string> before, after;
                    size_t positions = 0, keys = 0;
                } overPicked;
                for (size_t i = 0; i < picked.size(); ++i) {
                    const Step& g = *picked[i];
                    SCOPED_TRACE(trail + " step " + std::to_string(i) + " " + target->ClassName());
                    vr::editmask::Typing before = drawn(*target, mask);
                    before.inserting = model.inserting;
                    before.passedFrom = model.passedFrom;
                    const std::optional<Gesture> gesture = gestureOf(g.key, g.modifiers);
                    ASSERT_TRUE(give(*target, g));
                    const vr::editmask::Typing after = drawn(*target, mask);
                    const bool changed = after.places != before.places;
                    const bool keyPlaced = gesture == Gesture::Key && changed && g.text != std::string(" ");
                    const size_t from = std::min(before.anchor, before.caret), to = std::max(before.anchor, before.caret);
                    if (keyPlaced && from != to) {
                        overPicked = {true, {}, {}, 0, 0};
                        for (size_t at = 0; at < before.places.size(); ++at) {
                            if (!isPosition(at)) continue;
                            overPicked.positions += at >= from && at < to;
                            if (before.places[at].empty() || (at >= from && at < to)) continue;
                            (at < from ? overPicked.before : overPicked.after).push_back(before.places[at]);
                        }
                    }
                    if (!keyPlaced || overPicked.keys >= overPicked.positions) overPicked.on = false;
                    if (overPicked.on) {
                        // they fill its positions in turn and keep the rest where it stood, what does not fit dropped
                        // at the end
                        ++overPicked.keys;
                        std::vector<std::string> kept = overPicked.before;
                        for (size_t k = 0; k < overPicked.keys; ++k) kept.push_back("?");
                        kept.insert(kept.end(), overPicked.after.begin(), overPicked.after.end());
                        std::vector<std::string> held = vr::editmask::heldOf(mask, after);
                        const size_t all = std::count_if(blank.places.begin(), blank.places.end(), [](const std::string& p) { return p.empty(); });
                        kept.resize(std::min(kept.size(), all));
                        for (size_t k = overPicked.before.size(); k < std::min(held.size(), overPicked.before.size() + overPicked.keys); ++k) held[k] = "?";
                        EXPECT_EQ(held, kept);
                    }
                    if (!gesture) {
                        expectSteppedBack(g, before, after, undone, redone);
                        model = vr::editmask::Typing{};
                        continue;
                    }
                    model = vr::editmask::edited(mask, before, *gesture, g.text);
                    EXPECT_EQ(after.places, model.places);
                    EXPECT_EQ(after.caret, m.byCharacter ? shownAt(blank, model, model.caret) : model.caret);
                    EXPECT_EQ(after.anchor, m.byCharacter ? shownAt(blank, model, model.anchor) : model.anchor);
                    keepForUndo(before, model, undone, redone);
                    // no empty position before a character
                    bool empty = false;
                    for (size_t at = 0; at < after.places.size(); ++at) {
                        if (!isPosition(at)) continue;
                        EXPECT_FALSE(empty && !after.places[at].empty()) << at;
                        empty = empty || after.places[at].empty();
                    }
                    // nothing held before the caret or the picked part moves (Backspace: before what it takes out)
                    const bool back = *gesture == Gesture::Backspace || *gesture == Gesture::BackspaceWord;
                    const size_t kept = back && before.anchor == before.caret ? after.caret : from;
                    for (size_t at = 0; at < std::min(kept, after.places.size()); ++at)
                        if (!before.places[at].empty()) {
                            EXPECT_EQ(after.places[at], before.places[at]) << at;
                        }
                    // a key over the caret, not inserting, changes one position at most (a blank takes out what
                    // the position held, as Delete does)
                    if (*gesture == Gesture::Key && before.anchor == before.caret && !before.inserting && g.text != std::string(" ")) {
                        size_t changed = 0;
                        for (size_t at = 0; at < after.places.size(); ++at) changed += after.places[at] != before.places[at];
                        EXPECT_LE(changed, 1u);
                    }
                    // Backspace, Delete and a word's deletion back leave the caret before the same characters
                    if ((*gesture == Gesture::Backspace || *gesture == Gesture::Delete || *gesture == Gesture::BackspaceWord) &&
                        from == to && changed) {
                        auto heldFrom = [&](const vr::editmask::Typing& t, size_t at) {
                            std::vector<std::string> out;
                            for (; at < t.places.size(); ++at)
                                if (isPosition(at) && !t.places[at].empty()) out.push_back(t.places[at]);
                            return out;
                        };
                        EXPECT_EQ(heldFrom(after, after.caret), heldFrom(before, before.caret + (*gesture == Gesture::Delete)));
                    }
                }
                if (HasFailure()) return;
                const std::vector<std::string> held = vr::editmask::heldOf(mask, drawn(*target, mask));
                ASSERT_TRUE(vr::uitest::pressKey(*target, Qt::Key_Tab));
                std::string value;
                for (const std::string& c : held) value += c;
                if (cell) {
                    EXPECT_EQ(m_pane->GetItemString(1, "cell").valueOr(""), value) << trail;
                    EXPECT_EQ(g_errors, std::vector<std::string>{}) << trail;
                } else {
                    EXPECT_EQ(m_control->text(), vr::editmask::shownAt(mask, held)) << trail;
                }
            }
            vr::destroy(m_window);
            vr::uitest::settle();
        }
    }
}

// The number a text shows, its group separators left out, in thousandths (as far as these masks go), read the C
// locale's way; none for a text that is not one.
std::optional<long long> numberIn(std::string text)
{
    std::erase(text, ',');
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.erase(0, 1);
    const size_t point = text.find('.');
    std::string whole = text.substr(0, point), fraction = point == std::string::npos ? "" : text.substr(point + 1);
    if (whole.empty() && fraction.empty()) return std::nullopt;
    fraction.resize(std::max<size_t>(fraction.size(), 3), '0');
    long long n = 0;
    for (char c : whole + fraction) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    for (size_t extra = fraction.size(); extra > 3; --extra) n /= 10;
    return negative ? -n : n;
}

// Whether a text shows digits within a numeric mask's places before its point and after it, a minus only first
// where the mask starts with one, and "," only before the point.
bool withinPlaces(const std::string& mask, const std::string& text)
{
    auto count = [](const std::string& s, char c) { return std::count(s.begin(), s.end(), c); };
    const size_t maskPoint = std::min(mask.find('.'), mask.size()), point = std::min(text.find('.'), text.size());
    const std::string maskWhole = mask.substr(0, maskPoint), maskFraction = mask.substr(maskPoint);
    const std::string whole = text.substr(0, point), fraction = text.substr(point);
    auto digits = [](const std::string& s) { return std::count_if(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }); };
    const bool signOk = count(text, '-') == 0 || (text.front() == '-' && count(text, '-') == 1 && mask.front() == '-');
    return digits(whole) <= count(maskWhole, '#') + count(maskWhole, '0') &&
           digits(fraction) <= count(maskFraction, '#') + count(maskFraction, '0') && count(fraction, ',') == 0 &&
           count(fraction, '.') <= 1 && (fraction.empty() || maskPoint < mask.size()) && signOk &&
           static_cast<size_t>(digits(text) + count(text, '-') + count(text, ',') + count(text, '.')) == text.size();
}

// Random gestures on a number under its mask through real keys on the cell and the control, as for a string
// mask: each is the masked edit's answer, nothing before the caret or the picked part changes but by the
// person, undo and redo step back through the answers, and the number kept once Tab leaves is the one seen.
TEST_F(MaskTyping, EachGestureOnANumberIsTheMaskedEditsAnswerInTheCellAndTheControl)
{
    const struct {
        const char* mask;
        const char* held;
    } masks[] = {{"-#,##0.00", "-1234.5"}, {"###", "12"}, {"##0.00#", "2.5"}, {"###,###.00", ""}};
    const Step steps[] = {
        {0, 0, "1"}, {0, 0, "7"}, {0, 0, "0"}, {0, 0, "-"}, {0, 0, "."}, {0, 0, ","}, {0, 0, "5"}, {0, 0, "a"},
        {Qt::Key_Backspace, 0, ""}, {Qt::Key_Delete, 0, ""}, {Qt::Key_Backspace, Qt::ControlModifier, ""},
        {Qt::Key_Delete, Qt::ControlModifier, ""}, {Qt::Key_Home, 0, ""}, {Qt::Key_End, 0, ""}, {Qt::Key_Left, 0, ""},
        {Qt::Key_Right, 0, ""}, {Qt::Key_Right, Qt::ShiftModifier, ""}, {Qt::Key_Left, Qt::ShiftModifier, ""},
        {Qt::Key_Home, Qt::ShiftModifier, ""}, {Qt::Key_V, 0, "42"}, {Qt::Key_V, 0, "1,234.5"}, {Qt::Key_V, 0, "x"},
        {Qt::Key_X, Qt::ControlModifier, ""}, undoKey(), redoKey(),
    };
    for (const auto& m : masks) {
        for (unsigned seed = 1; seed <= 2; ++seed) {
            SCOPED_TRACE(std::string(m.mask) + " seed " + std::to_string(seed));
            g_errors.clear();
            openOneCell("number", m.mask, m.held);
            ASSERT_FALSE(HasFatalFailure());
            std::mt19937 random(seed);
            std::vector<const Step*> picked;
            std::string trail;
            for (int i = 0; i < 24; ++i) {
                picked.push_back(&steps[random() % std::size(steps)]);
                trail += picked.back()->key == 0 ? std::string(picked.back()->text) : "<" + std::to_string(picked.back()->key) + ">";
            }
            for (vr::Control* target : {static_cast<vr::Control*>(m_pane.get()), static_cast<vr::Control*>(m_control.get())}) {
                const bool cell = target == m_pane.get();
                ASSERT_TRUE(cell ? clickCell(1, 100) : vr::uitest::focus(*target));
                ASSERT_TRUE(vr::uitest::pressKey(*target, Qt::Key_End));
                std::vector<vr::editmask::Typing> undone, redone;
                for (size_t i = 0; i < picked.size(); ++i) {
                    const Step& g = *picked[i];
                    SCOPED_TRACE(trail + " step " + std::to_string(i) + " " + target->ClassName());
                    const vr::editmask::Typing before = numberDrawn(*target);
                    ASSERT_TRUE(give(*target, g));
                    const vr::editmask::Typing after = numberDrawn(*target);
                    const std::optional<vr::editmask::Gesture> gesture = gestureOf(g.key, g.modifiers);
                    if (!gesture) {
                        expectSteppedBack(g, before, after, undone, redone);
                        continue;
                    }
                    const vr::editmask::Typing answer = vr::editmask::edited(m.mask, before, *gesture, g.text);
                    EXPECT_EQ(after.places, answer.places);
                    EXPECT_EQ(after.caret, answer.caret);
                    EXPECT_EQ(after.anchor, answer.anchor);
                    keepForUndo(before, answer, undone, redone);
                    // what is shown is a number the mask takes, the characters before the gesture's place as they were
                    std::string shown;
                    for (const std::string& c : after.places) shown += c;
                    EXPECT_TRUE(withinPlaces(m.mask, shown)) << shown;
                    const bool back = (*gesture == vr::editmask::Gesture::Backspace || *gesture == vr::editmask::Gesture::BackspaceWord) &&
                                      before.anchor == before.caret;
                    const size_t kept = back ? after.caret : std::min(before.anchor, before.caret);
                    for (size_t at = 0; at < std::min(kept, after.places.size()); ++at) EXPECT_EQ(after.places[at], before.places[at]) << at;
                }
                if (HasFailure()) return;
                std::string shown;
                for (const std::string& c : numberDrawn(*target).places) shown += c;
                if (!numberIn(shown)) {
                    // a text that is no number yet ("-", ".") is made one, so that leaving it keeps a number
                    ASSERT_TRUE(vr::uitest::pressKey(*target, Qt::Key_A, Qt::ControlModifier));
                    ASSERT_TRUE(vr::uitest::typeText(*target, "7"));
                    shown = "7";
                }
                ASSERT_TRUE(vr::uitest::pressKey(*target, Qt::Key_Tab));
                const std::string kept = cell ? m_pane->GetItemString(1, "cell").valueOr("") : m_control->text();
                EXPECT_EQ(numberIn(kept), numberIn(shown)) << trail << " kept " << kept;
                EXPECT_EQ(g_errors, std::vector<std::string>{}) << trail;
            }
            vr::destroy(m_window);
            vr::uitest::settle();
        }
    }
}

// The edit's own roads are masked edits as keys are, in the cell and the control alike: a word's deletion by
// Ctrl+Backspace, undo and redo by keys and by the context menu, and the context menu's cut and paste, under a
// string mask and a number's; each step is the masked edit's answer, and what Tab keeps is what was seen.
TEST_F(MaskTyping, TheEditsOwnRoadsAreMaskedEdits)
{
    using vr::editmask::Gesture;
    const Step undo = undoKey(), redo = redoKey();
    for (const bool number : {false, true}) {
        const std::string mask = number ? "-#,##0.00" : "(###) ###-####";
        SCOPED_TRACE(mask);
        g_errors.clear();
        openOneCell(number ? "number" : "char(20)", mask, number ? "12.5" : "5551234567");
        ASSERT_FALSE(HasFatalFailure());
        for (vr::Control* target : {static_cast<vr::Control*>(m_pane.get()), static_cast<vr::Control*>(m_control.get())}) {
            SCOPED_TRACE(target->ClassName());
            const bool cell = target == m_pane.get();
            auto drawn = [&] { return number ? numberDrawn(*target) : typingDrawn(*target, mask); };
            // a gesture by keys, and what it shows then; in the control, by its context menu's item of the given
            // mnemonic where one is given (a right click on the cell is the pane's)
            auto gesture = [&](int key, int modifiers, int menuItem = 0) {
                if (menuItem && !cell) {
                    // the menu takes the keyboard while it is up
                    EXPECT_TRUE(vr::uitest::rightClickThroughWindow(*target, units(100, true), units(12, false)));
                    EXPECT_TRUE(vr::uitest::pressKey(menuItem));
                } else {
                    EXPECT_TRUE(vr::uitest::pressKey(*target, key, modifiers));
                }
                return drawn();
            };
            ASSERT_TRUE(cell ? clickCell(1, 100) : vr::uitest::focus(*target));
            ASSERT_TRUE(vr::uitest::pressKey(*target, Qt::Key_End));
            const vr::editmask::Typing held = drawn();
            const vr::editmask::Typing wordOut = vr::editmask::edited(mask, held, Gesture::BackspaceWord);
            ASSERT_NE(wordOut.places, held.places);
            EXPECT_EQ(gesture(Qt::Key_Backspace, Qt::ControlModifier).places, wordOut.places);
            EXPECT_EQ(gesture(undo.key, undo.modifiers), held);
            EXPECT_EQ(gesture(redo.key, redo.modifiers).places, wordOut.places);
            EXPECT_EQ(gesture(undo.key, undo.modifiers, Qt::Key_U), held);
            // all of it cut by the menu, and a text pasted by it that a plain edit would take otherwise
            ASSERT_TRUE(vr::uitest::pressKey(*target, Qt::Key_A, Qt::ControlModifier));
            const vr::editmask::Typing picked = drawn();
            const vr::editmask::Typing cut = vr::editmask::edited(mask, picked, Gesture::Cut);
            EXPECT_EQ(gesture(Qt::Key_X, Qt::ControlModifier, Qt::Key_T).places, cut.places);
            EXPECT_EQ(vr::Clipboard(), number ? "12.50" : "(555) 123-4567");
            for (const char* pasted : {number ? "-7,5x" : "555-1234567", number ? "-7,5" : "12"}) {
                vr::Clipboard(pasted);
                const vr::editmask::Typing before = drawn();
                const vr::editmask::Typing answer = vr::editmask::edited(mask, before, Gesture::Paste, pasted);
                const vr::editmask::Typing after = gesture(Qt::Key_V, Qt::ControlModifier, Qt::Key_P);
                EXPECT_EQ(after.places, answer.places) << pasted;
                EXPECT_EQ(after.caret, answer.caret) << pasted;
            }
            // what Tab keeps is what was seen: the number, or the positions' characters
            const vr::editmask::Typing seen = drawn();
            std::string shown, value;
            for (const std::string& c : seen.places) shown += c;
            for (const std::string& c : vr::editmask::heldOf(mask, seen)) value += c;
            ASSERT_TRUE(vr::uitest::pressKey(*target, Qt::Key_Tab));
            if (number) {
                EXPECT_EQ(shown, "-7,5");
                EXPECT_EQ(numberIn(cell ? m_pane->GetItemString(1, "cell").valueOr("") : m_control->text()), -75000);
            } else if (cell) {
                EXPECT_EQ(m_pane->GetItemString(1, "cell").valueOr(""), value);
            } else {
                EXPECT_EQ(m_control->text(), vr::editmask::shownAt(mask, vr::editmask::heldOf(mask, seen)));
            }
            EXPECT_EQ(g_errors, std::vector<std::string>{});
        }
        vr::destroy(m_window);
        vr::uitest::settle();
    }
}

// A click into an empty string mask, wherever it lands, leaves the caret where the first character goes.
TEST_F(MaskTyping, AClickPastWhatWasTypedTypesAtTheFirstEmptyPosition)
{
    open("(###) ###-####", "");
    // the second click lands on the cell's editor, near its right end
    ASSERT_TRUE(clickCell(2, 121));
    ASSERT_TRUE(clickCell(2, 180));
    ASSERT_TRUE(vr::uitest::typeText(*m_pane, "555"));
    EXPECT_EQ(vr::uitest::shownText(*m_pane), "(555) -");
    // the control already holds the focus: the click, left of its spin, only places the caret
    ASSERT_TRUE(vr::uitest::focus(*m_control));
    ASSERT_TRUE(vr::uitest::click(*m_control, units(150, true), units(12, false)));
    ASSERT_TRUE(vr::uitest::typeText(*m_control, "555"));
    EXPECT_EQ(vr::uitest::shownText(*m_control), "(555) -");
    ASSERT_TRUE(vr::uitest::click(*m_control, units(150, true), units(12, false)));
    ASSERT_TRUE(vr::uitest::typeText(*m_control, "12"));
    EXPECT_EQ(vr::uitest::shownText(*m_control), "(555) 12-");
    grab("clicked_past_the_end");
}

// A text a script puts in a masked cell is taken through the mask as typed text is: what fits is kept
// without the literals, and what does not fit is refused (itemerror) with the cell's value kept.
TEST_F(MaskTyping, AScriptsTextThatDoesNotFitTheMaskIsRefused)
{
    open("", "");
    ASSERT_EQ(m_pane->SetColumn("phone"), 1);
    ASSERT_EQ(m_pane->SetText("555 1234567"), 1);
    ASSERT_EQ(m_pane->AcceptText(), 1);
    EXPECT_EQ(m_pane->GetItemString(1, "phone").valueOr("(null)"), "5551234567");
    // a letter at a digit's position, of any script, and a digit of another script
    for (const std::string refused : {"555-12x4567", "555-12\xC3\xA9" "4567", "555-12\xD9\xA3" "4567"}) {
        SCOPED_TRACE(refused);
        g_errors.clear();
        ASSERT_EQ(m_pane->SetText(refused), 1);
        EXPECT_EQ(m_pane->AcceptText(), -1);
        EXPECT_EQ(g_errors, std::vector<std::string>{"phone " + refused});
        EXPECT_EQ(m_pane->GetItemString(1, "phone").valueOr("(null)"), "5551234567");
    }
}

#undef FLAG_DE
#undef FLAG_FR
#undef E_ACUTE
#undef THUMBS_UP
#undef WOMAN_AT_LAPTOP

}  // namespace masktypingtest

VR_DEFINE(masktypingtest::dw_masked)
