// The window classes realised with real data, as a user sees them: a main window with a menu, toolbar and a
// DataPane read from SQLite (saved through its menu's Save command, routed by event name), a popup and a
// response dialog with its OK, Cancel and Apply buttons. Each is saved as a PNG under build/screenshots.
#include <QImage>
#include <filesystem>

#include "runtime/core/event_loop.h"
#include "runtime/core/message.h"
#include "runtime/datapane/datastore.h"
#include "runtime/db/transaction.h"
#include "runtime/db/transaction_source.h"
#include "runtime/ui/command_button.h"
#include "runtime/ui/command_item.h"
#include "runtime/ui/static_text.h"
#include "runtime/ui/ui_testing.h"
#include "tests/windows/window_test_support.h"
#include "windows/w_main.h"
#include "windows/w_popup.h"
#include "windows/w_response.h"

// The font library keeps its configuration cache for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer asks this function for its suppressions, by this exact name and with C
    // linkage. The line hides leaks whose call stack passes through libfontconfig; others are
    // still reported.
    return "leak:libfontconfig\n";
}

namespace {

using vr::Ref;

// Used for the pane on the window and again for the DataStore that checks the saved rows, so both
// read the same columns in the same order. Row numbers in the test rely on ORDER BY id.
const char* kItemsGrid = R"dp(release 5; datapane(units=1 color=16777215)
header(height=24 color=12632256) detail(height=22)
table(column=(type=long name=id dbname="items.id" key=yes update=yes)
 column=(type=char(20) name=name dbname="items.name" update=yes)
 retrieve="SELECT id, name FROM items ORDER BY id" update="items" updatewhere=0)
text(name=id_t band=header text="Id" x=2 y=2 width=60 height=20 font.weight=700 alignment=1)
text(name=name_t band=header text="Name" x=66 y=2 width=200 height=20 font.weight=700)
column(name=id band=detail x=2 y=1 width=60 height=20 alignment=1)
column(name=name band=detail x=66 y=1 width=200 height=20 tabsequence=10)
)dp";

// The menu: commands go to the window's message router by event name.
class m_shot : public vr::Menu {
    VR_CLASS(m_shot, vr::Menu)
public:
    // Hands the event name to the parent window's router and returns its answer. It gives -1 for a
    // null message, for a menu without a parent window and for a null answer.
    VR_FUNC(Integer, of_sendmessage, (const String& as_message))
    {
        Ref<vr::Window> lw_parent = ParentWindow();
        if (as_message.isNull() || !lw_parent) return -1;
        vr::Value lv_answer = lw_parent->Dynamic("zeb_messagerouter", {vr::Value(*as_message)});
        return lv_answer.isNull() ? int16_t(-1) : int16_t(lv_answer.toInt64());
    }

protected:
    void onCreated() override
    {
        Super::onCreated();
        // A row names its parent by text, and the parents stand before the rows that use them. The
        // event text is what reaches the router, so it must match an event name exactly. The
        // fields must keep the order in which MenuItemRow declares them.
        static const vr::MenuItemRow items[] = {
            {.name = "m_file", .text = "&File"},
            {.parent = "m_file", .name = "m_save", .text = "&Save\tCtrl+S", .microHelp = "Save", .toolbarItemName = "Save!",
             .toolbarItemText = "Save", .toolbarItemOrder = 10, .event = "zeb_save"},
            {.parent = "m_file", .name = "m_print", .text = "&Print", .toolbarItemName = "Print!", .toolbarItemText = "Print",
             .toolbarItemOrder = 20, .event = "zeb_print"},
            {.parent = "m_file", .name = "m_dash1", .text = "-"},
            {.parent = "m_file", .name = "m_close", .text = "&Close", .event = "zeb_close"},
            {.name = "m_help", .text = "&Help"},
            {.parent = "m_help", .name = "m_contents", .text = "&Contents", .event = "zeb_help"},
        };
        vr::addMenuItems(*this, items);
    }
};

