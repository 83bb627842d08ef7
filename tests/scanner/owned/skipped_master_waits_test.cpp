// A new member whose INSERT the SQL preview skipped keeps their note waiting through the reset of the flags
// that follows the save. The staff sheet holds the root of a linked tree and the notes sheet its notes; the
// application saves the staff as many do, by a button whose script updates the pane leaving its flags,
// commits, and resets the flags. The member skipped is not counted as saved by that reset: no road writes
// her note before her, and the staff sheet's Ctrl+S later writes both in order. Every gesture is a key or a
// click, the database read by a second connection; taken again with the rights closing the notes' save.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/n_cst_appmanager.h"
#include "data/n_cst_debug.h"
#include "data/n_cst_sqlspy.h"
#include "data/w_sqlspyinspect.h"
#include "runtime/db/transaction.h"
#include "tests/scanner/shared_sheets.h"

namespace scannertest::sharedrows {

// A framework DataPane of an application whose sqlpreview skips every INSERT (answers 2) while
// ib_skipinserts is on; otherwise the framework's runs, which hands the statement to the SQL spy.
class u_dw_skipinserts : public u_dw_shared {
    VR_CLASS(u_dw_skipinserts, u_dw_shared)
public:
    bool ib_skipinserts = false;
    int32_t sqlpreview(const Long& request, const Long& sqltype, const String& sqlsyntax, const Long& buffer,
                       const Long& row) override
    {
        if (ib_skipinserts && !sqltype.isNull() && static_cast<vr::SqlPreviewType>(*sqltype) == vr::SqlPreviewType::Insert)
            return 2;
        return Super::sqlpreview(request, sqltype, sqlsyntax, buffer, row);
    }
};

// The staff sheet on that pane, its save one transaction on its rows' connection (itr_staff).
class w_skipsheet : public w_txsheet {
    VR_CLASS(w_skipsheet, w_txsheet)
public:
    vr::Ref<u_dw_skipinserts> idw_skipping;

protected:
    void onCreated() override
    {
        Super::onCreated();
        idw_skipping = replacePane<u_dw_skipinserts>();
    }
};

// The notes, of a class of its own so that the rights' rows reach it alone.
class w_skipnotes : public w_txsheet {
    VR_CLASS(w_skipnotes, w_txsheet)
protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Notes"));
    }
};

