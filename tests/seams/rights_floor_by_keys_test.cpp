// What the rights (read from the security tables through of_initsecurity and of_setsecurity) disabled or hid
// stays so whatever the framework sets later: the Window drop-down's script, which brings the arrange items
// up to date each time a person opens it, and the preference service, which restores the stored toolbar
// buttons at the end of open and stores them at close. Each road is tried first without rights, by the
// person's keys and clicks.
#include <QApplication>
#include <QMenu>
#include <QPainter>

#include <fstream>
#include <sstream>

#include "data/n_tr.h"
#include "frame/n_cst_winsrv_sheetmanager.h"
#include "runtime/io/registry.h"
#include "scanner/security_library.h"
#include "scanner/u_security.h"
#include "seams_fixture.h"

namespace seams_test {

// The sheets under a class name of their own, which the rights rows of these tests name.
class w_floorsheet : public w_seamsheet {
    VR_CLASS(w_floorsheet, w_seamsheet)
};

// A master window that keeps its preferences, with the rights set on it before they are restored, as an
// application sets them in its pre-open event; it counts the New commands that reach it.
class w_floorprefs : public w_main {
    VR_CLASS(w_floorprefs, w_main)
public:
    static inline vr::Ref<u_security> rights;
    static inline int newCommands = 0;
    void zeb_preopen() override
    {
        of_setpreference(true);
        if (rights.isValid()) rights->of_setsecurity(refAs<vr::Window>());
    }
    void zeb_new() override { ++newCommands; }

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Orders"));
        setWidth(2000);
        setHeight(900);
        setMenuName("m_master");
    }
};

// A master window that counts the New, Open and Print Immediate commands that reach it.
class w_floormain : public w_main {
    VR_CLASS(w_floormain, w_main)
public:
    int newCommands = 0, openCommands = 0, printImmediateCommands = 0;
    void zeb_new() override { ++newCommands; }
    void zeb_open() override { ++openCommands; }
    Integer zeb_printimmediate() override
    {
        ++printImmediateCommands;
        return int16_t(1);
    }

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Orders"));
        setWidth(2000);
        setHeight(900);
        setMenuName("m_master");
    }
};

namespace {

class RightsFloorByKeys : public SeamsTest {
protected:
    void SetUp() override
    {
        SeamsTest::SetUp();
        scanner::installSecurityLibrary();
        tr = vr::create<n_tr>();
        tr->DBMS = "SQLite";
        tr->Database = path("security.db");
        ASSERT_EQ(tr->connect(), 0) << tr->SQLErrText;
        std::ifstream in(VR_SAMPLES_DIR + "/sql/security-sqlite.sql");
        std::stringstream ddl;
        for (std::string line; std::getline(in, line);)
            if (line.rfind("--", 0) != 0) ddl << line << "\n";
        const std::string sql = ddl.str();
        for (size_t start = 0, end; (end = sql.find(';', start)) != std::string::npos; start = end + 1)
            ASSERT_EQ(tr->executeImmediate(sql.substr(start, end - start)), 0) << tr->SQLErrText;
        rows({"INSERT INTO security_apps VALUES ('app', 'App')", "INSERT INTO security_users VALUES ('ann', 'Ann', 1, 0)",
              "INSERT INTO security_users VALUES ('clerks', 'Clerks', 5, 1)",
              "INSERT INTO security_groupings VALUES ('clerks', 'ann')"});
    }
    void TearDown() override
    {
        closePopups();
        if (w_floorprefs::rights.isValid()) vr::destroy(w_floorprefs::rights);
        w_floorprefs::rights = nullptr;
        w_floorprefs::newCommands = 0;
        if (tr.isValid() && tr->isConnected()) tr->disconnect();
        SeamsTest::TearDown();
    }

    void rows(std::initializer_list<const char*> statements)
    {
        for (const char* sql : statements) ASSERT_EQ(tr->executeImmediate(sql), 0) << sql << tr->SQLErrText;
        ASSERT_EQ(tr->commit(), 0) << tr->SQLErrText;
    }
    // Ann's rights as the security tables hold them now, read afresh.
    vr::Ref<u_security> annsRights()
    {
        auto sec = vr::create<u_security>();
        EXPECT_EQ(int(*sec->of_initsecurity(vr::Ref<vr::Transaction>(tr), "app", "ann", "")), 1);
        return sec;
    }

