// Each framework dialog a person opens over the staff table, opened as a person does (the master menu's
// keys, the pane's popup, a button's accelerator), looked at while it is on screen in its own loop (lists
// filled, the focus, the defaults) and closed by keys; and the drag-and-drop sort dialog's lists as the screen
// shows them after a column is dragged from one to the other.
#include <QApplication>
#include <QWidget>

#include "dialogs_fixture.h"
#include "dwservices/filter/w_filterextended.h"
#include "dwservices/filter/w_filtersimple.h"
#include "dwservices/find/w_find.h"
#include "dwservices/find/w_replace.h"
#include "dwservices/printpreview/w_pagesetup.h"
#include "dwservices/printpreview/w_zoom.h"
#include "dwservices/rowmanager/w_undelete.h"
#include "dwservices/selection/w_selection.h"
#include "dwservices/sort/w_sortdragdrop.h"
#include "dwservices/sort/w_sortmulti.h"
#include "dwservices/sort/w_sortsingle.h"
#include "runtime/ui/qt/custom_widget.h"
#include "tests/support/on_screen.h"

VR_DEFINE(dialogs_test::w_staffmaster)

namespace dialogs_test {
namespace {

using Strings = std::vector<std::string>;

// The texts of a column over a list's rows.
Strings column(u_dw& list, const char* name)
{
    Strings out;
    for (int32_t r = 1; r <= list.RowCount(); ++r) out.push_back(list.GetItemString(r, name).valueOr("(null)"));
    return out;
}

Strings items(vr::ListControl& list)
{
    Strings out;
    for (int32_t i = 1; i <= list.TotalItems(); ++i) out.push_back(list.Text(i));
    return out;
}

template <class T>
T& as(vr::Window& w)
{
    auto* d = dynamic_cast<T*>(&w);
    if (!d) throw std::runtime_error("the dialog opened is " + w.ClassName());
    return *d;
}

struct Case {
    const char* name;
    std::function<void(DialogsTest&)> prepare;  // the services' settings, rows deleted: no gesture
    std::vector<DialogsTest::Key> keys;          // at the master window, or in the pane's popup
    bool popup;
    std::function<void(vr::Window&)> check;      // while the dialog is on screen
};

const Strings kColumns = {"id", "name", "kind", "hired", "salary"};

TEST_F(DialogsTest, EachModalDialogOpensByKeysShowsItsContentAndClosesByEsc)
{
    const Case cases[] = {
        {"sort_dragdrop", [](DialogsTest& t) { t.dw->inv_sort->of_setstyle(int16_t(1)); },
         {{Qt::Key_V, Qt::AltModifier}, {Qt::Key_S}}, false,
         [](vr::Window& w) {
             auto& d = as<w_sortdragdrop>(w);
             EXPECT_EQ(column(*d.dw_sortcolumns, "columnname"), (Strings{"hired", "id", "kind", "name", "salary"}));
             EXPECT_EQ(d.dw_sorted->RowCount(), 0);
             EXPECT_EQ(focused(), "dw_sortcolumns");
         }},
        {"sort_single", [](DialogsTest& t) { t.dw->inv_sort->of_setstyle(int16_t(2)); },
         {{Qt::Key_V, Qt::AltModifier}, {Qt::Key_S}}, false,
         [](vr::Window& w) {
             auto& d = as<w_sortsingle>(w);
             Strings listed = {"[None]"};
             listed.insert(listed.end(), kColumns.begin(), kColumns.end());
             EXPECT_EQ(items(*d.ddlb_sort), listed);
             EXPECT_EQ(vr::uitest::shownText(*d.ddlb_sort), "[None]");
             EXPECT_EQ(focused(), "ddlb_sort");
         }},
        {"sort_multi", [](DialogsTest& t) { t.dw->inv_sort->of_setstyle(int16_t(3)); },
         {{Qt::Key_V, Qt::AltModifier}, {Qt::Key_S}}, false,
         [](vr::Window& w) {
             auto& d = as<w_sortmulti>(w);
             EXPECT_EQ(d.dw_sort->RowCount(), 1) << "one blank criterion to fill in";
             EXPECT_EQ(focused(), "dw_sort");
         }},
        {"filter_simple", [](DialogsTest& t) { t.dw->inv_filter->Dynamic("of_setstyle", {vr::Value(int16_t(2))}); },
         {{Qt::Key_V, Qt::AltModifier}, {Qt::Key_T}}, false,
         [](vr::Window& w) {
             auto& d = as<w_filtersimple>(w);
             EXPECT_EQ(d.dw_filter->RowCount(), 1) << "one blank condition to fill in";
             EXPECT_EQ(vr::uitest::shownText(*d.mle_originalfilter), "");
             EXPECT_EQ(focused(), "dw_filter");
         }},
        {"filter_extended", [](DialogsTest& t) { t.dw->inv_filter->Dynamic("of_setstyle", {vr::Value(int16_t(1))}); },
         {{Qt::Key_V, Qt::AltModifier}, {Qt::Key_T}}, false,
         [](vr::Window& w) {
             auto& d = as<w_filterextended>(w);
             EXPECT_GT(d.dw_functioncategory->RowCount(), 0) << "the function categories are listed";
                  EXPECT_EQ(column(*d.dw_columns, "columnname"), kColumns);
             EXPECT_EQ(focused(), "mle_filter");
         }},
        {"page_setup", nullptr, {{Qt::Key_F, Qt::AltModifier}, {Qt::Key_U}}, false,
         [](vr::Window& w) {
             auto& d = as<w_pagesetup>(w);
             EXPECT_EQ(vr::uitest::shownText(*d.ddlb_size), "Default");
             EXPECT_EQ(vr::uitest::shownText(*d.ddlb_source), "Default");
             EXPECT_FALSE(d.em_left->enabled()) << "a report in its own units keeps its margins";
             EXPECT_EQ(focused(), "ddlb_size");
         }},
        {"undelete",
         [](DialogsTest& t) {
             ASSERT_EQ(t.dw->DeleteRow(2), 1);
             ASSERT_EQ(t.dw->DeleteRow(2), 1);
             // the popup menu shows itself for real
             vr::responder().setScripted(false);
         },
         {{Qt::Key_S}}, true,
         [](vr::Window& w) {
             auto& d = as<w_undelete>(w);
             EXPECT_EQ(column(*d.dw_delete, "name"), (Strings{"Abel", "Cruz"}));
             EXPECT_EQ(focused(), "dw_delete");
         }},
        {"selection", nullptr, {{Qt::Key_P, Qt::AltModifier}}, false,
         [](vr::Window& w) {
             auto& d = as<w_selection>(w);
             EXPECT_EQ(column(*d.dw_1, "name"), (Strings{"Abel", "Cruz", "Dahl", "O'Brien"}));
             EXPECT_FALSE(d.cb_ok->enabled()) << "no row picked yet";
             EXPECT_EQ(focused(), "cb_cancel") << "the first control in tab order";
         }},
        {"zoom",
         [](DialogsTest& t) {
             // File > Print Preview first: the zoom scales the preview
             t.pressAtMaster({{Qt::Key_F, Qt::AltModifier}, {Qt::Key_V}});
             vr::uitest::settle();
         },
         {{Qt::Key_V, Qt::AltModifier}, {Qt::Key_Z}}, false,
         [](vr::Window& w) {
             auto& d = as<w_zoom>(w);
             EXPECT_TRUE(d.rb_100->checked());
             EXPECT_EQ(vr::uitest::shownText(*d.em_zoom), "100");
             EXPECT_GT(d.dw_preview->RowCount(), 0) << "the sample shows the report's rows";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(vr::uitest::focus(*dw));
        vr::uitest::settle();
        if (c.prepare) c.prepare(*this);
        bool ran = false;
        vr::uitest::whenModal([&](vr::Window& d) {
            ran = true;
            c.check(d);
            screenshot(d, std::string("dialog_by_keys_") + c.name);
            ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Escape));
            vr::uitest::settle();
            EXPECT_FALSE(d.isOpen()) << "Esc closes the dialog";
        });
        if (c.popup) {
            pressInNextPopup(c.keys);
            ASSERT_TRUE(vr::uitest::rightClick(*dw, 300, 100));
        } else {
            pressAtMaster(c.keys);
        }
        EXPECT_TRUE(vr::uitest::modalStepsDone());
        EXPECT_TRUE(ran);
        vr::responder().setScripted(true);
        // Esc left the rows as they were
        EXPECT_EQ(dw->Describe("DataPane.Table.Sort"), "");
        EXPECT_EQ(dw->Describe("DataPane.Table.Filter"), "?");
        EXPECT_EQ(master().is_picked, "(none)");
    }
}

// Find and Replace are modeless: the dialog stays over the master window until its Cancel closes it.
TEST_F(DialogsTest, FindAndReplaceOpenByTheirMenuKeysAndCloseByTheirCancelKey)
{
    struct FindCase {
        const char* name;
        int key;
        const char* dialog;
    };
    for (const FindCase& c : {FindCase{"find", Qt::Key_F, "w_find"}, FindCase{"replace", Qt::Key_R, "w_replace"}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(vr::uitest::focus(*dw));
        pressAtMaster({{Qt::Key_E, Qt::AltModifier}, {c.key}});
        vr::uitest::settle();
        vr::Ref<vr::Window> dialog;
        for (auto& w : vr::openWindows())
            if (w->ClassName() == c.dialog) dialog = w;
        ASSERT_TRUE(dialog.isValid()) << c.dialog << " did not open";
        auto& find = *dialog.as<vr::Window>().checked();
        vr::Ref<u_ddlb> where = find.ClassName() == "w_find" ? as<w_find>(find).ddlb_findwhere : as<w_replace>(find).ddlb_findwhere;
        EXPECT_EQ(items(*where), (Strings{"Id", "Full Name", "Kind", "Hired", "Salary"}));
        EXPECT_EQ(focused(), "ddlb_findwhere") << "the first control in tab order";
        screenshot(find, std::string("dialog_by_keys_") + c.name);
        // No button of the dialog is its cancel button: Shift+Tab from the first control reaches Cancel last
        // in tab order, and Space presses it.
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Tab, Qt::ShiftModifier));
        EXPECT_EQ(focused(), "cb_cancel");
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Space));
        vr::uitest::settle();
        EXPECT_FALSE(dialog.isValid() && dialog->isOpen());
    }
}

