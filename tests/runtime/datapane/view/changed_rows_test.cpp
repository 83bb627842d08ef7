// A shown pane whose rows change, by a script, by keys typed into a cell or by a save that puts the keys the
// database gives into them (and a rollback that takes them back), keeps the layout it has and follows the
// change: what it shows, band by band and row by row, its scroll range and its pixels, equals what a layout
// built anew from the same rows shows; and a value that decides no group break and no measured height lays
// nothing out again.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QWidget>
#include <Qt>

#include "runtime/datapane/datapane.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/datapane/view/pane_layout.h"
#include "runtime/db/transaction.h"
#include "runtime/db/transaction_source.h"
#include "runtime/ui/qt/custom_widget.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"
#include "tests/runtime/datapane/view/layout_text.h"
#include "tests/runtime/datapane/view/pane_window.h"
#include "tests/runtime/datapane/view/view_reset.h"
#include "tests/support/on_screen.h"

using vr::Ref;
using vr::dp::PaneLayout;

namespace changedrowstest {

// A grid whose notes wrap and grow their rows, with the numbers' total below the rows.
const char* kGrid = R"dp(release 5; datapane(units=1 processing=1 color=16777215)
header(height=24 color=12632256) detail(height=24) summary(height=24)
table(column=(type=char(20) name=name dbname="name" initial="new") column=(type=long name=n dbname="n")
 column=(type=char(200) name=note dbname="note"))
text(name=name_t band=header text="Name" x=2 y=2 width=100 height=20)
text(name=n_t band=header text="Number" x=106 y=2 width=60 height=20)
text(name=note_t band=header text="Note" x=170 y=2 width=120 height=20)
column(name=name band=detail x=2 y=2 width=100 height=20 tabsequence=10)
column(name=n band=detail x=106 y=2 width=60 height=20 tabsequence=20 alignment=1)
column(name=note band=detail x=170 y=2 width=120 height=20 tabsequence=30 height.autosize=yes)
compute(name=total band=summary expression="sum(n for all)" x=106 y=2 width=60 height=20 alignment=1)
)dp";
const char* kGridRows = "ann\t1\tshort\nbob\t2\tshort\ncid\t3\t\ndan\t4\tshort\neve\t5\tshort\n"
                        "fay\t6\ta note long enough to wrap over three lines of its cell\ngus\t7\tshort\nhal\t8\tshort\n";

// A report grouped by department: a header naming it, a trailer with its subtotal, the total in the summary;
// new rows go to department "b".
const char* kReport = R"dp(release 5; datapane(units=1 color=16777215)
header(height=24 color=12632256) detail(height=24) summary(height=24)
header.1(height=22 by="dept" color=15790320) trailer.1(height=22 by="dept")
table(column=(type=char(10) name=dept dbname="dept" initial="b") column=(type=char(20) name=name dbname="name")
 column=(type=long name=n dbname="n") column=(type=char(200) name=note dbname="note"))
text(name=title_t band=header text="Departments" x=2 y=2 width=200 height=20)
compute(name=dept_head band=header.1 expression="'Department ' + dept" x=2 y=2 width=200 height=18)
column(name=dept band=detail x=2 y=2 width=60 height=20 tabsequence=10)
column(name=name band=detail x=66 y=2 width=100 height=20 tabsequence=20)
column(name=n band=detail x=170 y=2 width=50 height=20 tabsequence=30 alignment=1)
column(name=note band=detail x=224 y=2 width=120 height=20 tabsequence=40 height.autosize=yes)
compute(name=subtotal band=trailer.1 expression="sum(n for group 1)" x=170 y=2 width=50 height=18 alignment=1)
compute(name=total band=summary expression="sum(n for all)" x=170 y=2 width=50 height=20 alignment=1)
)dp";
// Groups a (1-3), b (4-7), c (8) and b again (9-10).
const char* kReportRows = "a\tann\t1\tshort\na\tbob\t2\t\na\tcid\t3\tshort\nb\tdan\t4\tshort\nb\teve\t5\tshort\n"
                          "b\tfay\t6\tshort\nb\tgus\t7\tshort\nc\thal\t8\tshort\nb\tivy\t9\tshort\nb\tjon\t10\tshort\n";

