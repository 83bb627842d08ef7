// What the row-service tests share: a clean runtime with a message object, an application manager whose
// application has a display name, scripted modals, a SQLite table of people behind the DataPane object
// "d_people", a shown window with one framework DataPane retrieving it, and clicks on the pane's rows.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <filesystem>
#include <string>

#include "app/gnv_app.h"
#include "app/n_msg.h"
#include "data/builtin_datapanes.h"
#include "data/n_tr.h"
#include "dwcontrol/u_dw.h"
#include "runtime/core/application.h"
#include "runtime/core/globals.h"
#include "runtime/datapane/pane_functions.h"
#include "runtime/datapane/view/pane_layout.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/qt/custom_widget.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/window.h"
#include "tests/support/app_session.h"

// Pixel units: a 24-pixel header and 22-pixel rows, so rows are easy to click.
inline const char* kPeople = R"dp(release 5; datapane(units=1 processing=1 color=16777215)
header(height=24) detail(height=22) footer(height=0) summary(height=0)
table(column=(type=long name=id dbname="people.id" key=yes update=yes)
 column=(type=char(40) name=name dbname="people.name" update=yes)
 column=(type=char(40) name=city dbname="people.city" update=yes)
 retrieve="SELECT id, name, city FROM people ORDER BY id"
 update="people" updatewhere=0 updatekeyinplace=no)
text(name=id_t band=header text="Id" x=2 y=2 width=40 height=20)
text(name=name_t band=header text="Name" x=46 y=2 width=110 height=20)
text(name=city_t band=header text="City" x=160 y=2 width=100 height=20)
column(name=id band=detail x=2 y=1 width=40 height=20 tabsequence=10)
column(name=name band=detail x=46 y=1 width=110 height=20 tabsequence=20)
column(name=city band=detail x=160 y=1 width=100 height=20 tabsequence=30)
)dp";

class RowServicesFixture : public ::testing::Test {
protected:
    std::filesystem::path dir;
    vr::Ref<n_cst_appmanager> app;
    vr::Ref<n_tr> tr;
    vr::Ref<vr::Window> window;
    vr::Ref<u_dw> dw;

    void SetUp() override
    {
        vrtest::startApplication("rowsrv", dir, app);
        vr::PaneFunctions::setSyntaxProvider([](const std::string& name) -> std::optional<std::string> {
            if (name == "d_people") return std::string(kPeople);
            return vr::data::builtinDataPaneSyntax(name);
        });

        tr = vr::create<n_tr>();
        tr->DBMS = "SQLite";
        tr->Database = (dir / "people.db").string();
        tr->AutoCommit = true;
        ASSERT_EQ(tr->connect(), 0) << tr->SQLErrText;
        ASSERT_EQ(tr->executeImmediate("CREATE TABLE people (id integer primary key, name varchar(40), city varchar(40))"), 0);
        const char* names[] = {"Ann", "Bob", "Cy", "Dee", "Eve"};
        const char* cities[] = {"Oslo", "Rome", "Lima", "Kyiv", "Bern"};
        for (int i = 0; i < 5; ++i)
            ASSERT_EQ(tr->execute("INSERT INTO people (id, name, city) VALUES (?, ?, ?)",
                                  {vr::Value(int32_t(i + 1)), vr::Value(names[i]), vr::Value(cities[i])}),
                      0);

        window = vr::create<vr::Window>();
        window->Resize(400 * 32 / 7, 260 * 4);
        dw = addPane();
        dw->Move(0, 0);
        dw->Resize(380 * 32 / 7, 240 * 4);
        ASSERT_EQ(dw->setDataObject("d_people"), 1);
        ASSERT_EQ(*dw->of_settransobject(vr::Ref<vr::Transaction>(tr)), 1);
        ASSERT_EQ(dw->Retrieve(), 5);
        ASSERT_EQ(vr::openWindow(window), 1);
        vr::uitest::settle();
    }

    void TearDown() override
    {
        vr::destroyOpenWindows();
        vr::processUiEvents();
        vr::PaneFunctions::setSyntaxProvider({});
        vr::responder().reset();
        vr::resetRuntime();
        std::filesystem::remove_all(dir);
    }

    // "id name" of every row of the table, in key order, as the database holds them.
    std::string tableRows()
    {
        std::string out;
        auto cursor = tr->openCursor("SELECT id, name FROM people ORDER BY id");
        while (cursor && tr->SQLCode == 0 && cursor->fetch() == 0)
            out += cursor->value(1).toString() + " " + cursor->value(2).toString() + ";";
        return out;
    }
    // The ids of the primary rows of a pane, in order.
    static std::string ids(vr::PaneFunctions& pane, vr::dp::Buffer buffer = vr::dp::Buffer::Primary)
    {
        std::string out;
        const long n = buffer == vr::dp::Buffer::Primary ? pane.RowCount() : pane.DeletedCount();
        for (long r = 1; r <= n; ++r) out += pane.GetItemString(static_cast<int32_t>(r), "id", buffer).valueOr("?") + " ";
        return out;
    }
    // The framework DataPane the window holds; a test may put a descendant in its place.
    virtual vr::Ref<u_dw> addPane() { return window->addControl<u_dw>("dw_1"); }
    std::string screenshot(const std::string& name) const
    {
        std::filesystem::create_directories(VR_SCREENSHOT_DIR);
        return std::string(VR_SCREENSHOT_DIR) + "/" + name + ".png";
    }
};

// A left click at the pixel of a pane's widget, Ctrl held down as a key around it when asked (the
// runtime's key tracker sees keys at the application object); the pane must be shown.
inline void clickPaneAt(vr::DataPaneControl& pane, QPoint at, bool ctrl = false)
{
    QWidget* w = vr::ui::customWidget(pane);
    ASSERT_NE(w, nullptr);
    auto key = [](bool down) {
        QKeyEvent e(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
        QApplication::sendEvent(QApplication::instance(), &e);
    };
    const Qt::KeyboardModifiers mods = ctrl ? Qt::ControlModifier : Qt::NoModifier;
    if (ctrl) key(true);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, Qt::LeftButton, mods);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, Qt::NoButton, mods);
    QApplication::sendEvent(w, &release);
    if (ctrl) key(false);
    vr::uitest::settle();
}
// A pixel inside row `row` of a shown pane whatever its units: the first one the pane's own hit test puts
// on that row, a few pixels in.
inline QPoint rowPointOf(vr::DataPaneControl& pane, int row)
{
    const double perPixelY = vr::dp::unitsPerInch(pane.pane().model(), false) / 96.0;
    const double perPixelX = vr::dp::unitsPerInch(pane.pane().model(), true) / 96.0;
    for (int py = 0; py < 2000; ++py) {
        const vr::PaneHit hit = pane.hitTest(static_cast<long>(20 * perPixelX), static_cast<long>(py * perPixelY));
        if (hit.band == "detail" && hit.row == row) return QPoint(20, py + 3);
    }
    return QPoint(-1, -1);
}
// The middle of row `row` of a pane laid out in pixels with a 24-pixel header and 22-pixel rows.
inline QPoint rowPoint(int row) { return QPoint(20, 24 + 22 * (row - 1) + 10); }
