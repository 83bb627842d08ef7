// Each pending change records the window it was made in. A window's close asks for the changes made in it,
// whoever else shows the rows (a plain window, a pane its sheet does not save, a pane that lets the rows go, a
// DataStore, two more sheets), and for those no other window will ask for; No drops exactly those. Only a
// change made where the person may not save is held, whichever road it took (a pane, a DataStore), and a
// window's close or a pane let go holds nothing made elsewhere. Each case is taken first without rights, on
// both databases, the database read by a second connection.
#include <string>
#include <vector>

#include "runtime/datapane/datastore.h"
#include "tests/scanner/shared_sheets.h"

namespace scannertest::sharedrows {

// A plain window of the application (no framework window: its close asks nothing) on one plain DataPane.
class w_shareplain : public vr::Window {
    VR_CLASS(w_shareplain, vr::Window)
public:
    vr::Ref<vr::DataPaneControl> dw_1;

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Staff List"));
        setWidth(2100);
        setHeight(1000);
        dw_1 = addControl<vr::DataPaneControl>("dw_1");
        dw_1->Move(20, 20);
        dw_1->Resize(1850, 650);
    }
};

// A framework sheet without a menu of its own on one plain DataPane (no of_getupdateable of its own): its
// close asks for the changes typed in it.
class w_shareplainpane : public w_main {
    VR_CLASS(w_shareplainpane, w_main)
public:
    vr::Ref<vr::DataPaneControl> dw_1;

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Staff Plain"));
        setWidth(2100);
        setHeight(1000);
        dw_1 = addControl<vr::DataPaneControl>("dw_1");
        dw_1->Move(20, 20);
        dw_1->Resize(1850, 650);
    }
};

// The staff sheet whose close event closes another window (iw_other).
class w_shareclosing : public w_sharesheet {
    VR_CLASS(w_shareclosing, w_sharesheet)
public:
    vr::Ref<vr::Window> iw_other;
    long_t close() override
    {
        const long_t rc = Super::close();
        if (iw_other.isValid()) vr::Close(iw_other);
        return rc;
    }
};

namespace {

constexpr int32_t kRow3Y = kRow2Y + 72;

// A click on the name of the row at `y` of a plain pane, Ctrl+A, `text` typed over it, and Tab.
void typeIn(vr::Window& w, vr::DataPaneControl& pane, int32_t y, const std::string& text)
{
    ASSERT_TRUE(vr::uitest::click(pane, kNameX, y));
    ASSERT_TRUE(vr::uitest::pressKey(w, Qt::Key_A, Qt::ControlModifier));
    ASSERT_TRUE(vr::uitest::typeText(pane, text));
    ASSERT_TRUE(vr::uitest::pressKey(w, Qt::Key_Tab));
    vr::uitest::settle();
    ASSERT_EQ(pane.GetItemString(y / 72, "name").valueOr(""), text);
}

class ChangesOwned : public RightsSharedRows {
public:
    void TearDown() override
    {
        if (plain.isValid()) vr::destroy(plain);
        if (plainSheet.isValid()) vr::destroy(plainSheet);
        if (store.isValid()) vr::destroy(store);
        RightsSharedRows::TearDown();
    }
    // The staff sheet on the staff's rows, retrieved.
    void openStaffSheet()
    {
        sheet = openSheet("w_sharesheet");
        ASSERT_TRUE(sheet.isValid());
        sheet->Move(0, 0);
        ASSERT_EQ(sheet->dw_1->Create(kStaff), 1);
        ASSERT_EQ(*sheet->dw_1->of_settransobject(staff->tr), 1);
        sheet->itr_staff = staff->tr;
        ASSERT_EQ(sheet->dw_1->Retrieve(), 3);
    }
    // A sheet of the class given beside (or, as the third, below) the staff sheet, its pane showing the
    // staff sheet's rows.
    vr::Ref<w_sharebare> openSharing(const char* sheetClass, bool below = false)
    {
        vr::Ref<w_sharebare> w = openSheet(sheetClass);
        EXPECT_TRUE(w.isValid());
        if (!w.isValid()) return w;
        w->Move(below ? 0 : 2150, below ? 1050 : 0);
        EXPECT_EQ(w->dw_1->Create(kStaff), 1);
        EXPECT_EQ(*w->dw_1->of_settransobject(staff->tr), 1);
        w->itr_staff = staff->tr;
        EXPECT_EQ(sheet->dw_1->ShareData(*w->dw_1), 1);
        vr::uitest::settle();
        return w;
    }