// A grid whose note is written larger where its row's flag says so: the row's height follows a font worked
// out by an expression, which the layout reads.
const char* kFlagged = R"dp(release 5; datapane(units=1 processing=1 color=16777215)
header(height=24 color=12632256) detail(height=24)
table(column=(type=char(1) name=big dbname="big") column=(type=char(40) name=note dbname="note"))
column(name=big band=detail x=2 y=2 width=30 height=20 tabsequence=10)
column(name=note band=detail x=36 y=2 width=200 height=20 tabsequence=20 height.autosize=yes font.height="-8~tif(big = 'y', -24, -8)")
)dp";
const char* kFlaggedRows = "n\tone\nn\ttwo\nn\tthree\nn\tfour\n";

// The same grid whose note's own height the flag decides: a note of two lines outgrows a shorter column by
// more, so that its row grows more.
const char* kSized = R"dp(release 5; datapane(units=1 processing=1 color=16777215)
header(height=24 color=12632256) detail(height=24)
table(column=(type=char(1) name=big dbname="big") column=(type=char(80) name=note dbname="note"))
column(name=big band=detail x=2 y=2 width=30 height=20 tabsequence=10)
column(name=note band=detail x=36 y=2 tabsequence=20 height.autosize=yes width=120 height="20~tif(big = 'y', 8, 20)")
)dp";
const char* kSizedRows = "n\tone\nn\ta note of two lines here\nn\tthree\nn\tfour\n";

// A grid whose note is written larger in the row holding the largest number: a number changed in one row may
// move the height of another.
const char* kLargest = R"dp(release 5; datapane(units=1 processing=1 color=16777215)
header(height=24 color=12632256) detail(height=24)
table(column=(type=char(10) name=name dbname="name") column=(type=long name=n dbname="n")
 column=(type=char(40) name=note dbname="note"))
column(name=name band=detail x=2 y=2 width=60 height=20 tabsequence=10)
column(name=n band=detail x=66 y=2 width=40 height=20 tabsequence=20 alignment=1)
column(name=note band=detail x=110 y=2 width=200 height=20 tabsequence=30 height.autosize=yes
 font.height="-8~tif(n = max(n for all), -24, -8)")
)dp";
const char* kLargestRows = "ann\t1\tone\nbob\t4\ttwo\ncid\t2\tthree\ndan\t3\tfour\n";

// kFlagged with every second row's note written larger: a row inserted moves the number of every row after it.
const char* kNumbered = R"dp(release 5; datapane(units=1 processing=1 color=16777215)
header(height=24 color=12632256) detail(height=24)
table(column=(type=char(1) name=big dbname="big") column=(type=char(40) name=note dbname="note"))
column(name=big band=detail x=2 y=2 width=30 height=20 tabsequence=10)
column(name=note band=detail x=36 y=2 width=200 height=20 tabsequence=20 height.autosize=yes
 font.height="-8~tif(mod(getrow(), 2) = 0, -24, -8)")
)dp";

const std::string kLongNote = "a note typed long enough to wrap over lines";

int32_t units(int pixels, bool across)
{
    return vr::PixelsToUnits(pixels, across ? vr::UnitAxis::Horizontal : vr::UnitAxis::Vertical);
}

// A change made to an open pane.
using Change = std::function<void(vr::DataPaneControl&)>;

