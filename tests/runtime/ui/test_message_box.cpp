// The platform's message box in its real modal loop, opened by a click whose script asks: whatever the size of
// its text (megabytes of one name, thousands of lines) it opens at once inside the screen's work area with
// its buttons on it, shows the first lines above and the whole text in a part that scrolls, cuts a long
// name in the middle, and its keys (Tab, Enter, Esc) answer as the person pressed them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "runtime/ui/controls.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/peer_access.h"
#include "runtime/ui/platform_dialogs.h"
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"

namespace message_box_test {

using vr::Ref;

const std::string kEllipsis = "\xE2\x80\xA6";

// Whether the toolkit's own decoder reads `s` as UTF-8 with nothing to replace.
bool validUtf8(const std::string& s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toUtf8().toStdString() == s;
}

// The longest line and the longest run of a text. A run ends at a space, a line break or a cut's ellipsis:
// a line's cut may join the ends of two runs around its ellipsis.
struct Longest {
    size_t line = 0;
    size_t run = 0;
};
Longest longestOf(const std::string& s)
{
    Longest out;
    size_t line = 0, run = 0;
    for (size_t at = 0; at < s.size(); ++at) {
        const char c = s[at];
        line = c == '\n' ? 0 : line + 1;
        run = (c == '\n' || c == ' ' || c == '\t' || c == '\r' || s.compare(at, kEllipsis.size(), kEllipsis) == 0) ? 0 : run + 1;
        out.line = std::max(out.line, line);
        out.run = std::max(out.run, run);
    }
    return out;
}

std::string times(size_t n, const std::string& piece)
{
    std::string out;
    out.reserve(n * piece.size());
    for (size_t i = 0; i < n; ++i) out += piece;
    return out;
}

const std::string kBad = "\xEF\xBF\xBD";  // U+FFFD, what a byte that is no character shows as

struct Question {
    std::string title;
    std::string text;
    vr::Button buttons = vr::Button::OK;
};
Question g_question;
int g_answer = 0;

// A window whose button asks the question of g_question and keeps the answer.
class w_asker : public vr::Window {
    VR_CLASS(w_asker, vr::Window)
public:
    int32_t constructor() override
    {
        setTitle(std::string("Asker"));
        setWidth(1400);
        setHeight(500);
        auto ask = addControl<vr::CommandButton>("cb_ask");
        ask->setText("&Ask");
        ask->Move(40, 40);
        ask->Resize(350, 100);
        ask->on("clicked", *this, &w_asker::askClicked);
        return 0;
    }
    VR_EVENT(constructor)
    void askClicked() { g_answer = vr::MessageBox(g_question.title, g_question.text, vr::Icon::Exclamation, g_question.buttons); }
};

QWidget* widgetOf(const vr::Window& w)
{
    return vr::ui::PeerAccess::peer(w) ? vr::ui::PeerAccess::peer(w)->widget() : nullptr;
}

std::string shotPath(const std::string& name)
{
    std::filesystem::create_directories(VR_SCREENSHOT_DIR);
    return std::string(VR_SCREENSHOT_DIR) + "/" + name + ".png";
}

void clickWidget(QWidget* w)
{
    const QPoint at = w->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// The box lies inside the work area of its screen and every button of it lies inside the box.
void expectOnScreen(QMessageBox& box, const std::string& when)
{
    SCOPED_TRACE(when);
    const QRect work = box.screen()->availableGeometry();
    EXPECT_TRUE(work.contains(box.frameGeometry())) << "box " << box.width() << " x " << box.height() << " at "
                                                    << box.x() << ", " << box.y() << " on " << work.width() << " x "
                                                    << work.height();
    for (QAbstractButton* b : box.buttons()) {
        if (!b->isVisible()) continue;
        const QRect r(b->mapTo(&box, QPoint(0, 0)), b->size());
        EXPECT_TRUE(box.rect().contains(r)) << b->text().toStdString() << " lies outside the box";
    }
}

// The box's own button that shows and hides its details: the one that is not an answer.
QAbstractButton* detailsButton(QMessageBox& box)
{
    for (QAbstractButton* b : box.buttons())
        if (box.standardButton(b) == QMessageBox::NoButton) return b;
    return nullptr;
}

class MessageBoxes : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::ensureUiApplication();
        vr::responder().reset();
        vr::responder().setScripted(false);
        g_answer = 0;
        ASSERT_EQ(vr::Open(asker, "w_asker"), 1);
        vr::uitest::settle();
    }
    void TearDown() override { vr::uitest::endWindowsTest(); }

