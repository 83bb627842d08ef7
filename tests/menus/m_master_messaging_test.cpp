// The master menu's messaging on a realised MDI frame with sheets: which routers are asked, in what order
// and with what answer, the "was not received" box, the hourglass before the marked commands, and the
// items that call the application manager instead.
#include "menus_fixture.h"

namespace menus_test {
namespace {

using vr::Value;

// Sends messages through the master menu, by calling of_sendmessage or by choosing items, and
// checks three traces: the returned number, the routers' lines in g_log and the message boxes the
// responder recorded. The window doubles answer with whatever ii_answer holds, so a test sets the
// answers before it sends. openFrame has to run before theFrame() or a sheet is used, and it
// leaves the last sheet active. A test that expects the "was not received" box first turns on the
// debug service and scripts an answer for the box.
class Messaging : public MenusTest {};

TEST_F(Messaging, NullOrBlankNamesAnswerMinusOneAndShowNothing)
{
    openFrame(1);
    // The debug service is on so that the empty box list below is due to the name check and not to
    // a silent service.
    debugOn();
    auto menu = sheets[0]->MenuID();
    // The sheet would answer 1 by default, so -1 for these three names shows that they are turned
    // away before a router is asked.
    for (Value name : {Value::nullOf(vr::ValueType::String), Value(std::string()), Value(std::string("   "))}) {
        EXPECT_EQ(menu->Dynamic("of_sendmessage", {name}).toInt64(), -1);
    }
    EXPECT_TRUE(g_log.empty());
    EXPECT_TRUE(vr::responder().shown().empty());
}

// Which routers are asked for each answer of the active sheet, and what the menu answers.
TEST_F(Messaging, TheActiveSheetFirstThenTheFrameUnlessTheSheetAnswersOneOrNull)
{
    // asked is the whole log for one call, in order, and box says whether the "was not received"
    // box must appear.
    struct Case {
        const char* what;
        vr::Nullable<int16_t> sheet;
        vr::Nullable<int16_t> frame;
        std::vector<std::string> asked;
        int64_t result;
        bool box;
    };
    // A sheet answer of 1 ends the search and NULL ends it as -1; 0 and -1 pass the message on,
    // and then the frame's answer is the result. So sheet -1 with frame 7 gives 7 and no box,
    // while a final -1 gives the box.
    const Case cases[] = {
        {"sheet ran it", int16_t{1}, int16_t{1}, {"sheet zeb_save arrow"}, 1, false},
        {"sheet had none, frame ran it", int16_t{0}, int16_t{1}, {"sheet zeb_save arrow", "frame zeb_save arrow"}, 1, false},
        {"nobody had it", int16_t{0}, int16_t{0}, {"sheet zeb_save arrow", "frame zeb_save arrow"}, 0, false},
        {"sheet -1, frame 7", int16_t{-1}, int16_t{7}, {"sheet zeb_save arrow", "frame zeb_save arrow"}, 7, false},
        {"frame -1", int16_t{0}, int16_t{-1}, {"sheet zeb_save arrow", "frame zeb_save arrow"}, -1, true},
        {"sheet NULL: frame not asked", vr::null, int16_t{1}, {"sheet zeb_save arrow"}, -1, true},
    };
    // Two sheets are open and the second is active. Both log the word "sheet", but the first keeps
    // its default answer 1, so asking it by mistake would show up as a wrong result in the cases
    // that expect 0, 7 or -1.
    openFrame(2);
    debugOn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one frame, so the log and the recorded boxes are emptied before each
        // call; otherwise the exact comparisons below would see earlier cases.
        g_log.clear();
        vr::responder().reset();
        vr::responder().setScripted(true);
        sheets[1]->ii_answer = c.sheet;
        theFrame().ii_answer = c.frame;
        if (c.box) vr::responder().answerMessageBox(1);
        EXPECT_EQ(sheets[1]->MenuID()->Dynamic("of_sendmessage", {Value(std::string("zeb_save"))}).toInt64(), c.result);
        EXPECT_EQ(g_log, c.asked);
        // This is an assertion because the next checks index shown()[0], which must not be read
        // from an empty list.
        ASSERT_EQ(vr::responder().shown().size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(vr::responder().shown()[0].title, "Brindleforge Foundation Class Library");
            EXPECT_EQ(vr::responder().shown()[0].text, "Message zeb_save was not received.");
        }
    }
}

TEST_F(Messaging, WithoutSheetsOnlyTheFrameIsAskedAndNamesPassUntrimmed)
{
    openFrame(0);
    debugOn();
    theFrame().ii_answer = int16_t{-1};
    vr::responder().answerMessageBox(1);
    EXPECT_EQ(frame->MenuID()->Dynamic("of_sendmessage", {Value(std::string(" zeb_new "))}).toInt64(), -1);
    // The log joins its words with one blank, so the double blanks here are that separator plus
    // the name's own leading and trailing blank. Trimming is used only to recognise a blank name,
    // not to change what is sent.
    EXPECT_EQ(g_log, std::vector<std::string>{"frame  zeb_new  arrow"});
    ASSERT_EQ(vr::responder().shown().size(), 1u);
    EXPECT_EQ(vr::responder().shown()[0].text, "Message  zeb_new  was not received.");
}

TEST_F(Messaging, ASheetThatIsNotAFrameworkWindowAnswersNull)
{
    openFrame(0);
    vr::Ref<vr::Window> plain;
    // The plain sheet becomes the active one and has no zeb_messagerouter. The frame would answer
    // 1 and log its name, so the empty log below also shows that it was not asked in the sheet's
    // place.
    ASSERT_EQ(vr::OpenSheet(plain, "w_plain_sheet", frame), 1);
    // The debug service is off: -1 without a box.
    EXPECT_EQ(plain->MenuID()->Dynamic("of_sendmessage", {Value(std::string("zeb_save"))}).toInt64(), -1);
    EXPECT_TRUE(g_log.empty());
    EXPECT_TRUE(vr::responder().shown().empty());
}

TEST_F(Messaging, WithoutAFrameTheMenusOwnWindowOrNobodyIsAsked)
{
    vr::Ref<vr::Window> main;
    ASSERT_EQ(vr::Open(main, "w_main_double"), 1);
    // An answer of 0 means that nobody ran the command. It comes back as 0 and, unlike -1, raises
    // no box although the debug service is on.
    main.as<w_main_double>()->ii_answer = int16_t{0};
    debugOn();
    EXPECT_EQ(main->MenuID()->Dynamic("of_sendmessage", {Value(std::string("zeb_help"))}).toInt64(), 0);
    EXPECT_EQ(g_log, std::vector<std::string>{"main zeb_help arrow"});
    EXPECT_TRUE(vr::responder().shown().empty());

    // A menu that belongs to no window: nothing to ask.
    g_log.clear();
    // This menu is created directly and never attached to a window, so no router can be found and
    // the result is -1 with a box.
    auto lonely = vr::create<m_master>();
    vr::responder().answerMessageBox(1);
    EXPECT_EQ(*lonely->of_sendmessage(std::string("zeb_help")), -1);
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(vr::responder().shown().size(), 1u);
}

TEST_F(Messaging, TheApplicationManagerIsReadOnEveryCallPastTheName)
{
    auto lonely = vr::create<m_master>();
    // The global is emptied after the menu exists. The NULL name still returns -1 because the name
    // is checked first, while a real name goes on to read the manager and throws.
    vr::globals().gnv_app = nullptr;
    EXPECT_EQ(*lonely->of_sendmessage(vr::null), -1);
    EXPECT_THROW(lonely->of_sendmessage(std::string("zeb_help")), vr::RuntimeError);
}

// Choosing items in the menu bar as the user does: each kind of item on its road.
TEST_F(Messaging, ChosenItemsSendTheirEventsWithTheHourglassWhereMarked)
{
    openFrame(1);
    struct Case {
        const char* item;
        std::string logged;
    };
    // Event names do not follow from item names, as m_find sends zeb_finddlg and m_helptopics
    // sends zeb_help, so the table spells out both. The last word is the pointer shape read inside
    // the router, which proves the hourglass was set before the message was sent.
    const Case cases[] = {
        {"m_new", "sheet zeb_new hourglass"},          {"m_close", "sheet zeb_close arrow"},
        {"m_save", "sheet zeb_save arrow"},            {"m_saveas", "sheet zeb_saveas hourglass"},
        {"m_print", "sheet zeb_print hourglass"},      {"m_undo", "sheet zeb_undo arrow"},
        {"m_find", "sheet zeb_finddlg hourglass"},     {"m_replace", "sheet zeb_replacedlg hourglass"},
        {"m_edit1", "sheet zeb_editobject hourglass"}, {"m_open1", "sheet zeb_openobject hourglass"},
        {"m_ruler", "sheet zeb_ruler arrow"},          {"m_sort", "sheet zeb_sortdlg hourglass"},
        {"m_zoom", "sheet zeb_zoom hourglass"},        {"m_picture", "sheet zeb_insertpicture hourglass"},
        {"m_toolbars", "sheet zeb_toolbars hourglass"}, {"m_cascade", "sheet zeb_cascade arrow"},
        {"m_helptopics", "sheet zeb_help arrow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        g_log.clear();
        ASSERT_TRUE(vr::uitest::chooseMenuItem(*itemOf(sheets[0], c.item)));
        EXPECT_EQ(g_log, std::vector<std::string>{c.logged});
        // The pointer comes back once the choice has been handled.
        EXPECT_EQ(vr::currentPointer(), vr::Pointer::Arrow);
    }
}

TEST_F(Messaging, ExitAndAboutCallTheApplicationManagerAndSendNothing)
{
    openFrame(1);
    // With these answers a message sent by mistake would log both routers and end in -1, which
    // raises a box while debugging is on. The exact log and the empty box list rule that out.
    sheets[0]->ii_answer = int16_t{0};
    theFrame().ii_answer = int16_t{-1};
    debugOn();
    ASSERT_TRUE(vr::uitest::chooseMenuItem(*itemOf(sheets[0], "m_exit")));
    ASSERT_TRUE(vr::uitest::chooseMenuItem(*itemOf(sheets[0], "m_about")));
    EXPECT_EQ(g_log, (std::vector<std::string>{"exit", "about hourglass"}));
    EXPECT_TRUE(vr::responder().shown().empty());
}

TEST_F(Messaging, ItemsWithoutACommandRunNothing)
{
    openFrame(1);
    // Delete and Properties are hidden and disabled with no script; titles and separators have none.
    for (const char* name : {"m_delete", "m_properties", "m_file", "m_dash11", "m_object1", "m_largeicon"}) {
        SCOPED_TRACE(name);
        auto item = itemOf(sheets[0], name);
        // Each item is tried on two roads: the event triggered directly, where -1 reports that no
        // script ran, and then the choice as it comes from the user.
        EXPECT_EQ(item->TriggerEvent("clicked"), -1);
        vr::ui::PeerAccess::userChose(*item);
    }
    EXPECT_TRUE(g_log.empty());
}

// A descendant menu's of_sendmessage is the one the items call.
class m_master_logging : public m_master {
    VR_CLASS(m_master_logging, m_master)
public:
    Integer of_sendmessage(const String& as_message) override
    {
        // Logs before handing on to the ancestor, so the descendant's line precedes the router's
        // line.
        g_log.push_back("descendant " + *as_message);
        return Super::of_sendmessage(as_message);
    }
};

TEST_F(Messaging, ItemsCallTheMostDerivedMenusSendMessage)
{
    openFrame(1);
    // The sheet's onCreated has already set m_master, so the menu is replaced after openFrame, and
    // itemOf then looks the item up in the new menu.
    sheets[0]->setMenuName("m_master_logging");
    vr::ui::PeerAccess::userChose(*itemOf(sheets[0], "m_copy"));
    EXPECT_EQ(g_log, (std::vector<std::string>{"descendant zeb_copy", "sheet zeb_copy arrow"}));
}

}  // namespace
}  // namespace menus_test

// Stands at global scope and reaches the class through menus_test, whose unnamed namespace is
// visible by that qualified name.
VR_DEFINE(menus_test::m_master_logging)
