// With the row-selection service on, the row a service makes current is the row highlighted: a sheet of the
// real frame with the master menu, a row chosen by a click, then Find by Ctrl+F, the text typed and Find Next
// pressed, a filter typed in View > Filter, or a row inserted, deleted or restored from the pane's popup; the
// row the service makes current is the one highlighted, so that what the person sees chosen is what the next
// key edits.
#include "dwservices/filter/w_filterextended.h"
#include "dwservices/find/w_find.h"
#include "dwservices/rowmanager/w_undelete.h"
#include "dwservices/rowselection/n_cst_dwsrv_rowselection.h"
#include "runtime/ui/units.h"
#include "seams_fixture.h"

namespace seams_test {
namespace {

// In pixels: a header of 24, rows of 22.
const char* const kMoss = R"dp(release 5; datapane(units=1 processing=1 color=16777215)
header(height=24) detail(height=22) footer(height=0) summary(height=0)
table(column=(type=char(30) name=name dbname="name" update=yes) column=(type=number name=amount dbname="amount" update=yes))
text(name=name_t band=header text="Name" x=2 y=2 width=150 height=20)
text(name=amount_t band=header text="Amount" x=156 y=2 width=80 height=20)
column(name=name band=detail x=2 y=1 width=150 height=20 tabsequence=10)
column(name=amount band=detail x=156 y=1 width=80 height=20 tabsequence=20)
)dp";

class FoundRowHighlighted : public SeamsTest {
protected:
    // Moss 1 ... Moss 20, amounts 1.7 ... 20.7
    static std::string allRows()
    {
        std::string rows;
        for (int i = 1; i <= 20; ++i) rows += "Moss " + std::to_string(i) + "\t" + std::to_string(i) + ".7\n";
        return rows;
    }

    void SetUp() override
    {
        SeamsTest::SetUp();
        openFrame(0);
        ASSERT_EQ(vr::OpenSheet(staff, "w_staff", frame), 1);
        dw = staff.as<w_staff>()->dw_1;
        ASSERT_EQ(dw->Create(kMoss), 1);
        ASSERT_EQ(dw->ImportString(allRows()), 20);
        ASSERT_EQ(int(*dw->of_setfind(true)), 1);
        ASSERT_EQ(int(*dw->of_setrowselect(true)), 1);
        vr::uitest::settle();
    }

    // A click at a pixel of the pane: a row's name (row 0 is the header's Name).
    bool clickRow(int32_t row, bool right = false)
    {
        const int32_t x = vr::PixelsToUnits(40, vr::UnitAxis::Horizontal);
        const int32_t y = vr::PixelsToUnits(row == 0 ? 10 : 24 + 22 * (row - 1) + 11, vr::UnitAxis::Vertical);
        const bool done = right ? vr::uitest::rightClick(*dw, x, y) : vr::uitest::click(*dw, x, y);
        vr::uitest::settle();
        return done;
    }
    // The pane's popup opened by a right click on the row, its item chosen by its key.
    bool fromPopup(int32_t row, int key)
    {
        vr::uitest::whenPopup([key] { ASSERT_TRUE(vr::uitest::pressKey(key)); });
        return clickRow(row, true);
    }

    std::string highlighted()
    {
        std::string s;
        for (int32_t r = dw->GetSelectedRow(0); r > 0; r = dw->GetSelectedRow(r)) s += (s.empty() ? "" : " ") + std::to_string(r);
        return s;
    }
    vr::Ref<w_find> findDialog()
    {
        for (auto& w : vr::openWindows())
            if (auto f = w.as<w_find>()) return f;
        return {};
    }

    vr::Ref<vr::Window> staff;
    vr::Ref<u_dw> dw;
};

TEST_F(FoundRowHighlighted, TheRowFindMakesCurrentIsTheRowHighlighted)
{
    const struct {
        const char* name;
        int16_t style;      // of the row-selection service
        bool amount;        // looked for in Amount (chosen by keys in Find where), else in Name
        const char* typed;  // in Find what
        bool byClick;       // Find Next clicked, else pressed by Alt+F
        int32_t found;
    } cases[] = {
        {"a text, one row at a time", 0, false, "Moss 8", false, 8},
        {"a number, one row at a time", 0, true, "13.7", true, 13},
        {"a text, extended", 2, false, "Moss 8", true, 8},
        {"a number, extended", 2, true, "13.7", false, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(int(*dw->inv_rowselect->of_setstyle(c.style)), 1);
        // Moss 2 chosen by a click on its name
        ASSERT_TRUE(clickRow(2));
        ASSERT_EQ(dw->GetRow(), 2);
        ASSERT_EQ(highlighted(), "2");

        ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_F, Qt::ControlModifier));
        vr::uitest::settle();
        vr::Ref<w_find> find = findDialog();
        ASSERT_TRUE(find.isValid()) << "Ctrl+F opened no Find";
        // the dialog keeps the place looked in last: Home goes back to Name
        ASSERT_TRUE(vr::uitest::pressKey(*find->ddlb_findwhere, Qt::Key_Home));
        if (c.amount) {
            ASSERT_TRUE(vr::uitest::pressKey(*find->ddlb_findwhere, Qt::Key_Down));
        }
        ASSERT_EQ(find->ddlb_findwhere->text(), c.amount ? "Amount" : "Name");
        // the text looked for last is offered again: typed over
        ASSERT_TRUE(vr::uitest::pressKey(*find->sle_findwhat, Qt::Key_A, Qt::ControlModifier));
        ASSERT_TRUE(vr::uitest::typeText(*find->sle_findwhat, c.typed));
        if (c.byClick) {
            ASSERT_TRUE(vr::uitest::click(*find->cb_findnext));
        } else {
            ASSERT_TRUE(vr::uitest::pressKey(*find, Qt::Key_F, Qt::AltModifier));
        }
        vr::uitest::settle();
        EXPECT_EQ(dw->GetRow(), c.found) << "the row found is current";
        EXPECT_EQ(highlighted(), std::to_string(c.found)) << "and it is the one row highlighted";
        screenshot(*frame, std::string("found_row_highlighted_") + std::to_string(&c - cases));
        ASSERT_TRUE(vr::uitest::click(*find->cb_cancel));
        vr::uitest::settle();
        ASSERT_FALSE(find.isValid());
        dw->ScrollToRow(1);
    }
}

