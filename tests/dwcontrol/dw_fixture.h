// What the DataPane control's tests share: recording doubles of the services not built yet (named as the
// services are, so the control's switches make them; base, sort and row selection are the real ones), of the framework window and of the application manager with its
// error service and SQL spy; a u_dw on a realised window over a SQLite table.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "data/app_data_services.h"
#include "data/n_cst_debug.h"
#include "data/n_cst_sqlspy.h"
#include "dwcontrol/u_dw.h"
#include "runtime/core/application.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/globals.h"
#include "runtime/core/message.h"
#include "runtime/db/transaction.h"
#include "runtime/db/transaction_source.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/qt/custom_widget.h"
#include "runtime/ui/units.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/window.h"
#include "app/appmanager_link.h"

namespace dwtest {

// Collects, in call order, what the doubles report, so a test can compare whole sequences across
// services, window, error service and spy. DwFixture empties it in SetUp, builds the manager, the
// database and the window with its control, and ends with five retrieved rows. The control then
// makes doubles by class name when a test switches a service on, and they answer with values the
// test sets. Being inline, the log is one object for all source files that include the header.
inline std::vector<std::string> g_log;

// Gives an empty string when nothing was logged, since back() on an empty vector is undefined.
inline std::string lastLog()
{
    return g_log.empty() ? std::string() : g_log.back();
}

// A service double: keeps its DataPane and logs each call with its arguments.
class FakeService : public vr::NonVisualObject {
    // The derived doubles repeat this macro with their own names, so ClassName() tells them apart
    // in the log although the code is shared.
    VR_CLASS(FakeService, vr::NonVisualObject)
public:
    // Filled by of_setrequestor; the switch test compares it with the control to see that the
    // service was handed over.
    vr::Ref<vr::DataPaneControl> requestor;
    // What most commands return. A test changes it to play a failing service (-1) or to follow a
    // value through the control; zeb_clicked and zeb_rowfocuschanged answer 1 regardless.
    int32_t answer = 1;
    // Remembered between calls, as is ruler, so that commands which flip a state can read back
    // what they set.
    bool enabled = false;
    bool ruler = false;
    VR_FUNC(Integer, of_setrequestor, (const vr::Ref<vr::DataPaneControl>& dw))
    {
        requestor = dw;
        return 1;
    }
    // The runtime's destructor event, not the C++ destructor; its line shows when and in which
    // order services go.
    VR_SCRIPT(int32_t, destructor, ()) override
    {
        g_log.push_back(ClassName() + " destroyed");
        return 0;
    }
    // Puts the class name in front, giving lines such as "n_cst_dwsrv_multitable.of_update".
    void log(const std::string& what) { g_log.push_back(ClassName() + "." + what); }
    // Dereferences its arguments without a check, as the other logging scripts do, so the control
    // must keep null values away from its services.
    VR_SCRIPT(Integer, zeb_clicked, (const Integer& x, const Integer& y, const Long& row, vr::Ref<vr::DwObject>& dwo))
    {
        log("zeb_clicked " + std::to_string(*x) + " " + std::to_string(*y) + " " + std::to_string(*row) + " " + dwo->Name());
        return 1;
    }
    VR_SCRIPT(void, zeb_lbuttondown, (const ULong&, const Integer&, const Integer&)) { log("zeb_lbuttondown"); }
    VR_SCRIPT(void, zeb_lbuttonup, (const ULong&, const Integer&, const Integer&)) { log("zeb_lbuttonup"); }
    VR_SCRIPT(void, zeb_rbuttondown, (const Integer&, const Integer&, const Long& row, const vr::Ref<vr::DwObject>&))
    {
        log("zeb_rbuttondown " + std::to_string(*row));
    }
    VR_SCRIPT(void, zeb_rbuttonup, (const Integer&, const Integer&, const Long& row, const vr::Ref<vr::DwObject>&))
    {
        log("zeb_rbuttonup " + std::to_string(*row));
    }
    VR_SCRIPT(Integer, zeb_rowfocuschanged, (const Long& row))
    {
        log("zeb_rowfocuschanged " + std::to_string(*row));
        return 1;
    }
    // Serves two roles: as row manager it is given the current row, as linkage service the result
    // of the insert. The class name in the log line tells which.
    VR_SCRIPT(Integer, zeb_insertrow, (const Long& row))
    {
        log("zeb_insertrow " + std::to_string(*row));
        return answer;
    }
    VR_SCRIPT(Long, zeb_addrow, ())
    {
        log("zeb_addrow");
        return answer;
    }
    // The linkage service is called with a row and the row manager without one; the overload below
    // logs no number, so the two calls stay distinct.
    VR_SCRIPT(Integer, zeb_deleterow, (const Long& row))
    {
        log("zeb_deleterow " + std::to_string(*row));
        return answer;
    }
    VR_SCRIPT(Long, zeb_deleterow, ())
    {
        log("zeb_deleterow");
        return answer;
    }
    VR_SCRIPT(Long, zeb_restorerow, ())
    {
        log("zeb_restorerow");
        return answer;
    }
    VR_SCRIPT(Integer, zeb_sortdlg, ()) { log("zeb_sortdlg"); return answer; }
    VR_SCRIPT(Integer, zeb_filterdlg, ()) { log("zeb_filterdlg"); return answer; }
    VR_SCRIPT(Integer, zeb_values, ()) { log("zeb_values"); return answer; }
    VR_SCRIPT(Integer, zeb_operators, ()) { log("zeb_operators"); return answer; }
    VR_SCRIPT(void, zeb_finddlg, ()) { log("zeb_finddlg"); }
    VR_SCRIPT(void, zeb_replacedlg, ()) { log("zeb_replacedlg"); }
    VR_FUNC(Boolean, of_getenabled, ()) { return enabled; }
    VR_FUNC(Integer, of_setenabled, (const Boolean& on)) { enabled = isTrue(on); log(std::string("of_setenabled ") + (enabled ? "1" : "0")); return 1; }
    VR_FUNC(Boolean, of_getruler, ()) { return ruler; }
    VR_FUNC(Integer, of_setruler, (const Boolean& on)) { ruler = isTrue(on); log(std::string("of_setruler ") + (ruler ? "1" : "0")); return 1; }
    VR_FUNC(Integer, of_setzoom, ()) { log("of_setzoom"); return answer; }
    VR_FUNC(Integer, of_update, (const Boolean&, const Boolean&)) { log("of_update"); return answer; }
    VR_FUNC(Integer, of_settonullifempty, (const Long& row, const String& column, const String& text))
    {
        log("of_settonullifempty " + std::to_string(*row) + " " + *column + " [" + *text + "]");
        return answer;
    }
};
// A double differs from the next only in its name, which must equal the real service's class name
// because the switches create by name. The namespace keeps these classes apart from real ones of
// the same name.
#define DWTEST_SERVICE(name)           \
    class name : public FakeService {  \
        VR_CLASS(name, FakeService)    \
    };
DWTEST_SERVICE(n_cst_dwsrv_dropdownsearch)
DWTEST_SERVICE(n_cst_dwsrv_filter)
DWTEST_SERVICE(n_cst_dwsrv_find)
DWTEST_SERVICE(n_cst_dwsrv_linkage)
DWTEST_SERVICE(n_cst_dwsrv_multitable)
DWTEST_SERVICE(n_cst_dwsrv_printpreview)
DWTEST_SERVICE(n_cst_dwsrv_querymode)
DWTEST_SERVICE(n_cst_dwsrv_report)
DWTEST_SERVICE(n_cst_dwsrv_rowmanager)
DWTEST_SERVICE(n_cst_dwsrv_reqcolumn)

// The real row-selection service, telling the log when the right button comes up; the tests that watch
// for it register it to stand in for the service.
class rowselect_spy : public n_cst_dwsrv_rowselection {
    VR_CLASS(rowselect_spy, n_cst_dwsrv_rowselection)
public:
    // Logs under the service's name, since ClassName() would give the spy's own, and then runs the
    // real handler so that behaviour stays the same.
    void zeb_rbuttonup(const Integer& x, const Integer& y, const Long& row, const vr::Ref<vr::DwObject>& dwo) override
    {
        g_log.push_back("n_cst_dwsrv_rowselection.zeb_rbuttonup " + std::to_string(*row));
        n_cst_dwsrv_rowselection::zeb_rbuttonup(x, y, row, dwo);
    }
};

// The framework window's side: closing flag, focus and micro-help notifications.
class w_fake_master : public vr::Window {
    VR_CLASS(w_fake_master, vr::Window)
public:
    // Set directly by a test; the control asks for it before it shows a message or moves the
    // focus.
    bool closing = false;
    VR_SCRIPT(bool, zeb_descendant, ()) { return true; }
    VR_FUNC(Boolean, of_getclosestatus, ()) { return closing; }
    // A control added to a window answers ClassName() with the name it was given, so the line
    // reads "gotfocus dw_items".
    VR_SCRIPT(void, zeb_controlgotfocus, (const vr::Ref<vr::Object>& control)) { g_log.push_back("gotfocus " + control->ClassName()); }
    VR_SCRIPT(void, zeb_microhelp, (const String& text)) { g_log.push_back("microhelp [" + *text + "]"); }
};

// The application manager's side: micro-help switch, error service, debug service with its SQL spy.
class FakeError : public vr::NonVisualObject {
    VR_CLASS(FakeError, vr::NonVisualObject)
public:
    // Writes the title before the parameters although it is the last argument, so the open-ended
    // part ends the line: id, [title], then {name} {1}.
    VR_FUNC(Integer, of_message, (const String& id, const vr::Array<std::string>& parms, const String& title))
    {
        std::string line = "of_message " + *id + " [" + *title + "]";
        // The runtime's arrays count from 1, and upperBound() is itself a valid index.
        for (long i = 1; i <= parms.upperBound(); ++i) line += " {" + parms[i] + "}";
        g_log.push_back(line);
        return 1;
    }
};
// The SQL spy as the control reaches it, through the manager's debug service.
class FakeSpy : public n_cst_sqlspy {
    VR_CLASS(FakeSpy, n_cst_sqlspy)
public:
    // Returned to the control for each statement; the preview test uses 2 to have one skipped.
    int32_t answer = 0;
    // Replaces the statement when it is not empty; otherwise the SQL passes unchanged.
    std::string rewrite;
    // The SQL comes by reference, so assigning to it changes what the caller holds after the call.
    Integer of_sqlpreview(const String& control, const Long&, const vr::Nullable<vr::SqlPreviewType>& type, String& sql,
                          const Long&, const Long&) override
    {
        g_log.push_back("of_sqlpreview " + *control + " " + std::to_string(static_cast<int>(*type)));
        if (!rewrite.empty()) sql = rewrite;
        return int16_t(answer);
    }
};
// The manager's fields as the real manager carries them: the data services' fields, the error service
// through the windows' reader (registered by the fixture).
class FakeAppManager : public vr::NonVisualObject, public vr::data::AppDataServices {
    VR_CLASS(FakeAppManager, vr::NonVisualObject)
public:
    bool microhelp = false;
    // Empty at first, so the control falls back to message boxes; a test fills it to send messages
    // to the log instead.
    vr::Ref<FakeError> error;
    VR_FUNC(Boolean, of_getmicrohelp, ()) { return microhelp; }
    // The debug service with the recording spy in place of its own.
    vr::Ref<FakeSpy> switchSpyOn()
    {
        inv_debug = vr::create<n_cst_debug>();
        vr::Ref<FakeSpy> spy = vr::create<FakeSpy>();
        // Takes the place of the debug service's spy before a statement runs; the control gets
        // here through the manager, so a test only needs the returned reference to steer it.
        inv_debug->inv_sqlspy = spy;
        own(spy);
        own(inv_debug);
        return spy;
    }
};

// The control's definition: a key, a required name (edit style, micro-help in its tag), a quantity.
inline const char* kItems = R"SYN(release 5;
datapane(units=0 processing=1 print.margin.top=48 print.margin.bottom=48 print.margin.left=48 print.margin.right=48)
header(height=80) detail(height=76)
table(column=(type=long name=id dbname="items.id" key=yes update=yes)
 column=(type=char(20) name=name dbname="items.name" update=yes)
 column=(type=number name=qty dbname="items.qty" update=yes)
 retrieve="SELECT id, name, qty FROM items ORDER BY id"
 update="items" updatewhere=0 updatekeyinplace=no)
text(name=id_t band=header text="Id" x=9 y=8 width=160 height=64)
text(name=name_t band=header text="Name" x=178 y=8 width=500 height=64)
text(name=qty_t band=header text="Quantity" x=686 y=8 width=300 height=64)
column(name=id band=detail x=9 y=4 width=160 height=64 tabsequence=10)
column(name=name band=detail x=178 y=4 width=500 height=64 tabsequence=20 edit.required=yes tag="microhelp= The item's name ;other=x")
column(name=qty band=detail x=686 y=4 width=300 height=64 tabsequence=30 format="#,##0.00")
compute(name=total band=detail x=1000 y=4 width=200 height=64 expression="qty * 2")
)SYN";

