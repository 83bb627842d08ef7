// A footer that counts the pages ("Page n of m") over rows measured one by one: the grid and the preview show
// at once, the count is laid out a step at a time while keys and the menu are answered, the footer shows it
// once it is known and never a count of rows no longer shown; printing says how far the laying out has come,
// and Cancel or Esc stops it with nothing written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QProgressDialog>
#include <QScrollBar>
#include <QTimer>

#include "runtime/datapane/datapane.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/datapane/view/pane_layout.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/qt/custom_widget.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/window.h"
#include "tests/runtime/datapane/view/pane_window.h"
#include "tests/runtime/datapane/view/printed_text.h"
#include "tests/runtime/datapane/view/view_reset.h"
#include "tests/support/on_screen.h"

namespace pagecounttest {

// Pages counted from the event loop a step at a time: a few seconds on a quiet machine, many times that under
// the sanitizer on a loaded one. A wait that fails waits this long.
constexpr int kCountedWithin = 300000;

using vr::Ref;

// Letter paper less 48 margins, a header and a footer: a page holds 40 plain rows, fewer where the note is
// written larger (every third row), so that the rows are measured one by one.
const char* kCounted = R"dp(release 5; datapane(units=1 print.margin.top=48 print.margin.bottom=48 print.margin.left=48 print.margin.right=48)
header(height=24) detail(height=22) footer(height=24)
table(column=(type=long name=n dbname="n") column=(type=char(1) name=big dbname="big") column=(type=char(40) name=note dbname="note"))
text(name=n_t band=header text="Number" x=2 y=2 width=80 height=20)
column(name=n band=detail x=2 y=1 width=80 height=20)
column(name=note band=detail x=86 y=1 width=200 height=20 height.autosize=yes font.height="-8~tif(big='y',-24,-8)")
compute(name=page_c band=footer expression="'Page ' + String(Page()) + ' of ' + String(PageCount())" x=2 y=2 width=300 height=20)
)dp";

constexpr long kRows = 3000;

std::string countedRows(long from, long to)
{
    std::string s;
    for (long i = from; i <= to; ++i) s += std::to_string(i) + (i % 3 == 0 ? "\ty" : "\tn") + "\tnote " + std::to_string(i) + "\n";
    return s;
}

// What the File menu's item does when chosen, and whether the pages were still being counted as it ran.
std::function<void()> g_chosen;
bool g_choseWhileCounting = false;
int g_choices = 0;
vr::DataPaneControl* g_pane = nullptr;

class m_counting_item : public vr::Menu {
    VR_CLASS(m_counting_item, vr::Menu)
public:
    void clicked()
    {
        ++g_choices;
        g_choseWhileCounting = g_pane && g_pane->pageLayout().pagesLeft();
        if (g_chosen) g_chosen();
    }
    VR_EVENT(clicked)
};

class m_counting : public vr::Menu {
    VR_CLASS(m_counting, vr::Menu)
public:
    int32_t constructor() override
    {
        auto file = addItem<vr::Menu>("m_file");
        file->setText("&File");
        file->addItem<m_counting_item>("m_do")->setText("&Do");
        return 0;
    }
    VR_EVENT(constructor)
};

VR_DEFINE(m_counting_item, m_counting)

class PageCount : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::ensureUiApplication();
        vr::responder().reset();
        g_chosen = {};
        g_choseWhileCounting = false;
        g_choices = 0;
        m_dir = std::filesystem::temp_directory_path() / ("dp_page_count_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override
    {
        g_pane = nullptr;
        g_chosen = {};
        resetViewRuntime();
        std::filesystem::remove_all(m_dir);
    }
    // The grid in a window with a File menu, on the screen whole.
    Ref<vr::DataPaneControl> openCounted(bool preview)
    {
        window = vr::create<vr::Window>();
        EXPECT_EQ(window->setMenuName("m_counting"), 1);
        Ref<vr::DataPaneControl> dw = window->addControl<vr::DataPaneControl>("dw_pane");
        dw->Move(0, 0);
        dw->Resize(vr::PixelsToUnits(700, vr::UnitAxis::Horizontal), vr::PixelsToUnits(600, vr::UnitAxis::Vertical));
        window->Resize(vr::PixelsToUnits(740, vr::UnitAxis::Horizontal), vr::PixelsToUnits(700, vr::UnitAxis::Vertical));
        std::string error;
        EXPECT_EQ(dw->Create(kCounted, error), 1) << error;
        EXPECT_EQ(dw->ImportString(countedRows(1, kRows)), kRows);
        if (preview) {
            EXPECT_EQ(dw->ObjectSet("datapane.print.preview", vr::Value(true)), "");
        }
        EXPECT_EQ(vr::openWindow(window), 1);
        vr::uitest::settle();
        g_pane = dw.get();
        return dw;
    }
    // The footer's words as the pane draws them now, "" when it shows none.
    std::string footer(vr::DataPaneControl& dw)
    {
        const std::string pdf = (m_dir / "shown.pdf").string();
        {
            QPdfWriter writer(QString::fromStdString(pdf));
            QPainter painter(&writer);
            vr::ui::customWidget(dw)->render(&painter);
        }
        const std::vector<std::string> pages = pdfPages(pdf);
        if (pages.size() != 1) return "no page drawn";
        std::smatch number;
        return std::regex_search(pages[0], number, std::regex("Page [0-9]+ of [0-9]+|Page")) ? number.str() : "";
    }
    // The count of the pages laid out at once, as the print attributes ask.
    static long wholeCount(vr::DataPaneControl& dw)
    {
        auto& pane = dw.pane();
        return vr::dp::PaneLayout::build(pane.model(), pane.data(), vr::dp::pageSetupOf(pane.model()), pane.autoHeight(), true)
            .pageCount();
    }
    static bool counted(vr::DataPaneControl& dw) { return !dw.pageLayout().pagesLeft(); }
    vr::Menu& item() { return *window->MenuID()->findItemDeep("m_do"); }

    Ref<vr::Window> window;
    std::filesystem::path m_dir;
};