class w_shot_main : public w_main {
    VR_CLASS(w_shot_main, w_main)
public:
    Ref<vr::StaticText> st_title;
    Ref<vr::DataPaneControl> dw_items;
    Ref<vr::CommandButton> cb_close;
    // Not owned: the test sets it right after creating the window and keeps the transaction alive
    // until the window is closed. It must be set before a save, because zeb_endtran uses it
    // directly.
    vr::Transaction* itr = nullptr;
    // Ends the transaction after the update: a result of 1 commits, other results roll back. The
    // answer is 1 in both cases, so it does not tell which way it went.
    Integer zeb_endtran(const Integer& ai_update_results) override
    {
        if (vr::isTrue(ai_update_results == int16_t(1))) itr->commit();
        else itr->rollback();
        return 1;
    }

protected:
    void onCreated() override
    {
        Super::onCreated();
        // Left empty on purpose, since opening the window then fills in the default title that the
        // test expects.
        setTitle(std::string());
        st_title = addControl<vr::StaticText>("st_title");
        st_title->setText("Items on file");
        st_title->Move(40, 30);
        st_title->Resize(1200, 70);
        dw_items = addControl<vr::DataPaneControl>("dw_items");
        dw_items->Move(40, 110);
        dw_items->Resize(1400, 700);
        cb_close = addControl<vr::CommandButton>("cb_close");
        cb_close->setText("Close");
        // Stands to the right of the pane, which ends at 40 + 1400 = 1440.
        cb_close->Move(1500, 110);
        cb_close->Resize(400, 100);
        // The menu is found by its class name, so this text must match the class listed in
        // VR_DEFINE at the end.
        setMenuName("m_shot");
    }
};

class w_shot_popup : public w_popup {
    VR_CLASS(w_shot_popup, w_popup)
protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Popup details"));
        auto st = addControl<vr::StaticText>("st_info");
        st->setText("A popup window of the framework: type, size and position from its class.");
        st->Move(40, 40);
        st->Resize(2200, 80);
        auto cb = addControl<vr::CommandButton>("cb_ok");
        cb->setText("OK");
        cb->Move(1900, 1000);
        cb->Resize(400, 100);
    }
};

class w_shot_dialog : public w_response {
    VR_CLASS(w_shot_dialog, w_response)
public:
    Ref<vr::CommandButton> cb_ok, cb_cancel, cb_apply;
    std::vector<std::string> is_log;
    // Default and Apply do no more than log, so the dialog stays open and the test can press
    // several buttons in turn.
    void zeb_default() override { is_log.push_back("default"); }
    void zeb_apply() override { is_log.push_back("apply"); }
    void zeb_cancel() override
    {
        Super::zeb_cancel();
        is_log.push_back("cancel");
        // Comes last, because it closes the dialog. The text travels back to the opener in the
        // message object's StringParm.
        vr::CloseWithReturn(self(), vr::Value(std::string("cancelled")));
    }
    virtual void cb_ok_clicked() { TriggerEvent("zeb_default"); }
    virtual void cb_cancel_clicked() { TriggerEvent("zeb_cancel"); }
    virtual void cb_apply_clicked() { TriggerEvent("zeb_apply"); }

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Choose"));
        auto st = addControl<vr::StaticText>("st_question");
        st->setText("Apply the new settings to every open window?");
        st->Move(60, 60);
        st->Resize(2200, 80);
        // The buttons are 400 wide at steps of 450, so they stand at 1000, 1450 and 1900 with gaps
        // of 50, and the last one ends at 2300.
        int x = 1000;
        for (auto [slot, name, text] : {std::tuple{&cb_ok, "cb_ok", "OK"}, std::tuple{&cb_cancel, "cb_cancel", "Cancel"},
                                        std::tuple{&cb_apply, "cb_apply", "&Apply"}}) {
            *slot = addControl<vr::CommandButton>(name);
            (*slot)->setText(text);
            (*slot)->Move(x, 1100);
            (*slot)->Resize(400, 100);
            x += 450;
        }
        // The handlers can be attached only now, as the loop above has just filled the three
        // members through their addresses.
        cb_ok->on("clicked", *this, &w_shot_dialog::cb_ok_clicked);
        cb_cancel->on("clicked", *this, &w_shot_dialog::cb_cancel_clicked);
        cb_apply->on("clicked", *this, &w_shot_dialog::cb_apply_clicked);
    }
};

class WindowScreenshots : public wintest::WindowTest {
protected:
    // Saves the window as a PNG and loads it back, so the check is made on the file and not on the
    // window. A failed ASSERT leaves this helper alone; the calling test goes on.
    void shoot(vr::Window& w, const std::string& name)
    {
        std::filesystem::create_directories(VR_SCREENSHOT_DIR);
        const std::string path = std::string(VR_SCREENSHOT_DIR) + "/" + name + ".png";
        ASSERT_TRUE(vr::uitest::grabWindow(w, path)) << name;
        QImage img(QString::fromStdString(path));
        ASSERT_FALSE(img.isNull());
        EXPECT_GT(img.width(), 300);
        EXPECT_GT(img.height(), 200);
    }
};

