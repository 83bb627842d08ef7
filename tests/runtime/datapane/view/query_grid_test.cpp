// Query mode on a shown DataPane: criteria typed into the grid by clicks and keys land in the engine's
// criteria rows (Describe "dataPane.data"), a bad criterion is refused where it was typed, Down opens a
// further criteria row, and the grid draws each criterion in its cell; criteria typed on one line retrieve
// only the rows that meet them all, on each database.
#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWidget>

#include "runtime/core/globals.h"
#include "runtime/datapane/datapane.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/db/transaction_source.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/qt/custom_widget.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"
#include "tests/runtime/db/db_backends.h"

namespace {

const char* kPeople = R"dp(release 5; datapane(units=1 processing=1 color=16777215)
header(height=24) detail(height=22) footer(height=0) summary(height=0)
table(column=(type=char(20) name=name dbname="people.name") column=(type=long name=age dbname="people.age"))
text(name=name_t band=header text="Name" x=2 y=2 width=150 height=20)
text(name=age_t band=header text="Age" x=156 y=2 width=80 height=20)
column(name=name band=detail x=2 y=1 width=150 height=20 tabsequence=10)
column(name=age band=detail x=156 y=1 width=80 height=20 tabsequence=20)
)dp";

// A left click at a pixel of the pane's widget.
void clickAt(vr::DataPaneControl& dw, QPoint at)
{
    QWidget* w = vr::ui::customWidget(dw);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    vr::uitest::settle();
}

// A window holding one DataPane made from `syntax`, not yet open.
void makePane(const char* syntax, vr::Ref<vr::Window>& window, vr::Ref<vr::DataPaneControl>& dw)
{
    vr::ensureUiApplication();
    vr::responder().reset();
    window = vr::create<vr::Window>();
    dw = window->addControl<vr::DataPaneControl>("dw_1");
    dw->Move(0, 0);
    dw->Resize(300 * 32 / 7, 160 * 4);
    window->Resize(320 * 32 / 7, 180 * 4);
    std::string error;
    ASSERT_EQ(dw->Create(syntax, error), 1) << error;
}

class QueryGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(makePane(kPeople, window, dw));
        ASSERT_EQ(dw->ImportString("Ann\t30\nBob\t41\n"), 2);
        ASSERT_EQ(vr::openWindow(window), 1);
        vr::uitest::settle();
        ASSERT_EQ(dw->Modify("datapane.querymode=yes"), "");
        vr::uitest::settle();
    }
    void TearDown() override
    {
        vr::uitest::endWindowsTest();
    }
    void clickAt(QPoint at) { ::clickAt(*dw, at); }
    vr::Ref<vr::Window> window;
    vr::Ref<vr::DataPaneControl> dw;
};

TEST_F(QueryGrid, CriteriaTypedIntoTheGridBecomeTheEnginesCriteriaRows)
{
    EXPECT_EQ(dw->Describe("dataPane.data"), "\t\n") << "one empty criteria row, none of the data";
    clickAt(QPoint(180, 24 + 10));  // row 1, age
    EXPECT_EQ(dw->GetColumnName(), "age");
    ASSERT_TRUE(vr::uitest::typeText(*dw, "> 35"));
    ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_Down));
    EXPECT_EQ(dw->GetRow(), 2) << "Down from the last criteria row opens another";
    clickAt(QPoint(40, 24 + 22 + 10));  // row 2, name
    EXPECT_EQ(dw->GetColumnName(), "name");
    ASSERT_TRUE(vr::uitest::typeText(*dw, "= O'Brien"));
    ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_Return));
    EXPECT_EQ(dw->Describe("dataPane.data"), "\t> 35\n= O'Brien\t\n");

    // A criterion that is not of the column's type stays in its cell, refused.
    clickAt(QPoint(180, 24 + 22 + 10));
    ASSERT_TRUE(vr::uitest::typeText(*dw, "lots"));
    vr::responder().setScripted(true);
    vr::responder().answerMessageBox(1);
    EXPECT_EQ(dw->AcceptText(), -1);
    vr::responder().setScripted(false);
    ASSERT_EQ(vr::responder().shown().size(), 1u) << "the engine's message";
    EXPECT_EQ(vr::responder().shown()[0].title, "DataPane Error");
    EXPECT_EQ(dw->GetText(), "lots");
    EXPECT_EQ(dw->Describe("dataPane.data"), "\t> 35\n= O'Brien\t\n");
    ASSERT_EQ(dw->SetText(""), 1);
    ASSERT_EQ(dw->AcceptText(), 1);

    // The grid shows the criteria, not the data rows.
    clickAt(QPoint(40, 24 + 10));
    const QImage shot = vr::ui::customWidget(*dw)->grab().toImage();
    shot.save(QString::fromStdString((std::filesystem::path(VR_BUILD_DIR) / "dp_view_query_grid.png").string()));
    int dark = 0;
    for (int y = 24 + 22; y < 24 + 44; ++y)
        for (int x = 2; x < 150; ++x) dark += qGray(shot.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 20) << "row 2's criterion is drawn";
    EXPECT_EQ(dw->Modify("datapane.querymode=no"), "");
    EXPECT_EQ(dw->RowCount(), 2) << "the data comes back untouched";
}