// A click on a cell (the row's top in the body as the pane lays it out, x in pixels), then the cell's text
// typed over and Enter.
Change typed(long row, int x, std::string text)
{
    return [=](vr::DataPaneControl& pane) {
        const int y = static_cast<int>(pane.screenLayout().headerHeight() + pane.screenLayout().yOfRow(row) - pane.scrollY() + 12);
        ASSERT_TRUE(vr::uitest::click(pane, units(x, true), units(y, false)));
        ASSERT_EQ(pane.GetRow(), row);
        ASSERT_TRUE(vr::uitest::pressKey(pane, Qt::Key_End));
        ASSERT_TRUE(vr::uitest::pressKey(pane, Qt::Key_Home, Qt::ShiftModifier));
        ASSERT_TRUE(vr::uitest::typeText(pane, text));
        ASSERT_TRUE(vr::uitest::pressKey(pane, Qt::Key_Return));
        ASSERT_EQ(pane.GetItemString(row, pane.GetColumnName()).valueOr(""), text);
    };
}

Change set(long row, const char* column, vr::Value value)
{
    return [=](vr::DataPaneControl& pane) { ASSERT_EQ(pane.SetItem(static_cast<int32_t>(row), column, value), 1); };
}

Change inserted(long before, long answer)
{
    return [=](vr::DataPaneControl& pane) { ASSERT_EQ(pane.InsertRow(static_cast<int32_t>(before)), answer); };
}

Change deleted(long row)
{
    return [=](vr::DataPaneControl& pane) { ASSERT_EQ(pane.DeleteRow(static_cast<int32_t>(row)), 1); };
}

class ChangedRows : public ::testing::Test {
protected:
    void SetUp() override { vr::ensureUiApplication(); }
    void TearDown() override { resetViewRuntime(); }

    // What the pane shows: its widget grabbed, the cell's editor left out (its caret blinks).
    static QImage shown(vr::DataPaneControl& pane)
    {
        vr::uitest::settle();
        QWidget* widget = vr::ui::customWidget(pane);
        QImage image = widget->grab().toImage();
        QPainter painter(&image);
        for (QLineEdit* edit : widget->findChildren<QLineEdit*>())
            if (edit->isVisible()) painter.fillRect(QRect(edit->mapTo(widget, QPoint(0, 0)), edit->size()), Qt::magenta);
        return image;
    }

    // The pane's layouts (screen and paper) as layouts built anew from its rows lay them out, and its scroll
    // range and pixels as its layout built anew gives them.
    void expectAsBuiltAnew(vr::DataPaneControl& pane, const std::string& what)
    {
        vr::dp::DataPane& p = pane.pane();
        const long rows = p.rowCount() + 1;
        EXPECT_EQ(layoutText(pane.screenLayout(), rows),
                  layoutText(PaneLayout::build(p.model(), p.data(), std::nullopt, p.autoHeight()), rows))
            << what;
        EXPECT_EQ(layoutText(pane.pageLayout(), rows),
                  layoutText(PaneLayout::build(p.model(), p.data(), vr::dp::pageSetupOf(p.model()), p.autoHeight()), rows))
            << what << ", on paper";
        const long range = pane.maxScrollY();
        const QImage kept = shown(pane);
        p.layoutChanged();
        // asked what the kept layout was asked above (every row's place), the one built anew has measured
        // every row too: the range is no estimate on either side
        layoutText(pane.screenLayout(), rows);
        EXPECT_EQ(pane.maxScrollY(), range) << what << ": the scroll range";
        const QImage anew = shown(pane);
        EXPECT_TRUE(kept == anew) << what << ": the pixels";
    }

    Ref<vr::Window> m_window;
};