TEST_F(WindowScreenshots, MainWindowWithDataSavedThroughItsMenu)
{
    auto tr = vr::create<vr::Transaction>();
    tr->DBMS = "SQLite";
    tr->Database = (m_dir / "shots.db").string();
    ASSERT_EQ(tr->connect(), 0);
    tr->executeImmediate("CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(20))");
    for (auto [id, name] : {std::pair{1, "Anchor bolts"}, {2, "Bearing grease"}, {3, "Cable ties"}, {4, "Drive belt"}}) {
        tr->execute("INSERT INTO items VALUES (?, ?)", {vr::Value(int32_t(id)), vr::Value(std::string(name))});
    }
    // Committed before the window is used, so that the later save is a transaction of its own.
    tr->commit();
    auto w = vr::create<w_shot_main>();
    w->itr = tr.get();
    // The order matters: Create brings the SELECT, SetTransObject the connection, and Retrieve
    // needs both. The 4 is the number of rows inserted above.
    ASSERT_EQ(w->dw_items->Create(kItemsGrid), 1);
    vr::SetTransObject(*w->dw_items, tr);
    ASSERT_EQ(w->dw_items->Retrieve(), 4);
    w->dw_items->SetColumn("name");
    Ref<vr::Window> lw = w;
    ASSERT_EQ(vr::openWindow(lw), 1);
    vr::runPosted();
    // Lets pending events and painting finish before the picture is taken.
    vr::uitest::settle();
    EXPECT_EQ(w->title().valueOr(""), "Vrelmont Test");
    shoot(*w, "windows_w_main");

    // File > Save reaches the window's save process through the router.
    w->dw_items->SetItem(2, "name", vr::Value(std::string("Bearing oil")));
    // Takes the whole path: the menu item's event zeb_save goes to the router, the window runs its
    // real save process, and zeb_endtran commits.
    ASSERT_TRUE(vr::uitest::chooseMenuItem(*w->MenuID()->findItem("m_file")->findItem("m_save")));
    EXPECT_EQ(w->dw_items->ModifiedCount(), 0);
    // A second connection sees committed data only, so finding "Bearing oil" there proves the
    // commit and not just the update.
    vr::Transaction other;
    other.DBMS = "SQLite";
    other.Database = tr->Database;
    ASSERT_EQ(other.connect(), 0);
    auto check = vr::create<vr::DataStore>();
    check->Create(kItemsGrid);
    vr::SetTransObject(*check, other);
    ASSERT_EQ(check->Retrieve(), 4);
    EXPECT_EQ(check->GetItemString(2, "name").valueOr(""), "Bearing oil");
    other.disconnect();
    // The window is closed before the disconnect, as its pane and itr still refer to this
    // transaction.
    vr::Close(lw);
    tr->disconnect();
}

TEST_F(WindowScreenshots, PopupAndResponseWindows)
{
    Ref<vr::Window> popup;
    ASSERT_EQ(vr::Open(popup, "w_shot_popup"), 1);
    vr::uitest::settle();
    shoot(*popup, "windows_w_popup");
    vr::Close(popup);

    std::vector<std::string> log;
    // Has to be registered before Open, which returns only once the response window has closed.
    // The buttons are therefore pressed from inside this callback.
    vr::responder().answerResponseWindow([&](vr::Window& win) {
        auto& dlg = static_cast<w_shot_dialog&>(win);
        vr::uitest::settle();
        shoot(dlg, "windows_w_response");
        vr::uitest::click(*dlg.cb_apply);
        vr::uitest::click(*dlg.cb_ok);
        // Copied before Cancel is pressed, because that click closes the dialog and its log goes
        // with it. The copy thus holds "apply" and "default" but no "cancel".
        log = dlg.is_log;
        vr::uitest::click(*dlg.cb_cancel);
    });
    Ref<vr::Window> dialog;
    ASSERT_EQ(vr::Open(dialog, "w_shot_dialog"), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"apply", "default"}));
    EXPECT_FALSE(dialog.isValid());
    EXPECT_EQ(vr::globals().message->StringParm, "cancelled");
}

}  // namespace

// The menu, the popup and the dialog are asked for by name in this file, so the class names here
// and those strings must stay the same.
VR_DEFINE(m_shot, w_shot_main, w_shot_popup, w_shot_dialog)
