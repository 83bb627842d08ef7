// The message window: its layout from the text (sizes, button rows, comment area, centring over its
// parent), icons and button sets, every closing path with its answer, the time-out, the comment area,
// printing, and the error service's style-1 path through it, the comment typed reaching its log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <QScreen>
#include <QtCore/qnamespace.h>

#include "app/n_cst_error.h"
#include "app/w_message.h"
#include "data/builtin_datapanes.h"
#include "runtime/core/clock.h"
#include "runtime/core/event_loop.h"
#include "runtime/datapane/pane_functions.h"
#include "runtime/ui/units.h"
#include "window_fixture.h"
#include "windows/w_main.h"

namespace {

using MessageWindow = WindowFixture;
using Integer = vr::types::Integer;

// Builds the input record for a case with only title, text, buttons and icon set. All other
// members keep the initial values of n_cst_errorattrib, and later tests rely on two of them: ii_rc
// starts at -99 and ii_buttonclicked at 0, so these values coming back mean that no answer was
// written.
n_cst_errorattrib record(const std::string& title, const std::string& text, vr::Button buttons,
                         vr::Icon icon = vr::Icon::Information)
{
    n_cst_errorattrib r;
    r.is_title = title;
    r.is_text = text;
    r.ie_buttonstyle = buttons;
    r.ie_icon = icon;
    return r;
}

// A shown parent at 0, 0, 3000 x 2000, active, so the message window centres over it.
vr::Ref<w_main> openParent()
{
    // Position and size are set again after opening, so they hold whatever opening did to them;
    // the centring figures in the first test depend on exactly 0, 0 and 3000 x 2000. The open is
    // checked with EXPECT because googletest's ASSERT macros return without a value and can't
    // stand in a function that returns one.
    vr::Ref<w_main> parent = vr::create<w_main>();
    parent->setTitle(std::string("Parent"));
    parent->Move(0, 0);
    parent->Resize(3000, 2000);
    EXPECT_EQ(vr::openWindow(parent), 1);
    parent->Move(0, 0);
    parent->Resize(3000, 2000);
    return parent;
}

// Pins the plain layout to exact units. Twenty characters give a message width of 20 * 33 + 50 =
// 710, and the window is 228 + 710 + 50 = 988 wide: the message's left edge, its width and a right
// margin.
TEST_F(MessageWindow, OneShortLineLaysOutAndCentresOverItsParent)
{
    openParent();
    vr::Ref<n_cst_errorattrib> answer = openDriven<n_cst_errorattrib, w_message>(
        "w_message", record("0123456789", "abcdefghijklmnopqrst", vr::Button::OK), [](w_message& w) {
            EXPECT_EQ(w.mle_message->width(), 710);
            EXPECT_EQ(w.mle_message->height(), 130);
            EXPECT_EQ(w.mle_message->x(), 228);
            // Neither side button is asked for, so both start at 988, the window's own width,
            // which puts them just past its right edge.
            EXPECT_EQ(w.cb_print->x(), 988);
            EXPECT_EQ(w.cb_userinput->x(), 988);
            EXPECT_EQ(w.width(), 988);
            EXPECT_EQ(w.height(), 480);
            // A lone button is centred in the window: with a button width of 353, as used in
            // LayoutCases, (988 - 353) / 2 gives 317.
            EXPECT_EQ(w.cb_1->x(), 317);
            EXPECT_EQ(w.cb_1->y(), 267);
            EXPECT_FALSE(w.cb_2->visible());
            EXPECT_TRUE(w.cb_1->defaultButton());
            // The comment controls are already placed below the message, but stay hidden until
            // zeb_userinput. The group box starts at 360, which is 120 above the bottom of the 480
            // high window.
            EXPECT_EQ(w.gb_userinput->y(), 360);
            EXPECT_EQ(w.st_userinput->y(), 446);
            EXPECT_EQ(w.mle_userinput->y(), 512);
            EXPECT_EQ(w.mle_userinput->width(), 710);
            EXPECT_FALSE(w.mle_userinput->visible());
            // Centred, but 100 units up and to the left: (3000 - 988) / 2 - 100 = 906 and (2000 -
            // 480) / 2 - 100 = 660.
            EXPECT_EQ(w.x(), 906);
            EXPECT_EQ(w.y(), 660);
            EXPECT_EQ(*w.title(), "0123456789");
            // Opening the comment area once makes the window 120 below the comment box.
            w.TriggerEvent("zeb_userinput");
            EXPECT_EQ(w.height(), 921);
            EXPECT_TRUE(w.mle_userinput->visible());
            w.TriggerEvent("zeb_close");
        });
    ASSERT_TRUE(answer.isValid());
    EXPECT_EQ(*answer->ii_rc, -99) << "zeb_close hands the record back as it came";
}

// No case opens a parent, which the last one depends on. Widths follow one rule, characters * 33 +
// 50, where the count is the largest of the text's line, the title and a minimum set by the
// buttons: 10 for OK alone, 20 for two buttons, 30 for three, and 25 for OK with a side button.
TEST_F(MessageWindow, LayoutCases)
{
    struct Case {
        const char* what;
        n_cst_errorattrib rec;
        std::function<void(w_message&)> check;
    };
    n_cst_errorattrib three = record("T", "short", vr::Button::YesNoCancel);
    three.ib_print = true;
    std::string twelve;
    // The line break goes in front of each line but the first, so the text has twelve lines and no
    // empty one at its end.
    for (int i = 1; i <= 12; ++i) twelve += (i > 1 ? "\r\n" : "") + std::string("line ") + std::to_string(i);
    n_cst_errorattrib inputOnly = record("T", "x", vr::Button::OK);
    inputOnly.ib_userinput = true;
    n_cst_errorattrib emptyTitle = record("", "", vr::Button::OKCancel);
    const Case cases[] = {
        {"three buttons with Print", three,
         [](w_message& w) {
             // "short" has only five characters, so the three-button minimum decides: 30 * 33 + 50
             // = 1040.
             EXPECT_EQ(w.mle_message->width(), 1040);
             // Without a side button the width would be 228 + 1040 + 50 = 1318; the other 403
             // units are the column for Print.
             EXPECT_EQ(w.width(), 1721);
             // Three buttons stand 373 apart, a button of 353 and a gap of 20. The two-button row
             // further down leaves 40 between its buttons, 20 on each side of the middle.
             EXPECT_EQ(w.cb_1->x(), 134);
             EXPECT_EQ(w.cb_2->x(), 507);
             EXPECT_EQ(w.cb_3->x(), 880);
             EXPECT_EQ(w.cb_3->text(), "Cancel");
         }},
        {"twelve lines scroll", record("T", twelve, vr::Button::OK),
         [](w_message& w) {
             EXPECT_EQ(w.mle_message->height(), 520);
             EXPECT_TRUE(w.mle_message->getProperty("vscrollbar").toBool());
             EXPECT_EQ(w.mle_message->width(), (10 + 4) * 33 + 50) << "the button row's minimum, then 4 for the bar";
         }},
        {"a tab counts six", record("T", "a\tb\tc", vr::Button::OK),
         [](w_message& w) { EXPECT_EQ(w.mle_message->width(), 15 * 33 + 50); }},
        {"a long title sets the width", record(std::string(40, 'T'), "x", vr::Button::OK),
         [](w_message& w) { EXPECT_EQ(w.mle_message->width(), 40 * 33 + 50); }},
        {"an empty text is two lines high; an empty title counts 0", emptyTitle,
         [](w_message& w) {
             EXPECT_EQ(w.mle_message->height(), 130);
             EXPECT_EQ(w.mle_message->width(), 20 * 33 + 50);
             EXPECT_EQ(w.cb_1->x(), 0 + (228 + 710 + 50) / 2 - (353 + 20));
             EXPECT_EQ(w.cb_2->x(), (228 + 710 + 50) / 2 + 20);
             EXPECT_EQ(*w.title(), "Vrelmont Utility") << "an empty title shows the application's name";
         }},
        {"only In&put >> shows, at its own height", inputOnly,
         [](w_message& w) {
             EXPECT_FALSE(w.cb_print->visible());
             EXPECT_TRUE(w.cb_userinput->visible());
             EXPECT_EQ(w.cb_userinput->y(), 164);
             EXPECT_EQ(w.mle_message->width(), 25 * 33 + 50);
         }},
        {"without a parent the window keeps its place", record("T", "x", vr::Button::OK),
         [](w_message& w) {
             // 4 and 804 are the window's own position, left as it is when there is nothing to
             // centre over.
             EXPECT_EQ(w.x(), 4);
             EXPECT_EQ(w.y(), 804);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openDriven<n_cst_errorattrib, w_message>("w_message", c.rec, [&](w_message& w) {
            c.check(w);
            w.TriggerEvent("zeb_close");
        });
    }
}

// Two tables over the same record: the first varies only the icon, the second the button set
// together with the default button's number.
TEST_F(MessageWindow, IconsAndButtonSets)
{
    struct Case {
        vr::Nullable<vr::Icon> icon;
        int picture;  // 0: no picture box
    };
    // A null icon and Icon::None both leave the picture box hidden. The numbers are the picture
    // index expected on the list view's only checked item, whose position counts from 1.
    const Case icons[] = {{vr::Icon::Information, 1}, {vr::Icon::StopSign, 2}, {vr::Icon::Exclamation, 3},
                          {vr::Icon::Question, 4},    {vr::Icon::None, 0},     {vr::null, 0}};
    for (const Case& c : icons) {
        n_cst_errorattrib r = record("T", "x", vr::Button::OK);
        r.ie_icon = c.icon;
        openDriven<n_cst_errorattrib, w_message>("w_message", r, [&](w_message& w) {
            EXPECT_EQ(w.lv_bmp->visible(), c.picture > 0);
            if (c.picture > 0) {
                vr::ListViewItem item;
                ASSERT_EQ(w.lv_bmp->GetItem(1, item), 1);
                EXPECT_EQ(item.PictureIndex, c.picture);
            }
            EXPECT_EQ(w.mle_message->x(), 228) << "the message keeps its place without a picture";
            w.TriggerEvent("zeb_close");
        });
    }

    struct Buttons {
        vr::Nullable<vr::Button> style;
        int16_t idefault;
        const char* texts;  // visible captions, "|"-joined
        int defaultButton;  // 0 none
    };
    // A default number past the end of the row falls back to the first button: OK with 2 and YesNo
    // with 3 both mark button 1. A null style shows all three buttons with the captions 1, 2 and 3
    // and marks none of them, although the record asks for 1.
    const Buttons sets[] = {
        {vr::Button::OK, 2, "OK", 1},
        {vr::Button::OKCancel, 2, "OK|Cancel", 2},
        {vr::Button::YesNo, 3, "&Yes|&No", 1},
        {vr::Button::RetryCancel, 1, "Retry|Cancel", 1},
        {vr::Button::YesNoCancel, 3, "&Yes|&No|Cancel", 3},
        {vr::Button::AbortRetryIgnore, 2, "Abort|Retry|Ignore", 2},
        {vr::null, 1, "1|2|3", 0},
    };
    for (const Buttons& b : sets) {
        n_cst_errorattrib r = record("T", "x", vr::Button::OK);
        r.ie_buttonstyle = b.style;
        r.ii_default = b.idefault;
        openDriven<n_cst_errorattrib, w_message>("w_message", r, [&](w_message& w) {
            std::string shown;
            int def = 0;
            int n = 0;
            for (auto* cb : {&w.cb_1, &w.cb_2, &w.cb_3}) {
                // Counted before hidden buttons are skipped, so def is the button's number in the
                // window and not its place among the visible ones.
                ++n;
                if (!(*cb)->visible()) continue;
                shown += (shown.empty() ? "" : "|") + (*cb)->text();
                if ((*cb)->defaultButton()) def = n;
            }
            EXPECT_EQ(shown, b.texts);
            EXPECT_EQ(def, b.defaultButton);
            w.TriggerEvent("zeb_close");
        });
    }
}

// The rows show which paths write to the record. A button or zeb_default sets ii_rc to 1 and
// replaces the caller's text with the comment box's content, even when that is empty. Cancelling
// sets ii_rc to 0 and keeps the text, and closing by the desktop counts as cancelling. zeb_close
// writes nothing, so -99 stays.
TEST_F(MessageWindow, ClosingPathsAnswerAsTheirRowSays)
{
    n_cst_errorattrib r = record("T", "x", vr::Button::AbortRetryIgnore);
    r.ib_userinput = true;
    r.is_usertext = std::string("caller's");
    r.ii_default = 2;
    struct Case {
        const char* what;
        std::function<void(w_message&)> drive;
        int16_t rc, button;
        const char* usertext;
    };
    const Case cases[] = {
        {"comment typed, Ignore clicked",
         [](w_message& w) {
             // The comment box is hidden until this click, so it has to come before the typing.
             ASSERT_TRUE(vr::uitest::click(*w.cb_userinput));
             EXPECT_FALSE(w.cb_userinput->enabled()) << "the comment area opens once";
             ASSERT_TRUE(vr::uitest::typeText(*w.mle_userinput, "abc"));
             ASSERT_TRUE(vr::uitest::click(*w.cb_3));
         },
         1, 3, "abc"},
        {"zeb_default by itself", [](w_message& w) { w.TriggerEvent("zeb_default"); }, 1, 0, ""},
        {"zeb_cancel", [](w_message& w) { w.TriggerEvent("zeb_cancel"); }, 0, 0, "caller's"},
        {"zeb_close", [](w_message& w) { w.TriggerEvent("zeb_close"); }, -99, 0, "caller's"},
        {"closed by the desktop", [](w_message& w) { ASSERT_TRUE(vr::uitest::closeByUser(w)); }, 0, 0, "caller's"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share r. The later rows expecting "caller's" therefore also show that the
        // earlier answers, "abc" and the empty comment, were not written back into it.
        vr::Ref<n_cst_errorattrib> answer = openDriven<n_cst_errorattrib, w_message>("w_message", r, c.drive);
        ASSERT_TRUE(answer.isValid());
        EXPECT_EQ(*answer->ii_rc, c.rc);
        EXPECT_EQ(*answer->ii_buttonclicked, c.button);
        EXPECT_EQ(*answer->is_usertext, c.usertext);
        vr::destroy(answer);
    }
}

// The time-out reports the number in ii_default as it stands. YesNo has no third button, and
// IconsAndButtonSets shows that button 1 is then marked as the default, yet the answer here is 3.
TEST_F(MessageWindow, TimeOutAnswersTheDefaultEvenWithoutSuchAButton)
{
    // The manual clock goes in before the window opens, so the window's timer is measured on it
    // and the test needs no real waiting.
    auto manual = std::make_shared<vr::ManualClock>(vr::clock().now());
    vr::setClock(manual);
    n_cst_errorattrib r = record("T", "x", vr::Button::YesNo);
    r.ii_default = 3;
    r.ii_timeout = 5;
    vr::Ref<n_cst_errorattrib> answer = openDriven<n_cst_errorattrib, w_message>("w_message", r, [&](w_message& w) {
        // The clock counts microseconds: 4.9 seconds is just short of the 5 second time-out, and
        // the 0.2 added below brings it to 5.1. Each advance is followed by a Yield, which lets
        // the event loop deliver a timer that has become due.
        manual->advance(4'900'000);
        vr::Yield();
        EXPECT_TRUE(w.isOpen()) << "not yet";
        manual->advance(200'000);
        vr::Yield();
    });
    ASSERT_TRUE(answer.isValid());
    EXPECT_EQ(*answer->ii_rc, 1);
    EXPECT_EQ(*answer->ii_buttonclicked, 3);
    EXPECT_EQ(*answer->is_usertext, "");
}

// Covers the service's route with scripted answers: first a clicked button, then refused styles,
// then a time-out. of_message returns the number of the answering button, 1 for Yes and 2 for a
// default left to time out.
TEST_F(MessageWindow, ErrorServiceStyleOneOpensTheWindowAndTakesItsAnswer)
{
    app->of_seterror(true);
    n_cst_error& err = *app->inv_error.checked();
    EXPECT_EQ(*err.of_setstyle(1), 1);
    // Has to be registered before of_message, which returns only once the window has been
    // answered.
    vr::responder().answerResponseWindow(
        [](vr::Window& win) {
            auto& w = dynamic_cast<w_message&>(win);
            EXPECT_EQ(w.cb_1->text(), "&Yes");
            EXPECT_EQ(w.cb_2->text(), "&No");
            EXPECT_TRUE(w.cb_2->defaultButton());
            // No time-out has been set on the service yet, so no timer may run; the second message
            // below expects the opposite.
            EXPECT_FALSE(w.timerRunning());
            ASSERT_TRUE(vr::uitest::click(*w.cb_1));
        },
        "w_message");
    EXPECT_EQ(*err.of_message(std::string("Title"), std::string("Go on?"), vr::Icon::Question, vr::Button::YesNo,
                              Integer(2)),
              1);
    // Refused styles return -1 and leave the style at 1, which of_getstyle confirms afterwards.
    for (int bad : {2, -1}) EXPECT_EQ(*err.of_setstyle(Integer(int16_t(bad))), -1);
    EXPECT_EQ(*err.of_setstyle(vr::null), -1);
    EXPECT_EQ(*err.of_getstyle(), 1);

    // A time-out of 10 seconds: the message left alone answers its default button.
    auto manual = std::make_shared<vr::ManualClock>(vr::clock().now());
    vr::setClock(manual);
    err.of_settimeout(10);
    vr::responder().answerResponseWindow([&](vr::Window& w) {
        EXPECT_TRUE(w.timerRunning());
        // Exactly 10 seconds, so the time-out has to fire on reaching its limit and not only after
        // passing it.
        manual->advance(10'000'000);
        vr::Yield();
    });
    EXPECT_EQ(*err.of_message(std::string("Title"), std::string("Go on?"), vr::Icon::Question, vr::Button::OKCancel,
                              Integer(2)),
              2);
    EXPECT_EQ(*err.currentMessage().ii_rc, 1);
}

// The picture box's pixels in a grab of the window: how many are coloured (not grey) and how many differ from
// the window's background.
struct PictureInk {
    // drawn shows that there is a picture at all, coloured that it isn't greyed: a grey icon would
    // still raise drawn but not coloured.
    int coloured = 0, drawn = 0;
};
// Expects a grab whose origin matches the window's control coordinates. The picture box is turned
// from units into pixels for each axis separately, and the scan stops at the image's edge if the
// box reaches beyond it.
PictureInk inkOfPicture(const std::string& png, const w_message& w)
{
    const QImage image(QString::fromStdString(png));
    const QRect box(vr::UnitsToPixels(w.lv_bmp->x(), vr::UnitAxis::Horizontal),
                    vr::UnitsToPixels(w.lv_bmp->y(), vr::UnitAxis::Vertical),
                    vr::UnitsToPixels(w.lv_bmp->width(), vr::UnitAxis::Horizontal),
                    vr::UnitsToPixels(w.lv_bmp->height(), vr::UnitAxis::Vertical));
    // The box's top left pixel stands for the background, so the count is only right for pictures
    // that leave this corner empty.
    const QColor background = image.pixelColor(box.topLeft());
    PictureInk ink;
    for (int y = box.top(); y <= box.bottom() && y < image.height(); ++y) {
        for (int x = box.left(); x <= box.right() && x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c != background) ++ink.drawn;
            const int hi = std::max({c.red(), c.green(), c.blue()}), lo = std::min({c.red(), c.green(), c.blue()});
            // Pure grey has three equal channels and a spread of 0. The limit of 60 keeps faint
            // tints out: a pixel of 200, 180, 170 has a spread of 30 and isn't counted, while 200,
            // 40, 40 has 160 and is.
            if (hi - lo > 60) ++ink.coloured;
        }
    }
    return ink;
}

// Opened by the error service in its real modal loop: the record's picture shows in its colours, the default
// button holds the focus (Tab goes on from it), and Enter answers it.
TEST_F(MessageWindow, RealLoopShowsTheIconAndFocusesTheDefaultButton)
{
    openParent();
    app->of_seterror(true);
    n_cst_error& err = *app->inv_error.checked();
    ASSERT_EQ(*err.of_setstyle(1), 1);
    // Turns scripted answers off, so of_message runs the real modal loop and the steps given to
    // whenModal drive the window by key presses.
    vr::responder().setScripted(false);
    struct Case {
        vr::Icon icon;
        vr::Button buttons;
        int16_t idefault;
        const char* focused;  // the default button
        const char* afterTab;
        const char* shot;
    };
    // Each default exists in its own button set, so the same number serves as the argument and as
    // the expected answer.
    const Case cases[] = {
        {vr::Icon::Question, vr::Button::YesNoCancel, 2, "cb_2", "cb_3", "question_yesnocancel"},
        // After the last button the tab order goes on to the message text.
        {vr::Icon::Information, vr::Button::OK, 1, "cb_1", "mle_message", "information_ok"},
        {vr::Icon::StopSign, vr::Button::OKCancel, 2, "cb_2", "mle_message", "stopsign_okcancel"},
        {vr::Icon::Exclamation, vr::Button::YesNo, 1, "cb_1", "cb_2", "exclamation_yesno"},
        {vr::Icon::Question, vr::Button::RetryCancel, 2, "cb_2", "mle_message", "question_retrycancel"},
        {vr::Icon::StopSign, vr::Button::AbortRetryIgnore, 3, "cb_3", "mle_message", "stopsign_abortretryignore"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        std::string focused, afterTab;
        PictureInk ink;
        // The steps are handed over before of_message blocks. They write into locals by reference,
        // which stay valid because the call returns while this loop pass is still running; the
        // comparisons follow after it.
        vr::uitest::whenModal([&](vr::Window& win) {
            auto& w = dynamic_cast<w_message&>(win);
            vr::Ref<vr::Control> f = vr::GetFocus();
            focused = f ? f->ClassName() : "";
            std::filesystem::create_directories(VR_SCREENSHOT_DIR);
            const std::string png = std::string(VR_SCREENSHOT_DIR) + "/app_message_" + c.shot + ".png";
            ASSERT_TRUE(vr::uitest::grabWindow(w, png));
            ink = inkOfPicture(png, w);
            vr::uitest::pressKey(Qt::Key_Tab);
            f = vr::GetFocus();
            afterTab = f ? f->ClassName() : "";
            // Moves the focus back to the default button before Return, so the key is pressed in
            // the state the window opened in. Qt reports Shift+Tab as Key_Backtab.
            vr::uitest::pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
            vr::uitest::pressKey(Qt::Key_Return);
        });
        EXPECT_EQ(*err.of_message(std::string("Title"), std::string("Go on with the update?"), c.icon, c.buttons,
                                  Integer(c.idefault)),
                  c.idefault)
            << "Enter answers the default button";
        // Checks that the queued steps really ran to their end.
        EXPECT_TRUE(vr::uitest::modalStepsDone());
        EXPECT_EQ(focused, c.focused);
        EXPECT_EQ(afterTab, c.afterTab);
        EXPECT_GT(ink.drawn, 200) << "no picture in the picture box";
        // The question mark only has to be drawn; the other icons must also have more than 50
        // clearly coloured pixels.
        if (c.icon != vr::Icon::Question) {
            EXPECT_GT(ink.coloured, 50) << "the picture is greyed";
        }
    }
}

// Opened by the error service in its real modal loop with a text of any size (a name of megabytes, thousands
// of lines, a title of a megabyte): it lies inside the screen's work area with its buttons inside it, a long
// name shows its ends around an ellipsis, the lines scroll, and Enter answers.
TEST_F(MessageWindow, AnyTextOpensInsideTheWorkAreaWithItsButtonsAndLongNamesCut)
{
    openParent();
    app->of_seterror(true);
    n_cst_error& err = *app->inv_error.checked();
    ASSERT_EQ(*err.of_setstyle(1), 1);
    vr::responder().setScripted(false);
    // A single name of 5,242,880 characters without a space to wrap at. This local hides the
    // fixture's path() for the rest of the test.
    const std::string path = "c:\\" + std::string(5 * 1024 * 1024, 'd') + "\\x.db";
    const std::string ellipsis = "\xE2\x80\xA6";
    // Repeats U+FFFD, the replacement character, which takes three bytes in UTF-8; the last case's
    // cut lengths follow from that.
    const auto replaced = [](int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += "\xEF\xBF\xBD";
        return out;
    };
    std::string lines = "These windows were not recorded:";
    for (int i = 1; i <= 3000; ++i) lines += "\r\nw_window_" + std::to_string(i) + " (the window could not be created)";
    struct Case {
        const char* what;
        std::string title, text;
        std::string shows;  // in the message's edit
        bool scrolls;       // more lines, wrapped ones too, than the edit shows at once
        const char* shot;
    } cases[] = {
        {"a name of 5 MB", "Connect to DB Error", "The database file " + path + " could not be found.",
         "The database file c:\\" + std::string(137, 'd') + ellipsis + std::string(135, 'd') + "\\x.db could not be found.",
         false, "app_message_5mb_name"},
        {"thousands of lines", "Select Windows", lines, "w_window_3000 (the window could not be created)", true,
         "app_message_thousands_of_lines"},
        {"a title of a megabyte", std::string(1024 * 1024, 't'), "Short.", "Short.", false, nullptr},
        // A name read from a file whose bytes are no characters: each byte shows as U+FFFD, the title's too.
        {"a name of bytes that are no characters", "Open \xFF" + std::string(200, '\xC3'),
         "The file c:\\data\\" + std::string(400, '\x80') + ".txt could not be read.",
         "The file c:\\data\\" + replaced(44) + ellipsis + replaced(45) + ".txt could not be read.", false,
         "app_message_bad_bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vr::uitest::whenModal([&](vr::Window& win) {
            auto& w = dynamic_cast<w_message&>(win);
            EXPECT_NE(vr::uitest::shownText(*w.mle_message).find(c.shows), std::string::npos);
            // size() counts bytes, so the limit holds for the encoded title and not for its
            // visible characters.
            EXPECT_LE(w.title().valueOr("").size(), 300u);
            // Decoding and encoding again changes any invalid sequence into U+FFFD, so the two
            // strings match only if the title is valid UTF-8. This would also show a title cut in
            // the middle of a character.
            EXPECT_EQ(QString::fromUtf8(w.title().valueOr("")).toUtf8().toStdString(), w.title().valueOr("")) << "valid UTF-8";
            EXPECT_EQ(w.mle_message->getProperty("vscrollbar").toBool(), c.scrolls);
            // The available geometry leaves out areas such as a task bar, so the window must fit a
            // smaller area than the whole screen. It is in pixels, hence the conversion of the
            // window's units.
            const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
            const QRect shown(vr::UnitsToPixels(w.x(), vr::UnitAxis::Horizontal), vr::UnitsToPixels(w.y(), vr::UnitAxis::Vertical),
                              vr::UnitsToPixels(w.width(), vr::UnitAxis::Horizontal),
                              vr::UnitsToPixels(w.height(), vr::UnitAxis::Vertical));
            EXPECT_TRUE(work.contains(shown)) << shown.width() << " x " << shown.height() << " at " << shown.x() << ", "
                                              << shown.y();
            for (u_cb* cb : {w.cb_1.get(), w.cb_2.get(), w.cb_3.get()}) {
                if (!cb->visible()) continue;
                // Controls and work space are both measured in units, so they compare directly.
                EXPECT_LE(cb->x() + cb->width(), w.WorkSpaceWidth()) << cb->ClassName();
                EXPECT_LE(cb->y() + cb->height(), w.WorkSpaceHeight()) << cb->ClassName();
            }
            // The case with the megabyte title has a null shot; it must not reach the string
            // concatenation below.
            if (c.shot) {
                std::filesystem::create_directories(VR_SCREENSHOT_DIR);
                EXPECT_TRUE(vr::uitest::grabWindow(w, std::string(VR_SCREENSHOT_DIR) + "/" + c.shot + ".png"));
            }
            vr::uitest::pressKey(Qt::Key_Return);
        });
        EXPECT_EQ(*err.of_message(c.title, c.text, vr::Icon::Exclamation, vr::Button::OK, Integer(1)), 1);
        EXPECT_TRUE(vr::uitest::modalStepsDone());
    }
}

// The comment a person types in the message window is the Comments of the error log's entry, as the comment
// box held it: the window opened by the error service in its real modal loop, In&put >> opened by Alt+P, the
// comment typed (a line break by Return) and the window answered by its button's key. Left empty, the
// entry's Comments are empty.
TEST_F(MessageWindow, TheCommentTypedIsWrittenToTheLog)
{
    openParent();
    // The clock stands still at a fixed moment, so the time stamp in the expected log entry can be
    // written out literally.
    vr::setClock(std::make_shared<vr::ManualClock>(vr::DateTime(*vr::Date::fromYmd(2026, 3, 4), *vr::Time::fromHms(5, 6, 7))));
    app->of_seterror(true);
    n_cst_error& err = *app->inv_error.checked();
    ASSERT_EQ(*err.of_setstyle(1), 1);
    ASSERT_EQ(*err.of_setlogfile(path("errorlog.txt")), 1);
    // The message below is sent with severity 1, equal to this threshold, and still has to be
    // logged.
    ASSERT_EQ(*err.of_setlogseverity(int16_t(1)), 1);
    vr::responder().setScripted(false);
    const struct {
        const char* what;
        std::vector<std::string> lines;  // typed, Return between them
        int key;  // with Alt
        int16_t answer;
    } cases[] = {
        {"one line, Yes", {"Seen by Ann"}, Qt::Key_Y, 1},
        {"two lines, No", {"Disk full;", "call Bo at 5."}, Qt::Key_N, 2},
        {"nothing typed, Yes", {}, Qt::Key_Y, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without a log file, since the comparison at the end is with the whole
        // file and expects a single entry. Removing a file that doesn't exist is no error.
        std::filesystem::remove(path("errorlog.txt"));
        // A starting value that isn't empty: if the steps never ran, the case with nothing typed
        // would otherwise pass its check for an empty comment.
        std::string typed = "(not shown)";
        vr::uitest::whenModal([&](vr::Window& win) {
            auto& w = dynamic_cast<w_message&>(win);
            EXPECT_TRUE(vr::uitest::pressKey(Qt::Key_P, Qt::AltModifier));
            EXPECT_TRUE(vr::uitest::waitFor([&] { return w.mle_userinput->visible(); })) << "Alt+P opens the comment area";
            for (size_t i = 0; i < c.lines.size(); ++i) {
                if (i > 0) {
                    // Sent to the comment box itself, where Return starts a new line; elsewhere in
                    // the window it answers the default button.
                    EXPECT_TRUE(vr::uitest::pressKey(*w.mle_userinput, Qt::Key_Return));
                }
                EXPECT_TRUE(vr::uitest::typeText(*w.mle_userinput, c.lines[i]));
            }
            // Read before the Alt key below answers the window. The log is compared with this
            // text, so the test doesn't prescribe how the box stores a line break.
            typed = w.mle_userinput->text();
            EXPECT_TRUE(vr::uitest::pressKey(c.key, Qt::AltModifier));
        });
        EXPECT_EQ(*err.of_message(std::string("Disk Check"), std::string("The disk is nearly full."), vr::Icon::Question,
                                  vr::Button::YesNo, Integer(1), Integer(1), vr::Boolean(false), vr::Boolean(true)),
                  c.answer);
        EXPECT_TRUE(vr::uitest::modalStepsDone());
        // what was typed, each line after the one before it
        size_t at = 0;
        // Each search starts where the previous line was found, so the lines have to appear in the
        // order typed.
        for (const std::string& line : c.lines) {
            at = typed.find(line, at);
            ASSERT_NE(at, std::string::npos) << line << " in " << typed;
        }
        EXPECT_EQ(typed.empty(), c.lines.empty()) << typed;
        // Binary mode keeps line breaks as they were written, so a carriage return in the comment
        // isn't lost before the comparison.
        std::ifstream in(path("errorlog.txt"), std::ios::binary);
        std::stringstream log;
        log << in.rdbuf();
        EXPECT_EQ(log.str(), "DateTime: 2026-03-04 05:06:07\tTitle: Disk Check\tMessage: The disk is nearly full.\tUser: \tComments: " +
                                 typed);
    }
}

TEST_F(MessageWindow, PrintWritesTitleMessageAndComments)
{
    const std::string pdf = path("message.pdf");
    // Redirects the printing to a PDF by putting a print.filename in front of print.documentname
    // in the pane's built-in syntax. The pane must contain that property, because replace throws
    // when find returns npos. An unknown name passes through as an empty result. The path is
    // captured by value, so the provider holds its own copy.
    vr::PaneFunctions::setSyntaxProvider([pdf](const std::string& name) -> std::optional<std::string> {
        auto text = vr::data::builtinDataPaneSyntax(name);
        if (!text) return text;
        return text->replace(text->find("print.documentname="), 0, "print.filename=\"" + pdf + "\" ");
    });
    n_cst_errorattrib r = record("Disk Check", "The disk is nearly full.", vr::Button::OK);
    r.ib_print = true;
    r.ib_userinput = true;
    openDriven<n_cst_errorattrib, w_message>("w_message", r, [](w_message& w) {
        ASSERT_TRUE(vr::uitest::click(*w.cb_userinput));
        ASSERT_TRUE(vr::uitest::typeText(*w.mle_userinput, "Seen by Ann"));
        ASSERT_TRUE(vr::uitest::click(*w.cb_print));
        // Runs the work posted by the click before the checks, which expect the window still open
        // and Print enabled again.
        vr::runPosted();
        EXPECT_TRUE(w.isOpen()) << "printing leaves the window open";
        EXPECT_TRUE(w.cb_print->enabled());
        w.TriggerEvent("zeb_close");
    });
    // Takes the redirection out again, as it would apply to every pane looked up later.
    vr::PaneFunctions::setSyntaxProvider({});
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string txt = path("message.txt");
    // Needs the pdftotext tool on the path. The text is read back from the finished PDF, so the
    // checks cover what was printed and not just what was sent.
    ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + txt + "'").c_str()), 0);
    std::ifstream in(txt);
    std::stringstream all;
    all << in.rdbuf();
    for (const char* part : {"Disk Check", "The disk is nearly full.", "Seen by Ann"})
        EXPECT_NE(all.str().find(part), std::string::npos) << part;
}

}  // namespace
