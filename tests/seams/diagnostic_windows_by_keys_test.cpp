// The debug service's windows as a person uses them, on the real manager: the SQL spy and the debug log
// opened from an application's menu by keys, the spy's check box ticked by Space, a Retrieve and a Save
// clicked on a window with a u_dw (the update stopping in the inspect window, in its real modal loop, where
// keys edit and step or cancel the statement), and the debug log moved and resized by the user with its
// place kept by the window preferences.
#include <QtCore/qnamespace.h>

#include <QWidget>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/n_cst_debug.h"
#include "data/n_cst_sqlspy.h"
#include "data/n_tr.h"
#include "data/w_debuglog.h"
#include "data/w_sqlspy.h"
#include "data/w_sqlspyinspect.h"
#include "dwcontrol/u_dw.h"
#include "runtime/core/event_loop.h"
#include "runtime/io/profile.h"
#include "runtime/ui/units.h"
#include "seams_fixture.h"

namespace seams_test {

// Keys sent to a w_diag_items window reach the m_diag menu it names; the menu items find the debug
// service through the global gnv_app and open its windows, while the two buttons call Retrieve and
// Update on the window's own dw_items. debugService lends a plain pointer, null when there is no
// manager or no debug service. The fixture switches debugging on before a test starts, and a test
// must switch on the SQL spy itself before choosing its menu item. Results are read back from the
// services, the database and the INI file as well as from the windows.
n_cst_debug* debugService()
{
    auto app = vr::globals().gnv_app.as<n_cst_appmanager>();
    return app.isValid() && app->inv_debug.isValid() ? app->inv_debug.get() : nullptr;
}

// An application's Tools menu with the debug windows.
class m_diag_sqlspy : public vr::Menu {
    VR_CLASS(m_diag_sqlspy, vr::Menu)
public:
    void clicked()
    {
        // Without a debug service the choice does nothing. The spy itself must already be there:
        // the first test calls of_setsqlspy(true) before it chooses this item, and the second does
        // not choose it.
        if (n_cst_debug* d = debugService()) d->inv_sqlspy->of_opensqlspy(true);
    }
    VR_EVENT(clicked)
};

class m_diag_debuglog : public vr::Menu {
    VR_CLASS(m_diag_debuglog, vr::Menu)
public:
    void clicked()
    {
        if (n_cst_debug* d = debugService()) d->of_openlog(true);
    }
    VR_EVENT(clicked)
};

class m_diag : public vr::Menu {
    VR_CLASS(m_diag, vr::Menu)
public:
    // The letter after each ampersand is the key chooseTool sends: Alt+T for the menu, then S or
    // D. Changing a caption's letter means changing the tests' keys too.
    int32_t constructor() override
    {
        auto tools = addItem<vr::Menu>("m_tools");
        tools->setText("&Tools");
        tools->addItem<m_diag_sqlspy>("m_sqlspy")->setText("&SQL Spy");
        tools->addItem<m_diag_debuglog>("m_debuglog")->setText("&Debug Log");
        return 0;
    }
    VR_EVENT(constructor)
};

// clicked is only declared here, because its body needs the complete w_diag_items, which is
// defined further down.
class cb_diag_retrieve : public vr::CommandButton {
    VR_CLASS(cb_diag_retrieve, vr::CommandButton)
public:
    void clicked();
    VR_EVENT(clicked)
};

class cb_diag_save : public vr::CommandButton {
    VR_CLASS(cb_diag_save, vr::CommandButton)
public:
    void clicked();
    VR_EVENT(clicked)
};

// The first test's expectations rest on this text: it searches the history for the start of this
// SELECT and expects the update to begin with UPDATE "items" SET "name". Table and column names
// must also match the CREATE TABLE in that test.
const char* kItems = R"SYN(release 5;
datapane(units=0 processing=1)
header(height=80) detail(height=76)
table(column=(type=long name=id dbname="items.id" key=yes update=yes)
 column=(type=char(20) name=name dbname="items.name" update=yes)
 retrieve="SELECT id, name FROM items ORDER BY id"
 update="items" updatewhere=0 updatekeyinplace=no)
text(name=id_t band=header text="Id" x=9 y=8 width=160 height=64)
text(name=name_t band=header text="Name" x=178 y=8 width=500 height=64)
column(name=id band=detail x=9 y=4 width=160 height=64 tabsequence=0)
column(name=name band=detail x=178 y=4 width=500 height=64 tabsequence=10)
)SYN";

