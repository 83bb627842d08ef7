// The right to save asked of every window that shows the rows a save writes: two sheets whose DataPanes
// share one set of rows (ShareData, either pane the primary), the second sheet's save closed by the rights,
// saved through the first by every road, or through a response window sharing the closed sheet's rows; and
// a sheet holding a linked detail of another sheet's pane asks before its close loses the detail's changes.
// Each case is taken first without rights, and what reached the database is read by a second connection.
#include <Qt>

#include <functional>
#include <memory>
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

const std::string kStaff = staffsheets::staffSyntax("shared_staff");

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
        setHeight(2200);
    }
};

// A sheet on one DataPane without a menu of its own, and a button that opens the response window on its
// rows.
class w_sharebare : public w_main {
    VR_CLASS(w_sharebare, w_main)
public:
    vr::Ref<u_dw_shared> dw_1;
    vr::Ref<vr::CommandButton> cb_details;
    vr::Ref<vr::Transaction> itr_staff;
    virtual void cb_details_clicked()
    {
        vr::Ref<vr::Window> lw_details;
        vr::Open(lw_details, "w_sharedetails", self());
    }

protected:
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

// A response window without a menu whose pane shows the rows of the pane of the sheet that opened it.
class w_sharedetails : public w_response {
    VR_CLASS(w_sharedetails, w_response)
public:
    vr::Ref<u_dw_shared> dw_1;
    long_t open() override
    {
        const long_t rc = Super::open();
        vr::Ref<w_sharebare> lw_opener = ParentWindow().as<w_sharebare>();
        EXPECT_TRUE(lw_opener.isValid());
        if (!lw_opener.isValid()) return rc;
        EXPECT_EQ(dw_1->Create(kStaff), 1);
        EXPECT_EQ(*dw_1->of_settransobject(lw_opener->itr_staff), 1);
        EXPECT_EQ(lw_opener->dw_1->ShareData(*dw_1), 1);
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

namespace {

class SharedTable : public OwnTable {
public:
    SharedTable(std::string backend, std::string table) : OwnTable(std::move(backend), "shared_rows.db", std::move(table)) {}
};

const char* const kSaveClosed = "You may not save changes in this window.";
const char* const kSaveChanges = "Do you want to save changes?";

// The rights that close the second sheet's save: a row of the clerks on its Save or its File drop-down, its
// rights unreadable (-6), or, for a second sheet without a menu of its own, the frame's Save closed.
enum class Closure { None, SaveD, FileD, Unreadable, FramesSave };
const char* nameOf(Closure c)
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
    vr::Ref<w_sharebare> openSheet(const char* sheetClass)
    {
        vr::Ref<vr::Window> w;
        EXPECT_EQ(vr::OpenSheet(w, sheetClass, frame), 1);
        vr::uitest::settle();
        return w.as<w_sharebare>();
    }
    void closeAll()
    {
        for (vr::Ref<w_sharebare>* w : {&copy, &sheet})
            if (w->isValid()) vr::destroy(*w);
        vr::uitest::settle();
    }
    // The rights closing the second sheet's save, read and set with Ann's rights.
    void closeOn(Closure c)
    {
        switch (c) {
        case Closure::None: return;
        case Closure::Unreadable:
            setAnnsRights(copy, "security_groupings", "", false);
            ASSERT_TRUE(copy.isValid());
            EXPECT_TRUE(copy->disabledByRights());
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
            ASSERT_EQ(tr->execute("INSERT INTO security_info VALUES ('app', ?, ?, 'clerks', 'D')",
                                  {vr::Value(copy->ClassName()), vr::Value(std::string(c == Closure::SaveD ? "m_save" : "m_file"))}),
                      0)
                << tr->SQLErrText;
            tr->commit();
            setAnnsRights(copy, "", "", true);
            ASSERT_TRUE(copy.isValid());
            EXPECT_TRUE(copy->MenuID()->findItemDeep("m_save")->disabledByRights()) << "the sheet's Save is closed";
            return;
        }
    }
    // The sheet made active by a click on its pane's first name, nothing typed.
    void activate(w_sharebare& w)
    {
        ASSERT_TRUE(vr::uitest::click(*w.dw_1, kNameX, kRow1Y));
        ASSERT_TRUE(vr::uitest::waitFor([&] { return frame->GetActiveSheet().get() == &w; }));
    }

    std::unique_ptr<SharedTable> staff, notes;
    vr::Ref<w_shareframe> frame;
    vr::Ref<w_sharebare> sheet, copy;
};

// The staff sheet and beside it the copy sheet (without a menu when `bare`), each pane on the staff table
// and one sharing the other's rows: the staff sheet's pane the primary when `sheetPrimary`.
void openSharingSheets(RightsSharedRows& t, bool bare, bool sheetPrimary)
{
    t.sheet = t.openSheet("w_sharesheet");
    t.copy = t.openSheet(bare ? "w_sharebare" : "w_sharecopy");
    ASSERT_TRUE(t.sheet.isValid() && t.copy.isValid());
    t.sheet->Move(0, 0);
    t.copy->Move(2150, 0);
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

// The staff sheet and the copy sheet share their rows; a change is typed in the copy, whose save the rights
// close (its Save or File drop-down "D", its rights unreadable after the change, or the frame's Save its
// menuless sheet answers to). Saving the staff sheet by Ctrl+S, its Save button, the frame's Save button, its
// close box answered Y, the frame's close box answered Y at each question, or Ctrl+S after the copy was
// closed by its close box answered Y, writes nothing: a save says the person may not save, a close offers to
// close without saving, and the change stays pending wherever a pane still shows it. Without rights each
// road writes the change. Either pane may be the primary, and the staff pane may be saved by the linkage
// service of the tree it is the root of. SQLite takes every closure on every road;
// PostgreSQL, whose part is only what reaches the database, every road with one closure each.
TEST_P(RightsSharedRows, NoSaveWritesRowsSharedWithASheetTheRightsClose)
{
    enum class Road { CtrlS, SheetsButton, FramesButton, SheetsCloseBox, FramesCloseBox, CopyClosedFirst };
    const struct {
        Road road;
        const char* name;
        bool tree;  // the staff pane the root of a linked tree: its linkage service updates it
    } roads[] = {
        {Road::CtrlS, "Ctrl+S", false},
        {Road::CtrlS, "Ctrl+S, the staff pane a linked tree's root", true},
        {Road::SheetsButton, "the sheet's Save button", false},
        {Road::FramesButton, "the frame's Save button", false},
        {Road::SheetsCloseBox, "the sheet's close box", false},
        {Road::FramesCloseBox, "the frame's close box", false},
        {Road::CopyClosedFirst, "the copy closed by its close box, then Ctrl+S", false},
    };
    const Closure closures[] = {Closure::None, Closure::SaveD, Closure::FileD, Closure::Unreadable, Closure::FramesSave};
    int rotation = 0;
    for (const auto& r : roads) {
        for (bool sheetPrimary : {true, false}) {
            const Closure pgClosure = closures[1 + rotation++ % 4];
            for (Closure c : closures) {
                if (isPostgres() && c != Closure::None && c != pgClosure) continue;
                SCOPED_TRACE(std::string(r.name) + ", " + nameOf(c) + (sheetPrimary ? ", the sheet's pane primary" : ", the copy's pane primary"));
                fillTables();
                ASSERT_FALSE(HasFatalFailure());
                openSharingSheets(*this, c == Closure::FramesSave, sheetPrimary);
                ASSERT_FALSE(HasFatalFailure());
                if (r.tree) {
                    ASSERT_EQ(*sheet->dw_1->of_setlinkage(true), 1);
                    ASSERT_EQ(*staffsheets::linkageOf(sheet->dw_1)->of_settransobject(staff->tr), 1);
                }
                staffsheets::typeName(*copy, kRow2Y, "Zed");
                ASSERT_FALSE(HasFatalFailure());
                EXPECT_EQ(sheet->dw_1->GetItemString(2, "name").valueOr(""), "Zed") << "the staff sheet shows the change";
                closeOn(c);
                ASSERT_FALSE(HasFatalFailure());
                activate(*sheet);
                ASSERT_FALSE(HasFatalFailure());
                const bool closed = c != Closure::None;
                const bool shot = r.road == Road::CtrlS && !r.tree && c == Closure::SaveD && sheetPrimary && !isPostgres();
                if (shot) {
                    EXPECT_TRUE(vr::uitest::grabWindow(*frame, shotPath("rights_shared_rows_frame")));
                }
                std::vector<vrtest::SeenBox> boxes;
                std::vector<std::string> expected;  // the words of each box
                switch (r.road) {
                case Road::CtrlS:
                case Road::SheetsButton:
                case Road::FramesButton: {
                    vr::Menu& save = *(r.road == Road::FramesButton ? frame->MenuID() : sheet->MenuID())->findItemDeep("m_save");
                    // The frame's own rows closing its Save leave its button nothing to run.
                    const bool buttonClosed = r.road == Road::FramesButton && c == Closure::FramesSave;
                    if (shot) {
                        const vrtest::SeenBox box = vrtest::answerTheBoxByKey(
                            [&] { EXPECT_TRUE(vr::uitest::pressKey(*sheet, Qt::Key_S, Qt::ControlModifier)); }, Qt::Key_Return,
                            "rights_shared_rows_box");
                        boxes.push_back(box);
                    } else {
                        boxes = vrtest::answerEveryBoxByKey(
                            [&] {
                                if (r.road == Road::CtrlS) {
                                    EXPECT_TRUE(vr::uitest::pressKey(*sheet, Qt::Key_S, Qt::ControlModifier));
                                    return;
                                }
                                const bool clicked = vr::uitest::clickToolbarButton(save);
                                if (!buttonClosed) {
                                    EXPECT_TRUE(clicked);
                                }
                            },
                            Qt::Key_Return);
                    }
                    if (closed && !buttonClosed) expected = {kSaveClosed};
                    break;
                }
                case Road::SheetsCloseBox:
                    boxes = vrtest::answerEveryBoxByKey([&] { EXPECT_TRUE(vr::uitest::closeByUser(*sheet)); }, Qt::Key_Y);
                    expected = {closed ? kSaveClosedWords : kSaveChanges};
                    EXPECT_TRUE(vr::uitest::waitFor([&] { return !sheet.isValid(); })) << "Y closes the sheet";
                    break;
                case Road::FramesCloseBox:
                    boxes = vrtest::answerEveryBoxByKey([&] { EXPECT_TRUE(vr::uitest::closeByUser(*frame)); }, Qt::Key_Y);
                    // The first sheet to close saves the change without rights, and the other has none left.
                    expected = closed ? std::vector<std::string>{kSaveClosedWords, kSaveClosedWords} : std::vector<std::string>{kSaveChanges};
                    EXPECT_TRUE(vr::uitest::waitFor([&] { return !frame.isValid(); })) << "Y closes the frame";
                    break;
                case Road::CopyClosedFirst:
                    boxes = vrtest::answerEveryBoxByKey([&] { EXPECT_TRUE(vr::uitest::closeByUser(*copy)); }, Qt::Key_Y);
                    EXPECT_TRUE(vr::uitest::waitFor([&] { return !copy.isValid(); })) << "Y closes the copy";
                    for (const vrtest::SeenBox& b :
                         vrtest::answerEveryBoxByKey([&] { EXPECT_TRUE(vr::uitest::pressKey(*sheet, Qt::Key_S, Qt::ControlModifier)); }, Qt::Key_Return))
                        boxes.push_back(b);
                    expected = closed ? std::vector<std::string>{kSaveClosedWords, kSaveClosed} : std::vector<std::string>{kSaveChanges};
                    break;
                }
                std::vector<std::string> seen;
                for (const vrtest::SeenBox& b : boxes) seen.push_back(b.text);
                EXPECT_EQ(seen, expected);
                EXPECT_EQ(staff->names(), closed ? "Moss,Tate,Lund" : "Moss,Zed,Lund");
                for (const vr::Ref<w_sharebare>& w : {sheet, copy}) {
                    if (w.isValid()) {
                        EXPECT_EQ(w->dw_1->ModifiedCount(), closed ? 1 : 0) << w->ClassName() << ": the change stays pending";
                    }
                }
                closeAll();
                // The frame's rights stay with it: the next case starts with a frame of its own.
                if (c == Closure::FramesSave && frame.isValid()) vr::destroy(frame);
            }
        }
    }
}

// The staff sheet opens a response window (without a menu) whose pane shares its rows, with a change typed
// in the sheet whose Save the rights close; the person closes the response window by its close box and
// answers Y: it closes without saving, and nothing is written. Without rights Y saves the change.
TEST_P(RightsSharedRows, AResponseWindowSharingAClosedSheetsRowsSavesNothingAsItCloses)
{
    for (Closure c : {Closure::None, Closure::SaveD}) {
        SCOPED_TRACE(nameOf(c));
        fillTables();
        ASSERT_FALSE(HasFatalFailure());
        copy = openSheet("w_sharecopy");
        ASSERT_TRUE(copy.isValid());
        ASSERT_EQ(copy->dw_1->Create(kStaff), 1);
        ASSERT_EQ(*copy->dw_1->of_settransobject(staff->tr), 1);
        copy->itr_staff = staff->tr;
        ASSERT_EQ(copy->dw_1->Retrieve(), 3);
        staffsheets::typeName(*copy, kRow2Y, "Zed");
        ASSERT_FALSE(HasFatalFailure());
        closeOn(c);
        ASSERT_FALSE(HasFatalFailure());
        const bool closed = c != Closure::None;
        const bool shot = closed && !isPostgres();
        vrtest::SeenBox box;
        vr::uitest::whenModal([&](vr::Window& dialog) {
            if (shot) {
                EXPECT_TRUE(vr::uitest::grabWindow(dialog, shotPath("rights_shared_rows_response")));
            }
            box = vrtest::answerTheBoxByKey([&] { EXPECT_TRUE(vr::uitest::closeByUser(dialog)); }, Qt::Key_Y,
                                            shot ? "rights_shared_rows_response_box" : "");
        });
        EXPECT_TRUE(vr::uitest::click(*copy->cb_details));
        EXPECT_TRUE(vr::uitest::modalStepsDone()) << "the response window closed";
        EXPECT_TRUE(box.seen);
        EXPECT_EQ(box.count, 1);
        EXPECT_EQ(box.text, closed ? kSaveClosedWords : kSaveChanges);
        EXPECT_EQ(staff->names(), closed ? "Moss,Tate,Lund" : "Moss,Zed,Lund");
        ASSERT_TRUE(copy.isValid());
        EXPECT_EQ(copy->dw_1->ModifiedCount(), closed ? 1 : 0) << "the change stays pending";
        closeAll();
    }
}

// The notes sheet's pane is a linked detail of the staff sheet's; a change is typed in a note, and one in the
// staff. Closing the notes sheet by its close box asks for the note's change: Y saves it (the staff's own
// change is left to its sheet), N drops it; while the rights close the notes sheet's Save the question offers
// to close without saving, N keeping it open. The staff sheet saved afterwards by Ctrl+S writes its own
// change, and while the notes sheet is still open with its change it writes nothing.
TEST_P(RightsSharedRows, ALinkedDetailsChangeIsAskedForAsItsSheetCloses)
{
    const struct {
        Closure closure;
        int answer;
        const char *notesAfterClose, *staffAfterSave;
    } cases[] = {
        {Closure::None, Qt::Key_Y, "Zed,Late,Kind", "Mona,Tate,Lund"},
        {Closure::None, Qt::Key_N, "Early,Late,Kind", "Mona,Tate,Lund"},
        {Closure::SaveD, Qt::Key_Y, "Early,Late,Kind", "Mona,Tate,Lund"},
        {Closure::SaveD, Qt::Key_N, "Early,Late,Kind", "Moss,Tate,Lund"},
    };
    for (const auto& k : cases) {
        const bool closed = k.closure != Closure::None;
        const bool stays = closed && k.answer == Qt::Key_N;
        SCOPED_TRACE(std::string(nameOf(k.closure)) + (k.answer == Qt::Key_Y ? ", Y" : ", N"));
        fillTables();
        ASSERT_FALSE(HasFatalFailure());
        sheet = openSheet("w_sharesheet");
        copy = openSheet("w_sharecopy");
        ASSERT_TRUE(sheet.isValid() && copy.isValid());
        sheet->Move(0, 0);
        copy->Move(2150, 0);
        staffsheets::linkNotesToStaff(sheet->dw_1, copy->dw_1, "shared_staff", "shared_notes", staff->tr);
        ASSERT_FALSE(HasFatalFailure());
        u_dw_shared& detail = *copy->dw_1;
        staffsheets::typeName(*copy, kRow1Y, "Zed");
        ASSERT_FALSE(HasFatalFailure());
        closeOn(k.closure);
        staffsheets::typeName(*sheet, kRow1Y, "Mona");
        ASSERT_FALSE(HasFatalFailure());

        const vrtest::SeenBox box = vrtest::answerTheBoxByKey([&] { EXPECT_TRUE(vr::uitest::closeByUser(*copy)); }, k.answer);
        EXPECT_TRUE(box.seen) << "closing the notes asks for their change";
        EXPECT_EQ(box.text, closed ? kSaveClosedWords : kSaveChanges);
        EXPECT_TRUE(vr::uitest::waitFor([&] { return copy.isValid() == stays; }));
        EXPECT_EQ(notes->names(), k.notesAfterClose);
        EXPECT_EQ(staff->names(), "Moss,Tate,Lund") << "the staff's change is its own sheet's";

        const std::vector<vrtest::SeenBox> saved =
            vrtest::answerEveryBoxByKey([&] { EXPECT_TRUE(vr::uitest::pressKey(*sheet, Qt::Key_S, Qt::ControlModifier)); }, Qt::Key_Return);
        ASSERT_EQ(saved.size(), stays ? 1u : 0u);
        if (stays) {
            EXPECT_EQ(saved[0].text, kSaveClosed);
        }
        EXPECT_EQ(staff->names(), k.staffAfterSave);
        EXPECT_EQ(notes->names(), k.notesAfterClose);
        if (stays) {
            EXPECT_EQ(detail.ModifiedCount(), 1) << "the note's change stays pending";
        }
        closeAll();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RightsSharedRows, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace scannertest::sharedrows

VR_DEFINE(scannertest::sharedrows::u_dw_shared, scannertest::sharedrows::w_shareframe, scannertest::sharedrows::w_sharebare,
          scannertest::sharedrows::w_sharesheet, scannertest::sharedrows::w_sharecopy, scannertest::sharedrows::w_sharedetails)