    vr::Ref<w_shareplain> plain;
    vr::Ref<w_shareplainpane> plainSheet;
    vr::Ref<vr::DataStore> store;
};

// "8888" typed over Tate in a pane sharing the staff sheet's rows: in the staff sheet, or in the pane of the
// window P sharing them where P's close will not ask for it (a plain window, a pane the application does not
// save, a pane P's button lets go). The staff sheet is closed by its close box, File > Close (clicked, or by
// Alt+F, C) or the frame's close box: its close asks, Y writes 8888, N drops it (P shows Tate again, nothing pending). A
// change typed in a third sheet, or in a plain DataPane on a framework sheet, whose close asks, is left to it:
// the staff sheet's close asks nothing and drops nothing, and that sheet's asks. With the staff sheet's Save closed by the rights, a change typed there is held and
// its close offers to close without saving: Y drops it as N does.
TEST_P(ChangesOwned, ACloseAsksForTheChangesMadeInItsWindowWhoeverElseShowsTheRows)
{
    enum class Sharer { Plain, NotUpdateable, LetGo, DataStore, ThreeSheets, PlainPaneOnSheet };
    const char* const sharerNames[] = {"a plain window", "a pane not updateable", "a pane let go", "a DataStore", "three sheets",
                                       "a plain pane on a framework sheet"};
    const struct {
        Sharer sharer;
        bool typedInSheet;  // else in the pane sharing the rows (the third sheet's of three)
        Road road;
        int answer;
    } cases[] = {
        {Sharer::Plain, true, Road::CloseBox, Qt::Key_N},        {Sharer::Plain, false, Road::CloseClicked, Qt::Key_Y},
        {Sharer::NotUpdateable, true, Road::FileClose, Qt::Key_N}, {Sharer::NotUpdateable, false, Road::CloseBox, Qt::Key_Y},
        {Sharer::LetGo, true, Road::CloseClicked, Qt::Key_Y},          {Sharer::LetGo, false, Road::FileClose, Qt::Key_N},
        {Sharer::DataStore, true, Road::FramesClose, Qt::Key_Y}, {Sharer::DataStore, true, Road::CloseBox, Qt::Key_N},
        {Sharer::ThreeSheets, true, Road::FramesClose, Qt::Key_N}, {Sharer::ThreeSheets, false, Road::CloseBox, Qt::Key_Y},
        {Sharer::PlainPaneOnSheet, false, Road::CloseBox, Qt::Key_N},
    };
    for (const auto& k : cases) {
        for (Closure c : {Closure::None, Closure::SaveD}) {
            // The rights close the staff sheet's save: taken where the change is the staff sheet's.
            if (c != Closure::None && !k.typedInSheet) continue;
            const bool closed = c != Closure::None;
            SCOPED_TRACE(std::string(sharerNames[static_cast<int>(k.sharer)]) + (k.typedInSheet ? ", typed in the sheet" : ", typed in P") +
                         ", " + roadName(k.road) + (k.answer == Qt::Key_Y ? ", Y" : ", N") + ", " + nameOf(c));
            fillTables();
            ASSERT_FALSE(HasFatalFailure());
            openStaffSheet();
            ASSERT_FALSE(HasFatalFailure());
            vr::dp::DataPane* shower = nullptr;  // the engine P shows the rows by, while it does
            vr::Window* typedWindow = nullptr;
            switch (k.sharer) {
            case Sharer::Plain: {
                vr::Ref<vr::Window> w;
                ASSERT_EQ(vr::OpenSheet(w, "w_shareplain", frame), 1);
                plain = w.as<w_shareplain>();
                ASSERT_TRUE(plain.isValid());
                plain->Move(2150, 0);
                ASSERT_EQ(plain->dw_1->Create(kStaff), 1);
                ASSERT_EQ(sheet->dw_1->ShareData(*plain->dw_1), 1);
                vr::uitest::settle();
                shower = &plain->dw_1->pane();
                break;
            }
            case Sharer::NotUpdateable:
            case Sharer::LetGo:
                copy = openSharing("w_sharecopy");
                ASSERT_TRUE(copy.isValid());
                if (k.sharer == Sharer::NotUpdateable) {
                    ASSERT_EQ(*copy->dw_1->of_setupdateable(false), 1);
                }
                shower = &copy->dw_1->pane();
                break;
            case Sharer::DataStore:
                // The staff sheet's button makes a DataStore show its rows.
                runOn(*sheet, "&Store", [&](w_sharebare& w) {
                    store = vr::create<vr::DataStore>();
                    EXPECT_EQ(store->Create(kStaff), 1);
                    EXPECT_EQ(w.dw_1->ShareData(*store), 1);
                });
                ASSERT_TRUE(store.isValid());
                shower = &store->pane();
                break;
            case Sharer::ThreeSheets:
                copy = openSharing("w_sharecopy");
                third = openSharing("w_sharecopy", true);
                ASSERT_TRUE(copy.isValid() && third.isValid());
                shower = &copy->dw_1->pane();
                break;
            case Sharer::PlainPaneOnSheet: {
                vr::Ref<vr::Window> w;
                ASSERT_EQ(vr::OpenSheet(w, "w_shareplainpane", frame), 1);
                plainSheet = w.as<w_shareplainpane>();
                ASSERT_TRUE(plainSheet.isValid());
                plainSheet->Move(2150, 0);
                ASSERT_EQ(plainSheet->dw_1->Create(kStaff), 1);
                ASSERT_EQ(sheet->dw_1->ShareData(*plainSheet->dw_1), 1);
                vr::uitest::settle();
                shower = &plainSheet->dw_1->pane();
                break;
            }
            }
            closeOn(c, sheet);
            ASSERT_FALSE(HasFatalFailure());
            if (k.typedInSheet) {
                staffsheets::typeName(*sheet, kRow2Y, "8888");
                typedWindow = sheet.get();
            } else if (k.sharer == Sharer::Plain) {
                typeIn(*plain, *plain->dw_1, kRow2Y, "8888");
                typedWindow = plain.get();
            } else if (k.sharer == Sharer::PlainPaneOnSheet) {
                typeIn(*plainSheet, *plainSheet->dw_1, kRow2Y, "8888");
                typedWindow = plainSheet.get();
            } else {
                w_sharebare& w = k.sharer == Sharer::ThreeSheets ? *third : *copy;
                staffsheets::typeName(w, kRow2Y, "8888");
                typedWindow = &w;
            }
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_EQ(shower->data().changeMakers(), std::vector<uint64_t>{typedWindow->serial()}) << "the change is recorded as made there";
            if (k.sharer == Sharer::LetGo) {
                runOn(*copy, "Share &Off", [](w_sharebare& w) { EXPECT_EQ(w.dw_1->ShareDataOff(), 1); });
                shower = nullptr;
            }
            EXPECT_EQ(sheet->dw_1->GetItemString(2, "name").valueOr(""), "8888");

            activate(*sheet);
            ASSERT_FALSE(HasFatalFailure());
            const bool leftToThird = k.sharer == Sharer::ThreeSheets && !k.typedInSheet;
            const bool leftToPlainSheet = k.sharer == Sharer::PlainPaneOnSheet && !k.typedInSheet;
            // Where the sheet may not save, its question offers to close without saving: Y closes and drops.
            const int answer = closed ? Qt::Key_Y : k.answer;
            const std::vector<std::string> seen = closeBy(*sheet, k.road, answer);
            if (leftToThird) {
                EXPECT_EQ(seen, std::vector<std::string>{}) << "the third sheet asks for its own change";
                EXPECT_EQ(staff->names(), "Moss,Tate,Lund");
                ASSERT_TRUE(third.isValid());
                EXPECT_EQ(closeBy(*third, Road::CloseBox, k.answer), std::vector<std::string>{kSaveChanges});
            } else if (leftToPlainSheet) {
                EXPECT_EQ(seen, std::vector<std::string>{}) << "the plain pane's sheet asks for its own change";
                EXPECT_EQ(staff->names(), "Moss,Tate,Lund");
                ASSERT_TRUE(plainSheet.isValid());
                EXPECT_EQ(plainSheet->dw_1->GetItemString(2, "name").valueOr(""), "8888") << "nothing is dropped";
                std::vector<std::string> asked;
                for (const vrtest::SeenBox& b :
                     vrtest::answerEveryBoxByKey([&] { EXPECT_TRUE(vr::uitest::closeByUser(*plainSheet)); }, k.answer))
                    asked.push_back(b.text);
                EXPECT_EQ(asked, std::vector<std::string>{kSaveChanges});
                EXPECT_TRUE(vr::uitest::waitFor([&] { return !plainSheet.isValid(); }));
                shower = nullptr;
            } else {
                EXPECT_EQ(seen, std::vector<std::string>{closed ? kSaveClosedWords : kSaveChanges});
            }
            const bool written = !closed && answer == Qt::Key_Y;
            EXPECT_EQ(staff->names(), written ? "Moss,8888,Lund" : "Moss,Tate,Lund");
            if (shower && k.road != Road::FramesClose) {
                EXPECT_EQ(shower->getItemString(2, "name").valueOr(""), written ? "8888" : "Tate") << "N drops the change";
                EXPECT_EQ(shower->modifiedCount(), 0) << "nothing is left pending";
            }
            closeAll();
            if (plain.isValid()) vr::destroy(plain);
            if (plainSheet.isValid()) vr::destroy(plainSheet);
            if (store.isValid()) vr::destroy(store);
            if (!frame.isValid()) frame = {};
        }
    }
}

// A change typed where the person may save is never held by another window's rights: the staff sheet (Save
// open) and the copy (Save closed) share the rows, 8888 is typed in the staff sheet, the copy is closed (it
// asks nothing: nothing was made in it), and Ctrl+S on the staff sheet writes 8888 with no word. A change the
// copy makes is held whatever road it took: its button's script sets 7777 through a DataStore sharing its
// rows, deletes Lund, or copies a row of a DataStore into its own pane; then its pane lets the rows go, and
// the staff sheet's Ctrl+S, or a script's Update, writes nothing and says why. A held new row deleted again
// holds nothing. Without rights every change is written.
TEST_P(ChangesOwned, AChangeIsHeldOnlyWhereItWasMade)
{
    enum class Made { TypedInSheet, ThroughDataStore, RowDeleted, RowCopiedIn, HeldNewRowDeleted };
    const char* const madeNames[] = {"8888 typed in the sheet, the copy closed", "7777 set through a DataStore by the copy's script",
                                     "Lund deleted in the copy", "a row copied into the copy's pane",
                                     "a new row of the copy deleted again, 8888 typed in the sheet"};
    const struct {
        Made made;
        bool scriptUpdate;  // else Ctrl+S
        const char *writtenFree, *writtenHeld;  // without rights, with the copy's save closed
    } cases[] = {
        {Made::TypedInSheet, false, "Moss,8888,Lund", "Moss,8888,Lund"},
        {Made::ThroughDataStore, false, "Moss,7777,Lund", "Moss,Tate,Lund"},
        {Made::RowDeleted, true, "Moss,Tate", "Moss,Tate,Lund"},
        {Made::RowCopiedIn, false, "Moss,Tate,Lund,Vega", "Moss,Tate,Lund"},
        {Made::HeldNewRowDeleted, false, "Moss,8888,Lund", "Moss,8888,Lund"},
    };
    for (const auto& k : cases) {
        for (Closure c : {Closure::None, Closure::SaveD}) {
            const bool closed = c != Closure::None;
            SCOPED_TRACE(std::string(madeNames[static_cast<int>(k.made)]) + ", " + nameOf(c));
            fillTables();
            ASSERT_FALSE(HasFatalFailure());
            openStaffSheet();
            ASSERT_FALSE(HasFatalFailure());
            copy = openSharing("w_sharecopy");
            ASSERT_TRUE(copy.isValid());
            closeOn(c);
            ASSERT_FALSE(HasFatalFailure());
            bool heldHere = false;
            switch (k.made) {
            case Made::TypedInSheet:
                staffsheets::typeName(*sheet, kRow2Y, "8888");
                ASSERT_FALSE(HasFatalFailure());
                EXPECT_EQ(closeByBox(*copy, Qt::Key_Y), std::vector<std::string>{}) << "nothing was made in the copy";
                ASSERT_TRUE(vr::uitest::waitFor([&] { return !copy.isValid(); }));
                break;
            case Made::ThroughDataStore:
                runOn(*copy, "&Raise", [&](w_sharebare& w) {
                    store = vr::create<vr::DataStore>();
                    EXPECT_EQ(store->Create(kStaff), 1);
                    EXPECT_EQ(w.dw_1->ShareData(*store), 1);
                    EXPECT_EQ(store->SetItem(2, "name", vr::Value(std::string("7777"))), 1);
                });
                heldHere = true;
                break;
            case Made::RowDeleted:
                ASSERT_TRUE(vr::uitest::click(*copy->dw_1, kNameX, kRow3Y));
                runOn(*copy, "&Delete", [](w_sharebare& w) { w.dw_1->zeb_deleterow(); });
                EXPECT_EQ(sheet->dw_1->DeletedCount(), 1);
                heldHere = true;
                break;
            case Made::RowCopiedIn:
                runOn(*copy, "Cop&y", [&](w_sharebare& w) {
                    store = vr::create<vr::DataStore>();
                    EXPECT_EQ(store->Create(kStaff), 1);
                    EXPECT_EQ(store->ImportString("4\tVega"), 1);
                    EXPECT_EQ(store->RowsCopy(1, 1, vr::dp::Buffer::Primary, *w.dw_1, 4, vr::dp::Buffer::Primary), 1);
                });
                EXPECT_EQ(sheet->dw_1->RowCount(), 4);
                heldHere = true;
                break;
            case Made::HeldNewRowDeleted:
                runOn(*copy, "&New", [](w_sharebare& w) {
                    const int32_t row = w.dw_1->InsertRow(0);
                    w.dw_1->SetItem(row, "id", vr::Value(int32_t(9)));
                    w.dw_1->SetItem(row, "name", vr::Value(std::string("Nine")));
                    w.dw_1->DeleteRow(row);
                });
                staffsheets::typeName(*sheet, kRow2Y, "8888");
                ASSERT_FALSE(HasFatalFailure());
                break;
            }
            ASSERT_FALSE(HasFatalFailure());
            if (copy.isValid()) {
                runOn(*copy, "Share &Off", [](w_sharebare& w) { EXPECT_EQ(w.dw_1->ShareDataOff(), 1); });
            }
            if (store.isValid()) vr::destroy(store);
            activate(*sheet);
            ASSERT_FALSE(HasFatalFailure());
            const bool held = closed && heldHere;
            std::vector<std::string> seen;
            if (k.scriptUpdate) {
                int32_t answer = 0;
                sheet->scriptRun("&Update", [&](w_sharebare& w) { answer = w.dw_1->Update(); });
                for (const vrtest::SeenBox& b :
                     vrtest::answerEveryBoxByKey([&] { EXPECT_TRUE(vr::uitest::click(*sheet->cb_run)); }, Qt::Key_Return))
                    seen.push_back(b.text);
                EXPECT_EQ(answer, held ? -1 : 1);
            } else {
                seen = saveByKeys(*sheet);
            }
            EXPECT_EQ(seen, held ? std::vector<std::string>{kHeldSaveWords} : std::vector<std::string>{});
            EXPECT_EQ(staff->names(), closed ? k.writtenHeld : k.writtenFree);
            closeAll();
        }
    }
}

// A sheet whose close event closes the copy sharing its rows; a change made in each, the staff sheet closed
// by its close box. Each window's close asks for what it made, whichever closes the other: answered N, the
// staff sheet's question drops its change only, and the copy's (asked as the staff sheet's close closes it)
// asks for the copy's; answered Y, the staff sheet's save writes both (as its Save does) and the copy has
// nothing left to ask for.
TEST_P(ChangesOwned, AWindowWhoseCloseClosesTheSharingWindowLosesNothingUnasked)
{
    for (int answer : {Qt::Key_N, Qt::Key_Y}) {
        SCOPED_TRACE(answer == Qt::Key_N ? "N" : "Y");
        fillTables();
        ASSERT_FALSE(HasFatalFailure());
        sheet = openSheet("w_shareclosing");
        ASSERT_TRUE(sheet.isValid());
        ASSERT_EQ(sheet->dw_1->Create(kStaff), 1);
        ASSERT_EQ(*sheet->dw_1->of_settransobject(staff->tr), 1);
        sheet->itr_staff = staff->tr;
        ASSERT_EQ(sheet->dw_1->Retrieve(), 3);
        copy = openSharing("w_sharecopy");
        ASSERT_TRUE(copy.isValid());
        sheet.as<w_shareclosing>()->iw_other = copy;
        staffsheets::typeName(*sheet, kRow1Y, "8888");
        staffsheets::typeName(*copy, kRow2Y, "9999");
        ASSERT_FALSE(HasFatalFailure());
        const std::vector<std::string> seen = closeByBox(*sheet, answer);
        EXPECT_TRUE(vr::uitest::waitFor([&] { return !sheet.isValid() && !copy.isValid(); }));
        if (answer == Qt::Key_N) {
            EXPECT_EQ(seen, (std::vector<std::string>{kSaveChanges, kSaveChanges})) << "each window asks for its own change";
            EXPECT_EQ(staff->names(), "Moss,Tate,Lund");
        } else {
            EXPECT_EQ(seen, std::vector<std::string>{kSaveChanges});
            EXPECT_EQ(staff->names(), "8888,9999,Lund");
        }
        closeAll();
    }
}

// A change typed in a response window without a Save of its own, on the staff sheet's rows, is the sheet's,
// though the sheet's button script that opened it still runs: the response window's close asks nothing, and
// the sheet's close asks for it (Y writes it, N drops it).
TEST_P(ChangesOwned, AResponseWindowWithoutASaveLeavesTheChangeTypedInItToItsSheet)
{
    for (int answer : {Qt::Key_Y, Qt::Key_N}) {
        SCOPED_TRACE(answer == Qt::Key_Y ? "Y" : "N");
        fillTables();
        ASSERT_FALSE(HasFatalFailure());
        openStaffSheet();
        ASSERT_FALSE(HasFatalFailure());
        std::vector<std::string> seen;
        uint64_t maker = 0;
        vr::uitest::whenModal([&](vr::Window& dialog) {
            auto* details = dynamic_cast<w_sharedetails*>(&dialog);
            ASSERT_NE(details, nullptr);
            staffsheets::typeNameIn(dialog, *details->dw_1, kRow2Y, "8888");
            const std::vector<uint64_t> makers = details->dw_1->pane().data().changeMakers();
            maker = makers.empty() ? 0 : makers.front();
            for (const vrtest::SeenBox& b :
                 vrtest::answerEveryBoxByKey([&] { EXPECT_TRUE(vr::uitest::closeByUser(dialog)); }, answer))
                seen.push_back(b.text);
        });
        EXPECT_TRUE(vr::uitest::click(*sheet->cb_details));
        EXPECT_TRUE(vr::uitest::modalStepsDone()) << "the response window closed";
        EXPECT_EQ(maker, sheet->serial()) << "the change is the sheet's";
        EXPECT_EQ(seen, std::vector<std::string>{}) << "the response window asks nothing";
        EXPECT_EQ(sheet->dw_1->GetItemString(2, "name").valueOr(""), "8888");
        EXPECT_EQ(closeByBox(*sheet, answer), std::vector<std::string>{kSaveChanges});
        EXPECT_EQ(staff->names(), answer == Qt::Key_Y ? "Moss,8888,Lund" : "Moss,Tate,Lund");
        closeAll();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ChangesOwned, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace scannertest::sharedrows

VR_DEFINE(scannertest::sharedrows::w_shareplain, scannertest::sharedrows::w_shareplainpane, scannertest::sharedrows::w_shareclosing)