// The wheel over the criteria grid of a pane whose data rows are many more than fit: the grid scrolls its
// criteria rows and nothing else, the bar down is sized for them, and the editor holding a typed criterion
// stays in its cell, where a click finds the row drawn there. 136 pixels below the header show six rows of 22.
TEST(QueryGridScroll, TheWheelScrollsTheCriteriaRowsWithTheEditorInItsCell)
{
    const struct {
        int criteriaRows;  // opened by Down from the first; the last is current
        int notches;       // positive down
        int firstShown;    // the criteria row at the top after the wheel
    } cases[] = {
        {1, 3, 1},
        {12, 3, 7},   // the last row in view already at the bottom
        {12, -1, 4},  // three rows back up: the current row goes out of view below
    };
    const auto px = [](int pixels, bool across) {
        return vr::PixelsToUnits(pixels, across ? vr::UnitAxis::Horizontal : vr::UnitAxis::Vertical);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.criteriaRows) + " rows, " + std::to_string(c.notches) + " notches");
        vr::Ref<vr::Window> window;
        vr::Ref<vr::DataPaneControl> dw;
        ASSERT_NO_FATAL_FAILURE(makePane(kPeople, window, dw));
        std::string rows;
        for (int i = 1; i <= 60; ++i) rows += "P" + std::to_string(i) + "\t" + std::to_string(i) + "\n";
        ASSERT_EQ(dw->ImportString(rows), 60);
        ASSERT_EQ(vr::openWindow(window), 1);
        vr::uitest::settle();
        ASSERT_TRUE(vr::uitest::turnWheel(*dw, 5));  // the data rows scrolled before query mode
        ASSERT_EQ(dw->Modify("datapane.querymode=yes"), "");
        vr::uitest::settle();
        ASSERT_TRUE(vr::uitest::click(*dw, px(40, true), px(24 + 10, false)));
        for (int r = 1; r < c.criteriaRows; ++r) ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_Down));
        ASSERT_EQ(dw->GetRow(), c.criteriaRows);
        ASSERT_TRUE(vr::uitest::typeText(*dw, "name 3"));
        ASSERT_TRUE(vr::uitest::turnWheel(*dw, c.notches));
        vr::uitest::settle();

        QScrollBar* bar = nullptr;
        for (QScrollBar* b : vr::ui::customWidget(*dw)->findChildren<QScrollBar*>())
            if (!bar && b->orientation() == Qt::Vertical) bar = b;
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->isVisible(), c.criteriaRows > 6) << "sized for the criteria rows";
        EXPECT_EQ(bar->value(), (c.firstShown - 1) * 22);
        // the current cell, where it shows, is its editor with the criterion typed
        const int currentY = 24 + (c.criteriaRows - c.firstShown) * 22 + 11;
        if (currentY < 160) {
            EXPECT_EQ(vr::uitest::widgetOnTop(*dw, px(40, true), px(currentY, false)), "QLineEdit");
        }
        EXPECT_EQ(vr::uitest::shownText(*dw), "name 3");
        // a click on the top row's age cell finds the criteria row drawn there
        ASSERT_TRUE(vr::uitest::click(*dw, px(180, true), px(24 + 11, false)));
        EXPECT_EQ(dw->GetRow(), c.firstShown);
        EXPECT_EQ(dw->GetColumnName(), "age");
        vr::uitest::endWindowsTest();
    }
}

const char* kAmounts = R"dp(release 5; datapane(units=1 processing=1 color=16777215)
header(height=24) detail(height=22) footer(height=0) summary(height=0)
table(column=(type=number name=spun) column=(type=number name=plain))
column(name=spun band=detail x=2 y=1 width=150 height=20 tabsequence=10 editmask.mask="-#,##0.00" editmask.spin=yes)
column(name=plain band=detail x=156 y=1 width=150 height=20 tabsequence=20 editmask.mask="-#,##0.00")
)dp";