TEST_F(ChangedRows, EveryChangeShowsAsALayoutBuiltAnewShowsItAndAValueThatMovesNothingLaysNothingOut)
{
    // What a change builds anew: where nothing measured reads its value, neither the screen's layout nor the
    // printed pages; where only its own row's height reads it, the printed pages (the screen's follows).
    enum class BuiltAnew { Any, Pages, None };
    struct Case {
        const char* what;
        const char* syntax;
        const char* rows;
        int height;  // of the pane, a little less than its rows need
        Change change;
        BuiltAnew builtAnew = BuiltAnew::Any;
    };
    const BuiltAnew none = BuiltAnew::None, pages = BuiltAnew::Pages;
    const Case cases[] = {
        {"grid: a plain value", kGrid, kGridRows, 240, set(3, "name", vr::Value(std::string("changed"))), none},
        {"grid: a plain value typed", kGrid, kGridRows, 240, typed(2, 20, "typed"), none},
        {"grid: an autosized text growing", kGrid, kGridRows, 240, set(3, "note", vr::Value(kLongNote))},
        {"grid: an autosized text typed", kGrid, kGridRows, 240, typed(2, 200, kLongNote)},
        {"grid: an autosized text shrinking", kGrid, kGridRows, 240, set(6, "note", vr::Value(std::string("short")))},
        {"grid: a row inserted", kGrid, kGridRows, 240, inserted(3, 3)},
        {"grid: a row deleted", kGrid, kGridRows, 240, deleted(2)},
        {"report: a plain value", kReport, kReportRows, 420, set(5, "name", vr::Value(std::string("changed"))), none},
        {"report: a number its subtotal shows", kReport, kReportRows, 420, set(2, "n", vr::Value(int32_t(90))), none},
        {"report: a group's key splitting it", kReport, kReportRows, 420, set(5, "dept", vr::Value(std::string("x")))},
        {"report: a group's first key joining the group before", kReport, kReportRows, 420,
         set(4, "dept", vr::Value(std::string("a")))},
        {"report: a lone row's key merging the groups around it", kReport, kReportRows, 420,
         set(8, "dept", vr::Value(std::string("b")))},
        {"report: a group's key typed", kReport, kReportRows, 420, typed(6, 20, "a")},
        {"report: an autosized text typed", kReport, kReportRows, 420, typed(2, 250, kLongNote)},
        {"report: a row inserted inside a group", kReport, kReportRows, 420, inserted(6, 6)},
        {"report: a row inserted where another group starts", kReport, kReportRows, 420, inserted(8, 8)},
        {"report: a row inserted splitting a group", kReport, kReportRows, 420, inserted(2, 2)},
        {"report: a row deleted inside a group", kReport, kReportRows, 420, deleted(5)},
        {"report: a lone row deleted, the groups around it merging", kReport, kReportRows, 420, deleted(8)},
        {"flagged: the flag the note's font reads", kFlagged, kFlaggedRows, 100,
         set(2, "big", vr::Value(std::string("y"))), pages},
        {"flagged: the flag typed", kFlagged, kFlaggedRows, 100, typed(1, 10, "y"), pages},
        {"sized: the flag the note's height reads", kSized, kSizedRows, 100,
         set(2, "big", vr::Value(std::string("y"))), pages},
        {"sized: the flag typed", kSized, kSizedRows, 100, typed(2, 10, "y"), pages},
        {"largest: a number becoming the largest", kLargest, kLargestRows, 100, set(3, "n", vr::Value(int32_t(9)))},
        {"largest: the largest number typed smaller", kLargest, kLargestRows, 100, typed(2, 80, "0")},
        {"numbered: a row inserted, moving the numbers of the rows after it", kNumbered, kFlaggedRows, 100,
         inserted(2, 2)},
        {"numbered: a row deleted", kNumbered, kFlaggedRows, 100, deleted(1)},
        {"largest: a name, which no font reads", kLargest, kLargestRows, 100,
         set(3, "name", vr::Value(std::string("x"))), none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<vr::DataPaneControl> pane = openPaneWindow(m_window, "Changed rows", 400, c.height, c.syntax, c.rows);
        ASSERT_GT(pane->maxScrollY(), 0) << "the rows need more room than the pane has";
        pane->pageLayout();
        const unsigned long built = PaneLayout::buildCount();
        c.change(*pane);
        vr::uitest::settle();
        shown(*pane);
        const unsigned long builtForScreen = PaneLayout::buildCount();
        pane->pageLayout();
        if (c.builtAnew != BuiltAnew::Any) {
            EXPECT_EQ(builtForScreen, built) << "the screen's layout is not built anew";
        }
        if (c.builtAnew == BuiltAnew::None) {
            EXPECT_EQ(PaneLayout::buildCount(), built) << "nor are the pages";
        }
        expectAsBuiltAnew(*pane, c.what);
        vr::destroy(m_window);
        vr::uitest::settle();
    }
}

// A column's own width and height worked out per row are measured as they are drawn: its row grows as it
// does with those values written plainly.
TEST_F(ChangedRows, AColumnsSizeWorkedOutPerRowIsMeasuredAsWrittenPlainly)
{
    // the heights of the two rows of kSized's note, in a column of that size
    auto rowHeights = [&](const std::string& size) {
        std::string syntax = kSized;
        const std::string declared = "width=120 height=\"20~tif(big = 'y', 8, 20)\"";
        syntax.replace(syntax.find(declared), declared.size(), size);
        const std::string note = "a note of two lines here";
        const std::string rows = "n\t" + note + "\ny\t" + note + "\n";
        Ref<vr::DataPaneControl> pane = openPaneWindow(m_window, "Sizes", 400, 200, syntax, rows);
        const PaneLayout& layout = pane->screenLayout();
        const std::vector<long> heights{layout.yOfRow(2) - layout.yOfRow(1), layout.bodyHeight() - layout.yOfRow(2)};
        vr::destroy(m_window);
        vr::uitest::settle();
        return heights;
    };
    const std::vector<long> worked =
        rowHeights("width=\"120~tif(big = 'y', 60, 120)\" height=\"20~tif(big = 'y', 8, 20)\"");
    EXPECT_EQ(worked[0], rowHeights("width=120 height=20")[0]);
    EXPECT_EQ(worked[1], rowHeights("width=60 height=8")[1]);
    EXPECT_GT(worked[1], worked[0]) << "a narrower, shorter column grows its row more";
}

// Members grouped by the key the database gives them, and their notes grouped by the member they belong to.
const char* kMembers = R"dp(release 5; datapane(units=1 color=16777215)
header(height=24 color=12632256) detail(height=24) header.1(height=22 by="id" color=15790320)
table(column=(type=long name=id dbname="members.id" key=yes update=yes)
 column=(type=char(20) name=name dbname="members.name" update=yes)
 retrieve="SELECT id, name FROM members ORDER BY id" update="members" updatewhere=0 updatekeyinplace=no)
text(name=title_t band=header text="Members" x=2 y=2 width=200 height=20)
compute(name=member_head band=header.1 expression="'Member ' + String(id)" x=2 y=2 width=200 height=18)
column(name=id band=detail x=2 y=2 width=60 height=20)
column(name=name band=detail x=66 y=2 width=100 height=20)
)dp";
const char* kNotes = R"dp(release 5; datapane(units=1 color=16777215)
header(height=24 color=12632256) detail(height=24) header.1(height=22 by="member_id" color=15790320)
table(column=(type=long name=id dbname="notes.id" key=yes update=yes)
 column=(type=long name=member_id dbname="notes.member_id" update=yes)
 column=(type=char(40) name=note dbname="notes.note" update=yes)
 retrieve="SELECT id, member_id, note FROM notes ORDER BY id" update="notes" updatewhere=0 updatekeyinplace=no)