// Opens two settings of the control to the tests and records the right-button menu just before it
// would be shown.
class u_dw_test : public u_dw {
    VR_CLASS(u_dw_test, u_dw)
public:
    std::vector<std::pair<std::string, std::string>> menuStates;  // item, "VE" visible / enabled flags
    void setRmbMenu(const Boolean& v) { ib_rmbmenu = v; }
    void setRmbFocusChange(const Boolean& v) { ib_rmbfocuschange = v; }
    // Keeps only the latest menu. An item that is visible but disabled is recorded as "V-", a
    // hidden but enabled one as "-E".
    void zeb_prermbmenu(vr::Ref<m_dw>& am_dw) override
    {
        menuStates.clear();
        for (const auto& item : am_dw->m_table->items())
            menuStates.emplace_back(item->ClassName(), std::string(item->visible() ? "V" : "-") + (item->enabled() ? "E" : "-"));
    }
};

// Owns the surroundings of one test. The window owns the control, and the transaction is shared by
// the control and by the table checks, so both see the same connection.
class DwFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::ensureUiApplication();
        vr::resetRuntime();
        vr::ensureUiApplication();
        // Comes after the reset, so lines logged by objects of an earlier test do not count in
        // this one.
        g_log.clear();
        vr::responder().reset();
        // Message boxes are answered from the queue a test fills and never wait for a user;
        // trouble in the responder becomes a test failure through the handler below.
        vr::responder().setScripted(true);
        vr::responder().setFailureHandler([](const std::string& text) { ADD_FAILURE() << text; });
        app = vr::create<vr::Application>();
        // Used as the title of the control's messages, which the tests compare.
        app->DisplayName = "Vrelmont Utility";
        vr::globals().application = app;
        vr::globals().message = vr::create<vr::Message>();
        manager = vr::create<FakeAppManager>();
        vr::globals().gnv_app = manager;
        // The error service is read at each call and not copied here, so a test can set
        // manager->error at any time; a destroyed manager gives an empty reference.
        appmanager_link::setServiceFields(
            {{}, [this] { return manager.isValid() ? vr::Ref<vr::Object>(manager->error) : vr::Ref<vr::Object>(); }, {}});
        // The process id keeps test programs that run side by side from sharing a file; the next
        // line removes one left behind under the same id.
        dbFile = (std::filesystem::temp_directory_path() / ("vr_dwc_" + std::to_string(::getpid()) + ".db")).string();
        std::filesystem::remove(dbFile);
        tr = vr::create<vr::Transaction>();
        tr->DBMS = "SQLite";
        tr->Database = dbFile;
        // A failed assertion leaves SetUp at once and the test body is skipped, but TearDown still
        // runs.
        ASSERT_EQ(tr->connect(), 0) << tr->SQLErrText;
        // The primary key lets a test provoke a database error by giving two rows the same id.
        ASSERT_EQ(tr->executeImmediate("CREATE TABLE items (id integer primary key, name varchar(20) NOT NULL, qty real)"), 0);
        const char* names[] = {"Anchor", "Bolt", "Chain", "Davit", "Eyelet"};
        // Ids, names and quantities (1.5, 3, 4.5, 6, 7.5) all rise together, so an ascending sort
        // by each of them gives the same order.
        for (int i = 1; i <= 5; ++i)
            ASSERT_EQ(tr->execute("INSERT INTO items (id, name, qty) VALUES (?, ?, ?)",
                                  {vr::Value(int32_t(i)), vr::Value(std::string(names[i - 1])), vr::Value(i * 1.5)}), 0);
        tr->commit();
        window = vr::create<w_fake_master>();
        window->setTitle(std::string("Items"));
        dw = window->addControl<u_dw_test>("dw_items");
        dw->Move(20, 20);
        dw->Resize(1400, 560);
        window->Resize(1500, 700);
        std::string error;
        // The order matters: Retrieve needs the SELECT from the definition and the connection from
        // the transaction. Its answer is the number of rows.
        ASSERT_EQ(dw->Create(kItems, error), 1) << error;
        ASSERT_EQ(*dw->of_settransobject(tr), 1);
        ASSERT_EQ(dw->Retrieve(), 5);
    }
    void TearDown() override
    {
        vr::ClassRegistry::instance().setOverride("n_cst_dwsrv_rowselection", "");
        vr::responder().setScripted(false);
        vr::responder().reset();
        // Drops the reader made in SetUp, which holds a pointer to this fixture and must not
        // outlive it.
        appmanager_link::setServiceFields({});
        // The transaction is missing if SetUp stopped early; otherwise it is closed before its
        // file is removed.
        if (tr) tr->disconnect();
        vr::uitest::endWindowsTest();
        std::filesystem::remove(dbFile);
    }
    // For tests that need a live widget. The assertion leaves only this helper, so a failed
    // opening is recorded while the calling test goes on.
    void openWindow()
    {
        ASSERT_EQ(vr::openWindow(window), 1);
        vr::uitest::settle();
    }
    // Reads the table itself and not the control's buffers, so it shows what a save really wrote,
    // as "2=Bolt". The cursor's columns count from 1, and without a cursor the list is empty.
    std::vector<std::string> tableRows()
    {
        std::vector<std::string> out;
        auto cursor = tr->openCursor("SELECT id, name FROM items ORDER BY id");
        while (cursor && cursor->fetch() == 0) out.push_back(cursor->value(1).toString() + "=" + cursor->value(2).toString());
        return out;
    }
    // A left click by the user in the middle of a shown object of the control, Ctrl held down as a key.
    void clickObject(const std::string& object, int32_t row = 1, bool ctrl = false)
    {
        // Describe answers in text; an unknown object or attribute makes stoi throw, which ends
        // the test.
        auto number = [this, &object](const char* attribute) { return std::stoi(dw->Describe(object + "." + attribute)); };
        const int32_t detailHeight = std::stoi(dw->Describe("datapane.detail.height"));
        // Objects of the detail band repeat for each row, so row 2 starts at 80 + 76 = 156; for
        // others the offset is 0, which fits the header, and the row is ignored.
        const int32_t top = dw->Describe(object + ".band") == "detail" ? std::stoi(dw->Describe("datapane.header.height")) +
                                                                            (row - 1) * detailHeight
                                                                      : 0;
        // The definition is in units and Qt wants pixels, with a separate conversion for each
        // axis. For name in row 2 the middle is x = 178 + 250 = 428, y = 156 + 4 + 32 = 192 units.
        const QPoint at(vr::UnitsToPixels(number("x") + number("width") / 2, vr::UnitAxis::Horizontal),
                        vr::UnitsToPixels(top + number("y") + number("height") / 2, vr::UnitAxis::Vertical));
        QWidget* w = vr::ui::customWidget(*dw);
        // The keys go to the application object, where the runtime's key tracker sees them.
        auto key = [](bool down) {
            QKeyEvent e(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
            QApplication::sendEvent(QApplication::instance(), &e);
        };
        // Ctrl goes down before the press and up after the release, as with a real user, and is
        // also set in the mouse events' modifiers.
        if (ctrl) key(true);
        const Qt::KeyboardModifiers mods = ctrl ? Qt::ControlModifier : Qt::NoModifier;
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton,
                          Qt::LeftButton, mods);
        QApplication::sendEvent(w, &press);
        // On release the left button is the one that changed, but no button is held any more,
        // hence NoButton for the state.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton,
                            Qt::NoButton, mods);
        QApplication::sendEvent(w, &release);
        if (ctrl) key(false);
    }
    std::string selectedRows()
    {
        std::string out;
        // Each search starts after the row found last and 0 ends it. The numbers are joined
        // without a separator, which stays readable only below ten rows.
        for (int32_t r = dw->GetSelectedRow(0); r > 0; r = dw->GetSelectedRow(r)) out += std::to_string(r);
        return out;
    }
    // The first letters of the names in the control's current order, so one short string shows a
    // sort: "ABCDE" or "EDCBA".
    std::string names()
    {
        std::string out;
        for (int32_t r = 1; r <= dw->RowCount(); ++r) out += dw->GetItemString(r, "name").value().substr(0, 1);
        return out;
    }
    vr::Ref<vr::DwObject> dwo(const std::string& name) { return dw->bridge().dwo(name).toObject().as<vr::DwObject>(); }
    // Meant for slots that hold a double; the base, sort and row-selection slots hold real
    // services, which are no FakeService.
    vr::Ref<FakeService> service(const vr::Ref<vr::NonVisualObject>& s) { return s.as<FakeService>(); }

    vr::Ref<vr::Application> app;
    vr::Ref<FakeAppManager> manager;
    vr::Ref<vr::Transaction> tr;
    vr::Ref<w_fake_master> window;
    vr::Ref<u_dw_test> dw;
    std::string dbFile;
};

}  // namespace dwtest
