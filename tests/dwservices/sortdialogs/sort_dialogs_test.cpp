// The three sort dialogs opened by the sort service over a u_dw with rows: what each shows of the sort in
// force, the user's changes (choices, check boxes, row buttons, drags), the criteria answered and the rows
// that result, and the cancelled answers.
#include <QKeyEvent>

#include "dwservices/sort/w_sortdragdrop.h"
#include "dwservices/sort/w_sortmulti.h"
#include "dwservices/sort/w_sortsingle.h"
#include "runtime/ui/drag.h"
#include "runtime/ui/peer_access.h"
#include "tests/dwservices/sortdialogs/dialog_fixture.h"

using String = vr::types::String;

namespace {

class SortDialogs : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        ASSERT_EQ(int(*dw->of_setsort(true)), 1);
    }
    // Opens the dialog of `style` through the service with `drive` acting on it; the service's answer.
    template <class W>
    int open(int style, std::function<void(W&)> drive)
    {
        EXPECT_EQ(int(*dw->inv_sort->of_setstyle(int16_t(style))), 1);
        vr::responder().answerResponseWindow([drive](vr::Window& w) { drive(dynamic_cast<W&>(w)); });
        return *dw->inv_sort->of_setsort(String(vr::null));
    }
};

TEST_F(SortDialogs, SingleShowsTheFirstCriterionAndAnswersOneCriterion)
{
    dw->SetSort(std::string("kind D, name A"));
    dw->Sort();
    const int rc = open<w_sortsingle>(2, [](w_sortsingle& w) {
        EXPECT_EQ(w.ddlb_sort->text(), "kind");
        EXPECT_FALSE(isTrue(w.cbx_asc->checked()));
        EXPECT_EQ(w.ddlb_sort->Text(1), "[None]");
        EXPECT_TRUE(vr::uitest::grabWindow(w, shot("w_sortsingle.png")));
        vr::ui::PeerAccess::userSelected(*w.ddlb_sort, 5);  // "salary"
        vr::uitest::click(*w.cbx_asc);
        vr::uitest::click(*w.cb_ok);
    });
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(dw->Describe("DataPane.Table.Sort"), "salary A");
    dw->Sort();
    EXPECT_EQ(names(), "Cruz,Abel,O'Brien");
}

TEST_F(SortDialogs, SingleOnNoneAnswersEmptyAndEveryOtherCloseIsACancel)
{
    dw->SetSort(std::string("name D"));
    // "[None]" with no current criterion: the box is cleared, OK clears the sort.
    dw->SetSort(std::string(""));
    EXPECT_EQ(open<w_sortsingle>(2, [](w_sortsingle& w) {
        EXPECT_EQ(w.ddlb_sort->text(), "[None]");
        EXPECT_FALSE(isTrue(w.cbx_asc->checked()));
        vr::uitest::click(*w.cb_ok);
    }), 1);
    EXPECT_EQ(dw->Describe("DataPane.Table.Sort"), "");

    dw->SetSort(std::string("name D"));
    auto cancels = std::vector<std::function<void(w_sortsingle&)>>{
        [](w_sortsingle& w) { vr::uitest::click(*w.cb_cancel); },
        [](w_sortsingle& w) { vr::uitest::closeByUser(w); },
        [](w_sortsingle& w) { vr::uitest::pressKey(*w.ddlb_sort, Qt::Key_Escape); },
    };
    for (auto& cancel : cancels) {
        EXPECT_EQ(open<w_sortsingle>(2, [&](w_sortsingle& w) {
            vr::ui::PeerAccess::userSelected(*w.ddlb_sort, 2);
            cancel(w);
        }), 0);
        EXPECT_EQ(dw->Describe("DataPane.Table.Sort"), "name D");
    }
}

TEST_F(SortDialogs, MultiShowsTheRowsEditsThemAndJoinsTheCriteria)
{
    ASSERT_EQ(int(*dw->inv_sort->of_setusedisplay(true)), 1);
    vr::Array<String> excluded;
    excluded[1] = std::string("bonus");
    ASSERT_EQ(int(*dw->inv_sort->of_setexclude(excluded)), 1);
    ASSERT_EQ(dw->SetSort(std::string("kind D, bonus A, name A")), 1);
    const int rc = open<w_sortmulti>(3, [](w_sortmulti& w) {
        // the criterion on a column the dialog does not offer is dropped
        ASSERT_EQ(w.dw_sort->RowCount(), 2);
        EXPECT_EQ(w.dw_sort->GetItemString(1, "display_column").valueOr(""), "kind");
        EXPECT_EQ(w.dw_sort->GetItemString(1, "sort_order").valueOr(""), "D");
        EXPECT_EQ(w.dw_sort->GetItemString(2, "sort_order").valueOr(""), "A");
        EXPECT_TRUE(vr::uitest::grabWindow(w, shot("w_sortmulti.png")));
        // Insert before row 2, a blank row that adds nothing; Add at the end, then pick salary.
        w.dw_sort->SetRow(2);
        vr::uitest::click(*w.cb_insert);
        EXPECT_EQ(w.dw_sort->RowCount(), 3);
        EXPECT_EQ(w.dw_sort->GetRow(), 2);
        EXPECT_TRUE(w.dw_sort->GetItemString(2, "display_column").isNull());
        vr::uitest::click(*w.cb_add);
        EXPECT_EQ(w.dw_sort->GetRow(), 4);
        w.dw_sort->SetItem(4, "display_column", vr::Value(std::string("salary")));
        w.dw_sort->SetItem(4, "sort_order", vr::Value(std::string("D")));
        vr::uitest::click(*w.cb_ok);
    });
    EXPECT_EQ(rc, 1);
    // blank-separated criteria, the code-table column on its display value
    EXPECT_EQ(dw->Describe("DataPane.Table.Sort"), "LookUpDisplay(kind) D, name A, salary D");
    dw->Sort();
    EXPECT_EQ(names(), "Cruz,O'Brien,Abel") << "Zulu before Alpha, then by name";
}