// The grid and the preview show before the pages are counted, a key and the menu are answered meanwhile,
// and the footer shows nothing of the count until it is known, then the whole layout's.
TEST_F(PageCount, TheFooterShowsTheCountOnceLaidOutWhileKeysAndTheMenuAreAnswered)
{
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "the preview" : "the grid");
        g_choices = 0;
        auto dw = openCounted(preview);
        EXPECT_FALSE(counted(*dw)) << "shown before the pages are counted";
        EXPECT_LT(dw->pageLayout().rowsPaged(), kRows / 2);
        // where the screen shows the footer: at the pane's foot, or the first page's in the preview, whose foot
        // End brings to the view's (the page's foot, 1076 pixels down its sheet, 82 below the footer's top)
        QWidget& shown = *vr::ui::customWidget(*dw);
        int bottom = shown.height();
        if (preview) {
            ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_End));
            vr::uitest::settle();
            for (QScrollBar* b : shown.findChildren<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly))
                if (b->orientation() == Qt::Horizontal && b->isVisible()) bottom = b->y();
        }
        EXPECT_EQ(footer(*dw), "");
        const QRect foot(preview ? 55 : 0, bottom - (preview ? 82 : 24), 300, 24);
        EXPECT_FALSE(inkIn(vrtest::onScreen(shown), foot));
        if (!preview) {
            ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_Down));
            EXPECT_EQ(dw->GetRow(), 2);
        }
        ASSERT_TRUE(vr::uitest::clickMenuItem(item()));
        ASSERT_TRUE(vr::uitest::waitFor([] { return g_choices == 1; }));
        EXPECT_TRUE(g_choseWhileCounting) << "the menu waited for the count";
        const long whole = wholeCount(*dw);
        ASSERT_GT(whole, 50);
        ASSERT_TRUE(vr::uitest::waitFor([&] { return counted(*dw); }, kCountedWithin));
        EXPECT_TRUE(vr::uitest::waitFor([&] { return inkIn(vrtest::onScreen(shown), foot); })) << "drawn again once counted";
        EXPECT_EQ(footer(*dw), "Page 1 of " + std::to_string(whole));
        if (preview) {
            // the sheet holds the pages counted, each 1056 pixels and a 10-pixel gap
            QScrollBar* bar = nullptr;
            for (QScrollBar* b : vr::ui::customWidget(*dw)->findChildren<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly))
                if (b->orientation() == Qt::Vertical) bar = b;
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ((bar->maximum() + bar->pageStep()) / 1066, whole);
        }
        g_pane = nullptr;
        resetViewRuntime();
    }
}

