// Scroll bar controls as a person uses them: clicks on the arrows and the track, keys and a drag of the
// thumb raise the bar's events with Position already where the thumb is; the program's Position moves the
// thumb, and the range holds Position; a press whose script shows a message box is one step; a bar that is
// hidden or disabled, or inside a user object that is, takes nothing; and a script that closes the window or
// destroys the bar from inside its event ends the gesture cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QAbstractSlider>
#include <QApplication>
#include <QMessageBox>
#include <QContextMenuEvent>
#include <QScrollBar>
#include <QTimer>

#include "runtime/ui/controls.h"
#include "runtime/ui/peer_access.h"
#include "runtime/ui/platform_dialogs.h"
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"
#include "tests/support/seen_box.h"

namespace scrollbarstest {

// What reached a bar: each event with the Position its script saw ("linedown 1", "moved 37 37" with the
// argument first). After noting it, the script does `then`, when set.
struct Seen {
    std::vector<std::string> events;
    std::function<void()> then;
    void note(const std::string& event, int32_t position)
    {
        events.push_back(event + " " + std::to_string(position));
        if (then) then();
    }
};

class vsb_seen : public vr::VScrollBar {
    VR_CLASS(vsb_seen, vr::VScrollBar)
public:
    Seen seen;
    void lineup() { seen.note("lineup", position()); }
    VR_EVENT(lineup)
    void linedown() { seen.note("linedown", position()); }
    VR_EVENT(linedown)
    void pageup() { seen.note("pageup", position()); }
    VR_EVENT(pageup)
    void pagedown() { seen.note("pagedown", position()); }
    VR_EVENT(pagedown)
    void moved(int32_t to) { seen.note("moved " + std::to_string(to), position()); }
    VR_EVENT(moved)
};

class hsb_seen : public vr::HScrollBar {
    VR_CLASS(hsb_seen, vr::HScrollBar)
public:
    Seen seen;
    void lineleft() { seen.note("lineleft", position()); }
    VR_EVENT(lineleft)
    void lineright() { seen.note("lineright", position()); }
    VR_EVENT(lineright)
    void pageleft() { seen.note("pageleft", position()); }
    VR_EVENT(pageleft)
    void pageright() { seen.note("pageright", position()); }
    VR_EVENT(pageright)
    void moved(int32_t to) { seen.note("moved " + std::to_string(to), position()); }
    VR_EVENT(moved)
};

// What a person does on a bar.
enum class Act { FarArrow, NearArrow, TrackAfter, TrackBefore, KeyOn, KeyBack, UpKey, DownKey, LeftKey, RightKey, PageKey, EndKey, DragThumb, Wheel };

const char* actName(Act a)
{
    switch (a) {
    case Act::FarArrow: return "far arrow";
    case Act::NearArrow: return "near arrow";
    case Act::TrackAfter: return "track after the thumb";
    case Act::TrackBefore: return "track before the thumb";
    case Act::KeyOn: return "Down or Right";
    case Act::KeyBack: return "Up or Left";
    case Act::UpKey: return "Up";
    case Act::DownKey: return "Down";
    case Act::LeftKey: return "Left";
    case Act::RightKey: return "Right";
    case Act::PageKey: return "Page Down";
    case Act::EndKey: return "End";
    case Act::DragThumb: return "thumb dragged";
    case Act::Wheel: return "wheel turned a notch down";
    }
    return "";
}

QScrollBar* widgetOf(vr::Control& bar)
{
    vr::ui::Peer* p = vr::ui::PeerAccess::peer(bar);
    return p ? qobject_cast<QScrollBar*>(p->widget()) : nullptr;
}

// The middle of a part of the bar as it shows now, in units from its top-left.
QPoint partAt(vr::Control& bar, vr::uitest::ScrollBarPart part)
{
    int32_t x = 0, y = 0;
    EXPECT_TRUE(vr::uitest::scrollBarPart(bar, part, x, y));
    return {x, y};
}

// The gesture, as a person makes it; false when it did not reach the widget (hidden, say).
bool act(vr::ScrollBarControl& bar, Act a)
{
    if (!widgetOf(bar)) return false;
    const bool across = bar.TypeOf() == vr::ObjectKind::HScrollBar;
    using P = vr::uitest::ScrollBarPart;
    auto clickOn = [&](P part) {
        const QPoint at = partAt(bar, part);
        return vr::uitest::click(bar, at.x(), at.y());
    };
    switch (a) {
    case Act::FarArrow: return clickOn(P::LineOn);
    case Act::NearArrow: return clickOn(P::LineBack);
    case Act::TrackAfter: return clickOn(P::PageOn);
    case Act::TrackBefore: return clickOn(P::PageBack);
    case Act::KeyOn: return vr::uitest::pressKey(bar, across ? Qt::Key_Right : Qt::Key_Down);
    case Act::KeyBack: return vr::uitest::pressKey(bar, across ? Qt::Key_Left : Qt::Key_Up);
    case Act::UpKey: return vr::uitest::pressKey(bar, Qt::Key_Up);
    case Act::DownKey: return vr::uitest::pressKey(bar, Qt::Key_Down);
    case Act::LeftKey: return vr::uitest::pressKey(bar, Qt::Key_Left);
    case Act::RightKey: return vr::uitest::pressKey(bar, Qt::Key_Right);
    case Act::PageKey: return vr::uitest::pressKey(bar, Qt::Key_PageDown);
    case Act::EndKey: return vr::uitest::pressKey(bar, Qt::Key_End);
    case Act::Wheel: return vr::uitest::turnWheel(bar, 1);
    case Act::DragThumb: {
        // From the middle of the thumb to the middle of the track after it.
        const QPoint from = partAt(bar, P::Thumb), to = partAt(bar, P::PageOn);
        return vr::uitest::drag(bar, from.x(), from.y(), bar, to.x(), to.y());
    }
    }
    return false;
}

std::string shotPath(const std::string& name)
{
    std::filesystem::create_directories(VR_SCREENSHOT_DIR);
    return std::string(VR_SCREENSHOT_DIR) + "/" + name + ".png";
}

// A window with a vertical and a horizontal bar, on the window or inside the user object uo_bars, and an
// edit to hold the focus before a gesture.
class ScrollBars : public ::testing::Test {
protected:
    void SetUp() override { vr::ensureUiApplication(); }
    void TearDown() override { vr::uitest::endWindowsTest(); }

