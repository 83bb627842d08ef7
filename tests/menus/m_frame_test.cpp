// The frame menu: the master cut down to File (New, Open, Exit) and Help (Help Topics, About), no toolbar
// picture anywhere, the master's captions, micro-help and shortcuts kept, shown in the frame while no sheet
// is open; and pictures of the frame as the user sees it.
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QToolBar>
#include <filesystem>

#include "menus_fixture.h"
#include "runtime/ui/qt/peer.h"

VR_DEFINE(menus_test::n_appmanager_double, menus_test::n_sheetmanager_double, menus_test::w_frame_double, menus_test::w_sheet_double, menus_test::w_plain_sheet, menus_test::w_main_double)

// The system font library keeps a cache for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

namespace menus_test {
namespace {

using Names = std::vector<std::string>;


class FrameMenu : public MenusTest {};

TEST_F(FrameMenu, OnlyFileAndHelpWithTheirFiveCommandsShow)
{
    auto menu = vr::create<m_frame>();
    auto master = vr::create<m_master>();
    EXPECT_EQ(shownCaptions(*menu), (Names{"&File", "&Help"}));
    EXPECT_EQ(shownCaptions(*menu->findItem("m_file")), (Names{"&New\tCtrl+N", "&Open...\tCtrl+O", "-", "E&xit"}));
    EXPECT_EQ(shownCaptions(*menu->findItem("m_help")), (Names{"&Help Topics", "-", "&About"}));

    std::vector<vr::Menu*> items, masterItems;
    collect(*menu, items);
    collect(*master, masterItems);
    ASSERT_EQ(items.size(), masterItems.size());
    const Names kept = {"m_file", "m_new", "m_open", "m_dash14", "m_exit", "m_help", "m_helptopics", "m_dash61", "m_about"};
    Names picturesInMaster;
    for (size_t i = 0; i < items.size(); ++i) {
        vr::Menu& m = *items[i];
        vr::Menu& mm = *masterItems[i];
        SCOPED_TRACE(m.ClassName());
        ASSERT_EQ(m.ClassName(), mm.ClassName());
        const bool stays = std::find(kept.begin(), kept.end(), m.ClassName()) != kept.end();
        // Everything else is hidden, and every command and title under it disabled too.
        EXPECT_EQ(m.visible(), stays);
        if (stays) {
            EXPECT_TRUE(m.enabled());
        } else if (!m.isSeparator()) {
            EXPECT_FALSE(m.enabled());
        }
        // No picture anywhere; what the frame menu does not write is the master's.
        EXPECT_EQ(m.toolbarItemName(), "");
        if (!mm.toolbarItemName().empty()) picturesInMaster.push_back(mm.ClassName());
        EXPECT_EQ(m.text(), mm.text());
        EXPECT_EQ(m.microHelp(), mm.microHelp());
        EXPECT_EQ(m.shortcut(), mm.shortcut());
        EXPECT_EQ(m.toolbarItemText(), mm.toolbarItemText());
        EXPECT_EQ(m.toolbarItemOrder(), mm.toolbarItemOrder());
        EXPECT_EQ(m.toolbarItemSpace(), mm.toolbarItemSpace());
        EXPECT_EQ(m.toolbarItemVisible(), mm.toolbarItemVisible());
        EXPECT_EQ(dynamic_cast<vr::CommandItem&>(m).command(), dynamic_cast<vr::CommandItem&>(mm).command());
    }
    EXPECT_EQ(picturesInMaster.size(), 31u);
}

TEST_F(FrameMenu, ShowsInTheFrameWithoutSheetsAndItsCommandsTakeTheMastersRoad)
{
    openFrame(0);
    auto* host = qobject_cast<QMainWindow*>(vr::ui::PeerAccess::peer(*frame)->widget());
    ASSERT_NE(host, nullptr);
    Names bar;
    ASSERT_EQ(frame->MenuID()->ClassName(), "m_frame");
    ASSERT_FALSE(itemOf(frame, "m_edit")->visible());
    for (QAction* a : host->menuBar()->actions()) {
        if (a->isVisible()) bar.push_back(a->text().toStdString());
    }
    EXPECT_EQ(bar, (Names{"&File", "&Help"}));

    ASSERT_TRUE(vr::uitest::chooseMenuItem(*itemOf(frame, "m_new")));
    ASSERT_TRUE(vr::uitest::chooseMenuItem(*itemOf(frame, "m_open")));
    ASSERT_TRUE(vr::uitest::chooseMenuItem(*itemOf(frame, "m_helptopics")));
    ASSERT_TRUE(vr::uitest::chooseMenuItem(*itemOf(frame, "m_about")));
    ASSERT_TRUE(vr::uitest::chooseMenuItem(*itemOf(frame, "m_exit")));
    EXPECT_EQ(g_log, (Names{"frame zeb_new hourglass", "frame zeb_open hourglass", "frame zeb_help arrow",
                            "about hourglass", "exit"}));
    // Hidden and disabled commands do nothing, their shortcuts included.
    g_log.clear();
    vr::ui::PeerAccess::userChose(*itemOf(frame, "m_save"));
    vr::ui::PeerAccess::userChose(*itemOf(frame, "m_cascade"));
    EXPECT_TRUE(g_log.empty());

    // A sheet with the master menu takes the bar over while it is open.
    vr::Ref<vr::Window> sheet;
    ASSERT_EQ(vr::OpenSheet(sheet, "w_sheet_double", frame), 1);
    EXPECT_EQ(host->menuBar()->actions().size(), 7);
    ASSERT_EQ(vr::Close(sheet), 1);
    bar.clear();
    for (QAction* a : host->menuBar()->actions()) {
        if (a->isVisible()) bar.push_back(a->text().toStdString());
    }
    EXPECT_EQ(bar, (Names{"&File", "&Help"}));
}

// Saves the frame with the drop-down of `title` open, painted over the frame where it drops.
void shootWithDropDown(vr::Window& w, const std::string& title, const std::string& name)
{
    std::filesystem::create_directories(VR_SCREENSHOT_DIR);
    const std::string path = std::string(VR_SCREENSHOT_DIR) + "/" + name + ".png";
    auto* host = qobject_cast<QMainWindow*>(vr::ui::PeerAccess::peer(w)->widget());
    ASSERT_NE(host, nullptr);
    QAction* titleAction = nullptr;
    for (QAction* a : host->menuBar()->actions()) {
        if (a->text().toStdString() == title) titleAction = a;
    }
    ASSERT_NE(titleAction, nullptr);
    QMenu* dropDown = titleAction->menu();
    ASSERT_NE(dropDown, nullptr);
    const QRect at = host->menuBar()->actionGeometry(titleAction);
    const QPoint below = host->menuBar()->mapTo(host, at.bottomLeft());
    dropDown->popup(host->mapToGlobal(below));
    vr::uitest::settle();
    QImage shot = host->grab().toImage();
    QImage list = dropDown->grab().toImage();
    {
        QPainter p(&shot);
        p.drawImage(below, list);
    }
    dropDown->hide();
    ASSERT_TRUE(shot.save(QString::fromStdString(path)));
    EXPECT_GT(shot.height(), list.height());
}

TEST_F(FrameMenu, PicturesOfTheFrame)
{
    openFrame(0);
    shootWithDropDown(*frame, "&File", "menus_frame_file");
    // With a sheet open, the master menu and its toolbar show in the frame.
    vr::Ref<vr::Window> sheet;
    ASSERT_EQ(vr::OpenSheet(sheet, "w_sheet_double", frame), 1);
    // The sheet's bar alone (the frame menu's hidden Sort and Filter offer no text-only buttons): the gaps
    // before Print, Cut, Undo and Find; the hidden buttons leave none.
    auto* host = qobject_cast<QMainWindow*>(vr::ui::PeerAccess::peer(*frame)->widget());
    Names shown;
    for (QToolBar* tb : host->findChildren<QToolBar*>()) {
        for (QAction* a : tb->actions()) {
            if (a->isVisible()) shown.push_back(a->isSeparator() ? "|" : a->text().toStdString());
        }
        shown.push_back("/");
    }
    EXPECT_EQ(shown, (Names{"Sort", "Filter", "New", "Open", "Save", "|", "Print", "Print Preview",
                            "|", "Cut", "Copy", "Paste", "|", "Undo", "|", "Find", "Replace", "/"}));
    shootWithDropDown(*frame, "&Edit", "menus_frame_sheet_edit");
    ASSERT_TRUE(vr::uitest::grabWindow(*frame, std::string(VR_SCREENSHOT_DIR) + "/menus_frame_sheet.png"));
}

}  // namespace
}  // namespace menus_test
