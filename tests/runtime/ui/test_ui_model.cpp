// The UI object model without a screen: units, colours, controls' text, selection and lists, menus,
// windows created by class name without opening, and classes defined from data.
#include <gtest/gtest.h>

#include "runtime/core/application.h"
#include "runtime/core/error_object.h"
#include "runtime/core/globals.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/colors.h"
#include "runtime/ui/list_view.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/fixed_text_measurer.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"
#include "runtime/ui/peer_access.h"

namespace {

using vr::Ref;

// Drives menus, controls, lists and windows as plain objects and compares their answers with fixed
// values, no widget being made. The helper classes give the tests something to find by name:
// creating w_scanned builds its controls and names m_scan as its menu, and m_scan's constructor
// event adds the items, so a lookup can walk the whole tree at once. Tests on the UiModel fixture
// share one runtime that is reset after each of them. The plain tests change process-wide
// settings, the units' dpi and the text measurer, and put them back themselves.
class m_scan : public vr::Menu {
    VR_CLASS(m_scan, vr::Menu)
public:
    int32_t constructor() override
    {
        auto file = addItem<vr::Menu>("m_file");
        file->setText("&File");
        auto open = file->addItem<vr::Menu>("m_open");
        // The part after the tab is label text that text() gives back whole; the key itself is set
        // apart from it, by setShortcut on the next line.
        open->setText("&Open\tCtrl+O");
        open->setShortcut(335);
        // A toolbar picture name is what gives a menu item a toolbar button, and the window test
        // later expects one toolbar index from this menu.
        open->setToolbarItemName("Custom039!");
        file->addItem<vr::Menu>("m_dash")->setText("-");
        return 0;
    }
    VR_EVENT(constructor)
};

// Counts the open events of w_scanned. It outlives each test, so a test that reads it sets it to
// zero first.
int g_opens = 0;

// A window with one nested branch, tab_1 to tabpage_a to sle_inner, between two direct children,
// so that a walk shows both depth and order.
class w_scanned : public vr::Window {
    VR_CLASS(w_scanned, vr::Window)
protected:
    void onCreated() override
    {
        Super::onCreated();
        addControl<vr::CommandButton>("cb_1")->setText("&OK");
        auto tab = addControl<vr::Tab>("tab_1");
        auto page = tab->addControl<vr::UserObject>("tabpage_a");
        page->addControl<vr::SingleLineEdit>("sle_inner");
        addControl<vr::Line>("ln_1");
        // The menu is given by class name and is made here, without waiting for the window to
        // open; MenuID() then returns it.
        setMenuName("m_scan");
    }

public:
    void open() { ++g_opens; }
    VR_EVENT(open)
};

// Tests on this fixture may leave their objects behind, because resetting the runtime after each
// one clears them before the next test counts or looks up anything.
class UiModel : public ::testing::Test {
protected:
    void TearDown() override { vr::resetRuntime(); }
};

// Fractions are dropped: 353 units across are 353 * 7 / 32 = 77.2, so 77 pixels, and 93 units down
// are 93 / 4 = 23.25, so 23. The way back need not give the same units, as 77 pixels are 352 units
// and not 353.
TEST(UiUnits, ConversionTruncatesPerAxis)
{
    struct Case {
        int32_t value;
        vr::UnitAxis axis;
        int32_t pixels;
    };
    // 32 units per 7 pixels across, 4 units per pixel down.
    for (const Case& c : {Case{32, vr::UnitAxis::Horizontal, 7}, Case{353, vr::UnitAxis::Horizontal, 77},
                          Case{93, vr::UnitAxis::Vertical, 23}, Case{4, vr::UnitAxis::Vertical, 1},
                          Case{-32, vr::UnitAxis::Horizontal, -7}}) {
        EXPECT_EQ(vr::UnitsToPixels(c.value, c.axis), c.pixels) << c.value;
    }
    EXPECT_EQ(vr::PixelsToUnits(7, vr::UnitAxis::Horizontal), 32);
    EXPECT_EQ(vr::PixelsToUnits(77, vr::UnitAxis::Horizontal), 352);
    EXPECT_EQ(vr::PixelsToUnits(23, vr::UnitAxis::Vertical), 92);
    // Doubling the dpi from 96 to 192 doubles the pixels for the same units, so 32 units become 14
    // pixels instead of 7.
    vr::setUnitsDpi(192);
    EXPECT_EQ(vr::UnitsToPixels(32, vr::UnitAxis::Horizontal), 14);
    EXPECT_EQ(vr::PixelsToUnits(14, vr::UnitAxis::Horizontal), 32);
    // The dpi is shared by the whole process and no fixture resets it here, so later tests would
    // compute with 192 without this line.
    vr::setUnitsDpi(96);
}

// A place or size taken from the screen and stored in units gives back the same pixels (a window the user
// moved opens where it was left, not a pixel off each time).
TEST(UiUnits, PixelsComeBackFromTheirUnits)
{
    for (double dpi : {96.0, 120.0}) {
        vr::setUnitsDpi(dpi);
        for (vr::UnitAxis axis : {vr::UnitAxis::Horizontal, vr::UnitAxis::Vertical}) {
            for (int32_t p = -400; p <= 400; ++p) {
                // ASSERT rather than EXPECT stops at the first pixel that fails, instead of
                // reporting up to 801 values for each axis and dpi.
                ASSERT_EQ(vr::UnitsToPixels(vr::PixelsToUnits(p, axis), axis), p) << dpi << " dpi, " << p << " px";
            }
        }
    }
    vr::setUnitsDpi(96);
    // 50 pixels are 50 * 32 / 7 = 228.57 units. Cutting that to 228 would give 228 * 7 / 32 =
    // 49.9, so 49 pixels on the way back; 229 gives 50.09 and so 50.
    EXPECT_EQ(vr::PixelsToUnits(50, vr::UnitAxis::Horizontal), 229);
}

// A plain colour keeps red in its lowest byte, then green, then blue: 255 is pure red, and 192 +
// 192 * 256 + 192 * 65536 = 12632256 is the grey. System colours answer with a role instead, and a
// value that has no fallback gives an empty optional, which callers must test before use.
TEST(UiColors, PlainAndSystemColours)
{
    EXPECT_EQ(vr::colorFallback(255), (vr::Rgb{255, 0, 0}));
    EXPECT_EQ(vr::colorFallback(12632256), (vr::Rgb{192, 192, 192}));
    EXPECT_EQ(vr::colorRole(79741120), vr::ColorRole::WindowBackground);
    EXPECT_EQ(vr::colorRole(33554432), vr::ColorRole::WindowText);
    EXPECT_FALSE(vr::colorFallback(536870912).has_value());
    EXPECT_EQ(vr::RGB(192, 192, 192), 12632256);
}

TEST(UiTextMeasurer, FixedMetricsAndTheEmptyText)
{
    vr::setTextMeasurer(std::make_shared<vr::FixedTextMeasurer>(6, 13));
    vr::FontSpec font;
    vr::TextExtent e;
    EXPECT_EQ(vr::MeasureText("abcd", font, e), 1);
    EXPECT_EQ(e.width, 24);
    EXPECT_EQ(e.height, 13);
    // Bold text is one pixel wider per character in this measurer: four characters at 6 + 1 make
    // 28 instead of 24.
    font.weight = 700;
    EXPECT_EQ(vr::MeasureText("abcd", font, e), 1);
    EXPECT_EQ(e.width, 28);
    // The font is still bold here, so the single blank measured for an empty text is 7 wide and
    // not 6.
    EXPECT_EQ(vr::MeasureText("", font, e), 1);  // one blank
    EXPECT_EQ(e.width, 7);
    // Removes the fixed measurer, which is process-wide and would otherwise decide the text sizes
    // in the tests that follow.
    vr::setTextMeasurer(nullptr);
}

TEST_F(UiModel, EditSelectionClipboardFreeOperations)
{
    auto sle = vr::create<vr::SingleLineEdit>();
    sle->setText("Hello world");
    // Positions count from 1, so the w of "Hello world" is at 7. The answer is the number of
    // characters selected.
    EXPECT_EQ(sle->SelectText(7, 5), 5);
    EXPECT_EQ(sle->SelectedText(), "world");
    // The answer is the length put in. The new text starts at 7 and is 5 long, which leaves the
    // caret at 7 + 5 = 12.
    EXPECT_EQ(sle->ReplaceText("there"), 5);
    EXPECT_EQ(sle->text(), "Hello there");
    EXPECT_EQ(sle->Position(), 12);  // caret after the new text
    EXPECT_TRUE(vr::isTrue(sle->CanUndo()));
    EXPECT_EQ(sle->Undo(), 1);
    EXPECT_EQ(sle->text(), "Hello world");
    // Caret at the end: start = length + 1, length 0.
    EXPECT_EQ(sle->SelectText(12, 0), 0);
    // With 11 characters the last valid start is 12, the place behind the text; 13 is refused with
    // -1.
    EXPECT_EQ(sle->SelectText(13, 0), -1);
    // Program text sets clear undo and raise nothing.
    sle->setText("x");
    EXPECT_FALSE(vr::isTrue(sle->CanUndo()));
    // Password style never hands out its text.
    sle->setPassword(true);
    sle->SelectAll();
    EXPECT_EQ(sle->SelectedText(), "");
    EXPECT_EQ(sle->Copy(), -1);
    EXPECT_EQ(sle->Cut(), -1);
    EXPECT_EQ(sle->text(), "x");

    auto em = vr::create<vr::EditMask>();
    em->setMask("###");
    // The mask has three digit positions, so the percent sign finds no place and is dropped. Once
    // the mask is empty, the same text is kept whole.
    em->setText("100%");
    EXPECT_EQ(em->text(), "100");
    em->setMask("");
    em->setText("100%");
    EXPECT_EQ(em->text(), "100%");

    auto mle = vr::create<vr::MultiLineEdit>();
    mle->setText("one\r\ntwo\nthree");
    // Both "\r\n" and a lone "\n" end a line, so the mixed text has three lines. Lines count from
    // 1, and a line past the last gives -1 as its length.
    EXPECT_EQ(mle->LineCount(), 3);
    EXPECT_EQ(mle->lineText(2), "two");
    EXPECT_EQ(mle->LineLength(3), 5);
    EXPECT_EQ(mle->LineLength(4), -1);
    EXPECT_EQ(mle->Scroll(16959), 3);
}

TEST_F(UiModel, EditMaskTextFollowsItsMaskAndSpinsWithinMinMax)
{
    auto em = vr::create<vr::EditMask>();
    struct Case { const char* mask; const char* text; const char* shown; };
    // Number masks fill in the decimals they require, so "1.5" becomes "1.50". Character masks
    // skip what does not fit: under "!!!-###" the text "abcd12x3" loses d and x and its letters
    // turn to capitals. A literal appears as soon as the positions before it are full, so "abc"
    // gives "abc-" while "ab" stays "ab". A mask without positions leaves the text alone.
    for (const Case& c : {Case{"##0.00#", "0.25", "0.25"}, Case{"##0.00#", "1.5", "1.50"}, Case{"##0.00#", "10", "10.00"},
                          Case{"##0.00#", "", ""}, Case{"###", "100%", "100"}, Case{"###", "0", "0"},
                          Case{"###,###.00", "1234.5", "1,234.50"}, Case{"###,###.00", "1,234.5", "1,234.50"},
                          Case{"@@@-@@@", "abcdef", "abc-def"}, Case{"@@@-@@@", "abc-def", "abc-def"},
                          Case{"@@@-@@@", "ab", "ab"}, Case{"@@@-@@@", "abc", "abc-"},
                          Case{"!!!-###", "abcd12x3", "ABC-123"}, Case{"!!!-###", "", ""}, Case{"", "free text", "free text"},
                          Case{"--", "no positions", "no positions"},
                          // two points: no number fills the mask, whose points stand between its digits
                          Case{"#.#.#", "1.2.3", "1.2.3"}, Case{"#.#.#", "123", "1.2.3"}, Case{"#.#", "1.2", "1.2"},
                          // a position holds a character as a person sees it, however many code points it takes
                          Case{"x-x-x", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7z",
                               "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA-\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7-z"},
                          Case{"x-x", "e\xCC\x81" "b", "e\xCC\x81-b"},
                          Case{"xx", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBDzy", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBDz"},
                          Case{"x;x", "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBBq",
                               "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB;q"}}) {
        SCOPED_TRACE(std::string(c.mask) + " / " + c.text);
        em->setMask(c.mask);
        // One control serves all the cases, so the mask has to be in force before the text is set;
        // the opposite order is checked after the loop.
        em->setText(c.text);
        EXPECT_EQ(em->text(), c.shown);
    }
    // A new mask shows the text under it.
    em->setMask("");
    em->setText("2.5");
    em->setMask("##0.00#");
    EXPECT_EQ(em->text(), "2.50");

    // Spin: Increment steps within MinMax; an empty field starts at the minimum; no range means none.
    em->setMask("###");
    em->setSpin(true);
    em->setMinMax("10~200");
    em->setText("");
    vr::ui::PeerAccess::userSpun(*em, 1);
    EXPECT_EQ(em->text(), "10");
    em->setText("199");
    vr::ui::PeerAccess::userSpun(*em, 1);
    // The first step goes from 199 to 200, and the second would give 201 but is held at the
    // maximum.
    vr::ui::PeerAccess::userSpun(*em, 1);
    EXPECT_EQ(em->text(), "200");
    em->setText("15");
    vr::ui::PeerAccess::userSpun(*em, -1);
    EXPECT_EQ(em->text(), "14");
    em->setIncrement(10);
    // With an increment of 10 the step from 14 leads to 4, which is below the minimum, so the
    // field shows 10.
    vr::ui::PeerAccess::userSpun(*em, -1);
    EXPECT_EQ(em->text(), "10");
    // A range may leave out its upper end. Three steps down by the increment of 10 take 5 to -25,
    // and the lower end still holds it at 0.
    em->setMinMax("0~");
    em->setText("5");
    vr::ui::PeerAccess::userSpun(*em, -3);
    EXPECT_EQ(em->text(), "0");
    // A range that cannot be read sets no limits, which is why the value may go from 0 to -1
    // below.
    em->setMinMax("nonsense");
    em->setIncrement(-4);  // a useless increment steps by one
    vr::ui::PeerAccess::userSpun(*em, -1);
    EXPECT_EQ(em->text(), "-1");
    // A display-only field ignores the spin, so the text stays at "-1".
    em->setDisplayOnly(true);
    vr::ui::PeerAccess::userSpun(*em, 1);
    EXPECT_EQ(em->text(), "-1");

    // Typed text shows under the mask when the user leaves.
    em->setDisplayOnly(false);
    em->setMask("##0.00#");
    // Stands for the user typing "2.5" with the caret behind it. The text stays as typed until
    // userLeft applies the mask, so code that reads the field during editing sees it without the
    // trailing zero.
    vr::ui::PeerAccess::userEdited(*em, "2.5", 4, 0);
    EXPECT_EQ(em->text(), "2.5");
    vr::ui::PeerAccess::userLeft(*em);
    EXPECT_EQ(em->text(), "2.50");
}

TEST_F(UiModel, ListsSortFindAndKeepSelection)
{
    auto dd = vr::create<vr::DropDownListBox>();
    EXPECT_FALSE(dd->sorted());  // unsorted unless set
    dd->setSorted(true);
    EXPECT_EQ(dd->AddItem("beta"), 1);
    EXPECT_EQ(dd->SelectItem(1), 1);
    // AddItem answers the place the item took, not the number of items: "Alpha" sorts before
    // "beta" and gets 1, which moves the selected "beta" to 2.
    EXPECT_EQ(dd->AddItem("Alpha"), 1);  // case-insensitive order
    EXPECT_EQ(dd->AddItem("gamma"), 3);
    EXPECT_EQ(dd->SelectedItem(), "beta");  // the selection stayed with its item
    EXPECT_EQ(dd->selectedIndex(), 2);
    // The search compares the start of the item without regard to case and begins after the given
    // index. With 1 as the start "Alpha" itself is passed over, and the search does not come round
    // to it again.
    EXPECT_EQ(dd->FindItem("GA", 0), 3);
    EXPECT_EQ(dd->FindItem("al", 1), -1);  // searching after item 1
    EXPECT_EQ(dd->FindItem("zzz", 0), -1);
    EXPECT_EQ(dd->Text(9), "");
    EXPECT_EQ(dd->DeleteItem(9), -1);

    auto lb = vr::create<vr::ListBox>();
    lb->setMultiSelect(true);
    for (const char* s : {"a", "b", "c"}) lb->AddItem(s);
    EXPECT_EQ(lb->SetState(1, true), 1);
    EXPECT_EQ(lb->SetState(3, true), 1);
    EXPECT_EQ(lb->TotalSelected(), 2);
    EXPECT_EQ(lb->State(2), 0);
    // An index past the end gives -1, which differs from the 0 of an item that is there but not
    // selected.
    EXPECT_EQ(lb->State(4), -1);
}

TEST_F(UiModel, ListViewItemsColumnsAndSort)
{
    auto lv = vr::create<vr::ListView>();
    EXPECT_EQ(lv->AddColumn("Name", 0, 400), 1);
    EXPECT_EQ(lv->AddColumn("Size", 1, 200), 2);
    vr::ListViewItem a, b;
    // A label holds the texts of all columns, split by tabs; columnText takes one of them out,
    // counting from 1.
    a.Label = "zeta\t10";
    b.Label = "alpha\t20";
    b.Data = vr::Value(int32_t{7});
    EXPECT_EQ(lv->AddItem(a), 1);
    EXPECT_EQ(lv->AddItem(b), 2);
    EXPECT_EQ(lv->Sort(1, 1), 1);
    vr::ListViewItem got;
    ASSERT_EQ(lv->GetItem(1, got), 1);
    EXPECT_EQ(got.Label, "alpha\t20");
    // The data moves with its item: it was set on the second item added, which the sort has put
    // first.
    EXPECT_EQ(got.Data.toInt64(), 7);
    EXPECT_EQ(lv->Sort(2, 2), 1);  // descending by the second column's text
    lv->GetItem(1, got);
    EXPECT_EQ(vr::ListView::columnText(got.Label, 2), "20");
    got.Label = "unchanged";
    // A failed GetItem leaves the caller's item as it was, so the result has to be checked before
    // the item is used.
    EXPECT_EQ(lv->GetItem(5, got), -1);
    EXPECT_EQ(got.Label, "unchanged");
    std::string label;
    int32_t align = 0, width = 0;
    EXPECT_EQ(lv->GetColumn(2, label, align, width), 1);
    EXPECT_EQ(label, "Size");
    EXPECT_EQ(lv->GetColumn(3, label, align, width), -1);
}

TEST_F(UiModel, RadioButtonsOfOneParentExcludeEachOther)
{
    auto w = vr::create<vr::Window>();
    auto r1 = w->addControl<vr::RadioButton>("rb_1");
    auto r2 = w->addControl<vr::RadioButton>("rb_2");
    r1->setChecked(true);
    // Checking the second button clears the first without a call on it, because both have the same
    // parent.
    r2->setChecked(true);
    EXPECT_FALSE(r1->checked());
    EXPECT_TRUE(r2->checked());
    r2->setChecked(false);  // the program may uncheck all
    EXPECT_FALSE(r1->checked() || r2->checked());
    auto cbx = w->addControl<vr::CheckBox>("cbx_1");
    // Null is a third state for a check box, so checked() can hold something that is neither true
    // nor false.
    cbx->setChecked(vr::null);
    EXPECT_TRUE(cbx->checked().isNull());
}

TEST_F(UiModel, WindowCreatedByNameIsNotOpenedAndHasNoWidgets)
{
    g_opens = 0;
    // The class is registered in lower case, so this also shows that the lookup ignores case.
    Ref<vr::Window> w = vr::createByName("W_SCANNED").as<vr::Window>();
    ASSERT_TRUE(w.isValid());
    EXPECT_FALSE(w->isOpen());
    EXPECT_EQ(g_opens, 0);
    EXPECT_EQ(vr::typeOfName(w->TypeOf()), "window!");
    EXPECT_EQ(vr::ui::PeerAccess::peer(*w), nullptr);

    std::vector<std::string> walk;
    // A std::function lets the lambda call itself for nested controls. Each control is noted
    // before its children, which puts tabpage_a and sle_inner ahead of ln_1 in the expected list.
    std::function<void(vr::GraphicObject&)> visit = [&](vr::GraphicObject& parent) {
        for (const auto& c : parent.controls()) {
            auto p = c.lock();
            EXPECT_EQ(vr::ui::PeerAccess::peer(*p), nullptr);
            EXPECT_TRUE(p->GetParent().sameAs(parent.ref()));
            walk.push_back(p->ClassName() + ":" + vr::typeOfName(p->TypeOf()));
            visit(*p);
        }
    };
    visit(*w);
    EXPECT_EQ(walk, (std::vector<std::string>{"cb_1:commandbutton!", "tab_1:tab!", "tabpage_a:userobject!",
                                              "sle_inner:singlelineedit!", "ln_1:line!"}));
    auto inner = w->findControl("tab_1")->controls()[0]->controls()[0];
    EXPECT_TRUE(inner->ParentWindow().sameAs(w));

    // The menu exists and can be walked.
    auto menu = w->MenuID();
    ASSERT_TRUE(menu.isValid());
    EXPECT_EQ(menu->ClassName(), "m_scan");
    // The root menu finds its window through ParentWindow; it has no parent item, so GetParent
    // raises an error instead of answering an empty reference.
    EXPECT_TRUE(menu->ParentWindow().sameAs(w));
    auto open = menu->findItemDeep("m_open");
    ASSERT_TRUE(open.isValid());
    EXPECT_EQ(open->ClassName(), "m_open");
    EXPECT_EQ(open->GetParent()->ClassName(), "m_file");
    EXPECT_THROW(menu->GetParent(), vr::RuntimeError);
    EXPECT_EQ(w->toolbarIndexes(), std::vector<int32_t>{1});

    // Destroying it without opening releases everything it owns.
    auto cb = w->findControl("cb_1");
    vr::destroy(w);
    EXPECT_FALSE(cb.isValid());
    EXPECT_FALSE(menu.isValid());
    EXPECT_FALSE(open.isValid());
}

// Counts the systemerror events, which lets a test tell a failure that is only returned from one
// that is also raised. The event's name differs from the method's, so it is given explicitly.
class app_errors : public vr::Application {
    VR_CLASS(app_errors, vr::Application)
public:
    void systemerrorEvent() override { ++errors; }
    VR_EVENT_AS(systemerrorEvent, "systemerror")
    int errors = 0;
};

TEST_F(UiModel, OpeningAClassOfAnotherKindLeavesNothingBehind)
{
    // The opener tests the answer: a name that is no window class raises no run-time error.
    Ref<app_errors> app = vr::create<app_errors>();
    vr::globals().application = app;
    vr::setMessageParm(vr::Value());  // the message object exists before the count
    const size_t before = vr::liveObjectCount();
    Ref<vr::Window> w;
    EXPECT_EQ(vr::Open(w, "m_scan"), -1);  // a menu class
    EXPECT_EQ(vr::Open(w, "no_such_window"), -1);
    EXPECT_EQ(vr::OpenWithParm(w, vr::Value(std::string("parm")), "w_pagesetup_missing"), -1);
    EXPECT_FALSE(w.isValid());
    EXPECT_EQ(app->errors, 0);
    // An equal count shows that no object made during the three failed opens is still alive, the
    // menu of the wrong kind included.
    EXPECT_EQ(vr::liveObjectCount(), before);
    // Creating by name outside an open still reports the unknown class.
    EXPECT_FALSE(vr::createByName("no_such_window").isValid());
    EXPECT_EQ(app->errors, 1);
    // The count is taken again because reporting the unknown class may leave an object alive. From
    // here only the new window may add one; the refused menu name must add nothing.
    const size_t withErrorObject = vr::liveObjectCount();
    auto win = vr::create<vr::Window>();
    EXPECT_EQ(win->setMenuName("w_scanned"), -1);  // a window class as menu
    EXPECT_FALSE(win->MenuID().isValid());
    EXPECT_EQ(vr::liveObjectCount(), withErrorObject + 1);
}

TEST_F(UiModel, ControlWithoutParentRaisesMissingParent)
{
    auto cb = vr::create<vr::CommandButton>();
    try {
        cb->GetParent();
        // Without this line the test would pass if GetParent returned quietly.
        FAIL() << "no error";
    } catch (const vr::RuntimeError& e) {
        EXPECT_EQ(e.number(), 543);
    }
    // A control made without a name answers with the name of its class, unlike those from
    // addControl, which answer with the name given there.
    EXPECT_EQ(cb->ClassName(), "commandbutton");
}

}  // namespace

// Names reach the classes listed here: createByName, Open and setMenuName look for them by text,
// so a class the tests find that way has to be in the list.
VR_DEFINE(m_scan, w_scanned, app_errors)