    void build(bool inUserObject)
    {
        w = vr::create<vr::Window>();
        w->setTitle(std::string("Scroll bars"));
        w->setWidth(2000);
        w->setHeight(1400);
        auto sle = w->addControl<vr::SingleLineEdit>("sle_1");
        sle->Move(40, 40);
        sle->Resize(600, 88);
        vr::GraphicObject* parent = w.get();
        if (inUserObject) {
            uo = w->addControl<vr::UserObject>("uo_bars");
            uo->Move(0, 150);
            uo->Resize(1950, 1150);
            parent = uo.get();
        }
        vsb = parent->addControl<vsb_seen>("vsb_1");
        vsb->Move(1800, 40);
        vsb->Resize(73, 1000);
        hsb = parent->addControl<hsb_seen>("hsb_1");
        hsb->Move(40, 1000);
        hsb->Resize(1500, 64);
    }
    void open()
    {
        ASSERT_EQ(vr::openWindow(w), 1);
        vr::uitest::settle();
    }
    // The bar of this kind and what reached it.
    vr::ScrollBarControl& bar(bool across) { return across ? static_cast<vr::ScrollBarControl&>(*hsb) : *vsb; }
    Seen& seen(bool across) { return across ? hsb->seen : vsb->seen; }

    vr::Ref<vr::Window> w;
    vr::Ref<vr::UserObject> uo;
    vr::Ref<vsb_seen> vsb;
    vr::Ref<hsb_seen> hsb;
};

// Each gesture on each bar raises the bar's event once, Position already at the thumb's new place; the
// thumb and Position then agree. Each row starts from a Position the program set, which moves the thumb.
TEST_F(ScrollBars, EachGestureRaisesTheBarsEventWithPositionWhereTheThumbIs)
{
    build(false);
    open();
    const struct {
        Act act;
        int32_t from;
        const char* down;    // the vertical bar's event, with the Position its script saw
        const char* across;  // the horizontal bar's
        int32_t to;          // the Position after; -1: the drag's, somewhere after `from`
    } cases[] = {
        {Act::FarArrow, 0, "linedown 1", "lineright 1", 1},
        {Act::NearArrow, 5, "lineup 4", "lineleft 4", 4},
        {Act::NearArrow, 0, "lineup 0", "lineleft 0", 0},  // at the start: the event, the thumb stays
        {Act::TrackAfter, 0, "pagedown 10", "pageright 10", 10},
        {Act::TrackBefore, 50, "pageup 40", "pageleft 40", 40},
        // Up and Left go towards the start on either bar, Down and Right towards the end
        {Act::DownKey, 0, "linedown 1", "lineright 1", 1},
        {Act::RightKey, 0, "linedown 1", "lineright 1", 1},
        {Act::UpKey, 5, "lineup 4", "lineleft 4", 4},
        {Act::LeftKey, 5, "lineup 4", "lineleft 4", 4},
        {Act::PageKey, 20, "pagedown 30", "pageright 30", 30},
        {Act::EndKey, 20, "moved 100 100", "moved 100 100", 100},
        {Act::EndKey, 100, "", "", 100},  // the thumb already there: it did not move
        {Act::DragThumb, 0, nullptr, nullptr, -1},
        {Act::Wheel, 0, "moved 3 3", "moved 3 3", 3},  // a notch scrolls three lines
    };
    for (bool across : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(across ? "horizontal, " : "vertical, ") + actName(c.act) + " from " + std::to_string(c.from));
            vr::ScrollBarControl& b = bar(across);
            QScrollBar* sb = widgetOf(b);
            ASSERT_NE(sb, nullptr);
            b.setPosition(c.from);
            EXPECT_EQ(sb->value(), c.from) << "the program's Position moves the thumb";
            seen(across).events.clear();
            vr::uitest::focus(*w->findControl("sle_1"));
            ASSERT_TRUE(act(b, c.act));
            vr::uitest::settle();
            const auto& events = seen(across).events;
            if (c.to >= 0) {
                const std::string expected = across ? c.across : c.down;
                EXPECT_EQ(events, expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected});
                EXPECT_EQ(b.position(), c.to);
            } else {
                // The drag moves the thumb on its way and at its end: moved for each place, the last one
                // the thumb's and Position's.
                ASSERT_FALSE(events.empty());
                EXPECT_GT(b.position(), c.from);
                EXPECT_LT(b.position(), 100);
                const std::string last = "moved " + std::to_string(b.position()) + " " + std::to_string(b.position());
                EXPECT_EQ(events.back(), last);
                for (const std::string& e : events) EXPECT_EQ(e.rfind("moved ", 0), 0u) << e;
            }
            EXPECT_EQ(sb->value(), b.position()) << "the thumb shows Position";
            EXPECT_EQ(sb->sliderPosition(), b.position());
        }
    }
    vsb->setPosition(70);
    hsb->setPosition(30);
    vr::uitest::settle();
    ASSERT_TRUE(vr::uitest::grabWindow(*w, shotPath("scroll_bars_at_70_and_30")));
}