    // Clicks Ask; step runs once in the box's own modal loop, with the box on screen, and closes it by keys.
    // A box the step left open is closed (failing), so that nothing hangs. Answers whether a box showed.
    bool ask(const Question& q, const std::function<void(QMessageBox&)>& step, vr::Window* from = nullptr)
    {
        g_question = q;
        bool seen = false;
        int ticks = 0;
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || QApplication::activeWindow() != box) return;
            if (!seen) {
                seen = true;
                step(*box);
            } else if (++ticks > 100) {
                ADD_FAILURE() << "the box did not close by its keys";
                box->reject();
            }
        });
        watcher.start(20);
        vr::Window& window = from ? *from : *asker;
        EXPECT_TRUE(vr::uitest::click(*window.findControl("cb_ask").as<vr::CommandButton>().checked()));
        watcher.stop();
        return seen;
    }

    Ref<vr::Window> asker;
};

TEST_F(MessageBoxes, AnyTextFitsTheWorkAreaWithItsButtonsAndScrollsWhatDoesNotFit)
{
    // A name of megabytes (a Database= value), named twice in one sentence as the logon names it.
    const std::string path = "c:\\" + std::string(5 * 1024 * 1024, 'd') + "\\x.db";
    // Above, each run without a space keeps its first and last 32 bytes; in the details, 140.
    auto cut = [](const std::string& head, size_t d1, size_t d2, const std::string& tail) {
        return head + std::string(d1, 'd') + kEllipsis + std::string(d2, 'd') + tail;
    };
    std::string lines = "These windows were not recorded:";
    for (int i = 1; i <= 3000; ++i) lines += "\r\nw_window_" + std::to_string(i) + " (the window could not be created)";
    std::string shortLines;
    while (shortLines.size() < 5 * 1024 * 1024) shortLines += "row " + std::to_string(shortLines.size()) + " of a long log\n";
    std::string words;
    while (words.size() < 1024 * 1024) words += "word ";
    struct Case {
        const char* what;
        Question question;
        std::string shows;        // in the summary above
        std::string detailsShow;  // in the part that scrolls ("" when there is none)
        const char* png;
    } cases[] = {
        {"a name of 5 MB", {"Connect to DB Error", "The database file " + path + " (" + path + ") could not be found."},
         "The database file " + cut("c:\\", 29, 27, "\\x.db") + " " + cut("(c:\\", 28, 26, "\\x.db)") + " could not be found.",
         "The database file " + cut("c:\\", 137, 135, "\\x.db") + " " + cut("(c:\\", 136, 134, "\\x.db)") + " could not be found.",
         "message_box_5mb_name"},
        {"thousands of lines", {"Select Windows", lines},
         "These windows were not recorded:\r\nw_window_1 (the window could not be created)\r\n", "w_window_3000 (the window",
         "message_box_thousands_of_lines"},
        {"5 MB of short lines", {"Log", shortLines}, "row 0 of a long log\n", "of a long log", nullptr},
        {"one line of a megabyte", {"Words", words}, "word word", kEllipsis, nullptr},
        {"a title of a megabyte", {std::string(1024 * 1024, 't'), "Short."}, "Short.", "", nullptr},
        // A name read from a file whose bytes are no characters, in a title and a text: each shows as U+FFFD.
        {"a name of bytes that are no characters",
         {"Open \xFF" + std::string(200, '\xC3'), "The file c:\\data\\" + std::string(400, '\x80') + ".txt could not be read."},
         "The file c:\\data\\" + times(8, kBad) + kEllipsis + times(9, kBad) + ".txt could not be read.",
         "c:\\data\\" + times(44, kBad) + kEllipsis + times(45, kBad) + ".txt", "message_box_bad_bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(ask(c.question, [&](QMessageBox& box) {
            expectOnScreen(box, "as it opens");
            EXPECT_NE(box.text().toStdString().find(c.shows), std::string::npos) << box.text().toStdString().substr(0, 2000);
            EXPECT_LE(box.windowTitle().toUtf8().size(), 100);
            EXPECT_LE(box.text().toUtf8().size(), 1000) << "the first lines, their ellipsis included";
            if (c.png) box.grab().save(QString::fromStdString(shotPath(c.png)));
            QAbstractButton* details = detailsButton(box);
            EXPECT_EQ(details != nullptr, !c.detailsShow.empty()) << "details only for a text that does not fit";
            if (details && !c.detailsShow.empty()) {
                EXPECT_NE(box.detailedText().toStdString().find(c.detailsShow), std::string::npos);
                clickWidget(details);
                vr::uitest::settle();
                expectOnScreen(box, "with its details shown");
                if (c.png) box.grab().save(QString::fromStdString(shotPath(std::string(c.png) + "_details")));
            }
            vr::uitest::pressKey(Qt::Key_Return);
        }));
        EXPECT_EQ(g_answer, 1);
    }
}

