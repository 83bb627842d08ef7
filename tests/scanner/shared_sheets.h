// The sheets of the shared-rows tests and their fixture: a frame with the master menu, staff sheets on one
// DataPane (with a button whose script a test gives it, and one opening a response window on the sheet's
// rows), the tables of the staff and their notes, and the rights that close a sheet's save. The classes are
// defined in shared_sheets.cpp, which each program that opens them compiles.
#pragma once

#include <Qt>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dwcontrol/u_dw.h"
#include "dwservices/linkage/n_cst_dwsrv_linkage.h"
#include "frame/w_frame.h"
#include "runtime/ui/command_button.h"
#include "runtime/ui/ui_testing.h"
#include "tests/scanner/clerk_rights_fixture.h"
#include "tests/scanner/staff_sheets.h"
#include "tests/support/seen_box.h"
#include "windows/w_main.h"
#include "windows/w_response.h"

namespace scannertest::sharedrows {

using staffsheets::kNameX;
using staffsheets::kRow1Y;
using staffsheets::kRow2Y;
using staffsheets::kSaveClosedWords;

inline const std::string kStaff = staffsheets::staffSyntax("shared_staff");
// The same, its key left to the database to give (not sent with a new row) when `keyGiven`.
inline std::string staffKeyed(bool keyGiven)
{
    std::string syntax = kStaff;
    const std::string sent = "key=yes update=yes";
    if (keyGiven) syntax.replace(syntax.find(sent), sent.size(), "key=yes update=no");
    return syntax;
}

inline const char* const kSaveClosed = "You may not save changes in this window.";
inline const char* const kSaveChanges = "Do you want to save changes?";
// What a save and a close say where the rows hold a change made where the person may not save.
inline const char* const kHeldSaveWords =
    "These rows hold a change made in a window where you may not save changes, so they cannot be saved here.\r\n\r\n"
    "Retrieve the rows again to save changes to them.";
inline const char* const kHeldCloseWords =
    "These rows hold a change made in a window where you may not save changes, so they cannot be saved here.\r\n\r\n"
    "Close without saving changes?";

// A framework DataPane that retrieves its rows when its linkage asks.
class u_dw_shared : public u_dw {
    VR_CLASS(u_dw_shared, u_dw)
public:
    int32_t zeb_retrieve() override { return Retrieve(); }
};

// The framework's frame with the master menu.
class w_shareframe : public w_frame {
    VR_CLASS(w_shareframe, w_frame)
protected:
    void onCreated() override
    {
        Super::onCreated();
        EXPECT_EQ(setMenuName("m_master"), 1);
        setTitle(std::string("Vrelmont Utility"));
        setWidth(4400);
        setHeight(2700);
    }
};

// A sheet on one DataPane without a menu of its own, a button that opens the response window on its rows,
// and a button whose script the test gives it (is_run, with the button's text).
class w_sharebare : public w_main {
    VR_CLASS(w_sharebare, w_main)
public:
    vr::Ref<u_dw_shared> dw_1;
    vr::Ref<vr::CommandButton> cb_details;
    vr::Ref<vr::CommandButton> cb_run;
    vr::Ref<vr::Transaction> itr_staff;
    std::function<void(w_sharebare&)> is_run;
    virtual void cb_details_clicked()
    {
        vr::Ref<vr::Window> lw_details;
        vr::Open(lw_details, "w_sharedetails", self());
    }
    virtual void cb_run_clicked()
    {
        if (is_run) is_run(*this);
    }
    // The button's script and text; it shows once it has them.
    void scriptRun(const std::string& text, std::function<void(w_sharebare&)> script)
    {
        cb_run->setText(text);
        cb_run->Show();
        is_run = std::move(script);
    }

protected:
    // Puts a pane of a test's own class where dw_1 stands, in its place and size.
    template <class Pane>
    vr::Ref<Pane> replacePane()
    {
        detachControl(*dw_1);
        vr::destroy(dw_1);
        vr::Ref<Pane> pane = addControl<Pane>("dw_1");
        dw_1 = pane;
        dw_1->Move(20, 20);
        dw_1->Resize(1850, 650);
        return pane;
    }

    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Staff"));
        setWidth(2100);
        setHeight(1000);
        dw_1 = addControl<u_dw_shared>("dw_1");
        dw_1->Move(20, 20);
        dw_1->Resize(1850, 650);
        cb_details = addControl<vr::CommandButton>("cb_details");
        cb_details->setText("&Details...");
        cb_details->Move(20, 700);
        cb_details->Resize(400, 100);
        cb_details->on("clicked", *this, &w_sharebare::cb_details_clicked);
        cb_run = addControl<vr::CommandButton>("cb_run");
        cb_run->Move(450, 700);
        cb_run->Resize(400, 100);
        cb_run->Hide();
        cb_run->on("clicked", *this, &w_sharebare::cb_run_clicked);
    }
};