// A script that sets Position in the event has the last word: the thumb shows what it set.
TEST_F(ScrollBars, TheThumbShowsThePositionTheScriptSet)
{
    build(false);
    open();
    for (bool across : {false, true}) {
        SCOPED_TRACE(across ? "horizontal" : "vertical");
        vr::ScrollBarControl& b = bar(across);
        b.setPosition(40);
        seen(across).then = [&b] { b.setPosition(70); };
        ASSERT_TRUE(act(b, Act::FarArrow));
        vr::uitest::settle();
        EXPECT_EQ(seen(across).events, std::vector<std::string>{across ? "lineright 41" : "linedown 41"});
        EXPECT_EQ(b.position(), 70);
        EXPECT_EQ(widgetOf(b)->value(), 70);
        seen(across).then = nullptr;
    }
}

// The range holds Position: a script in the bar's own event that narrows the range under Position, or sets
// Position outside it, leaves Position at the end of the range the thumb shows, and so does the program
// outside any event. A bar not yet shown takes its values in any order (a library gives them so): a
// Position set before a range that holds it stays.
TEST_F(ScrollBars, PositionAndTheThumbAgreeInsideTheRangeAfterAnyScript)
{
    const struct {
        const char* what;
        std::function<void(vr::ScrollBarControl& b)> set;
        int32_t to;  // Position and the thumb after
    } cases[] = {
        {"MaxPosition 5", [](vr::ScrollBarControl& b) { b.setProperty("maxposition", 5); }, 5},
        {"MinPosition 20", [](vr::ScrollBarControl& b) { b.setProperty("minposition", 20); }, 20},
        {"MinPosition above MaxPosition", [](vr::ScrollBarControl& b) {
             b.setProperty("maxposition", 30);
             b.setProperty("minposition", 40);
         }, 40},
        {"Position 500", [](vr::ScrollBarControl& b) { b.setPosition(500); }, 100},
        {"Position -3", [](vr::ScrollBarControl& b) { b.setPosition(-3); }, 0},
    };
    build(false);
    open();
    for (bool inEvent : {true, false}) {
        for (bool across : {false, true}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.what) + (inEvent ? ", in the event" : ", by the program") +
                             (across ? ", horizontal" : ", vertical"));
                vr::ScrollBarControl& b = bar(across);
                b.setProperty("minposition", 0);
                b.setProperty("maxposition", 100);
                b.setPosition(10);
                if (inEvent) {
                    seen(across).then = [&] { c.set(b); };
                    ASSERT_TRUE(act(b, Act::FarArrow));
                    vr::uitest::settle();
                    seen(across).then = nullptr;
                    EXPECT_EQ(seen(across).events, std::vector<std::string>{across ? "lineright 11" : "linedown 11"});
                    seen(across).events.clear();
                } else {
                    c.set(b);
                }
                EXPECT_EQ(b.position(), c.to);
                EXPECT_EQ(widgetOf(b)->value(), c.to);
                EXPECT_EQ(widgetOf(b)->sliderPosition(), c.to);
            }
        }
    }
    vr::destroy(w);
    vr::uitest::settle();

    build(false);
    vsb->setPosition(150);
    vsb->setProperty("maxposition", 200);
    hsb->setProperty("minposition", 20);
    hsb->setPosition(150);
    hsb->setProperty("maxposition", 200);
    open();
    EXPECT_EQ(vsb->position(), 150);
    EXPECT_EQ(widgetOf(*vsb)->value(), 150);
    EXPECT_EQ(hsb->position(), 150);
    EXPECT_EQ(widgetOf(*hsb)->value(), 150);
}