// A change of the rows while the pages are counted, chosen from the menu, counts them anew: the footer shows
// no count until the new one is known, never the count of the rows before the change.
TEST_F(PageCount, AChangeOfTheRowsWhileCountingCountsAnewAndNeverShowsTheOldCount)
{
    const struct {
        const char* what;
        std::function<void(vr::DataPaneControl&)> change;
    } changes[] = {
        {"retrieved anew",
         [](vr::DataPaneControl& dw) {
             dw.Reset();
             dw.ImportString(countedRows(1, kRows / 2));
         }},
        {"rows deleted", [](vr::DataPaneControl& dw) { dw.RowsDiscard(1, kRows / 3, vr::dp::Buffer::Primary); }},
        {"a row inserted", [](vr::DataPaneControl& dw) { dw.InsertRow(1); }},
        {"filtered",
         [](vr::DataPaneControl& dw) {
             dw.SetFilter(std::string("n > 1000"));
             dw.Filter();
         }},
        {"sorted",
         [](vr::DataPaneControl& dw) {
             dw.SetSort(std::string("n D"));
             dw.Sort();
         }},
        {"a height changed", [](vr::DataPaneControl& dw) { dw.SetItem(2, "big", vr::Value("y")); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        g_choices = 0;
        auto dw = openCounted(false);
        const long before = wholeCount(*dw);
        g_chosen = [&] { c.change(*dw); };
        ASSERT_TRUE(vr::uitest::clickMenuItem(item()));
        ASSERT_TRUE(vr::uitest::waitFor([] { return g_choices == 1; }));
        ASSERT_TRUE(g_choseWhileCounting);
        EXPECT_FALSE(counted(*dw)) << "counted anew";
        const long after = wholeCount(*dw);
        const std::string shown = footer(*dw);
        EXPECT_TRUE(shown.empty() || shown == "Page 1 of " + std::to_string(after)) << shown << " before: " << before;
        ASSERT_TRUE(vr::uitest::waitFor([&] { return counted(*dw); }, kCountedWithin));
        EXPECT_EQ(footer(*dw), "Page 1 of " + std::to_string(after));
        EXPECT_EQ(dw->PageCount(), after);
        g_pane = nullptr;
        resetViewRuntime();
    }
}

// Printing to a file lays every page out first, saying in its cancel dialog how far it has come; Cancel or
// Esc there stops it with no file and nothing half-written, and a print let run numbers each page of all.
TEST_F(PageCount, PrintingSaysHowFarItHasComeAndCancelOrEscLeavesNoFile)
{
    enum class Stop { None, Cancel, Escape };
    for (const Stop stop : {Stop::None, Stop::Cancel, Stop::Escape}) {
        SCOPED_TRACE(stop == Stop::None ? "let run" : stop == Stop::Cancel ? "Cancel clicked" : "Esc pressed");
        auto dw = openCounted(false);
        const long whole = wholeCount(*dw);
        const std::string pdf = (m_dir / "printed.pdf").string();
        std::filesystem::remove(pdf);
        EXPECT_EQ(dw->ObjectSet("datapane.print.filename", vr::Value(pdf)), "");
        std::vector<int> rowsSeen;
        bool stopped = false;
        QTimer looker;
        QObject::connect(&looker, &QTimer::timeout, [&] {
            QProgressDialog* shown = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible()) shown = d;
            if (!shown || !shown->labelText().startsWith("Laying out the pages: row ")) return;
            EXPECT_EQ(shown->labelText().toStdString(),
                      "Laying out the pages: row " + std::to_string(shown->value()) + " of " + std::to_string(kRows));
            EXPECT_EQ(shown->maximum(), kRows);
            if (rowsSeen.empty() || rowsSeen.back() != shown->value()) rowsSeen.push_back(shown->value());
            if (stopped || stop == Stop::None || rowsSeen.size() < 2) return;
            if (stop == Stop::Escape) {
                // the key goes to the dialog once it is the window a person looks at
                if (QApplication::activeWindow() != shown) {
                    shown->activateWindow();
                    return;
                }
                stopped = true;
                ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Escape));
                return;
            }
            stopped = true;
            auto* cancel = shown->findChild<QAbstractButton*>();
            ASSERT_NE(cancel, nullptr);
            const QPointF at = cancel->rect().center();
            QMouseEvent press(QEvent::MouseButtonPress, at, cancel->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(cancel, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, at, cancel->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(cancel, &release);
        });
        looker.start(0);
        const int32_t printed = dw->Print(true);
        looker.stop();
        ASSERT_GE(rowsSeen.size(), 2u) << "the laying out was seen going on";
        EXPECT_TRUE(std::is_sorted(rowsSeen.begin(), rowsSeen.end()));
        if (stop != Stop::None) {
            EXPECT_EQ(printed, -1);
            EXPECT_FALSE(std::filesystem::exists(pdf));
            EXPECT_FALSE(std::filesystem::exists(pdf + ".partial"));
            EXPECT_LT(rowsSeen.back(), kRows) << "stopped before the last row";
            EXPECT_TRUE(dw->pageLayout().pagesLeft()) << "the laying out stopped where it was stopped";
        } else {
            ASSERT_EQ(printed, 1);
            const std::vector<std::string> pages = pdfPages(pdf);
            ASSERT_EQ(static_cast<long>(pages.size()), whole);
            for (size_t i = 0; i < pages.size(); ++i)
                EXPECT_NE(pages[i].find("Page " + std::to_string(i + 1) + " of " + std::to_string(whole)), std::string::npos) << i;
        }
        g_pane = nullptr;
        resetViewRuntime();
    }
}

}  // namespace pagecounttest