// The sheet with the master menu.
class w_sharesheet : public w_sharebare {
    VR_CLASS(w_sharesheet, w_sharebare)
protected:
    void onCreated() override
    {
        Super::onCreated();
        setMenuName("m_master");
    }
};

// A sheet whose save is one transaction on its rows' connection (itr_staff): begun before the update,
// committed after a good one, rolled back after a failed one and after a COMMIT the database refused.
class w_txsheet : public w_sharesheet {
    VR_CLASS(w_txsheet, w_sharesheet)
public:
    Integer zeb_begintran() override
    {
        if (!itr_staff.isValid()) return -1;
        return int16_t(itr_staff->beginWriting({}) == 0 ? 1 : -1);
    }
    Integer zeb_endtran(const Integer& ai_update_results) override
    {
        if (!itr_staff.isValid()) return -1;
        const bool lb_updated = vr::isTrue(ai_update_results == int16_t(1));
        if (lb_updated && itr_staff->commit() == 0) return 1;
        itr_staff->rollback();
        return int16_t(lb_updated ? -1 : 1);
    }
};

// The second sheet, of a class of its own so that the rights' rows reach it alone.
class w_sharecopy : public w_sharesheet {
    VR_CLASS(w_sharecopy, w_sharesheet)
protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Staff Copy"));
    }
};

// The pane of a window that a staff sheet opened shows that sheet's rows.
inline void showOpenersRows(const vr::Window& window, u_dw_shared& dw)
{
    vr::Ref<w_sharebare> lw_opener = window.ParentWindow().as<w_sharebare>();
    EXPECT_TRUE(lw_opener.isValid());
    if (!lw_opener.isValid()) return;
    EXPECT_EQ(dw.Create(kStaff), 1);
    EXPECT_EQ(*dw.of_settransobject(lw_opener->itr_staff), 1);
    EXPECT_EQ(lw_opener->dw_1->ShareData(dw), 1);
}

// A response window without a menu whose pane shows the rows of the pane of the sheet that opened it.
class w_sharedetails : public w_response {
    VR_CLASS(w_sharedetails, w_response)
public:
    vr::Ref<u_dw_shared> dw_1;
    long_t open() override
    {
        const long_t rc = Super::open();
        showOpenersRows(*this, *dw_1);
        return rc;
    }

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Staff Details"));
        dw_1 = addControl<u_dw_shared>("dw_1");
        dw_1->Move(20, 20);
        dw_1->Resize(1850, 650);
    }
};

class SharedTable : public OwnTable {
public:
    SharedTable(std::string backend, std::string table) : OwnTable(std::move(backend), "shared_rows.db", std::move(table)) {}
};

// The rights that close a sheet's save: a row of the clerks on its Save or its File drop-down, its rights
// unreadable (-6), or, for a sheet without a menu of its own, the frame's Save closed.
enum class Closure { None, SaveD, FileD, Unreadable, FramesSave };
inline const char* nameOf(Closure c)
{
    switch (c) {
    case Closure::None: return "no rights";
    case Closure::SaveD: return "its m_save D";
    case Closure::FileD: return "its File D";
    case Closure::Unreadable: return "its rights unreadable";
    case Closure::FramesSave: return "no menu, the frame's m_save D";
    }
    return "";
}

class RightsSharedRows : public ClerkRightsTest {
public:
    void SetUp() override
    {
        ClerkRightsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        staff = std::make_unique<SharedTable>(GetParam(), "shared_staff");
        notes = std::make_unique<SharedTable>(GetParam(), "shared_notes");
    }
    void TearDown() override
    {
        vr::uitest::endWindowsTest();
        staff.reset();
        notes.reset();
        ClerkRightsTest::TearDown();
    }