// Whether the toolkit repeats the step of a press held on the bar (an arrow or the track): its repeat action.
struct SliderRepeat : QAbstractSlider {
    using QAbstractSlider::repeatAction;
};
bool repeating(QScrollBar* sb)
{
    return (sb->*(&SliderRepeat::repeatAction))() != QAbstractSlider::SliderNoAction;
}

// One press on an arrow whose script shows a message box is one line: the box opening ends the press, so
// the toolkit's repeat neither runs in the box's loop nor after it, whether the person lets go while the
// box is up (the release then goes nowhere) and clicks its OK, or holds on through the box, closes it by
// Esc and lets go after. A thumb dragged to where the script shows a box and sets Position is let go of
// there too, and the bar behind the box raises nothing more.
TEST_F(ScrollBars, APressWhoseScriptShowsABoxIsOneStep)
{
    build(false);
    open();
    for (bool across : {false, true}) {
        for (bool clickOk : {true, false}) {
            SCOPED_TRACE(std::string(across ? "horizontal" : "vertical") + (clickOk ? ", let go in the box, OK" : ", held through the box, Esc"));
            vr::ScrollBarControl& b = bar(across);
            QScrollBar* sb = widgetOf(b);
            b.setPosition(0);
            seen(across).events.clear();
            seen(across).then = [] { vr::MessageBox("Scroll", "One line on.", vr::Icon::Information, vr::Button::OKCancel); };
            const QPoint arrow = partAt(b, vr::uitest::ScrollBarPart::LineOn);
            bool repeatedInTheBox = true;
            size_t eventsInTheBox = 0;
            const vrtest::SeenBox box = vrtest::answerTheBox(
                [&] {
                    ASSERT_TRUE(vr::uitest::pressAndHold(b, arrow.x(), arrow.y()));
                    EXPECT_EQ(vr::uitest::letGo(), !clickOk);
                },
                [&](QMessageBox& shown) {
                    repeatedInTheBox = repeating(sb);
                    eventsInTheBox = seen(across).events.size();
                    if (!clickOk) {
                        vr::uitest::pressKey(Qt::Key_Escape);
                        return;
                    }
                    EXPECT_TRUE(vr::uitest::letGo());
                    vrtest::clickTheBoxButton(shown, QMessageBox::Ok);
                },
                across && clickOk ? "scroll_bar_arrow_box" : "");
            seen(across).then = nullptr;
            EXPECT_TRUE(box.seen);
            EXPECT_EQ(box.count, 1);
            EXPECT_FALSE(repeatedInTheBox) << "the toolkit repeats the arrow's step inside the box's loop";
            EXPECT_EQ(eventsInTheBox, 1u);
            EXPECT_FALSE(repeating(sb)) << "the arrow's step repeats after the box closed";
            vr::uitest::settle();
            EXPECT_EQ(seen(across).events, std::vector<std::string>{across ? "lineright 1" : "linedown 1"});
            EXPECT_EQ(b.position(), 1);
            EXPECT_EQ(sb->value(), 1);
            EXPECT_EQ(sb->sliderPosition(), 1);
            if (across && clickOk) {
                EXPECT_TRUE(vr::uitest::grabWindow(*w, shotPath("scroll_bar_after_arrow_box")));
            }
        }
        SCOPED_TRACE(std::string(across ? "horizontal" : "vertical") + ", the thumb dragged");
        vr::ScrollBarControl& b = bar(across);
        QScrollBar* sb = widgetOf(b);
        b.setPosition(0);
        seen(across).events.clear();
        seen(across).then = [&b] {
            b.setPosition(5);
            vr::MessageBox("Scroll", "Not past 5.", vr::Icon::Information, vr::Button::OK);
        };
        const vrtest::SeenBox box = vrtest::answerTheBoxByKey([&] { ASSERT_TRUE(act(b, Act::DragThumb)); }, Qt::Key_Escape);
        seen(across).then = nullptr;
        EXPECT_EQ(box.count, 1);
        ASSERT_EQ(seen(across).events.size(), 1u) << seen(across).events.back();
        EXPECT_EQ(seen(across).events[0].rfind("moved ", 0), 0u) << seen(across).events[0];
        EXPECT_FALSE(sb->isSliderDown());
        EXPECT_EQ(b.position(), 5);
        EXPECT_EQ(sb->value(), 5);
        EXPECT_EQ(sb->sliderPosition(), 5);
    }
}

