// The tab control's pages as a person meets them: a page that is not visible has no tab and no gesture
// chooses it, and it comes back in its place; a disabled page keeps a greyed tab that no gesture chooses.
// selectionchanged names pages by their place in Control[], whatever tabs are missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <QTabBar>
#include <QTabWidget>

#include "runtime/ui/controls.h"
#include "runtime/ui/peer_access.h"
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"

namespace tabpagestest {

class tab_pages : public vr::Tab {
    VR_CLASS(tab_pages, vr::Tab)
public:
    std::vector<std::string> changes;
    void selectionchanged(int16_t oldIndex, int16_t newIndex)
    {
        changes.push_back(std::to_string(oldIndex) + "->" + std::to_string(newIndex));
    }
    VR_EVENT(selectionchanged)
};

// A window with a tab control of four pages, Alpha to Delta, each with an edit on it.
class TabPagesShown : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::ensureUiApplication();
        w = vr::create<vr::Window>();
        w->setWidth(1800);
        w->setHeight(900);
        tab = w->addControl<tab_pages>("tab_1");
        tab->Move(20, 20);
        tab->Resize(1600, 700);
        for (const char* caption : {"&Alpha", "&Beta", "&Gamma", "&Delta"}) {
            pages.push_back(tab->addControl<vr::UserObject>("tabpage_" + std::to_string(pages.size() + 1)));
            pages.back()->setText(caption);
            edits.push_back(pages.back()->addControl<vr::SingleLineEdit>("sle_1"));
            edits.back()->Move(40, 40);
            edits.back()->Resize(500, 88);
        }
    }
    void TearDown() override { vr::uitest::endWindowsTest(); }

    void open()
    {
        ASSERT_EQ(vr::openWindow(w), 1);
        vr::uitest::settle();
    }
    QTabWidget* tabs() const { return qobject_cast<QTabWidget*>(vr::ui::PeerAccess::peer(*tab)->widget()); }
    // The tabs shown, a greyed one marked.
    std::vector<std::string> shown() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < tabs()->count(); ++i)
            out.push_back(tabs()->tabText(i).toStdString().substr(1) + (tabs()->isTabEnabled(i) ? "" : " (greyed)"));
        return out;
    }
    // A click on the middle of the tab with this caption, or where it would stand after the tab before it.
    bool clickTab(const std::string& caption)
    {
        for (int i = 0; i < tabs()->count(); ++i) {
            if (tabs()->tabText(i).toStdString() != "&" + caption) continue;
            const QPoint c = tabs()->tabBar()->mapTo(tabs(), tabs()->tabBar()->tabRect(i).center());
            return vr::uitest::click(*tab, vr::PixelsToUnits(c.x(), vr::UnitAxis::Horizontal),
                                     vr::PixelsToUnits(c.y(), vr::UnitAxis::Vertical));
        }
        ADD_FAILURE() << "no tab " << caption;
        return false;
    }
    // The page whose edit the tab control shows.
    int shownPage() const
    {
        for (size_t i = 0; i < edits.size(); ++i)
            if (vr::ui::PeerAccess::peer(*edits[i])->widget()->isVisible()) return static_cast<int>(i + 1);
        return 0;
    }
    std::vector<std::string> takeChanges()
    {
        std::vector<std::string> out;
        out.swap(tab->changes);
        return out;
    }

    vr::Ref<vr::Window> w;
    vr::Ref<tab_pages> tab;
    std::vector<vr::Ref<vr::UserObject>> pages;
    std::vector<vr::Ref<vr::SingleLineEdit>> edits;
};

std::string shotPath(const std::string& name)
{
    std::filesystem::create_directories(VR_SCREENSHOT_DIR);
    return std::string(VR_SCREENSHOT_DIR) + "/" + name + ".png";
}

using Tabs = std::vector<std::string>;
using Changes = std::vector<std::string>;