    // The sheet's pane made from `staffSyntax`, the copy's from `notesSyntax`, the notes linked below the
    // staff by their member (id to staff_id).
    void createLinked(const std::string& staffSyntax, const std::string& notesSyntax)
    {
        ASSERT_EQ(sheet->dw_1->Create(staffSyntax), 1);
        ASSERT_EQ(copy->dw_1->Create(notesSyntax), 1);
        ASSERT_EQ(*sheet->dw_1->of_setlinkage(true), 1);
        ASSERT_EQ(*copy->dw_1->of_setlinkage(true), 1);
        ASSERT_EQ(*staffsheets::linkageOf(copy->dw_1)->of_linkto(sheet->dw_1), 1);
        ASSERT_EQ(*staffsheets::linkageOf(copy->dw_1)->of_setarguments(std::string("id"), std::string("staff_id")), 1);
    }

    // The rows of a query as a second connection reads them: a row's values joined by ':', the rows by ','.
    std::string stored(const std::string& sql) const
    {
        vr::Transaction reader;
        vr::dbtest::configure(reader, GetParam(), "shared_rows.db");
        EXPECT_EQ(reader.connect(), 0) << reader.SQLErrText;
        std::string out;
        {
            auto c = reader.openCursor(sql);
            EXPECT_TRUE(c) << reader.SQLErrText;
            while (c && c->fetch() == 0) {
                out += out.empty() ? "" : ",";
                for (int i = 1; i <= c->columnCount(); ++i)
                    out += (i > 1 ? ":" : "") + (c->value(i).isNull() ? std::string("NULL") : c->value(i).toString());
            }
        }
        reader.disconnect();
        return out;
    }