// The menu a right click asks for: the bar shows none of the toolkit's own (its "Scroll here" would move the
// thumb past Position), and the click moves nothing.
TEST_F(ScrollBars, ARightClickOpensNoMenuAndMovesNothing)
{
    build(false);
    open();
    for (bool across : {false, true}) {
        SCOPED_TRACE(across ? "horizontal" : "vertical");
        vr::ScrollBarControl& b = bar(across);
        b.setPosition(50);
        QScrollBar* sb = widgetOf(b);
        const QPoint at = partAt(b, vr::uitest::ScrollBarPart::PageOn);
        vr::uitest::rightClick(b, at.x(), at.y());
        // What the window system sends after a right click: whatever menu it opens runs its own loop, where
        // the posted check finds it and closes it.
        bool menuOpened = false;
        QTimer::singleShot(0, sb, [&menuOpened] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                menuOpened = true;
                popup->close();
            }
        });
        const QPoint px(vr::UnitsToPixels(at.x(), vr::UnitAxis::Horizontal), vr::UnitsToPixels(at.y(), vr::UnitAxis::Vertical));
        QContextMenuEvent menu(QContextMenuEvent::Mouse, px, sb->mapToGlobal(px));
        QApplication::sendEvent(sb, &menu);
        vr::uitest::settle();
        EXPECT_FALSE(menuOpened);
        EXPECT_TRUE(seen(across).events.empty());
        EXPECT_EQ(b.position(), 50);
        EXPECT_EQ(sb->value(), 50);
    }
}