text(name=title_t band=header text="Notes" x=2 y=2 width=200 height=20)
compute(name=note_head band=header.1 expression="'Notes of ' + String(member_id)" x=2 y=2 width=200 height=18)
column(name=member_id band=detail x=2 y=2 width=60 height=20)
column(name=note band=detail x=66 y=2 width=200 height=20)
)dp";

// The groups a pane's layout shows.
long groupsOf(vr::DataPaneControl& pane)
{
    long groups = 0;
    const PaneLayout& layout = pane.screenLayout();
    for (size_t i = 0; i < layout.runCount(); ++i)
        if (layout.bandNames()[static_cast<size_t>(layout.run(i).band)] == "header.1") ++groups;
    return groups;
}

// Two new members and a note for each, saved in one transaction: the keys the database gives the members, and
// the notes' link to them, show at once in the panes grouped by them, as layouts built anew show them, and so
// does a rollback that takes them back.
TEST_F(ChangedRows, KeysTheDatabaseGivesShowAsALayoutBuiltAnewAfterACommitAndAfterARollback)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("vr_changed_rows_" + std::to_string(::getpid()) + ".db");
    for (const bool committed : {true, false}) {
        SCOPED_TRACE(committed ? "committed" : "rolled back");
        std::filesystem::remove(file);
        vr::Transaction tr;
        tr.DBMS = "SQLite";
        tr.Database = file.string();
        ASSERT_EQ(tr.connect(), 0) << tr.SQLErrText;
        ASSERT_EQ(tr.executeImmediate("CREATE TABLE members (id integer PRIMARY KEY, name varchar(20))"), 0);
        ASSERT_EQ(tr.executeImmediate("CREATE TABLE notes (id integer PRIMARY KEY, member_id integer, note varchar(40))"),
                  0);
        ASSERT_EQ(tr.commit(), 0);

        m_window = vr::create<vr::Window>();
        m_window->setTitle(std::string("Members"));
        m_window->Resize(units(400, true), units(400, false));
        Ref<vr::DataPaneControl> members = m_window->addControl<vr::DataPaneControl>("dw_members");
        Ref<vr::DataPaneControl> notes = m_window->addControl<vr::DataPaneControl>("dw_notes");
        members->Resize(units(360, true), units(160, false));
        notes->Move(0, units(180, false));
        notes->Resize(units(360, true), units(160, false));
        std::string error;
        ASSERT_EQ(members->Create(kMembers, error), 1) << error;
        ASSERT_EQ(notes->Create(kNotes, error), 1) << error;
        ASSERT_EQ(vr::SetTransObject(*members, tr), 1);
        ASSERT_EQ(vr::SetTransObject(*notes, tr), 1);
        ASSERT_EQ(vr::openWindow(m_window), 1);
        for (const char* name : {"ann", "bob"}) {
            const int32_t member = members->InsertRow(0);
            ASSERT_EQ(members->SetItem(member, "name", vr::Value(std::string(name))), 1);
            const int32_t note = notes->InsertRow(0);
            ASSERT_EQ(notes->SetItem(note, "note", vr::Value("a note on " + std::string(name))), 1);
            notes->pane().data().setMasterRow(note, members->pane().data(), member, {{1, 2}});
        }
        vr::uitest::settle();
        EXPECT_EQ(groupsOf(*members), 1);
        EXPECT_EQ(groupsOf(*notes), 1);

        ASSERT_EQ(members->Update(), 1);
        ASSERT_EQ(notes->Update(), 1);
        // drawn with the keys given while the transaction is still open
        vr::uitest::settle();
        EXPECT_EQ(groupsOf(*members), 2);
        EXPECT_EQ(groupsOf(*notes), 2);
        ASSERT_EQ(committed ? tr.commit() : tr.rollback(), 0) << tr.SQLErrText;
        vr::uitest::settle();
        const std::string given = committed ? "1" : "(null)";
        EXPECT_EQ(members->GetItemString(1, "id").valueOr("(null)"), given);
        EXPECT_EQ(notes->GetItemString(1, "member_id").valueOr("(null)"), given);
        EXPECT_EQ(groupsOf(*members), committed ? 2 : 1);
        EXPECT_EQ(groupsOf(*notes), committed ? 2 : 1);
        for (vr::DataPaneControl* pane : {members.get(), notes.get()}) {
            QWidget* widget = vr::ui::customWidget(*pane);
            ASSERT_NE(widget, nullptr);
            EXPECT_TRUE(vrtest::onScreen(*widget) == vrtest::drawnAnew(*widget))
                << pane->ClassName() << ": on screen";
            expectAsBuiltAnew(*pane, pane->ClassName());
        }
        vr::destroy(m_window);
        vr::uitest::settle();
        tr.disconnect();
    }
    std::filesystem::remove(file);
}

}  // namespace changedrowstest