// A column dragged from the available columns onto the sort list, as a person drags it, shows there at once.
TEST_F(DialogsTest, AColumnDraggedOntoTheSortListShowsThereAtOnce)
{
    dw->inv_sort->of_setstyle(int16_t(1));
    vr::uitest::whenModal([&](vr::Window& w) {
        auto& d = as<w_sortdragdrop>(w);
        QWidget* sorted = vr::ui::customWidget(*d.dw_sorted);
        QWidget* available = vr::ui::customWidget(*d.dw_sortcolumns);
        ASSERT_TRUE(sorted && available);
        vr::uitest::settle();
        const QImage empty = vrtest::onScreen(*sorted);
        // "name", the fourth of the available columns, onto the sort list's top
        ASSERT_TRUE(vr::uitest::drag(*d.dw_sortcolumns, 100, 3 * 76 + 30, *d.dw_sorted, 100, 30));
        vr::uitest::settle();
        EXPECT_EQ(column(*d.dw_sorted, "columnname"), (Strings{"name"}));
        EXPECT_EQ(column(*d.dw_sortcolumns, "columnname"), (Strings{"hired", "id", "kind", "salary"}));
        const QImage shown = vrtest::onScreen(*sorted);
        EXPECT_TRUE(shown == vrtest::drawnAnew(*sorted)) << "the sort list on screen as it draws its rows";
        EXPECT_FALSE(shown == empty) << "the column dragged shows";
        EXPECT_TRUE(vrtest::onScreen(*available) == vrtest::drawnAnew(*available)) << "the list it left";
        screenshot(d, "dialog_sort_dragged");
        ASSERT_TRUE(vr::uitest::click(*d.cb_ok));
    });
    pressAtMaster({{Qt::Key_V, Qt::AltModifier}, {Qt::Key_S}});
    EXPECT_TRUE(vr::uitest::modalStepsDone());
    EXPECT_EQ(dw->Describe("DataPane.Table.Sort"), "name A");
}

}  // namespace
}  // namespace dialogs_test