// View > Filter (the extended dialog in its real loop): a filter that takes the chosen row away leaves the row
// made current highlighted; one that keeps the current row leaves the rows the person chose as they are.
TEST_F(FoundRowHighlighted, AFilterThatTakesTheChosenRowAwayHighlightsTheRowLeftCurrent)
{
    ASSERT_EQ(int(*dw->of_setfilter(true)), 1);
    dw->inv_filter->Dynamic("of_setstyle", {vr::Value(int16_t(1))});
    const struct {
        const char* name;
        int16_t style;
        std::vector<int32_t> clicks;
        const char* filter;
        const char* highlighted;  // "current" for the current row alone
    } cases[] = {
        {"the chosen row filtered out", 0, {2}, "amount > 5", "current"},
        // Moss 3 toggled off again stays current, not chosen
        {"the current row kept", 1, {2, 3, 3}, "amount < 10", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(int(*dw->inv_rowselect->of_setstyle(c.style)), 1);
        for (int32_t row : c.clicks) ASSERT_TRUE(clickRow(row));
        const std::string chosen = dw->GetItemString(dw->GetRow(), "name").valueOr("");
        vr::uitest::whenModal([&](vr::Window& d) {
            auto& dialog = dynamic_cast<w_filterextended&>(d);
            ASSERT_TRUE(vr::uitest::typeText(*dialog.mle_filter, c.filter));
            ASSERT_TRUE(vr::uitest::click(*dialog.cb_ok));
        });
        ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_V, Qt::AltModifier));
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_T));
        EXPECT_TRUE(vr::uitest::modalStepsDone());
        ASSERT_GT(dw->GetRow(), 0);
        const std::string current = dw->GetItemString(dw->GetRow(), "name").valueOr("");
        if (std::string(c.highlighted) == "current") {
            EXPECT_NE(current, chosen) << "the chosen row was filtered out";
            EXPECT_EQ(highlighted(), std::to_string(dw->GetRow())) << "the row left current is the one highlighted";
        } else {
            EXPECT_EQ(current, chosen);
            EXPECT_EQ(highlighted(), c.highlighted) << "the rows chosen stay chosen";
        }
        screenshot(*frame, std::string("filter_row_highlighted_") + std::to_string(&c - cases));
        dw->SetFilter(std::string());
        dw->Filter();
        dw->SelectRow(0, false);
    }
}

// The row manager from the pane's popup: a row inserted before the chosen one, the chosen row deleted, the
// current row deleted where none is chosen (the popup opened over the heading, which chooses nothing), and a
// deleted row restored through its dialog, in its real loop.
TEST_F(FoundRowHighlighted, TheRowTheRowManagerMakesCurrentIsTheRowHighlighted)
{
    ASSERT_EQ(int(*dw->of_setrowmanager(true)), 1);
    // the popup shows for real
    vr::responder().setScripted(false);
    const struct {
        const char* name;
        int16_t style;
        std::vector<int32_t> clicks;  // rows clicked first
        int32_t popupAt;              // 0 the heading
        int key;
        int32_t current;              // afterwards, and the one row highlighted
        const char* moss2;            // the name in row 2 then
    } cases[] = {
        {"insert", 0, {2}, 2, Qt::Key_I, 2, "(null)"},
        {"delete the chosen row", 0, {2}, 2, Qt::Key_D, 2, "Moss 3"},
        {"delete the current row, none chosen", 1, {3, 3}, 0, Qt::Key_D, 2, "Moss 2"},
        {"restore", 0, {}, 2, Qt::Key_S, 20, "Moss 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(int(*dw->inv_rowselect->of_setstyle(c.style)), 1);
        if (c.key == Qt::Key_S) {
            // Moss 2 deleted first; in the dialog, its row clicked and Enter pressed
            ASSERT_TRUE(clickRow(2));
            ASSERT_TRUE(fromPopup(2, Qt::Key_D));
            vr::uitest::whenModal([](vr::Window& w) {
                auto& restore = dynamic_cast<w_undelete&>(w);
                ASSERT_TRUE(vr::uitest::click(*restore.dw_delete, vr::PixelsToUnits(40, vr::UnitAxis::Horizontal),
                                              vr::PixelsToUnits(24 + 11, vr::UnitAxis::Vertical)));
                ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Return));
            });
        }
        for (int32_t row : c.clicks) ASSERT_TRUE(clickRow(row));
        ASSERT_TRUE(fromPopup(c.popupAt, c.key));
        if (c.key == Qt::Key_S) {
            EXPECT_TRUE(vr::uitest::modalStepsDone());
        }
        EXPECT_EQ(dw->GetRow(), c.current) << "the row the service made current";
        EXPECT_EQ(highlighted(), std::to_string(c.current)) << "is the one row highlighted";
        EXPECT_EQ(dw->GetItemString(2, "name").valueOr("(null)"), c.moss2);
        screenshot(*frame, std::string("rowmanager_row_highlighted_") + std::to_string(&c - cases));
        // the twenty rows again, none chosen
        dw->Reset();
        ASSERT_EQ(dw->ImportString(allRows()), 20);
        dw->ScrollToRow(1);
    }
}

}  // namespace
}  // namespace seams_test