// Builds its controls when created but gives dw_items no definition. The spy test supplies one
// through Create; the debug log test uses the window merely as a holder for the menu.
class w_diag_items : public w_main {
    VR_CLASS(w_diag_items, w_main)
public:
    vr::Ref<u_dw> dw_items;

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Items"));
        setWidth(2000);
        setHeight(1000);
        // The menu is given by its bare class name, without the namespace, so a misspelling is not
        // caught by the compiler.
        setMenuName("m_diag");
        // This name is visible to the tests: the spy writes it into its texts, as in "Retrieve -
        // dw_items".
        dw_items = addControl<u_dw>("dw_items");
        dw_items->Move(20, 20);
        dw_items->Resize(1200, 600);
        auto retrieve = addControl<cb_diag_retrieve>("cb_retrieve");
        retrieve->setText("&Retrieve");
        // The buttons stand clear of the grid, which ends at 20 + 1200 = 1220, and of each other:
        // this one ends at 20 + 93 = 113 and the next starts at 140.
        retrieve->Move(1300, 20);
        retrieve->Resize(353, 93);
        auto save = addControl<cb_diag_save>("cb_save");
        save->setText("Sa&ve");
        save->Move(1300, 140);
        save->Resize(353, 93);
    }
};

// The cast is unchecked, so these buttons may be placed on a w_diag_items window and on no other
// kind.
void cb_diag_retrieve::clicked() { static_cast<w_diag_items&>(*ParentWindow()).dw_items->Retrieve(); }
void cb_diag_save::clicked() { static_cast<w_diag_items&>(*ParentWindow()).dw_items->Update(); }

}  // namespace seams_test

// The window and its menu are asked for by name, so the classes are listed here. The list stands
// outside the namespace, hence the qualified names.
VR_DEFINE(seams_test::m_diag_sqlspy, seams_test::m_diag_debuglog, seams_test::m_diag, seams_test::cb_diag_retrieve,
          seams_test::cb_diag_save, seams_test::w_diag_items)

