// A small program that ends with windows shown, run as a child process by test_ui_shutdown: a frame with
// sheets (menus, toolbars, controls) and a popup are on screen when the program halts from a click, when
// the run ends, or when main returns without ending the run. It must exit with status 0 in every case.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <string>

#include "runtime/core/application.h"
#include "runtime/core/dispatch.h"
#include "runtime/core/globals.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/window.h"

// The font library keeps its configuration cache for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

namespace {

class cb_halt : public vr::CommandButton {
    VR_CLASS(cb_halt, vr::CommandButton)
public:
    void clicked() { vr::halt(); }
    VR_EVENT(clicked)
};

vr::Ref<vr::Menu> makeMenu()
{
    vr::Ref<vr::Menu> menu = vr::create<vr::Menu>();
    auto file = menu->addItem<vr::Menu>("m_file");
    file->setText("&File");
    auto save = file->addItem<vr::Menu>("m_save");
    save->setText("&Save");
    save->setToolbarItemName("Save!");
    auto cut = file->addItem<vr::Menu>("m_cut");
    cut->setText("Cu&t");
    cut->setToolbarItemName("Cut!");
    return menu;
}

vr::Ref<vr::Window> makeSheet(const std::string& title)
{
    vr::Ref<vr::Window> sheet = vr::create<vr::Window>();
    sheet->setTitle(title);
    sheet->setWidth(1600);
    sheet->setHeight(900);
    sheet->addControl<vr::StaticText>("st_name")->setText("&Name:");
    sheet->addControl<vr::SingleLineEdit>("sle_name")->Move(400, 0);
    auto tab = sheet->addControl<vr::Tab>("tab_1");
    tab->Move(0, 200);
    tab->Resize(1200, 600);
    tab->addControl<vr::UserObject>("tabpage_1")->addControl<vr::StaticText>("st_page")->setText("On the page");
    sheet->addControl<cb_halt>("cb_halt")->Move(0, 100);
    sheet->setMenu(makeMenu());
    return sheet;
}

// Opens the frame, two sheets and a popup; answers the last sheet.
vr::Ref<vr::Window> openWindows()
{
    vr::Ref<vr::Window> frame = vr::create<vr::Window>();
    frame->setWindowType(vr::WindowType::MDIHelp);
    frame->setTitle(std::string("Frame"));
    frame->setWidth(3200);
    frame->setHeight(2400);
    frame->addControl<vr::MdiClient>("mdi_1");
    frame->setMenu(makeMenu());
    if (vr::openWindow(frame) != 1) return nullptr;
    vr::Ref<vr::Window> sheet;
    for (const char* title : {"First", "Second"}) {
        sheet = makeSheet(title);
        if (vr::openSheet(sheet, frame) != 1) return nullptr;
    }
    vr::Ref<vr::Window> popup = vr::create<vr::Window>();
    popup->setWindowType(vr::WindowType::Popup);
    popup->addControl<vr::ListBox>("lb_items")->AddItem("One");
    if (vr::openWindow(popup, frame) != 1) return nullptr;
    return sheet;
}

class app_shutdown : public vr::Application {
    VR_CLASS(app_shutdown, vr::Application)
public:
    void openEvent(std::string mode) override
    {
        auto sheet = openWindows();
        if (!sheet) {
            std::fprintf(stderr, "the windows did not open\n");
            std::exit(3);
        }
        if (mode == "halt") {
            // The user clicks a button whose script halts, while the program's loop runs.
            QTimer::singleShot(0, [sheet] {
                if (auto s = sheet.lock()) vr::uitest::click(*s->findControl("cb_halt"));
            });
        }
    }
    VR_EVENT_AS(openEvent, "open")
};

// After the end of the run no window is open and no widget shows.
int windowsLeft()
{
    int left = static_cast<int>(vr::openWindows().size());
    for (QWidget* w : QApplication::topLevelWidgets()) left += w->isVisible() ? 1 : 0;
    if (left) std::fprintf(stderr, "%d windows or widgets left after the run\n", left);
    return left ? 5 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    vr::ensureUiApplication();
    if (mode == "return") {
        // No run at all: main returns with the windows on screen.
        return openWindows().isValid() ? 0 : 3;
    }
    vr::Ref<vr::Application> app = vr::create<app_shutdown>();
    if (mode == "halt") {
        vr::runApplication(app, mode, [] { vr::runUiEventLoop(); });
        return vr::halted() ? windowsLeft() : 4;
    }
    if (mode == "end") {
        // The run ends while the windows are still shown.
        vr::runApplication(app, mode, [] { vr::processUiEvents(); });
        return windowsLeft();
    }
    std::fprintf(stderr, "usage: ui_shutdown_child halt|end|return\n");
    return 2;
}

VR_DEFINE(cb_halt, app_shutdown)