// A box opens over the window that is active as it opens, as its own (kept above it by the desktop), there
// whichever window that is.
TEST_F(MessageBoxes, ABoxOpensOverTheWindowActiveAsItOpens)
{
    auto across = [](int px) { return vr::PixelsToUnits(px, vr::UnitAxis::Horizontal); };
    auto down = [](int px) { return vr::PixelsToUnits(px, vr::UnitAxis::Vertical); };
    asker->Move(across(60), down(40));
    Ref<vr::Window> other;
    ASSERT_EQ(vr::Open(other, "w_asker"), 1);
    other->Move(across(1000), down(800));
    vr::uitest::settle();
    for (const Ref<vr::Window>& w : {asker, other, asker}) {
        SCOPED_TRACE(w.sameAs(asker) ? "the window at the top left" : "the window at the bottom right");
        QWidget* owner = widgetOf(*w);
        ASSERT_NE(owner, nullptr);
        EXPECT_TRUE(ask({"Logon", "Please enter a password to logon."}, [&](QMessageBox& box) {
            ASSERT_NE(box.windowHandle(), nullptr);
            EXPECT_EQ(box.windowHandle()->transientParent(), owner->windowHandle());
            const QPoint off = box.frameGeometry().center() - owner->frameGeometry().center();
            EXPECT_LE(off.manhattanLength(), 2) << "box centred at " << box.frameGeometry().center().x() << ", "
                                                 << box.frameGeometry().center().y();
            vr::uitest::pressKey(Qt::Key_Return);
        }, w.get()));
        EXPECT_EQ(g_answer, 1);
    }
}

// The keys of a box of a few words and of one of thousands of lines (on screen, its details part below).
TEST_F(MessageBoxes, TabEnterAndEscAnswerInTheBoxesLoop)
{
    std::string lines;
    for (int i = 1; i <= 2000; ++i) lines += "line " + std::to_string(i) + "\n";
    for (const std::string& text : {std::string("Save the changes?"), lines}) {
        SCOPED_TRACE(text.size());
        const Question q{"Question", text, vr::Button::YesNoCancel};
        // Enter takes the default button, Yes.
        ask(q, [](QMessageBox& box) {
            expectOnScreen(box, "before the keys");
            vr::uitest::pressKey(Qt::Key_Return);
        });
        EXPECT_EQ(g_answer, 1);
        // Tab moves on to No, and Enter takes the button that has the focus.
        ask(q, [](QMessageBox& box) {
            vr::uitest::pressKey(Qt::Key_Tab);
            auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
            ASSERT_NE(focused, nullptr);
            EXPECT_EQ(box.buttonRole(focused), QMessageBox::NoRole) << focused->text().toStdString();
            vr::uitest::pressKey(Qt::Key_Return);
        });
        EXPECT_EQ(g_answer, 2);
        // Esc cancels.
        ask(q, [](QMessageBox&) { vr::uitest::pressKey(Qt::Key_Escape); });
        EXPECT_EQ(g_answer, 3);
    }
}