namespace skippedmaster {
namespace {

using Words = std::vector<std::string>;

const std::string kCloseWithout = "\r\n\r\nClose without saving changes?";
std::string saveFirstIn(const std::string& window)
{
    return "The changes in this window belong to a new row of the window \"" + window +
           "\", which is not saved yet. Save that window first.";
}

// The words of every box `gesture` opens, each answered by Return.
Words boxesOf(const std::function<void()>& gesture)
{
    Words seen;
    for (const vrtest::SeenBox& b : vrtest::answerEveryBoxByKey(gesture, Qt::Key_Return)) seen.push_back(b.text);
    return seen;
}

using staffsheets::rowY;

class SkippedMasterWaits : public RightsSharedRows {
public:
    // The staff (their key the database's to give, or the application's) and the notes on them, the staff
    // sheet beside the notes sheet, linked by the staff's id.
    void openTree(bool keyGiven)
    {
        fillTables();
        ASSERT_FALSE(HasFatalFailure());
        const std::string key = keyGiven && isPostgres() ? "serial" : "integer";
        staff->make({"CREATE TABLE shared_staff (id " + key + " PRIMARY KEY, name varchar(30))",
                     keyGiven ? "INSERT INTO shared_staff (name) VALUES ('Moss'), ('Tate'), ('Lund')"
                              : "INSERT INTO shared_staff VALUES (1, 'Moss'), (2, 'Tate'), (3, 'Lund')"});
        ASSERT_FALSE(HasFatalFailure());
        openLinkedStaff("w_skipsheet", "w_skipnotes", keyGiven);
    }
    // The sheet made active by a click on the name of its pane's row `row`.
    void activateOn(w_sharebare& w, int32_t row)
    {
        ASSERT_TRUE(vr::uitest::click(*w.dw_1, kNameX, rowY(row)));
        ASSERT_TRUE(vr::uitest::waitFor([&] { return frame->GetActiveSheet().get() == &w; }));
    }
    // The new notes with the name of the member each is linked to ("NULL" for none).
    std::string newNotes() const
    {
        return stored("SELECT n.id, n.name, s.name FROM shared_notes n LEFT JOIN shared_staff s ON s.id = n.staff_id "
                      "WHERE n.id >= 10 ORDER BY n.id");
    }
    n_cst_sqlspy& spy() const { return *vr::globals().gnv_app.as<n_cst_appmanager>()->inv_debug->inv_sqlspy; }
    // `save` run with the framework's SQL spy stopping each statement that changes data, its inspect window
    // cancelled by Alt+C in its real modal loop (one more, which should not come, cancelled too): the words of
    // the boxes, and the heading of each inspect window.
    Words saveCancelled(const std::function<void()>& save, Words& headings)
    {
        vr::Ref<n_cst_appmanager> app = vr::globals().gnv_app.as<n_cst_appmanager>();
        EXPECT_GE(*app->of_setdebug(true), 0);
        EXPECT_GE(*app->inv_debug->of_setsqlspy(true), 0);
        spy().of_setbatchmode(false);
        for (int i = 0; i < 2; ++i)
            vr::uitest::whenModal([&headings](vr::Window& win) {
                auto* inspect = dynamic_cast<w_sqlspyinspect*>(&win);
                ASSERT_NE(inspect, nullptr) << win.ClassName();
                headings.push_back(vr::uitest::shownText(*inspect->mle_currentheading));
                const vr::Ref<vr::Window> held = win.refAs<vr::Window>();
                vr::uitest::pressKey(Qt::Key_C, Qt::AltModifier);
                EXPECT_TRUE(vr::uitest::waitFor([&] {
                    const auto w = held.lock();
                    return !w || !w->isOpen();
                }));
            });
        const Words seen = boxesOf(save);
        EXPECT_EQ(vr::uitest::endOfTestSteps().find("failed"), std::string::npos);
        app->inv_debug->of_setsqlspy(false);
        app->of_setdebug(false);
        return seen;
    }
};

// Nova (her key the application's, or the database's to give) and a note on her are added; the staff's save,
// whose INSERT of Nova the SQL preview skips (the spy's Cancel pressed by keys, or the application's sqlpreview
// answering 2), writes nothing, commits and resets the flags: Nova stays new and her note waits for her. The
// notes' close then asks about the note as one that must wait for the staff's save (No keeps the sheet), and a
// script's Update of the notes refuses it: no note is written before its member. Ctrl+S on the staff sheet
// writes Nova, then her note with her key. Taken again with the rights closing the notes' save once the
// skipped save is done: the close says saving is closed there, the Update still refuses the note, and the
// staff sheet's Ctrl+S says the notes may not save and writes nothing.
TEST_P(SkippedMasterWaits, ANewMemberSkippedKeepsTheirNoteWaitingThroughTheReset)
{
    enum class Road { SpyCancel, PreviewAnswers2 };
    const struct {
        Road road;
        bool keyGiven;
        const char* name;
    } cases[] = {
        {Road::SpyCancel, false, "the spy's Cancel, the application's key"},
        {Road::SpyCancel, true, "the spy's Cancel, the key the database gives"},
        {Road::PreviewAnswers2, false, "the application's sqlpreview answering 2, the application's key"},
        {Road::PreviewAnswers2, true, "the application's sqlpreview answering 2, the key the database gives"},
    };
    for (const auto& k : cases) {
        for (Closure c : {Closure::None, Closure::SaveD}) {
            const bool closed = c != Closure::None;
            SCOPED_TRACE(std::string(k.name) + ", " + nameOf(c) + (closed ? " on the notes" : ""));
            openTree(k.keyGiven);
            ASSERT_FALSE(HasFatalFailure());
            addRow(*sheet, k.keyGiven ? std::nullopt : std::optional<int32_t>(4), "Nova");
            ASSERT_FALSE(HasFatalFailure());
            addRow(*copy, 10, "Hello");
            ASSERT_FALSE(HasFatalFailure());
            // The application's save of the staff: an update that leaves the flags, the commit, the reset.
            int32_t saved = 0, reset = 0;
            auto save = [&] {
                runOn(*sheet, "&Save", [&saved, &reset](w_sharebare& s) {
                    saved = s.dw_1->Update(true, false);
                    if (saved == 1 && s.itr_staff->commit() == 0) reset = s.dw_1->ResetUpdate();
                    else s.itr_staff->rollback();
                });
            };
            Words seen;
            if (k.road == Road::SpyCancel) {
                Words headings;
                seen = saveCancelled(save, headings);
                EXPECT_EQ(headings, Words{"Insert - dw_1(4)"});
            } else {
                sheet.as<w_skipsheet>()->idw_skipping->ib_skipinserts = true;
                seen = boxesOf(save);
                sheet.as<w_skipsheet>()->idw_skipping->ib_skipinserts = false;
            }
            EXPECT_EQ(seen, Words{});
            EXPECT_EQ(saved, 1);
            EXPECT_EQ(reset, 1);
            EXPECT_EQ(staff->names(), "Moss,Tate,Lund");
            EXPECT_EQ(newNotes(), "");
            EXPECT_EQ(sheet->dw_1->pane().data().rowStatus(4, vr::dp::Buffer::Primary), vr::dp::RowStatus::NewModified)
                << "Nova stays new";
            closeOn(c, copy);
            ASSERT_FALSE(HasFatalFailure());

            // The note still waits for Nova.
            const Words closing = closeByBox(*copy, Qt::Key_N);
            EXPECT_EQ(closing, Words{closed ? kSaveClosedWords : saveFirstIn("Staff") + kCloseWithout});
            ASSERT_TRUE(copy.isValid());
            int32_t updated = 0;
            const Words refused = boxesOf([&] {
                runOn(*copy, "&Update", [&updated](w_sharebare& s) {
                    updated = s.dw_1->Update();
                    if (updated == 1) s.itr_staff->commit();
                    else s.itr_staff->rollback();
                });
            });
            EXPECT_EQ(updated, -1);
            EXPECT_EQ(refused, Words{vr::dp::kMasterRowsFirstText});
            EXPECT_EQ(newNotes(), "") << "no note before its member";
            EXPECT_EQ(staff->names(), "Moss,Tate,Lund");

            // The staff sheet's save writes Nova, then her note.
            activateOn(*sheet, 4);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(saveByKeys(*sheet), closed ? Words{staffsheets::saveClosedElsewhere("Notes")} : Words{});
            EXPECT_EQ(staff->names(), closed ? "Moss,Tate,Lund" : "Moss,Tate,Lund,Nova");
            EXPECT_EQ(newNotes(), closed ? "" : "10:Hello:Nova");
            closeAll();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SkippedMasterWaits, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace skippedmaster
}  // namespace scannertest::sharedrows

VR_DEFINE(scannertest::sharedrows::u_dw_skipinserts)
VR_DEFINE(scannertest::sharedrows::w_skipsheet)
VR_DEFINE(scannertest::sharedrows::w_skipnotes)