    // A drop-down left open by a key that chose nothing is closed, as the person's Escape would.
    static void closePopups()
    {
        for (int i = 0; i < 5 && QApplication::activePopupWidget(); ++i) {
            QApplication::activePopupWidget()->close();
            vr::uitest::settle();
        }
    }
    // Alt+W at the frame, then the item's letter.
    void windowKeys(int letter)
    {
        ASSERT_TRUE(vr::uitest::pressKey(*frame, Qt::Key_W, Qt::AltModifier));
        ASSERT_TRUE(QApplication::activePopupWidget()) << "Alt+W opened no drop-down";
        ASSERT_TRUE(vr::uitest::pressKey(letter));
        vr::uitest::settle();
        closePopups();
    }
    // The drop-down's item as the person sees it: enabled or greyed.
    static bool shownEnabled(QMenu& dropDown, const std::string& caption)
    {
        for (QAction* a : dropDown.actions())
            if (a->text().toStdString() == caption) return a->isEnabled();
        ADD_FAILURE() << "no item " << caption;
        return false;
    }
    int arrangement()
    {
        const vr::Nullable<int16_t> state = frame.as<w_frame>()->inv_sheetmanager->of_getcurrentstate();
        return state.isNull() ? -1 : *state;
    }

    vr::Ref<n_tr> tr;
};

constexpr int16_t kTile = 0, kLayer = 1, kCascade = 2;

// Cascade is closed by Ann's own row, Tile Vertical by her group's. Opening the drop-down runs its script,
// which enables the arrange items while sheets are shown: the two stay greyed and their keys arrange
// nothing, while Layer, which the rights leave alone, follows the script. Rights applied again with other
// rows decide afresh.
TEST_F(RightsFloorByKeys, TheWindowDropDownsScriptEnablesNoArrangeItemTheRightsDisabled)
{
    openFrame(0);
    for (int i = 0; i < 2; ++i) {
        vr::Ref<vr::Window> sheet;
        ASSERT_EQ(vr::OpenSheet(sheet, "w_floorsheet", frame), 1);
        sheets.push_back(sheet);
    }
    vr::uitest::settle();

    // Without rights both keys reach the sheet manager.
    windowKeys(Qt::Key_C);
    EXPECT_EQ(arrangement(), kCascade);
    windowKeys(Qt::Key_V);
    EXPECT_EQ(arrangement(), kTile);

    rows({"INSERT INTO security_info VALUES ('app', 'w_floorsheet', 'm_cascade', 'ann', 'D')",
          "INSERT INTO security_info VALUES ('app', 'w_floorsheet', 'm_tilevertical', 'clerks', 'D')"});
    vr::Ref<u_security> sec = annsRights();
    for (const auto& sheet : sheets) ASSERT_TRUE(*sec->of_setsecurity(sheet));
    vr::uitest::settle();

    ASSERT_TRUE(vr::uitest::pressKey(*frame, Qt::Key_W, Qt::AltModifier));
    auto* dropDown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(dropDown);
    EXPECT_FALSE(shownEnabled(*dropDown, "&Cascade"));
    EXPECT_FALSE(shownEnabled(*dropDown, "Tile &Vertical"));
    EXPECT_TRUE(shownEnabled(*dropDown, "&Layer"));
    EXPECT_TRUE(shownEnabled(*dropDown, "Tile &Horizontal"));
    for (const auto& sheet : sheets) {
        EXPECT_FALSE(itemOf(sheet, "m_cascade")->enabled());
        EXPECT_FALSE(itemOf(sheet, "m_tilevertical")->enabled());
    }
    // The frame with the drop-down open over it, as the person sees them.
    QImage shot = hostOf(*frame)->grab().toImage();
    {
        QPainter paint(&shot);
        paint.drawPixmap(hostOf(*frame)->mapFromGlobal(dropDown->pos()), dropDown->grab());
    }
    std::filesystem::create_directories(VR_SCREENSHOT_DIR);
    EXPECT_TRUE(shot.save(QString::fromStdString(std::string(VR_SCREENSHOT_DIR) + "/rights_floor_window_dropdown.png")));
    closePopups();

    windowKeys(Qt::Key_L);
    EXPECT_EQ(arrangement(), kLayer) << "the script's own enabling still works";
    windowKeys(Qt::Key_C);
    EXPECT_EQ(arrangement(), kLayer);
    windowKeys(Qt::Key_V);
    EXPECT_EQ(arrangement(), kLayer);
    // A program's own enabling is held to the rights too.
    itemOf(sheets[1], "m_cascade")->setItemEnabled(true);
    itemOf(sheets[1], "m_tilevertical")->setProperty("Enabled", vr::Value(true));
    EXPECT_FALSE(itemOf(sheets[1], "m_cascade")->enabled());
    EXPECT_FALSE(itemOf(sheets[1], "m_tilevertical")->getProperty("enabled").toBool());
    windowKeys(Qt::Key_C);
    EXPECT_EQ(arrangement(), kLayer);
    windowKeys(Qt::Key_V);
    EXPECT_EQ(arrangement(), kLayer);

    // Ann's own row now enables Cascade, and her group disables Layer instead of Tile Vertical.
    rows({"UPDATE security_info SET status = 'E' WHERE control = 'm_cascade'",
          "UPDATE security_info SET control = 'm_layer' WHERE control = 'm_tilevertical'"});
    vr::destroy(sec);
    sec = annsRights();
    for (const auto& sheet : sheets) ASSERT_TRUE(*sec->of_setsecurity(sheet));
    vr::uitest::settle();
    windowKeys(Qt::Key_C);
    EXPECT_EQ(arrangement(), kCascade);
    windowKeys(Qt::Key_L);
    EXPECT_EQ(arrangement(), kCascade);
    windowKeys(Qt::Key_V);
    EXPECT_EQ(arrangement(), kTile);

    // Every row of Ann's and her group's deleted: rights applied again find none and close nothing.
    rows({"DELETE FROM security_info"});
    vr::destroy(sec);
    sec = annsRights();
    for (const auto& sheet : sheets) EXPECT_FALSE(*sec->of_setsecurity(sheet));
    vr::uitest::settle();
    windowKeys(Qt::Key_L);
    EXPECT_EQ(arrangement(), kLayer) << "Layer, which the group had closed, arranges again";
    vr::destroy(sec);
}

// Below a closed File drop-down New and Open are switched off, their buttons taken off the toolbar, and
// their keys reach nothing. When the program closed the drop-down (disabled or hid it), that is the
// program's own state: when it switches File, New, Open and their buttons on again, New's button and Ctrl+N
// reach the window, while Open, which Ann's own row disables, stays closed. When the clerks' rights closed
// File, the items below are closed as firmly as File, without regard to their own rows (New's own "I"
// leaves it visible), and the program's switching on opens none of them. Without rights New's button is on
// the bar and takes a click, and it stays there while the program alone has closed File.
TEST_F(RightsFloorByKeys, ItemsBelowAClosedDropDownAreSwitchedOffTheirButtonsIncluded)
{
    struct Case {
        const char* closedBy;
        const char* flag;     // the property of File that closes it
        bool byProgram;       // the program sets it; otherwise the clerks' row does
    } cases[] = {
        {"the program's disabling", "enabled", true},
        {"the program's hiding", "visible", true},
        {"the clerks' D", "enabled", false},
        {"the clerks' I", "visible", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("File closed by ") + c.closedBy);
        tr->executeImmediate("DELETE FROM security_info");
        rows({"INSERT INTO security_info VALUES ('app', 'w_floormain', 'm_open', 'ann', 'D')"});
        if (!c.byProgram) {
            rows({"INSERT INTO security_info VALUES ('app', 'w_floormain', 'm_new', 'ann', 'I')"});
            ASSERT_EQ(tr->execute("INSERT INTO security_info VALUES ('app', 'w_floormain', 'm_file', 'clerks', ?)",
                                  {vr::Value(std::string(c.flag) == "enabled" ? "D" : "I")}),
                      0)
                << tr->SQLErrText;
            ASSERT_EQ(tr->commit(), 0);
        }
        vr::Ref<vr::Window> w;
        ASSERT_EQ(vr::Open(w, "w_floormain"), 1);
        vr::uitest::settle();
        auto& counts = *w.as<w_floormain>();
        vr::Menu& file = *itemOf(w, "m_file");
        vr::Menu& newItem = *itemOf(w, "m_new");
        vr::Menu& openItem = *itemOf(w, "m_open");
        auto shown = [&](const char* button) {
            const auto buttons = toolbarButtons(*w);
            return std::find(buttons.begin(), buttons.end(), button) != buttons.end();
        };
        // Without rights.
        EXPECT_TRUE(vr::uitest::clickToolbarButton(newItem));
        vr::uitest::settle();
        EXPECT_EQ(counts.newCommands, 1);
        if (c.byProgram) file.setProperty(c.flag, vr::Value(false));
        vr::uitest::settle();
        EXPECT_TRUE(shown("New"));
        EXPECT_TRUE(shown("Open"));
        counts.newCommands = 0;

        vr::Ref<u_security> sec = annsRights();
        EXPECT_TRUE(*sec->of_setsecurity(w));
        vr::uitest::settle();
        if (!c.byProgram && std::string(c.flag) == "enabled") screenshot(*w, "rights_below_closed_file");
        EXPECT_FALSE(newItem.enabled());
        EXPECT_TRUE(newItem.visible()) << "an item switched off below a closed drop-down keeps its Visible";
        EXPECT_FALSE(shown("New"));
        EXPECT_FALSE(shown("Open"));
        EXPECT_FALSE(vr::uitest::clickToolbarButton(newItem));
        vr::uitest::pressKey(*w, Qt::Key_N, Qt::ControlModifier);
        vr::uitest::pressKey(*w, Qt::Key_O, Qt::ControlModifier);
        vr::uitest::settle();
        EXPECT_EQ(counts.newCommands, 0);
        EXPECT_EQ(counts.openCommands, 0);

        // The program switches File, New, Open and their buttons on.
        file.setProperty(c.flag, vr::Value(true));
        for (vr::Menu* item : {&newItem, &openItem}) {
            item->setEnabled(true);
            item->setToolbarItemVisible(true);
        }
        vr::uitest::settle();
        EXPECT_EQ(shown("New"), c.byProgram);
        EXPECT_EQ(vr::uitest::clickToolbarButton(newItem), c.byProgram);
        vr::uitest::settle();
        vr::uitest::pressKey(*w, Qt::Key_N, Qt::ControlModifier);
        vr::uitest::settle();
        EXPECT_EQ(counts.newCommands, c.byProgram ? 2 : 0);
        EXPECT_FALSE(openItem.enabled()) << "Ann's own row keeps Open closed";
        EXPECT_FALSE(vr::uitest::clickToolbarButton(openItem));
        vr::uitest::pressKey(*w, Qt::Key_O, Qt::ControlModifier);
        vr::uitest::settle();
        EXPECT_EQ(counts.openCommands, 0);
        vr::destroy(sec);
        EXPECT_EQ(vr::Close(w), 1);
        vr::uitest::settle();
    }
}

// A toolbar button answers for its item alone. Print Immediate, which the master menu hides in File, runs
// from its button "Print" for a person whom no row closes it; the clerks' "D" greys the button and their "I"
// takes it off the bar, and neither runs it. Open's button runs Open while the program has disabled File,
// whose closed drop-down keeps Ctrl+O from reaching Open.
TEST_F(RightsFloorByKeys, AToolbarButtonAnswersForItsItemAlone)
{
    struct Case {
        const char* what;
        const char* item;
        const char* button;
        const char* clerksRow;  // the clerks' status on the item, "" for none
        bool programDisablesFile;
        bool shown, enabled;    // the button on the bar, and not greyed
    } cases[] = {
        {"Print Immediate, no row closing it", "m_printimmediate", "Print", "", false, true, true},
        {"Print Immediate, the clerks' D", "m_printimmediate", "Print", "D", false, true, false},
        {"Print Immediate, the clerks' I", "m_printimmediate", "Print", "I", false, false, false},
        {"Open, File disabled by the program", "m_open", "Open", "", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tr->executeImmediate("DELETE FROM security_info");
        // A row for the window that closes nothing: the rights are read and applied.
        rows({"INSERT INTO security_info VALUES ('app', 'w_floormain', 'm_new', 'clerks', 'E')"});
        if (*c.clerksRow) {
            ASSERT_EQ(tr->execute("INSERT INTO security_info VALUES ('app', 'w_floormain', ?, 'clerks', ?)",
                                  {vr::Value(std::string(c.item)), vr::Value(std::string(c.clerksRow))}),
                      0)
                << tr->SQLErrText;
            ASSERT_EQ(tr->commit(), 0);
        }
        vr::Ref<vr::Window> w;
        ASSERT_EQ(vr::Open(w, "w_floormain"), 1);
        vr::uitest::settle();
        auto& counts = *w.as<w_floormain>();
        vr::Menu& item = *itemOf(w, c.item);
        auto commands = [&] { return std::string(c.item) == "m_open" ? counts.openCommands : counts.printImmediateCommands; };
        EXPECT_FALSE(itemOf(w, "m_printimmediate")->visible()) << "hidden in File by the menu itself";
        // Without rights.
        EXPECT_TRUE(vr::uitest::clickToolbarButton(item));
        vr::uitest::settle();
        EXPECT_EQ(commands(), 1);

        vr::Ref<u_security> sec = annsRights();
        EXPECT_TRUE(*sec->of_setsecurity(w));
        if (c.programDisablesFile) itemOf(w, "m_file")->setEnabled(false);
        vr::uitest::settle();
        const auto buttons = toolbarButtons(*w);
        EXPECT_EQ(std::find(buttons.begin(), buttons.end(), c.button) != buttons.end(), c.shown);
        if (std::string(c.item) == "m_printimmediate" && *c.clerksRow != 'I')
            screenshot(*w, std::string("toolbar_print_immediate") + (*c.clerksRow ? "_disabled" : ""));
        EXPECT_EQ(vr::uitest::clickToolbarButton(item), c.shown && c.enabled);
        vr::uitest::settle();
        EXPECT_EQ(commands(), c.enabled ? 2 : 1);
        if (c.programDisablesFile) {
            vr::uitest::pressKey(*w, Qt::Key_O, Qt::ControlModifier);
            vr::uitest::settle();
            EXPECT_EQ(counts.openCommands, 2) << "Ctrl+O reached Open below the disabled File";
        }
        vr::destroy(sec);
        EXPECT_EQ(vr::Close(w), 1);
        vr::uitest::settle();
    }
}

// One registry store over three sessions of the window: without rights New's button shows and a click on
// it reaches the window; with the clerks hiding New it stays away after the stored preferences are restored,
// and the store still holds the person's own choice; a later session without that right shows it again.
// The person's own hiding of Open's button is kept throughout.
TEST_F(RightsFloorByKeys, RestoredPreferencesShowNoButtonTheRightsHidAndStoreNoneOfTheirs)
{
    app->ienv_object->OSType = vr::OperatingSystem::WindowsNT;
    app->of_setuserkey(std::string("HKEY_CURRENT_USER\\Software\\Vrelmont"));
    const std::string key = "HKEY_CURRENT_USER\\Software\\Vrelmont\\w_floorprefs\\Preferences";
    auto stored = [&](const std::string& item) {
        std::string value;
        return vr::RegistryGet(key, "menuitem." + item + ".toolbaritemvisible", value) == 1 ? value : "<absent>";
    };
    auto session = [&](bool clerksHideNew, bool hideOpen) {
        SCOPED_TRACE(clerksHideNew ? "with rights" : "without rights");
        if (clerksHideNew) w_floorprefs::rights = annsRights();
        vr::Ref<vr::Window> w;
        EXPECT_EQ(vr::Open(w, "w_floorprefs"), 1);
        vr::uitest::settle();
        vr::Menu& newItem = *itemOf(w, "m_new");
        const auto buttons = toolbarButtons(*w);
        const bool newShown = std::find(buttons.begin(), buttons.end(), "New") != buttons.end();
        EXPECT_EQ(newShown, !clerksHideNew);
        EXPECT_EQ(newItem.toolbarItemVisible(), !clerksHideNew);
        EXPECT_EQ(std::find(buttons.begin(), buttons.end(), "Open") != buttons.end(), stored("m_open") != "false");
        const int before = w_floorprefs::newCommands;
        EXPECT_EQ(vr::uitest::clickToolbarButton(newItem), !clerksHideNew);
        vr::uitest::pressKey(*w, Qt::Key_N, Qt::ControlModifier);
        vr::uitest::settle();
        EXPECT_EQ(w_floorprefs::newCommands - before, clerksHideNew ? 0 : 2);
        if (hideOpen) itemOf(w, "m_open")->setToolbarItemVisible(false);
        EXPECT_EQ(vr::Close(w), 1);
        vr::uitest::settle();
        if (w_floorprefs::rights.isValid()) vr::destroy(w_floorprefs::rights);
        w_floorprefs::rights = nullptr;
    };

    session(false, true);
    EXPECT_EQ(stored("m_new"), "true");
    EXPECT_EQ(stored("m_open"), "false");

    rows({"INSERT INTO security_info VALUES ('app', 'w_floorprefs', 'm_new', 'clerks', 'I')"});
    session(true, false);
    EXPECT_EQ(stored("m_new"), "true") << "the rights' closure is no choice of the person's";
    EXPECT_EQ(stored("m_open"), "false");

    rows({"DELETE FROM security_info"});
    session(false, false);
    EXPECT_EQ(stored("m_new"), "true");
    EXPECT_EQ(stored("m_open"), "false");
}

}  // namespace
}  // namespace seams_test

VR_DEFINE(seams_test::w_floorsheet, seams_test::w_floorprefs, seams_test::w_floormain)