TEST(MessageText, LongNamesAndLinesAreCutInTheMiddleAndTheRestKept)
{
    const std::string run(301, 'r');
    const std::string cutRun = std::string(140, 'r') + kEllipsis + std::string(140, 'r');
    std::string umlauts;  // two bytes each: a cut falls between whole characters
    for (int i = 0; i < 200; ++i) umlauts += "\xC3\xA4";
    std::string cutUmlauts;
    for (int i = 0; i < 70; ++i) cutUmlauts += "\xC3\xA4";
    cutUmlauts += kEllipsis + cutUmlauts;
    std::string longLine;
    for (int i = 0; i < 1000; ++i) longLine += "abcd ";  // 5,000 bytes without a long run
    // 4,000 bytes at most, the ellipsis included.
    const std::string cutLine = longLine.substr(0, 1998) + kEllipsis + longLine.substr(longLine.size() - 1998);
    struct Case {
        const char* what;
        std::string text;
        std::string shown;
    } cases[] = {
        {"a short text", "A file c:\\a\\b.txt\r\nwas read.", "A file c:\\a\\b.txt\r\nwas read."},
        {"a run of 300 bytes", std::string(300, 'r'), std::string(300, 'r')},
        {"a run of 301 bytes, its line break and spaces kept", "x " + run + "\r\n y", "x " + cutRun + "\r\n y"},
        {"UTF-8 characters", umlauts, cutUmlauts},
        {"a line of 5,000 bytes", longLine + "\nnext", cutLine + "\nnext"},
        {"nothing", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(vr::textForDisplay(c.text), c.shown);
    }
    EXPECT_EQ(vr::lineForDisplay("Title\r\nof\ttwo lines"), "Title  of two lines");
    EXPECT_EQ(vr::lineForDisplay(std::string(100, 't')), std::string(100, 't'));
    EXPECT_EQ(vr::lineForDisplay(std::string(101, 't')), std::string(48, 't') + kEllipsis + std::string(48, 't'));
}

TEST(MessageText, AnyBytesShowAsValidUtf8WithinTheLimitsEachByteNotPartOfACharacterAsOneReplacement)
{
    const std::string euro = "\xE2\x82\xAC";
    struct Case {
        const char* what;
        std::string text;
        std::string shown;  // "" when only the bounds are checked
    } cases[] = {
        {"a byte 0xFF", "a\xFF" "b", "a" + kBad + "b"},
        {"continuation bytes without a lead", "\x80\xBF", kBad + kBad},
        {"a sequence cut short, at the end and before a space", "\xE2\x82 x \xF0\x9F\x98", kBad + kBad + " x " + kBad + kBad + kBad},
        {"overlong forms, a surrogate, past U+10FFFF", "\xC0\xAF\xE0\x80\xAF\xED\xA0\x80\xF4\x90\x80\x80", times(12, kBad)},
        {"characters of two, three and four bytes kept", "\xC3\xA4" + euro + "\xF0\x9F\x98\x80", "\xC3\xA4" + euro + "\xF0\x9F\x98\x80"},
        // 402 bytes, 1,202 once replaced: each end keeps the whole replacements within its 140 bytes.
        {"a run that starts with 400 continuation bytes", "x " + std::string(400, '\x80'), "x " + times(46, kBad) + kEllipsis + times(46, kBad)},
        {"a run of lead bytes", std::string(400, '\xE2'), times(46, kBad) + kEllipsis + times(46, kBad)},
        // 301 bytes: both cuts fall inside a character, the head's rounded back, the tail's forward.
        {"characters across both cuts", "a" + times(100, euro), "a" + times(46, euro) + kEllipsis + times(46, euro)},
        {"a sequence cut short across the head's cut", std::string(139, 'a') + "\xF0\x9F\x98" + std::string(200, 'b'),
         std::string(139, 'a') + kEllipsis + std::string(140, 'b')},
        {"a line of 8,000 bytes once replaced", times(2000, "\x80 "), ""},
        {"a line whose cuts fall inside characters", "a" + times(20, times(100, euro) + " "), ""},
        {"a line of two-byte runs of 300 bytes", times(20, times(150, "\xC3\xA4") + " "), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string shown = vr::textForDisplay(c.text);
        if (!c.shown.empty()) {
            EXPECT_EQ(shown, c.shown);
        }
        EXPECT_TRUE(validUtf8(shown));
        const Longest longest = longestOf(shown);
        EXPECT_LE(longest.line, 4000u);
        EXPECT_LE(longest.run, 300u);
        const std::string title = vr::lineForDisplay(c.text);
        EXPECT_TRUE(validUtf8(title));
        EXPECT_LE(title.size(), 100u);
    }
    // A title's ends keep whole characters within their 48 bytes: at most 100 bytes, wherever the cut falls.
    for (size_t shift = 0; shift < 4; ++shift) {
        SCOPED_TRACE(shift);
        const std::string title = vr::lineForDisplay(std::string(shift, 't') + times(60, "\xF0\x9F\x98\x80"));
        EXPECT_TRUE(validUtf8(title));
        EXPECT_LE(title.size(), 100u);
        EXPECT_GE(title.size(), 100u - 2 * 3 - 1) << "no more than a character's part dropped at each end";
    }
    EXPECT_EQ(vr::lineForDisplay("T\xFF\r\n"), "T" + kBad + "  ");
}

// Megabytes of bytes that are no characters: the result's size shows that each line was cut on its own, once
// (a cut that ran back past its run would copy the rest of the text into every line, growing with the
// square of the size).
TEST(MessageText, MegabytesOfBadBytesAreCutLineByLine)
{
    const std::string line = "x " + std::string(400, '\x80');
    const size_t lines = 12'500;  // 5 MB
    const std::string shown = vr::textForDisplay(times(lines, line + "\n"));
    const std::string cutLine = "x " + times(46, kBad) + kEllipsis + times(46, kBad);
    EXPECT_EQ(shown.size(), lines * (cutLine.size() + 1));
    EXPECT_EQ(shown.substr(0, cutLine.size() + 1), cutLine + "\n");
    EXPECT_EQ(vr::textForDisplay(std::string(5 * 1024 * 1024, '\x80')), times(46, kBad) + kEllipsis + times(46, kBad));
    EXPECT_LE(vr::textForDisplay(times(2 * 1024 * 1024, "\xFF ")).size(), 4000u);
    EXPECT_EQ(vr::lineForDisplay(std::string(5 * 1024 * 1024, '\xC3')), times(16, kBad) + kEllipsis + times(16, kBad));
}

}  // namespace message_box_test

VR_DEFINE(message_box_test::w_asker)