namespace seams_test {
namespace {

using vr::types::String;

class DiagnosticWindowsByKeys : public SeamsTest {
protected:
    void SetUp() override
    {
        SeamsTest::SetUp();
        // Comes after the base SetUp because it uses app. A fatal failure here makes GoogleTest
        // skip the test body.
        ASSERT_EQ(*app->of_setdebug(true), 1);
    }
    vr::Ref<w_diag_items> openItems()
    {
        vr::Ref<vr::Window> w;
        // EXPECT rather than ASSERT, since ASSERT needs a function that returns void. Callers go
        // on with whatever reference comes back.
        EXPECT_EQ(vr::Open(w, "w_diag_items"), 1);
        vr::uitest::settle();
        return w.as<w_diag_items>();
    }
    // Alt+T and the item's letter in the items window.
    static void chooseTool(vr::Window& w, int letter)
    {
        // A failed ASSERT leaves this helper, not the test that called it, so the callers check
        // for themselves that the window opened.
        ASSERT_TRUE(vr::uitest::pressKey(w, Qt::Key_T, Qt::AltModifier));
        ASSERT_TRUE(vr::uitest::pressKey(letter));
        vr::runPosted();
        vr::uitest::settle();
    }
};

TEST_F(DiagnosticWindowsByKeys, SpyOpenedByKeysStopsAnUpdateInTheInspectWindow)
{
    ASSERT_EQ(*app->inv_debug->of_setsqlspy(true), 1);
    vr::Ref<n_cst_sqlspy> spy = app->inv_debug->inv_sqlspy;
    spy->of_setallowinspect(true);
    vr::Ref<n_tr> tr = vr::create<n_tr>();
    tr->DBMS = "SQLite";
    tr->Database = (dir / "items.db").string();
    // Two conventions meet in these tests: the transaction's calls report success as 0, the
    // service and window calls as 1.
    ASSERT_EQ(*tr->of_connect(), 0) << tr->SQLErrText;
    ASSERT_EQ(*tr->of_execute(String("CREATE TABLE items (id integer primary key, name varchar(20))")), 0);
    for (const char* sql : {"INSERT INTO items VALUES (1, 'Anchor')", "INSERT INTO items VALUES (2, 'Bolt')"})
        ASSERT_EQ(*tr->of_execute(String(sql)), 0) << tr->SQLErrText;
    tr->of_commit();
    // Reads the table through the transaction, not the grid, so it shows what really ran. With the
    // two rows just inserted it gives "Anchor;Bolt;"; a cursor that fails to open gives an empty
    // string.
    auto names = [&] {
        std::string out;
        auto c = tr->openCursor("SELECT name FROM items ORDER BY id");
        while (c && c->fetch() == 0) out += c->value(1).toString() + ";";
        return out;
    };

    vr::Ref<w_diag_items> items = openItems();
    std::string error;
    ASSERT_EQ(items->dw_items->Create(kItems, error), 1) << error;
    ASSERT_EQ(*items->dw_items->of_settransobject(tr), 1);

    chooseTool(*items, Qt::Key_S);
    vr::Ref<w_sqlspy> spyWindow = spy->iw_sqlspy.as<w_sqlspy>();
    ASSERT_TRUE(spyWindow.isValid()) << "Alt+T, S did not open the SQL spy";
    ASSERT_TRUE(spyWindow->cbx_batchmode->visible());
    ASSERT_TRUE(vr::uitest::pressKey(*spyWindow->cbx_batchmode, Qt::Key_Space));
    EXPECT_TRUE(*spyWindow->cbx_batchmode->checked());
    // The box and the service read opposite ways: a ticked box goes with batch mode off.
    EXPECT_FALSE(*spy->of_getbatchmode()) << "Space on the box switched batch mode off";

    // A retrieval is recorded and runs at once: statements that only read never stop (a stop is offered for
    // the statements that change data). An inspect window here would be answered by no one: a failure.
    ASSERT_TRUE(vr::uitest::click(*items->findControl("cb_retrieve")));
    vr::runPosted();
    EXPECT_EQ(items->dw_items->RowCount(), 2);
    EXPECT_NE(spy->of_gethistory()->find("SELECT id, name FROM items"), std::string::npos);
    EXPECT_NE(spyWindow->mle_history->text().find("Retrieve - dw_items"), std::string::npos);
    screenshot(*spyWindow, "seams_sqlspy_by_keys");

    // An update stops; the statement is replaced by keys and Alt+S (Step) runs it.
    vr::responder().setScripted(false);
    // Filled while the inspect window is open and compared after it has closed, when its controls
    // can no longer be asked.
    std::string heading, shown, focused;
    const std::string edited = "UPDATE items SET name = 'Edited' WHERE id = 1";
    // Registered before the click on Save, because that click does not return until the inspect
    // window has been dealt with.
    vr::uitest::whenModal([&](vr::Window& win) {
        // Kept so that the wait below can ask after the window without touching one that has been
        // destroyed: both an empty lock and a closed window count as gone.
        const vr::Ref<vr::Window> inspect = win.refAs<vr::Window>();
        auto& d = dynamic_cast<w_sqlspyinspect&>(win);
        heading = vr::uitest::shownText(*d.mle_currentheading);
        shown = vr::uitest::shownText(*d.mle_currentsyntax);
        vr::Ref<vr::Control> f = vr::GetFocus();
        focused = f ? f->ClassName() : "";
        screenshot(d, "seams_sqlspy_inspect_real_loop");
        // Selects the whole statement, so the typing that follows replaces it instead of adding to
        // it.
        vr::uitest::pressKey(*d.mle_currentsyntax, Qt::Key_A, Qt::ControlModifier);
        vr::uitest::typeText(*d.mle_currentsyntax, edited);
        vr::uitest::pressKey(Qt::Key_S, Qt::AltModifier);
        EXPECT_TRUE(vr::uitest::waitFor([&] {
            const auto w = inspect.lock();
            return !w || !w->isOpen();
        }))
            << "Alt+S (Step) left the inspect window open";
    });
    // The value differs from the one typed in the inspect window, so the table tells the outcomes
    // apart: "Grease;Bolt;" if the shown statement ran, "Edited;Bolt;" if the edited one did,
    // "Anchor;Bolt;" if neither.
    items->dw_items->SetItem(1, "name", vr::Value(std::string("Grease")));
    ASSERT_TRUE(vr::uitest::click(*items->findControl("cb_save")));
    vr::runPosted();
    EXPECT_TRUE(vr::uitest::modalStepsDone());
    // rfind with position 0 tests whether the text starts with the words, so whatever follows in
    // the heading is left open.
    EXPECT_EQ(heading.rfind("Update - dw_items", 0), 0u) << heading;
    EXPECT_EQ(shown.rfind("UPDATE \"items\" SET \"name\"", 0), 0u) << shown;
    EXPECT_EQ(focused, "mle_currentsyntax");
    tr->of_commit();
    EXPECT_EQ(names(), "Edited;Bolt;") << "the edited statement ran instead of the one shown";
    EXPECT_NE(spy->of_gethistory()->find(edited), std::string::npos);

    // Alt+C (Cancel) runs nothing.
    bool stopped = false;
    vr::uitest::whenModal([&](vr::Window& win) {
        const vr::Ref<vr::Window> inspect = win.refAs<vr::Window>();
        // Proves that the window appeared; an unchanged table alone would also result from an
        // update that never reached the spy.
        stopped = true;
        vr::uitest::pressKey(Qt::Key_C, Qt::AltModifier);
        EXPECT_TRUE(vr::uitest::waitFor([&] {
            const auto w = inspect.lock();
            return !w || !w->isOpen();
        }))
            << "Alt+C (Cancel) left the inspect window open";
    });
    items->dw_items->SetItem(2, "name", vr::Value(std::string("Chain")));
    ASSERT_TRUE(vr::uitest::click(*items->findControl("cb_save")));
    vr::runPosted();
    EXPECT_TRUE(vr::uitest::modalStepsDone());
    EXPECT_TRUE(stopped);
    tr->of_commit();
    EXPECT_EQ(names(), "Edited;Bolt;") << "a cancelled statement ran";
    // Restores the scripted answers that were switched off before the first update.
    vr::responder().setScripted(true);

    // Esc closes the spy window.
    ASSERT_TRUE(vr::uitest::pressKey(*spyWindow->mle_history, Qt::Key_Escape));
    vr::runPosted();
    vr::uitest::settle();
    tr->of_disconnect();
    vr::destroy(tr);
}

// The debug log opened by keys shows the service's messages; moved and resized by the user its properties
// follow at once, Esc closes it, and the next opening puts it back where the user left it, through the user
// INI file or the user's registry key. A user INI file that does not exist yet is not created: nothing is
// kept and the window opens at its designed place again.
TEST_F(DiagnosticWindowsByKeys, DebugLogKeepsTheUsersPlaceAndSize)
{
    struct Case {
        const char* store;
        // Chooses the store: true sets a user key and empties the INI file name, false does the
        // reverse.
        bool registry;
        bool iniExists;
        bool kept;
    };
    const Case cases[] = {
        {"user INI file", false, true, true},
        {"user registry key", true, false, true},
        {"user INI file not there", false, false, false},
    };
    vr::Ref<w_diag_items> items = openItems();
    // Written once, ahead of the loop, which is why the log is expected to hold 2 rows in all
    // three cases.
    app->inv_debug->of_message(String("Retrieve started"));
    app->inv_debug->of_message(String("Retrieve ended: 2 rows"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.store);
        const std::string ini = path(std::string("user_") + (c.iniExists ? "there" : "absent") + ".ini");
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the log window opens.
        if (c.iniExists) std::ofstream(ini) << "[logon]\nuserid=ann\n";
        // Set by hand so that the case, not the machine running the test, decides which system the
        // services see.
        app->ienv_object->OSType = c.registry ? vr::OperatingSystem::WindowsNT : vr::OperatingSystem::Unix;
        app->of_setuserinifile(c.registry ? std::string() : ini);
        app->of_setuserkey(c.registry ? std::string("HKEY_CURRENT_USER\\Software\\Vrelmont Test") : std::string());

        chooseTool(*items, Qt::Key_D);
        vr::Ref<w_debuglog> log = app->inv_debug->iw_debuglog.as<w_debuglog>();
        ASSERT_TRUE(log.isValid()) << "Alt+T, D did not open the debug log";
        ASSERT_TRUE(log->inv_preference.isValid());
        EXPECT_EQ(log->dw_debuglog->RowCount(), 2);
        // Taken before the user's move, as the place the window must return to when nothing is
        // kept.
        const int32_t designX = log->x(), designY = log->y(), designW = log->width(), designH = log->height();
        if (c.iniExists) screenshot(*log, "seams_debuglog_by_keys");

        ASSERT_TRUE(vr::uitest::moveByUser(*log, 50, 60));
        ASSERT_TRUE(vr::uitest::resizeByUser(*log, 700, 300));
        // The user's move and resize are given in pixels while the properties are in units, and
        // the two axes convert separately.
        const int32_t x = vr::PixelsToUnits(50, vr::UnitAxis::Horizontal), y = vr::PixelsToUnits(60, vr::UnitAxis::Vertical);
        const int32_t w = vr::PixelsToUnits(700, vr::UnitAxis::Horizontal), h = vr::PixelsToUnits(300, vr::UnitAxis::Vertical);
        EXPECT_EQ(std::vector<int32_t>({log->x(), log->y(), log->width(), log->height()}), std::vector<int32_t>({x, y, w, h}))
            << "the properties follow the user's move and resize at once";

        ASSERT_TRUE(vr::uitest::pressKey(*log->dw_debuglog, Qt::Key_Escape));
        vr::runPosted();
        vr::uitest::settle();
        ASSERT_FALSE(app->inv_debug->iw_debuglog.isValid() && app->inv_debug->iw_debuglog->isOpen()) << "Esc did not close";
        if (!c.registry) {
            const std::string section = "w_debuglog Preferences";
            // The default "none" tells a missing entry from a stored one. The registry case has no
            // such look into its store and is judged by the reopened window.
            EXPECT_EQ(vr::ProfileString(ini, section, "window.width", "none"), c.kept ? std::to_string(w) : "none");
            EXPECT_EQ(std::filesystem::exists(ini), c.iniExists) << "no user INI file is created";
        }

        chooseTool(*items, Qt::Key_D);
        log = app->inv_debug->iw_debuglog.as<w_debuglog>();
        ASSERT_TRUE(log.isValid());
        if (c.kept) {
            EXPECT_EQ(std::vector<int32_t>({log->x(), log->y(), log->width(), log->height()}), std::vector<int32_t>({x, y, w, h}));
            // Checks the real top-level widget in pixels too: 700 by 300 must survive the way into
            // units, through the store and back.
            QWidget* shown = vr::ui::PeerAccess::peer(*log)->widget()->window();
            EXPECT_EQ(shown->size(), QSize(700, 300)) << "the size drifted";
            EXPECT_EQ(shown->pos(), QPoint(50, 60));
        } else {
            EXPECT_EQ(std::vector<int32_t>({log->x(), log->y(), log->width(), log->height()}),
                      std::vector<int32_t>({designX, designY, designW, designH}));
        }
        // Closed again so that the next case starts with a fresh opening under its own store.
        ASSERT_TRUE(vr::uitest::pressKey(*log->dw_debuglog, Qt::Key_Escape));
        vr::runPosted();
        vr::uitest::settle();
    }
}

}  // namespace
}  // namespace seams_test