// In a criteria cell Up and Down move between the criteria rows and keep what was typed, whether the column's
// edit mask spins or not: a criterion follows no mask, so neither the spin nor the mask touches it.
TEST(QueryGridKeys, UpAndDownMoveBetweenCriteriaRowsWhateverTheMask)
{
    const struct {
        const char* column;
        const char* typed;
    } cases[] = {
        {"spun", "<3.5"},
        {"spun", "3.25"},
        {"plain", "<3.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.typed);
        vr::Ref<vr::Window> window;
        vr::Ref<vr::DataPaneControl> dw;
        ASSERT_NO_FATAL_FAILURE(makePane(kAmounts, window, dw));
        ASSERT_EQ(dw->ImportString("1\t2\n"), 1);
        ASSERT_EQ(vr::openWindow(window), 1);
        vr::uitest::settle();
        ASSERT_EQ(dw->Modify("datapane.querymode=yes"), "");
        vr::uitest::settle();
        clickAt(*dw, QPoint(std::string(c.column) == "spun" ? 40 : 190, 24 + 10));
        ASSERT_EQ(dw->GetColumnName(), c.column);
        ASSERT_TRUE(vr::uitest::typeText(*dw, c.typed));
        ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_Down));
        EXPECT_EQ(dw->GetRow(), 2) << "Down opens the next criteria row";
        ASSERT_TRUE(vr::uitest::typeText(*dw, "> 1"));
        ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_Up));
        EXPECT_EQ(dw->GetRow(), 1) << "Up goes back to the first";
        EXPECT_EQ(vr::uitest::shownText(*dw), c.typed);
        ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_Return));
        const std::string criteria = std::string(c.column) == "spun" ? std::string(c.typed) + "\t\n> 1\t\n"
                                                                     : std::string("\t") + c.typed + "\n\t> 1\n";
        EXPECT_EQ(dw->Describe("dataPane.data"), criteria);
        vr::uitest::endWindowsTest();
    }
}

const char* kPeopleTable = R"dp(release 5; datapane(units=1 processing=1 color=16777215)
header(height=24) detail(height=22) footer(height=0) summary(height=0)
table(column=(type=char(20) name=name dbname="people.name") column=(type=long name=age dbname="people.age")
 retrieve="SELECT name, age FROM people ORDER BY age")
column(name=name band=detail x=2 y=1 width=150 height=20 tabsequence=10)
column(name=age band=detail x=156 y=1 width=80 height=20 tabsequence=20)
)dp";

class QueryGridRetrieve : public vr::dbtest::BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        createTable("people", "name varchar(20), age integer");
        ASSERT_EQ(tr.executeImmediate(
                      "INSERT INTO people (name, age) VALUES ('Ann', 30), ('Bob', 41), ('Cy', 50), ('Bob', 20)"),
                  0)
            << tr.SQLErrText;
        ASSERT_EQ(tr.commit(), 0) << tr.SQLErrText;
        ASSERT_NO_FATAL_FAILURE(makePane(kPeopleTable, window, dw));
        ASSERT_EQ(vr::SetTransObject(*dw, tr), 1);
        ASSERT_EQ(vr::openWindow(window), 1);
        vr::uitest::settle();
    }
    void TearDown() override
    {
        vr::uitest::endWindowsTest();
        BackendTest::TearDown();
    }
    std::string rows()
    {
        std::string s;
        for (int32_t r = 1; r <= dw->RowCount(); ++r)
            s += dw->GetItemString(r, "name").valueOr("?") + " " + dw->GetItemString(r, "age").valueOr("?") + ";";
        return s;
    }
    vr::Ref<vr::Window> window;
    vr::Ref<vr::DataPaneControl> dw;
};

TEST_P(QueryGridRetrieve, CriteriaOnOneLineMustAllHold)
{
    ASSERT_EQ(dw->Modify("datapane.querymode=yes"), "");
    vr::uitest::settle();
    clickAt(*dw, QPoint(40, 24 + 10));  // row 1, name
    ASSERT_EQ(dw->GetColumnName(), "name");
    ASSERT_TRUE(vr::uitest::typeText(*dw, "Bob"));
    ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_Tab));
    ASSERT_EQ(dw->GetColumnName(), "age");
    ASSERT_TRUE(vr::uitest::typeText(*dw, "> 35"));
    ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_Return));
    ASSERT_EQ(dw->Describe("dataPane.data"), "Bob\t> 35\n") << "both criteria on the one line";
    EXPECT_EQ(dw->Retrieve(), 1);
    EXPECT_EQ(rows(), "Bob 41;") << "Bob, and older than 35";
}

INSTANTIATE_TEST_SUITE_P(Backends, QueryGridRetrieve, ::testing::Values("SQLite", "PostgreSQL"),
                         vr::dbtest::backendName);

}  // namespace