    // The tables made anew with their first rows, no rights, and the frame open.
    void fillTables()
    {
        staff->make(staffsheets::staffRows("shared_staff"));
        notes->make(staffsheets::notesRows("shared_notes"));
        tr->executeImmediate("DELETE FROM security_info");
        tr->commit();
        if (!frame.isValid()) {
            frame = vr::create<w_shareframe>();
            ASSERT_EQ(vr::openWindow(frame), 1);
        }
    }
    // The staff table made anew with a key the database gives a new member (a serial, or SQLite's row id: the
    // highest plus one), holding the same first three rows.
    void giveStaffKeys()
    {
        staff->make({std::string("CREATE TABLE shared_staff (id ") + (isPostgres() ? "serial" : "integer") +
                         " PRIMARY KEY, name varchar(30))",
                     "INSERT INTO shared_staff (name) VALUES ('Moss'), ('Tate'), ('Lund')"});
    }
    vr::Ref<w_sharebare> openSheet(const char* sheetClass)
    {
        vr::Ref<vr::Window> w;
        EXPECT_EQ(vr::OpenSheet(w, sheetClass, frame), 1);
        vr::uitest::settle();
        return w.as<w_sharebare>();
    }
    // Sheets of the classes given opened side by side: the first at the left, the second beside it, the
    // third (when one is named) below the first.
    void openSheets(const char* first, const char* second, const char* below = nullptr)
    {
        sheet = openSheet(first);
        copy = openSheet(second);
        ASSERT_TRUE(sheet.isValid() && copy.isValid());
        sheet->Move(0, 0);
        copy->Move(2150, 0);
        if (!below) return;
        third = openSheet(below);
        ASSERT_TRUE(third.isValid());
        third->Move(0, 1050);
    }
    // The staff sheet and the notes sheet of the classes given, opened side by side, both saving on the
    // staff's connection, linked (the notes by their member, the staff keyed as `keyGiven` says, read and
    // updated through `staffTable`) and the staff's three rows retrieved.
    void openLinkedStaff(const char* staffSheet, const char* notesSheet, bool keyGiven,
                         const std::string& staffTable = "shared_staff")
    {
        openSheets(staffSheet, notesSheet);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        sheet->itr_staff = copy->itr_staff = staff->tr;
        std::string syntax = staffKeyed(keyGiven);
        for (size_t at = syntax.find("shared_staff"); at != std::string::npos; at = syntax.find("shared_staff", at + staffTable.size()))
            syntax.replace(at, 12, staffTable);
        createLinked(syntax, staffsheets::notesSyntax("shared_notes"));
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_EQ(*staffsheets::linkageOf(sheet->dw_1)->of_settransobject(staff->tr), 1);
        ASSERT_EQ(*staffsheets::linkageOf(sheet->dw_1)->of_retrieve(), 1);
        vr::uitest::settle();
        ASSERT_EQ(sheet->dw_1->RowCount(), 3);
    }
    void closeAll()
    {
        for (vr::Ref<w_sharebare>* w : {&third, &copy, &sheet})
            if (w->isValid()) vr::destroy(*w);
        vr::uitest::settle();
    }
    // The rights closing the save of the sheet `on` (the second sheet when none is given), read and set
    // with Ann's rights.
    void closeOn(Closure c, vr::Ref<w_sharebare> on = {})
    {
        if (!on.isValid()) on = copy;
        switch (c) {
        case Closure::None: return;
        case Closure::Unreadable:
            setAnnsRights(on, "security_groupings", "", false);
            ASSERT_TRUE(on.isValid());
            EXPECT_TRUE(on->disabledByRights());
            return;
        case Closure::FramesSave:
            ASSERT_EQ(tr->executeImmediate("INSERT INTO security_info VALUES ('app', 'w_shareframe', 'm_save', 'clerks', 'D')"), 0)
                << tr->SQLErrText;
            tr->commit();
            setAnnsRights(frame, "", "", true);
            ASSERT_TRUE(frame->MenuID()->findItemDeep("m_save")->disabledByRights());
            return;
        case Closure::SaveD:
        case Closure::FileD:
            closeItem(on, c == Closure::SaveD ? "m_save" : "m_file");
            ASSERT_TRUE(on.isValid());
            EXPECT_TRUE(on->MenuID()->findItemDeep("m_save")->disabledByRights()) << "the sheet's Save is closed";
            return;
        }
    }
    // A row of the clerks closing `item` (a menu item, or a control or column by its path) of the sheet
    // `on`, and Ann's rights set on it with every row of its class.
    void closeItem(const vr::Ref<w_sharebare>& on, const std::string& item)
    {
        ASSERT_EQ(tr->execute("INSERT INTO security_info VALUES ('app', ?, ?, 'clerks', 'D')",
                              {vr::Value(on->ClassName()), vr::Value(item)}),
                  0)
            << tr->SQLErrText;
        tr->commit();
        setAnnsRights(on, "", "", true);
    }
    // The sheet made active by a click on its pane's first name, nothing typed.
    void activate(w_sharebare& w)
    {
        ASSERT_TRUE(vr::uitest::click(*w.dw_1, kNameX, kRow1Y));
        ASSERT_TRUE(vr::uitest::waitFor([&] { return frame->GetActiveSheet().get() == &w; }));
    }
    // Ctrl+S on the sheet, every box answered by Return: the words of each.
    std::vector<std::string> saveByKeys(w_sharebare& w)
    {
        std::vector<std::string> seen;
        for (const vrtest::SeenBox& b :
             vrtest::answerEveryBoxByKey([&] { EXPECT_TRUE(vr::uitest::pressKey(w, Qt::Key_S, Qt::ControlModifier)); }, Qt::Key_Return))
            seen.push_back(b.text);
        return seen;
    }
    // A click on the sheet's button given `script` (run as the button's clicked event).
    void runOn(w_sharebare& w, const std::string& text, std::function<void(w_sharebare&)> script)
    {
        w.scriptRun(text, std::move(script));
        ASSERT_TRUE(vr::uitest::click(*w.cb_run));
        vr::uitest::settle();
    }
    // The sheet's New (its button): a row added through the framework's addrow (a note's link taken from its
    // member, the current staff row), its id `id` unless the database is to give it, made current, and `name`
    // typed in.
    void addRow(w_sharebare& w, std::optional<int32_t> id, const std::string& name)
    {
        int32_t added = 0;
        runOn(w, "&New", [id, &added](w_sharebare& s) {
            added = s.dw_1->zeb_addrow();
            if (id) s.dw_1->SetItem(added, "id", vr::Value(*id));
            s.dw_1->ScrollToRow(added);
            s.dw_1->SetRow(added);
        });
        ASSERT_GT(added, 0);
        staffsheets::typeName(w, staffsheets::rowY(added), name);
    }
    // The close of `w` by `road`, every box answered by `key`: the words of each.
    enum class Road { CloseBox, CloseClicked, FileClose, FramesClose };
    static const char* roadName(Road r)
    {
        switch (r) {
        case Road::CloseBox: return "the close box";
        case Road::CloseClicked: return "a click on File > Close";
        case Road::FileClose: return "Alt+F, C";
        case Road::FramesClose: return "the frame's close box";
        }
        return "";
    }
    std::vector<std::string> closeBy(w_sharebare& w, Road road, int key)
    {
        std::vector<std::string> seen;
        const vr::Ref<w_sharebare> held = w.ref().as<w_sharebare>();
        for (const vrtest::SeenBox& b : vrtest::answerEveryBoxByKey(
                 [&] {
                     switch (road) {
                     case Road::CloseBox: EXPECT_TRUE(vr::uitest::closeByUser(w)); break;
                     case Road::CloseClicked: EXPECT_TRUE(vr::uitest::clickMenuItem(*w.MenuID()->findItemDeep("m_close"))); break;
                     case Road::FileClose:
                         EXPECT_TRUE(vr::uitest::pressKey(w, Qt::Key_F, Qt::AltModifier) && vr::uitest::pressKey(Qt::Key_C));
                         break;
                     case Road::FramesClose: EXPECT_TRUE(vr::uitest::closeByUser(*frame)); break;
                     }
                 },
                 key))
            seen.push_back(b.text);
        EXPECT_TRUE(vr::uitest::waitFor([&] { return !held.isValid(); })) << "the sheet closes";
        return seen;
    }
    // The sheet's close box, every box answered by `key`: the words of each.
    std::vector<std::string> closeByBox(w_sharebare& w, int key)
    {
        std::vector<std::string> seen;
        for (const vrtest::SeenBox& b : vrtest::answerEveryBoxByKey([&] { EXPECT_TRUE(vr::uitest::closeByUser(w)); }, key))
            seen.push_back(b.text);
        return seen;
    }