TEST_F(TabPagesShown, AHiddenPageHasNoTabNoGestureChoosesItAndItComesBackInItsPlace)
{
    pages[1]->setVisible(false);  // before the window opens, too
    open();
    EXPECT_EQ(shown(), (Tabs{"Alpha", "Gamma", "Delta"}));
    ASSERT_TRUE(vr::uitest::grabWindow(*w, shotPath("tab_page_hidden")));
    // Each gesture names the page by its place among the pages, the hidden one counted.
    ASSERT_TRUE(vr::uitest::pressKey(*edits[0], Qt::Key_Tab, Qt::ControlModifier));
    EXPECT_EQ(takeChanges(), (Changes{"1->3"}));
    ASSERT_TRUE(vr::uitest::pressKey(*edits[2], Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier));
    ASSERT_TRUE(vr::uitest::pressKey(*w, Qt::Key_B, Qt::AltModifier));  // Beta's mnemonic: no tab, no page
    ASSERT_TRUE(clickTab("Delta"));
    EXPECT_EQ(takeChanges(), (Changes{"3->1", "1->4"}));
    EXPECT_EQ(shownPage(), 4);
    // Neither a program nor a stand-in for the screen selects it.
    EXPECT_EQ(tab->SelectTab(2), -1);
    vr::ui::PeerAccess::userSelected(*tab, 2);
    EXPECT_EQ(tab->selectedTab(), 4);
    EXPECT_TRUE(takeChanges().empty());

    // Shown again, its tab comes back between Alpha and Gamma, and the shown page stays.
    pages[1]->setVisible(true);
    vr::uitest::settle();
    EXPECT_EQ(shown(), (Tabs{"Alpha", "Beta", "Gamma", "Delta"}));
    EXPECT_EQ(tabs()->currentIndex(), 3);
    ASSERT_TRUE(vr::uitest::grabWindow(*w, shotPath("tab_page_shown_again")));
    ASSERT_TRUE(clickTab("Beta"));
    EXPECT_EQ(takeChanges(), (Changes{"4->2"}));

    // Hiding the selected page shows the next visible one, or the last before it when none follows; the
    // program's change raises no selectionchanged.
    const struct {
        int hide, selected;
    } moves[] = {{2, 3}, {3, 4}, {4, 1}};
    for (const auto& m : moves) {
        SCOPED_TRACE("page " + std::to_string(m.hide) + " hidden");
        pages[static_cast<size_t>(m.hide - 1)]->setVisible(false);
        vr::uitest::settle();
        EXPECT_EQ(tab->selectedTab(), m.selected);
        EXPECT_EQ(shownPage(), m.selected);
    }
    EXPECT_EQ(shown(), (Tabs{"Alpha"}));
    EXPECT_TRUE(takeChanges().empty());
}

TEST_F(TabPagesShown, ADisabledPageKeepsAGreyedTabThatNoGestureChooses)
{
    pages[1]->setEnabled(false);
    open();
    EXPECT_EQ(shown(), (Tabs{"Alpha", "Beta (greyed)", "Gamma", "Delta"}));
    ASSERT_TRUE(vr::uitest::grabWindow(*w, shotPath("tab_page_disabled")));
    ASSERT_TRUE(clickTab("Beta"));
    ASSERT_TRUE(vr::uitest::pressKey(*w, Qt::Key_B, Qt::AltModifier));
    EXPECT_EQ(tab->selectedTab(), 1);
    ASSERT_TRUE(vr::uitest::pressKey(*edits[0], Qt::Key_Tab, Qt::ControlModifier));
    ASSERT_TRUE(vr::uitest::pressKey(*edits[2], Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_EQ(takeChanges(), (Changes{"1->3", "3->1"}));
    vr::ui::PeerAccess::userSelected(*tab, 2);
    EXPECT_EQ(tab->selectedTab(), 1);
    // A program still selects it, greyed as it is; enabled again, the keys reach it.
    EXPECT_EQ(tab->SelectTab(2), 1);
    EXPECT_EQ(shownPage(), 2);
    EXPECT_FALSE(vr::ui::PeerAccess::peer(*edits[1])->widget()->isEnabled());
    EXPECT_EQ(tab->SelectTab(1), 1);
    pages[1]->setEnabled(true);
    vr::uitest::settle();
    EXPECT_EQ(shown(), (Tabs{"Alpha", "Beta", "Gamma", "Delta"}));
    takeChanges();
    ASSERT_TRUE(vr::uitest::pressKey(*edits[0], Qt::Key_Tab, Qt::ControlModifier));
    EXPECT_EQ(takeChanges(), (Changes{"1->2"}));
}

}  // namespace tabpagestest

VR_DEFINE(tabpagestest::tab_pages)