// A bar that is hidden or disabled, or lies in a user object that is, takes no click, key or drag: no
// event, Position and the thumb where they were.
TEST_F(ScrollBars, ABarAPersonCannotReachTakesNothing)
{
    const struct {
        const char* name;
        bool inUserObject;
        std::function<void(vr::Control& bar, vr::UserObject* uo)> close;
    } cases[] = {
        {"the bar hidden", false, [](vr::Control& b, vr::UserObject*) { b.setVisible(false); }},
        {"the bar disabled", false, [](vr::Control& b, vr::UserObject*) { b.setEnabled(false); }},
        {"its user object hidden", true, [](vr::Control&, vr::UserObject* uo) { uo->setVisible(false); }},
        {"its user object disabled", true, [](vr::Control&, vr::UserObject* uo) { uo->setEnabled(false); }},
    };
    for (const auto& c : cases) {
        for (bool across : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (across ? ", horizontal" : ", vertical"));
            build(c.inUserObject);
            open();
            vr::ScrollBarControl& b = bar(across);
            b.setPosition(50);
            // Focused before it closed: the keys' road is the one a person had.
            vr::uitest::focus(b);
            c.close(b, uo.get());
            vr::uitest::settle();
            for (Act a : {Act::FarArrow, Act::NearArrow, Act::TrackAfter, Act::KeyOn, Act::PageKey, Act::EndKey, Act::DragThumb}) {
                SCOPED_TRACE(actName(a));
                act(b, a);
                vr::uitest::settle();
                EXPECT_TRUE(seen(across).events.empty()) << seen(across).events.front();
                EXPECT_EQ(b.position(), 50);
                EXPECT_EQ(widgetOf(b)->value(), 50);
                seen(across).events.clear();
            }
            vr::destroy(w);
            vr::uitest::settle();
        }
    }
}

// The script closes the bar's window, or destroys the bar, from inside its event; the rest of the gesture
// (the release, the drag's further moves, the key's release) finds nothing to act on, and nothing breaks.
TEST_F(ScrollBars, AScriptThatClosesTheWindowOrDestroysTheBarEndsTheGestureCleanly)
{
    for (Act a : {Act::FarArrow, Act::TrackAfter, Act::KeyOn, Act::DragThumb}) {
        for (bool destroyBar : {false, true}) {
            for (bool across : {false, true}) {
                SCOPED_TRACE(std::string(actName(a)) + (destroyBar ? ", the bar destroyed" : ", the window closed") +
                             (across ? ", horizontal" : ", vertical"));
                build(false);
                open();
                vr::ScrollBarControl& b = bar(across);
                const vr::Ref<vr::Window> window = w;
                const vr::Ref<vr::Control> self = b.refAs<vr::Control>();
                int ran = 0;
                seen(across).then = [&ran, destroyBar, window, self] {
                    ++ran;
                    if (destroyBar) vr::destroy(self);
                    else vr::Close(window);
                };
                act(b, a);
                vr::uitest::settle();
                EXPECT_EQ(ran, 1) << "the first event's script ran, and nothing after it";
                if (destroyBar) {
                    EXPECT_FALSE(self.isValid());
                    EXPECT_TRUE(window.isValid());
                } else {
                    EXPECT_FALSE(window.isValid());
                }
                vr::destroy(w);
                vr::uitest::settle();
            }
        }
    }
}

}  // namespace scrollbarstest

VR_DEFINE(scrollbarstest::vsb_seen, scrollbarstest::hsb_seen)