    std::unique_ptr<SharedTable> staff, notes;
    vr::Ref<w_shareframe> frame;
    vr::Ref<w_sharebare> sheet, copy, third;
};

// The same with a third table, of remarks on the notes.
class RemarksSharedRows : public RightsSharedRows {
public:
    void SetUp() override
    {
        RightsSharedRows::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        remarks = std::make_unique<SharedTable>(GetParam(), "shared_remarks");
    }
    void TearDown() override
    {
        vr::uitest::endWindowsTest();
        remarks.reset();
        RightsSharedRows::TearDown();
    }

    std::unique_ptr<SharedTable> remarks;
};

// The staff sheet and beside it the copy sheet (without a menu when `bare`), each pane on the staff table
// and one sharing the other's rows: the staff sheet's pane the primary when `sheetPrimary`.
inline void openSharingSheets(RightsSharedRows& t, const char* copyClass, bool sheetPrimary)
{
    t.openSheets("w_sharesheet", copyClass);
    ASSERT_FALSE(t.HasFatalFailure());
    for (w_sharebare* w : {t.sheet.get(), t.copy.get()}) {
        ASSERT_EQ(w->dw_1->Create(kStaff), 1);
        ASSERT_EQ(*w->dw_1->of_settransobject(t.staff->tr), 1);
        w->itr_staff = t.staff->tr;
    }
    w_sharebare& primary = sheetPrimary ? *t.sheet : *t.copy;
    w_sharebare& secondary = sheetPrimary ? *t.copy : *t.sheet;
    ASSERT_EQ(primary.dw_1->Retrieve(), 3);
    ASSERT_EQ(primary.dw_1->ShareData(*secondary.dw_1), 1);
    vr::uitest::settle();
    ASSERT_EQ(secondary.dw_1->RowCount(), 3);
}
inline void openSharingSheets(RightsSharedRows& t, bool bare, bool sheetPrimary)
{
    openSharingSheets(t, bare ? "w_sharebare" : "w_sharecopy", sheetPrimary);
}

}  // namespace scannertest::sharedrows