TEST_F(SortDialogs, MultiDeleteKeepsOneBlankRowAndAnEmptyGridAnswersNoSort)
{
    dw->SetSort(std::string("name A"));
    EXPECT_EQ(open<w_sortmulti>(3, [](w_sortmulti& w) {
        ASSERT_EQ(w.dw_sort->RowCount(), 1);
        vr::uitest::click(*w.cb_delete);
        ASSERT_EQ(w.dw_sort->RowCount(), 1);
        EXPECT_TRUE(w.dw_sort->GetItemString(1, "display_column").isNull());
        EXPECT_EQ(w.dw_sort->GetItemString(1, "sort_order").valueOr(""), "A");
        vr::uitest::click(*w.cb_ok);
    }), 1);
    EXPECT_EQ(dw->Describe("DataPane.Table.Sort"), "");
}

// Row r's shown name in a drag-and-drop list, in pane units.
void pressName(u_dw& list, int row) { list.mousePress(100, (row - 1) * 76 + 20, false, false); }

TEST_F(SortDialogs, DragAndDropMovesColumnsBetweenTheListsAndKeepsTheirOrder)
{
    dw->SetSort(std::string("salary D"));
    const int rc = open<w_sortdragdrop>(1, [](w_sortdragdrop& w) {
        auto listed = [](u_dw& list) {
            std::string s;
            for (int r = 1; r <= list.RowCount(); ++r) s += (r > 1 ? "," : "") + list.GetItemString(r, "columnname").valueOr("");
            return s;
        };
        EXPECT_EQ(listed(*w.dw_sortcolumns), "bonus,hired,kind,name");
        EXPECT_EQ(listed(*w.dw_sorted), "salary");
        EXPECT_EQ(w.dw_sorted->GetItemString(1, "sort_order").valueOr(""), "D");
        EXPECT_TRUE(vr::uitest::grabWindow(w, shot("w_sortdragdrop.png")));
        // name dragged onto the sort list goes to its end, ascending
        pressName(*w.dw_sortcolumns, 4);
        ASSERT_TRUE(vr::DraggedObject().isValid());
        vr::uitest::releaseOver(*w.dw_sorted);
        EXPECT_EQ(listed(*w.dw_sorted), "salary,name");
        // salary dragged back leaves no gap; the available list is sorted again
        pressName(*w.dw_sorted, 1);
        vr::uitest::releaseOver(*w.dw_sortcolumns);
        EXPECT_EQ(listed(*w.dw_sorted), "name");
        EXPECT_EQ(listed(*w.dw_sortcolumns), "bonus,hired,kind,salary");
        // a drop on its own list changes nothing
        pressName(*w.dw_sortcolumns, 4);
        vr::uitest::releaseOver(*w.dw_sortcolumns);
        EXPECT_EQ(listed(*w.dw_sortcolumns), "bonus,hired,kind,salary");
        // dragged in again, salary keeps the descending order it had
        pressName(*w.dw_sortcolumns, 4);
        vr::uitest::releaseOver(*w.dw_sorted);
        EXPECT_EQ(listed(*w.dw_sorted), "name,salary");
        EXPECT_EQ(w.dw_sorted->GetItemString(2, "sort_order").valueOr(""), "D");
        // a click on the check box flips name to descending
        w.dw_sorted->mousePress(700, 20, false, false);
        EXPECT_EQ(w.dw_sorted->GetItemString(1, "sort_order").valueOr(""), "D");
        vr::uitest::click(*w.cb_ok);
    });
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(dw->Describe("DataPane.Table.Sort"), "name D, salary D");
    dw->Sort();
    EXPECT_EQ(names(), "O'Brien,Cruz,Abel");
}

TEST_F(SortDialogs, EachOpeningStartsUnansweredAndAnEmptySortListAnswersNoSort)
{
    dw->SetSort(std::string("name A"));
    EXPECT_EQ(open<w_sortdragdrop>(1, [](w_sortdragdrop& w) { vr::uitest::closeByUser(w); }), 0);
    EXPECT_EQ(dw->Describe("DataPane.Table.Sort"), "name A");
    EXPECT_EQ(open<w_sortdragdrop>(1, [](w_sortdragdrop& w) {
        pressName(*w.dw_sorted, 1);
        vr::uitest::releaseOver(*w.dw_sortcolumns);
        vr::uitest::click(*w.cb_ok);
    }), 1);
    EXPECT_EQ(dw->Describe("DataPane.Table.Sort"), "");
}

}  // namespace
