// A save whose COMMIT the server answered just before the session ended, and one whose end it never
// answered. The staff sheet holds the root of a linked tree and the notes sheet its notes; the staff sheet's
// save is one transaction on its rows' connection. Nova is added to the staff (her key the application's, or
// the database's) with a note, and Ctrl+S saves them. Answered, the COMMIT counts as committed though the
// connection ends just after it: once the application connects again, the next Ctrl+S writes nothing more.
// Never answered, whatever the statement that ended the block says (the program's COMMIT, the application's
// own behind a comment, END), the save says in the program's words that whether the database kept the rows
// is not known, and holds them; once the application connects again the server tells how the block ended,
// and the rows settle by its word: committed, written and no longer pending; rolled back, pending, and the
// next save writes them once. While the server cannot tell (the block still running), they stay held, each
// save says so, the application's own Update too, and another row still saves. The connection is cut by a
// relay between the program and the server, after the server's answer (the block committed) or before the
// statement reaches it (the block left running until the relay lets it go), or the server ends the session
// while the COMMIT runs a deferred trigger (rolled back). Each case is taken first without rights and then with
// the rights closing the notes' save, which then refuses the staff sheet's next save and writes nothing.
// Every gesture is a key or a click in the framework's frame and master menu, the database read by a second
// connection.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/datapane/datapane.h"
#include "runtime/db/transaction.h"
#include "tests/runtime/db/cutting_proxy.h"
#include "tests/runtime/db/second_pg_server.h"
#include "tests/scanner/shared_sheets.h"

namespace scannertest::sharedrows {

// A framework DataPane that counts the INSERTs, UPDATEs and DELETEs its update sends; is_beforeinsert, where
// the test gives it, runs before each INSERT is sent, with its number in the update.
class u_dw_doubt : public u_dw_shared {
    VR_CLASS(u_dw_doubt, u_dw_shared)
public:
    int ii_inserts = 0, ii_updates = 0, ii_deletes = 0;
    std::function<void(int)> is_beforeinsert;
    int32_t sqlpreview(const Long& request, const Long& sqltype, const String& sqlsyntax, const Long& buffer,
                       const Long& row) override
    {
        if (!sqltype.isNull()) {
            ii_inserts += *sqltype == static_cast<int32_t>(vr::SqlPreviewType::Insert);
            ii_updates += *sqltype == static_cast<int32_t>(vr::SqlPreviewType::Update);
            ii_deletes += *sqltype == static_cast<int32_t>(vr::SqlPreviewType::Delete);
            if (is_beforeinsert && *sqltype == static_cast<int32_t>(vr::SqlPreviewType::Insert)) is_beforeinsert(ii_inserts);
        }
        return Super::sqlpreview(request, sqltype, sqlsyntax, buffer, row);
    }
};

// A sheet on that pane whose save is one transaction on its rows' connection (itr_staff), or with
// ib_ownblocks none: the connection commits by itself, and each pane's update in a block of its own;
// is_endtran, where the test gives it, ends the transaction in the save's place.
class w_doubtsheet : public w_txsheet {
    VR_CLASS(w_doubtsheet, w_txsheet)
public:
    vr::Ref<u_dw_doubt> idw_doubt;
    bool ib_ownblocks = false;
    std::function<Integer(w_doubtsheet&)> is_endtran;
    Integer zeb_begintran() override
    {
        if (ib_ownblocks) return 1;
        return Super::zeb_begintran();
    }
    Integer zeb_endtran(const Integer& ai_update_results) override
    {
        if (is_endtran) return is_endtran(*this);
        return Super::zeb_endtran(ai_update_results);
    }

protected:
    void onCreated() override
    {
        Super::onCreated();
        idw_doubt = replacePane<u_dw_doubt>();
    }
};

class w_doubtnotes : public w_doubtsheet {
    VR_CLASS(w_doubtnotes, w_doubtsheet)
protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Notes"));
    }
};

// The test's own names, apart from those of the other tests compiled with it.
namespace commitindoubt {
namespace {

using staffsheets::rowY;

class CommitInDoubt : public RightsSharedRows {
public:
    // The staff sheet and the notes sheet linked to it; with `keyGiven` the database gives a new staff member
    // her key (the staff's pane leaves it out of its INSERT).
    void openTree(bool keyGiven)
    {
        fillTables();
        ASSERT_FALSE(HasFatalFailure());
        if (keyGiven) {
            staff->make({"CREATE TABLE shared_staff (id serial PRIMARY KEY, name varchar(30))",
                         "INSERT INTO shared_staff (name) VALUES ('Moss'), ('Tate'), ('Lund')"});
            ASSERT_FALSE(HasFatalFailure());
        }
        openLinkedStaff("w_doubtsheet", "w_doubtnotes", keyGiven);
    }
    w_doubtsheet& doubt(const vr::Ref<w_sharebare>& w) { return dynamic_cast<w_doubtsheet&>(*w); }
    u_dw_doubt& paneOf(const vr::Ref<w_sharebare>& w) { return *doubt(w).idw_doubt; }
    // Nova added to the staff with her note "Hello", the staff sheet made active on her.
    void addNovaAndNote(bool keyGiven)
    {
        addRow(*sheet, keyGiven ? std::nullopt : std::optional<int32_t>(4), "Nova");
        ASSERT_FALSE(HasFatalFailure());
        activateOnNova();
        ASSERT_FALSE(HasFatalFailure());
        addRow(*copy, 10, "Hello");
        ASSERT_FALSE(HasFatalFailure());
        activateOnNova();
    }
    void activateOnNova()
    {
        ASSERT_TRUE(vr::uitest::click(*sheet->dw_1, kNameX, rowY(4)));
        ASSERT_TRUE(vr::uitest::waitFor([&] { return frame->GetActiveSheet().get() == sheet.get(); }));
    }
    // The new notes, each with its member's name (none where the member is not there).
    std::string newNotes() const
    {
        return stored("SELECT n.id, COALESCE(s.name, 'none'), n.name FROM shared_notes n LEFT JOIN shared_staff s "
                      "ON s.id = n.staff_id WHERE n.id >= 10 ORDER BY n.id");
    }
    // The server's number of the staff's session, and the wait until the server no longer lists it (a minute
    // at most, on however busy a machine).
    std::string sessionOfStaff()
    {
        auto c = staff->tr->openCursor("SELECT pg_backend_pid()");
        return c && c->fetch() == 0 ? c->value(1).toString() : std::string();
    }
    void waitUntilGone(const std::string& pid)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (stored("SELECT count(*) FROM pg_stat_activity WHERE pid = " + pid) != "0")
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the server still lists the session";
    }
    // The application's own connect again, by a click on the staff sheet's button.
    void connectAgain()
    {
        runOn(*sheet, "&Connect", [this](w_sharebare&) {
            staff->tr->disconnect();
            EXPECT_EQ(staff->tr->connect(), 0) << staff->tr->SQLErrText;
        });
    }
    void countAnew()
    {
        for (const vr::Ref<w_sharebare>& w : {sheet, copy}) paneOf(w).ii_inserts = paneOf(w).ii_updates = paneOf(w).ii_deletes = 0;
    }
    // The staff's connection made again through `relay`.
    void connectThrough(const vr::dbtest::CuttingProxy& relay)
    {
        staff->tr->disconnect();
        staff->tr->ServerName = "127.0.0.1";
        staff->tr->DBParm = "port=" + std::to_string(relay.port()) + ", options=-csearch_path=" + vr::dbtest::schemaName();
        ASSERT_EQ(staff->tr->connect(), 0) << staff->tr->SQLErrText;
    }
    // The staff's connection made again straight to the server, as the fixture made it.
    void connectDirect()
    {
        staff->tr->disconnect();
        vr::dbtest::configure(*staff->tr, GetParam(), "shared_rows.db");
        ASSERT_EQ(staff->tr->connect(), 0) << staff->tr->SQLErrText;
    }
    // The staff sheet's application ends its save's transaction by `statement` (the program's commit() where
    // none), the relay cutting the connection as `cut` says; the block's number read first into `block` where
    // given.
    void endBy(vr::dbtest::CuttingProxy& relay, vr::dbtest::CuttingProxy::Cut cut, const char* statement,
               int64_t* block = nullptr)
    {
        doubt(sheet).is_endtran = [&relay, cut, statement, block](w_doubtsheet& w) -> zeb_w_master::Integer {
            if (block) {
                auto c = w.itr_staff->openCursor("SELECT txid_current()");
                if (c && c->fetch() == 0) *block = c->value(1).toInt64();
            }
            relay.cutNext(cut);
            const int32_t rc = statement ? w.itr_staff->executeImmediate(statement) : w.itr_staff->commit();
            EXPECT_TRUE(relay.cutMade());
            if (rc == 0) return int16_t(1);
            w.itr_staff->rollback();
            return int16_t(-1);
        };
    }
    // Nova and her note held, with the staff's connection on `server`: a Ctrl+S says so and sends neither, and
    // the server holds neither.
    void expectHeldOn(const vr::dbtest::SecondPgServer& server)
    {
        EXPECT_EQ(sheet->dw_1->ModifiedCount(), 1) << "Nova held";
        EXPECT_EQ(copy->dw_1->ModifiedCount(), 1) << "her note held";
        countAnew();
        activateOnNova();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(saveByKeys(*sheet), std::vector<std::string>{vr::dp::kCommitInDoubtText});
        EXPECT_EQ(paneOf(sheet).ii_inserts + paneOf(copy).ii_inserts, 0);
        EXPECT_EQ(server.query("SELECT string_agg(name, ',' ORDER BY id) FROM shared_staff"), "Moss,Tate,Lund");
        EXPECT_EQ(server.query("SELECT count(*) FROM shared_notes"), "0");
    }
    // The application's own Update of the staff's rows, by a click on the sheet's button: its answer, and the
    // words of each box it shows.
    std::pair<int32_t, std::vector<std::string>> updateByButton()
    {
        int32_t answer = 0;
        sheet->scriptRun("&Update", [&answer](w_sharebare& s) { answer = s.dw_1->Update(); });
        std::vector<std::string> seen;
        for (const vrtest::SeenBox& b :
             vrtest::answerEveryBoxByKey([&] { EXPECT_TRUE(vr::uitest::click(*sheet->cb_run)); }, Qt::Key_Return))
            seen.push_back(b.text);
        vr::uitest::settle();
        return {answer, seen};
    }
    // The staff sheet and beside it a sheet whose pane shows the staff sheet's rows, both saving on the
    // staff's connection, the three rows retrieved.
    void openSharedStaff()
    {
        fillTables();
        ASSERT_FALSE(HasFatalFailure());
        openSheets("w_doubtsheet", "w_sharecopy");
        ASSERT_FALSE(HasFatalFailure());
        for (w_sharebare* w : {sheet.get(), copy.get()}) {
            ASSERT_EQ(w->dw_1->Create(kStaff), 1);
            ASSERT_EQ(*w->dw_1->of_settransobject(staff->tr), 1);
            w->itr_staff = staff->tr;
        }
        ASSERT_EQ(sheet->dw_1->Retrieve(), 3);
        ASSERT_EQ(sheet->dw_1->ShareData(*copy->dw_1), 1);
        vr::uitest::settle();
    }
    long pendingOnSheet() { return sheet->dw_1->ModifiedCount() + sheet->dw_1->DeletedCount(); }
    // How the block that sent the staff's rows ends, and what was done while it was out.
    struct BlockEnd {
        const char* name;
        bool held;  // sent by Ctrl+S, its COMMIT unanswered (the server told once connected again); else sent
                    // by the application's own Update in a block it leaves open, ended by a click
        bool committed;
    };
    static constexpr BlockEnd kBlockEnds[] = {
        {"a block left open, committed", false, true},
        {"a block left open, rolled back", false, false},
        {"held in doubt, committed", true, true},
        {"held in doubt, rolled back", true, false},
    };
    // The staff's rows sent as `k` says, `whileOut` done before the block's end is known. `relay` is the one
    // the staff's connection goes through where the rows are held in doubt.
    void sendAndEnd(const BlockEnd& k, std::optional<vr::dbtest::CuttingProxy>& relay, const std::function<void()>& whileOut)
    {
        using Cut = vr::dbtest::CuttingProxy::Cut;
        std::string pid;
        if (k.held) {
            connectThrough(*relay);
            ASSERT_FALSE(HasFatalFailure());
            pid = sessionOfStaff();
            ASSERT_FALSE(pid.empty());
            endBy(*relay, k.committed ? Cut::Answer : Cut::Request, nullptr);
            activate(*sheet);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(saveByKeys(*sheet), std::vector<std::string>{vr::dp::kCommitInDoubtText});
            doubt(sheet).is_endtran = nullptr;
        } else {
            runOn(*sheet, "&Update", [](w_sharebare& s) {
                ASSERT_EQ(s.itr_staff->beginWriting({}), 0) << s.itr_staff->SQLErrText;
                EXPECT_EQ(s.dw_1->Update(true, false), 1);
            });
        }
        ASSERT_FALSE(HasFatalFailure());
        whileOut();
        ASSERT_FALSE(HasFatalFailure());
        if (k.held) {
            if (!k.committed) relay->release();
            waitUntilGone(pid);
            ASSERT_FALSE(HasFatalFailure());
            connectAgain();
        } else {
            runOn(*sheet, k.committed ? "&Commit" : "&Roll Back", [&k](w_sharebare& s) {
                EXPECT_EQ(k.committed ? s.itr_staff->commit() : s.itr_staff->rollback(), 0) << s.itr_staff->SQLErrText;
            });
        }
    }
    // Two Ctrl+S on the staff sheet: the first sends `inserts` INSERTs, `updates` UPDATEs and `deletes`
    // DELETEs, the one after nothing; each says nothing, leaves the table holding `stored` and nothing pending.
    void saveTwice(int inserts, int updates, const std::string& stored, int deletes = 0)
    {
        for (int save = 1; save <= 2; ++save) {
            SCOPED_TRACE(save == 1 ? "the next save" : "the one after");
            u_dw_doubt& pane = paneOf(sheet);
            pane.ii_inserts = pane.ii_updates = pane.ii_deletes = 0;
            activate(*sheet);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(saveByKeys(*sheet), std::vector<std::string>{});
            EXPECT_EQ(pane.ii_inserts, save == 1 ? inserts : 0);
            EXPECT_EQ(pane.ii_updates, save == 1 ? updates : 0);
            EXPECT_EQ(pane.ii_deletes, save == 1 ? deletes : 0);
            EXPECT_EQ(staff->names(), stored);
            EXPECT_EQ(pendingOnSheet(), 0);
        }
    }
};

// Answered: the staff sheet's application commits by a text whose next statement ends the session, as a
// connection may end just after the COMMIT's answer. The save stands: nothing pending, Nova and her note
// written once, her key read back; connected again, the next Ctrl+S writes nothing.
TEST_P(CommitInDoubt, ACommitAnsweredIsCommittedWhateverTheConnectionDoesAfter)
{
    if (!isPostgres()) GTEST_SKIP() << "a SQLite connection ends only with its transaction object";
    for (bool keyGiven : {false, true}) {
        for (Closure c : {Closure::None, Closure::SaveD}) {
            const bool closed = c != Closure::None;
            SCOPED_TRACE(std::string(keyGiven ? "the database's key, " : "the application's key, ") + nameOf(c) +
                         (closed ? " on the notes" : ""));
            openTree(keyGiven);
            ASSERT_FALSE(HasFatalFailure());
            addNovaAndNote(keyGiven);
            ASSERT_FALSE(HasFatalFailure());
            const std::string pid = sessionOfStaff();
            ASSERT_FALSE(pid.empty());
            doubt(sheet).is_endtran = [](w_doubtsheet& w) -> zeb_w_master::Integer {
                auto cursor = w.itr_staff->openCursor("COMMIT; SELECT pg_terminate_backend(pg_backend_pid())");
                while (cursor && cursor->fetch() == 0) {
                }
                return int16_t(1);
            };
            EXPECT_EQ(saveByKeys(*sheet), std::vector<std::string>{});
            doubt(sheet).is_endtran = nullptr;
            waitUntilGone(pid);
            ASSERT_FALSE(HasFatalFailure());
            connectAgain();
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(staff->names(), "Moss,Tate,Lund,Nova");
            const std::string nova = stored("SELECT id FROM shared_staff WHERE name = 'Nova'");
            EXPECT_EQ(newNotes(), "10:Nova:Hello");
            EXPECT_EQ(std::to_string(static_cast<int64_t>(sheet->dw_1->GetItemNumber(4, "id").valueOr(0))), nova);
            EXPECT_EQ(sheet->dw_1->ModifiedCount() + copy->dw_1->ModifiedCount(), 0);
            // The next save: nothing pending, so nothing to refuse either.
            closeOn(c, copy);
            ASSERT_FALSE(HasFatalFailure());
            countAnew();
            activateOnNova();
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(saveByKeys(*sheet), std::vector<std::string>{});
            EXPECT_EQ(paneOf(sheet).ii_inserts + paneOf(copy).ii_inserts, 0);
            EXPECT_EQ(staff->names(), "Moss,Tate,Lund,Nova");
            EXPECT_EQ(newNotes(), "10:Nova:Hello");
            closeAll();
        }
    }
}

// Never answered, and rolled back: the server ends the staff's session while its COMMIT runs a deferred
// trigger. The save says so in the program's words and holds Nova and her note; connected again, the server
// tells that the block rolled back: they are pending as before, and the next Ctrl+S writes them once, with Tess
// typed over Tate; the one after writes nothing.
TEST_P(CommitInDoubt, ACommitNeverAnsweredThatTheServerRolledBackIsWrittenOnceByTheNextSave)
{
    if (!isPostgres()) GTEST_SKIP() << "a SQLite COMMIT is answered in the program's own process";
    for (bool keyGiven : {false, true}) {
        for (Closure c : {Closure::None, Closure::SaveD}) {
            const bool closed = c != Closure::None;
            SCOPED_TRACE(std::string(keyGiven ? "the database's key, " : "the application's key, ") + nameOf(c) +
                         (closed ? " on the notes" : ""));
            openTree(keyGiven);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_EQ(staff->tr->executeImmediate(
                          "CREATE OR REPLACE FUNCTION shared_staff_end_session() RETURNS trigger AS 'BEGIN PERFORM "
                          "pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(60); RETURN NULL; END' LANGUAGE plpgsql"),
                      0)
                << staff->tr->SQLErrText;
            ASSERT_EQ(staff->tr->executeImmediate("CREATE CONSTRAINT TRIGGER shared_staff_end AFTER INSERT ON shared_staff "
                                                  "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION "
                                                  "shared_staff_end_session()"),
                      0)
                << staff->tr->SQLErrText;
            addNovaAndNote(keyGiven);
            ASSERT_FALSE(HasFatalFailure());
            const std::string pid = sessionOfStaff();
            ASSERT_FALSE(pid.empty());
            EXPECT_EQ(saveByKeys(*sheet), std::vector<std::string>{vr::dp::kCommitInDoubtText});
            waitUntilGone(pid);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(staff->names(), "Moss,Tate,Lund");
            EXPECT_EQ(newNotes(), "");
            EXPECT_EQ(sheet->dw_1->ModifiedCount(), 1) << "Nova pending";
            EXPECT_EQ(copy->dw_1->ModifiedCount(), 1) << "her note pending";
            // Connected again, Tess typed over Tate, and the next Ctrl+S.
            connectAgain();
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_EQ(staff->tr->executeImmediate("DROP TRIGGER shared_staff_end ON shared_staff"), 0) << staff->tr->SQLErrText;
            staffsheets::typeName(*sheet, rowY(2), "Tess");
            ASSERT_FALSE(HasFatalFailure());
            closeOn(c, copy);
            ASSERT_FALSE(HasFatalFailure());
            activateOnNova();
            ASSERT_FALSE(HasFatalFailure());
            for (int save = 1; save <= 2; ++save) {
                SCOPED_TRACE(save == 1 ? "the next save" : "the one after");
                countAnew();
                EXPECT_EQ(saveByKeys(*sheet), closed ? std::vector<std::string>{staffsheets::saveClosedElsewhere("Notes")}
                                                     : std::vector<std::string>{});
                EXPECT_EQ(paneOf(sheet).ii_inserts, !closed && save == 1 ? 1 : 0);
                EXPECT_EQ(paneOf(copy).ii_inserts, !closed && save == 1 ? 1 : 0);
                EXPECT_EQ(paneOf(sheet).ii_updates, !closed && save == 1 ? 1 : 0) << "Tess saved once";
                EXPECT_EQ(staff->names(), closed ? "Moss,Tate,Lund" : "Moss,Tess,Lund,Nova");
                EXPECT_EQ(newNotes(), closed ? "" : "10:Nova:Hello");
                EXPECT_EQ(sheet->dw_1->ModifiedCount(), closed ? 2 : 0);
                EXPECT_EQ(copy->dw_1->ModifiedCount(), closed ? 1 : 0);
            }
            closeAll();
        }
    }
}

// Never answered, and committed: the relay cuts the staff's connection once the server has answered the
// statement that ends the save's block, whatever it says: the program's COMMIT, the application's own behind a
// comment, or END. The save says so in the program's words; the database holds Nova and her note, and the rows
// stay held. Connected again, the server tells that the block committed: nothing is pending, Nova holds the key
// the database holds; the next Ctrl+S, with Tess typed over Tate, writes Tess alone.
TEST_P(CommitInDoubt, AnEndNeverAnsweredThatTheServerCommittedIsWrittenAndNoLongerPending)
{
    if (!isPostgres()) GTEST_SKIP() << "a SQLite connection ends only with its transaction object";
    using Cut = vr::dbtest::CuttingProxy::Cut;
    const char* const ends[] = {nullptr, "/* end of save */ COMMIT", "-- end\nCOMMIT", "END"};
    for (const char* end : ends) {
        for (bool keyGiven : {false, true}) {
            for (Closure c : {Closure::None, Closure::SaveD}) {
                const bool closed = c != Closure::None;
                SCOPED_TRACE(std::string(end ? end : "commit()") + ", " +
                             (keyGiven ? "the database's key, " : "the application's key, ") + nameOf(c) +
                             (closed ? " on the notes" : ""));
                openTree(keyGiven);
                ASSERT_FALSE(HasFatalFailure());
                vr::dbtest::CuttingProxy relay(std::stoi(vr::dbtest::envText("VR_PG_PORT")));
                connectThrough(relay);
                ASSERT_FALSE(HasFatalFailure());
                addNovaAndNote(keyGiven);
                ASSERT_FALSE(HasFatalFailure());
                const std::string pid = sessionOfStaff();
                ASSERT_FALSE(pid.empty());
                endBy(relay, Cut::Answer, end);
                EXPECT_EQ(saveByKeys(*sheet), std::vector<std::string>{vr::dp::kCommitInDoubtText});
                doubt(sheet).is_endtran = nullptr;
                waitUntilGone(pid);
                ASSERT_FALSE(HasFatalFailure());
                EXPECT_EQ(staff->names(), "Moss,Tate,Lund,Nova");
                EXPECT_EQ(newNotes(), "10:Nova:Hello");
                EXPECT_EQ(sheet->dw_1->ModifiedCount(), 1) << "Nova held";
                EXPECT_EQ(copy->dw_1->ModifiedCount(), 1) << "her note held";
                connectAgain();
                ASSERT_FALSE(HasFatalFailure());
                EXPECT_EQ(sheet->dw_1->ModifiedCount() + copy->dw_1->ModifiedCount(), 0);
                const std::string nova = stored("SELECT id FROM shared_staff WHERE name = 'Nova'");
                EXPECT_EQ(std::to_string(static_cast<int64_t>(sheet->dw_1->GetItemNumber(4, "id").valueOr(0))), nova);
                // The next save: what the database does not hold.
                staffsheets::typeName(*sheet, rowY(2), "Tess");
                ASSERT_FALSE(HasFatalFailure());
                closeOn(c, copy);
                ASSERT_FALSE(HasFatalFailure());
                countAnew();
                activateOnNova();
                ASSERT_FALSE(HasFatalFailure());
                EXPECT_EQ(saveByKeys(*sheet), std::vector<std::string>{});
                EXPECT_EQ(paneOf(sheet).ii_inserts + paneOf(copy).ii_inserts, 0);
                EXPECT_EQ(paneOf(sheet).ii_updates, 1);
                EXPECT_EQ(staff->names(), "Moss,Tess,Lund,Nova");
                EXPECT_EQ(newNotes(), "10:Nova:Hello");
                EXPECT_EQ(sheet->dw_1->ModifiedCount() + copy->dw_1->ModifiedCount(), 0);
                closeAll();
                connectDirect();
            }
        }
    }
}

// Never answered while the server cannot tell: the relay cuts the staff's connection before the application's
// COMMIT reaches the server, whose session keeps the block open. Connected again, the server cannot tell how
// it ends: Nova and her note stay held, and each save says so, the application's own Update too, while Tess
// typed over Tate saves. Once the relay lets the old session go the server rolls its block back, and the next
// Ctrl+S writes Nova and her note once.
TEST_P(CommitInDoubt, AnEndNeverAnsweredStaysHeldWhileTheServerCannotTell)
{
    if (!isPostgres()) GTEST_SKIP() << "a SQLite connection ends only with its transaction object";
    using Cut = vr::dbtest::CuttingProxy::Cut;
    for (bool keyGiven : {false, true}) {
        for (Closure c : {Closure::None, Closure::SaveD}) {
            const bool closed = c != Closure::None;
            SCOPED_TRACE(std::string(keyGiven ? "the database's key, " : "the application's key, ") + nameOf(c) +
                         (closed ? " on the notes" : ""));
            openTree(keyGiven);
            ASSERT_FALSE(HasFatalFailure());
            vr::dbtest::CuttingProxy relay(std::stoi(vr::dbtest::envText("VR_PG_PORT")));
            connectThrough(relay);
            ASSERT_FALSE(HasFatalFailure());
            addNovaAndNote(keyGiven);
            ASSERT_FALSE(HasFatalFailure());
            const std::string pid = sessionOfStaff();
            ASSERT_FALSE(pid.empty());
            endBy(relay, Cut::Request, "/* end of save */ COMMIT");
            EXPECT_EQ(saveByKeys(*sheet), std::vector<std::string>{vr::dp::kCommitInDoubtText});
            doubt(sheet).is_endtran = nullptr;
            connectAgain();
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(stored("SELECT count(*) FROM pg_stat_activity WHERE pid = " + pid), "1") << "the old block runs";
            EXPECT_EQ(sheet->dw_1->ModifiedCount(), 1) << "Nova held";
            EXPECT_EQ(copy->dw_1->ModifiedCount(), 1) << "her note held";
            staffsheets::typeName(*sheet, rowY(2), "Tess");
            ASSERT_FALSE(HasFatalFailure());
            if (!closed) {
                // The application's own Update says why Nova is not saved, and saves Tess.
                countAnew();
                const auto [answer, seen] = updateByButton();
                EXPECT_EQ(answer, 1);
                EXPECT_EQ(seen, std::vector<std::string>{vr::dp::kCommitInDoubtText});
                EXPECT_EQ(paneOf(sheet).ii_inserts, 0);
                EXPECT_EQ(paneOf(sheet).ii_updates, 1);
                EXPECT_EQ(staff->names(), "Moss,Tess,Lund");
            }
            closeOn(c, copy);
            ASSERT_FALSE(HasFatalFailure());
            countAnew();
            activateOnNova();
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(saveByKeys(*sheet), closed ? std::vector<std::string>{staffsheets::saveClosedElsewhere("Notes")}
                                                 : std::vector<std::string>{vr::dp::kCommitInDoubtText});
            EXPECT_EQ(paneOf(sheet).ii_inserts + paneOf(copy).ii_inserts, 0) << "nothing held sent";
            EXPECT_EQ(staff->names(), closed ? "Moss,Tate,Lund" : "Moss,Tess,Lund");
            EXPECT_EQ(newNotes(), "");
            // The old session let go: rolled back.
            relay.release();
            waitUntilGone(pid);
            ASSERT_FALSE(HasFatalFailure());
            for (int save = 1; save <= 2; ++save) {
                SCOPED_TRACE(save == 1 ? "the save once the server can tell" : "the one after");
                countAnew();
                EXPECT_EQ(saveByKeys(*sheet), closed ? std::vector<std::string>{staffsheets::saveClosedElsewhere("Notes")}
                                                     : std::vector<std::string>{});
                EXPECT_EQ(paneOf(sheet).ii_inserts, !closed && save == 1 ? 1 : 0);
                EXPECT_EQ(paneOf(copy).ii_inserts, !closed && save == 1 ? 1 : 0);
                EXPECT_EQ(staff->names(), closed ? "Moss,Tate,Lund" : "Moss,Tess,Lund,Nova");
                EXPECT_EQ(newNotes(), closed ? "" : "10:Nova:Hello");
                EXPECT_EQ(sheet->dw_1->ModifiedCount(), closed ? 2 : 0);
                EXPECT_EQ(copy->dw_1->ModifiedCount(), closed ? 1 : 0);
            }
            closeAll();
            connectDirect();
        }
    }
}

// An update whose own COMMIT goes unanswered (the staff sheet opens no block, so the staff's update commits
// in one of its own): the update says in the program's words that the database may or may not hold the
// rows, and the save says it no second time, whether or not rows were held in doubt before it (Nova and her
// note, by a save whose block's COMMIT the relay kept from the server, whose session keeps the block open so
// that it cannot tell; Tess then typed over Tate). The rows stay pending.
TEST_P(CommitInDoubt, AnUpdateWhoseOwnCommitGoesUnansweredIsSaidOnce)
{
    if (!isPostgres()) GTEST_SKIP() << "a SQLite COMMIT is answered in the program's own process";
    for (bool heldBefore : {false, true}) {
        SCOPED_TRACE(heldBefore ? "rows held in doubt before" : "no row held before");
        openTree(false);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(staff->tr->executeImmediate(
                      "CREATE OR REPLACE FUNCTION shared_staff_end_session() RETURNS trigger AS 'BEGIN PERFORM "
                      "pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(60); RETURN NULL; END' LANGUAGE plpgsql"),
                  0)
            << staff->tr->SQLErrText;
        ASSERT_EQ(staff->tr->executeImmediate("CREATE CONSTRAINT TRIGGER shared_staff_end AFTER INSERT OR UPDATE ON "
                                              "shared_staff DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION "
                                              "shared_staff_end_session()"),
                  0)
            << staff->tr->SQLErrText;
        std::optional<vr::dbtest::CuttingProxy> relay;
        if (heldBefore) {
            relay.emplace(std::stoi(vr::dbtest::envText("VR_PG_PORT")));
            connectThrough(*relay);
            ASSERT_FALSE(HasFatalFailure());
        }
        addNovaAndNote(false);
        ASSERT_FALSE(HasFatalFailure());
        if (heldBefore) {
            endBy(*relay, vr::dbtest::CuttingProxy::Cut::Request, "COMMIT");
            EXPECT_EQ(saveByKeys(*sheet), std::vector<std::string>{vr::dp::kCommitInDoubtText});
            connectAgain();
            ASSERT_FALSE(HasFatalFailure());
            staffsheets::typeName(*sheet, rowY(2), "Tess");
            ASSERT_FALSE(HasFatalFailure());
            activateOnNova();
            ASSERT_FALSE(HasFatalFailure());
        }
        doubt(sheet).ib_ownblocks = true;
        // (each update committed, or not, in its own block: the save has no block to end)
        doubt(sheet).is_endtran = [](w_doubtsheet&) -> zeb_w_master::Integer { return int16_t(1); };
        const std::string pid = sessionOfStaff();
        ASSERT_FALSE(pid.empty());
        countAnew();
        EXPECT_EQ(saveByKeys(*sheet), std::vector<std::string>{vr::dp::kCommitInDoubtText}) << "said once";
        EXPECT_EQ(paneOf(sheet).ii_inserts, heldBefore ? 0 : 1) << "Nova sent, unless held in doubt already";
        EXPECT_EQ(paneOf(sheet).ii_updates, heldBefore ? 1 : 0) << "Tess sent";
        doubt(sheet).ib_ownblocks = false;
        doubt(sheet).is_endtran = nullptr;
        waitUntilGone(pid);
        ASSERT_FALSE(HasFatalFailure());
        connectAgain();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(staff->names(), "Moss,Tate,Lund");
        EXPECT_EQ(newNotes(), "");
        EXPECT_EQ(sheet->dw_1->ModifiedCount(), heldBefore ? 2 : 1) << "Nova (and Tess) pending";
        EXPECT_EQ(copy->dw_1->ModifiedCount(), 1) << "her note pending";
        closeAll();
        if (relay) connectDirect();
    }
}

// The staff sheet opens no block, so that the staff's update sends its rows in a block of its own (BEGIN, an
// INSERT for each, COMMIT), and the relay cuts the connection once the server has answered the third INSERT,
// Nova3's (after Nova's and Nova2's, whose keys the database may answer): the save says in the program's words
// that whether the database kept the first two is not known, and holds them. The server, its session gone,
// rolls the block back; connected again, it tells so, with the database's key as with the application's: they
// are pending, and the next Ctrl+S writes the three and the note once; the one after writes nothing.
TEST_P(CommitInDoubt, AnUpdatesOwnBlockLeftUnansweredIsSettledOnceConnectedAgain)
{
    if (!isPostgres()) GTEST_SKIP() << "a SQLite connection ends only with its transaction object";
    for (bool keyGiven : {false, true}) {
        SCOPED_TRACE(keyGiven ? "the database's key" : "the application's key");
        openTree(keyGiven);
        ASSERT_FALSE(HasFatalFailure());
        vr::dbtest::CuttingProxy relay(std::stoi(vr::dbtest::envText("VR_PG_PORT")));
        connectThrough(relay);
        ASSERT_FALSE(HasFatalFailure());
        addNovaAndNote(keyGiven);
        ASSERT_FALSE(HasFatalFailure());
        addRow(*sheet, keyGiven ? std::nullopt : std::optional<int32_t>(5), "Nova2");
        ASSERT_FALSE(HasFatalFailure());
        addRow(*sheet, keyGiven ? std::nullopt : std::optional<int32_t>(6), "Nova3");
        ASSERT_FALSE(HasFatalFailure());
        activateOnNova();
        ASSERT_FALSE(HasFatalFailure());
        doubt(sheet).ib_ownblocks = true;
        doubt(sheet).is_endtran = [](w_doubtsheet&) -> zeb_w_master::Integer { return int16_t(1); };
        paneOf(sheet).is_beforeinsert = [&relay](int insert) {
            if (insert == 3) relay.cutNext(vr::dbtest::CuttingProxy::Cut::Answer);
        };
        const std::string pid = sessionOfStaff();
        ASSERT_FALSE(pid.empty());
        EXPECT_EQ(saveByKeys(*sheet), std::vector<std::string>{vr::dp::kCommitInDoubtText});
        EXPECT_TRUE(relay.cutMade());
        paneOf(sheet).is_beforeinsert = nullptr;
        doubt(sheet).ib_ownblocks = false;
        doubt(sheet).is_endtran = nullptr;
        waitUntilGone(pid);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(staff->names(), "Moss,Tate,Lund");
        connectAgain();
        ASSERT_FALSE(HasFatalFailure());
        for (int save = 1; save <= 2; ++save) {
            SCOPED_TRACE(save == 1 ? "the next save" : "the one after");
            countAnew();
            activateOnNova();
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(saveByKeys(*sheet), std::vector<std::string>{});
            EXPECT_EQ(paneOf(sheet).ii_inserts, save == 1 ? 3 : 0);
            EXPECT_EQ(paneOf(copy).ii_inserts, save == 1 ? 1 : 0);
            EXPECT_EQ(staff->names(), "Moss,Tate,Lund,Nova,Nova2,Nova3");
            EXPECT_EQ(newNotes(), "10:Nova:Hello");
            EXPECT_EQ(sheet->dw_1->ModifiedCount() + copy->dw_1->ModifiedCount(), 0);
        }
        closeAll();
        connectDirect();
    }
}

// Held rows the person changes before the server has answered: Nova typed over as Nora, or her note deleted.
// The relay cuts the staff's connection once the server has answered the save's COMMIT (committed), or before
// the COMMIT reaches the server, which rolls the block back once the relay lets its session go. Connected
// again, the server's answer settles them, and what the person did while they were held is pending like any
// other change: the next Ctrl+S writes exactly what the database does not hold (committed: Nora by an UPDATE,
// the note by a DELETE; rolled back: the rows as they now are, by INSERTs), and the one after writes nothing.
TEST_P(CommitInDoubt, ARowChangedWhileHeldIsSavedOnceTheServerHasAnswered)
{
    if (!isPostgres()) GTEST_SKIP() << "a SQLite connection ends only with its transaction object";
    using Cut = vr::dbtest::CuttingProxy::Cut;
    struct Case {
        const char* name;
        Cut cut;  // Answer: committed; Request: rolled back
        bool typed;  // Nora typed over Nova; else her note deleted
        const char* staffAfter;
        const char* notesAfter;
        int staffInserts, staffUpdates, notesInserts, notesDeletes;  // sent by the next save
    };
    const Case cases[] = {
        {"committed, Nova typed over", Cut::Answer, true, "Moss,Tate,Lund,Nora", "10:Nora:Hello", 0, 1, 0, 0},
        {"committed, her note deleted", Cut::Answer, false, "Moss,Tate,Lund,Nova", "", 0, 0, 0, 1},
        {"rolled back, Nova typed over", Cut::Request, true, "Moss,Tate,Lund,Nora", "10:Nora:Hello", 1, 0, 1, 0},
        {"rolled back, her note deleted", Cut::Request, false, "Moss,Tate,Lund,Nova", "", 1, 0, 0, 0},
    };
    for (const Case& k : cases) {
        for (bool keyGiven : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (keyGiven ? ", the database's key" : ", the application's key"));
            openTree(keyGiven);
            ASSERT_FALSE(HasFatalFailure());
            vr::dbtest::CuttingProxy relay(std::stoi(vr::dbtest::envText("VR_PG_PORT")));
            connectThrough(relay);
            ASSERT_FALSE(HasFatalFailure());
            addNovaAndNote(keyGiven);
            ASSERT_FALSE(HasFatalFailure());
            const std::string pid = sessionOfStaff();
            ASSERT_FALSE(pid.empty());
            endBy(relay, k.cut, nullptr);
            EXPECT_EQ(saveByKeys(*sheet), std::vector<std::string>{vr::dp::kCommitInDoubtText});
            doubt(sheet).is_endtran = nullptr;
            if (k.typed) {
                staffsheets::typeName(*sheet, rowY(4), "Nora");
            } else {
                activateOnNova();
                ASSERT_FALSE(HasFatalFailure());
                runOn(*copy, "&Delete", [](w_sharebare& s) { s.dw_1->DeleteRow(1); });
            }
            ASSERT_FALSE(HasFatalFailure());
            relay.release();
            waitUntilGone(pid);
            ASSERT_FALSE(HasFatalFailure());
            connectAgain();
            ASSERT_FALSE(HasFatalFailure());
            for (int save = 1; save <= 2; ++save) {
                SCOPED_TRACE(save == 1 ? "the next save" : "the one after");
                countAnew();
                activateOnNova();
                ASSERT_FALSE(HasFatalFailure());
                EXPECT_EQ(saveByKeys(*sheet), std::vector<std::string>{});
                EXPECT_EQ(paneOf(sheet).ii_inserts, save == 1 ? k.staffInserts : 0);
                EXPECT_EQ(paneOf(sheet).ii_updates, save == 1 ? k.staffUpdates : 0);
                EXPECT_EQ(paneOf(copy).ii_inserts, save == 1 ? k.notesInserts : 0);
                EXPECT_EQ(paneOf(copy).ii_deletes, save == 1 ? k.notesDeletes : 0);
                EXPECT_EQ(staff->names(), k.staffAfter);
                EXPECT_EQ(newNotes(), k.notesAfter);
                EXPECT_EQ(sheet->dw_1->ModifiedCount() + copy->dw_1->ModifiedCount() + copy->dw_1->DeletedCount(), 0);
            }
            closeAll();
            connectDirect();
        }
    }
}

// Asked of another server: the save's block ends in doubt on the test server (committed there, its COMMIT's
// answer cut by the relay; or rolled back, the relay keeping the COMMIT from it until it lets the session go),
// and the application points the staff's connection at a second server, whose transaction of the same number
// ended the other way. That server is asked nothing: Nova and her note stay held, and a Ctrl+S there says so and
// sends neither. Connected to the test server again, they settle by its word, and the next Ctrl+S, with Tess
// typed over Tate, writes what the database does not hold; the one after writes nothing.
TEST_P(CommitInDoubt, ADoubtIsSettledOnlyByTheServerThatHeldTheBlock)
{
    if (!isPostgres()) GTEST_SKIP() << "a SQLite COMMIT is answered in the program's own process";
    using Cut = vr::dbtest::CuttingProxy::Cut;
    vr::dbtest::SecondPgServer other;
    ASSERT_GT(other.port(), 0);
    auto onOther = [&other](const std::vector<std::string>& statements) {
        vr::Transaction t;
        other.configure(t);
        t.AutoCommit = true;
        ASSERT_EQ(t.connect(), 0) << t.SQLErrText;
        for (const std::string& sql : statements) ASSERT_EQ(t.executeImmediate(sql), 0) << sql << t.SQLErrText;
        t.disconnect();
    };
    auto readOther = [&other](const std::string& sql) {
        vr::Transaction t;
        other.configure(t);
        EXPECT_EQ(t.connect(), 0) << t.SQLErrText;
        auto c = t.openCursor(sql);
        std::string value = c && c->fetch() == 0 ? c->value(1).toString() : std::string();
        c.reset();
        t.disconnect();
        return value;
    };
    for (bool committed : {true, false}) {
        for (bool keyGiven : {false, true}) {
            SCOPED_TRACE(std::string(committed ? "committed there, rolled back on the other, "
                                               : "rolled back there, committed on the other, ") +
                         (keyGiven ? "the database's key" : "the application's key"));
            openTree(keyGiven);
            ASSERT_FALSE(HasFatalFailure());
            onOther({"DROP SCHEMA IF EXISTS " + vr::dbtest::schemaName() + " CASCADE",
                     "CREATE SCHEMA " + vr::dbtest::schemaName(),
                     "CREATE TABLE shared_staff (id serial PRIMARY KEY, name varchar(30))",
                     "INSERT INTO shared_staff (name) VALUES ('Moss'), ('Tate'), ('Lund')",
                     "CREATE TABLE shared_notes (id integer PRIMARY KEY, staff_id integer, name varchar(30))"});
            ASSERT_FALSE(HasFatalFailure());
            // The block's number on the test server is one the other server has not yet given.
            const int64_t otherNext = std::stoll(readOther("SELECT txid_current()")) + 50;
            ASSERT_EQ(staff->tr->executeImmediate("DO 'BEGIN WHILE txid_current() < " + std::to_string(otherNext) +
                                                  " LOOP COMMIT; END LOOP; END'"),
                      0)
                << staff->tr->SQLErrText;
            vr::dbtest::CuttingProxy relay(std::stoi(vr::dbtest::envText("VR_PG_PORT")));
            connectThrough(relay);
            ASSERT_FALSE(HasFatalFailure());
            addNovaAndNote(keyGiven);
            ASSERT_FALSE(HasFatalFailure());
            const std::string pid = sessionOfStaff();
            ASSERT_FALSE(pid.empty());
            int64_t block = 0;
            endBy(relay, committed ? Cut::Answer : Cut::Request, nullptr, &block);
            EXPECT_EQ(saveByKeys(*sheet), std::vector<std::string>{vr::dp::kCommitInDoubtText});
            doubt(sheet).is_endtran = nullptr;
            ASSERT_GT(block, 0);
            if (!committed) relay.release();
            waitUntilGone(pid);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(staff->names(), committed ? "Moss,Tate,Lund,Nova" : "Moss,Tate,Lund");
            // The other server's transaction of that number ends the other way.
            onOther({"CREATE TABLE burnt (id integer)",
                     "DO 'BEGIN WHILE txid_current() < " + std::to_string(block - 1) + " LOOP COMMIT; END LOOP; END'",
                     "DO 'BEGIN INSERT INTO burnt VALUES (1); " + std::string(committed ? "ROLLBACK" : "COMMIT") + "; END'"});
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_EQ(readOther("SELECT txid_status(" + std::to_string(block) + ")"), committed ? "aborted" : "committed");
            // Pointed at the other server: nothing settles, and a save says so, sending neither row.
            runOn(*sheet, "&Connect", [&other](w_sharebare& s) {
                s.itr_staff->disconnect();
                s.itr_staff->DBParm = "port=" + std::to_string(other.port()) + ", options=-csearch_path=" +
                                      vr::dbtest::schemaName();
                EXPECT_EQ(s.itr_staff->connect(), 0) << s.itr_staff->SQLErrText;
            });
            ASSERT_FALSE(HasFatalFailure());
            expectHeldOn(other);
            ASSERT_FALSE(HasFatalFailure());
            // Back on the test server, its word settles them.
            runOn(*sheet, "&Connect", [this](w_sharebare& s) {
                s.itr_staff->disconnect();
                vr::dbtest::configure(*s.itr_staff, GetParam(), "shared_rows.db");
                EXPECT_EQ(s.itr_staff->connect(), 0) << s.itr_staff->SQLErrText;
            });
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(sheet->dw_1->ModifiedCount(), committed ? 0 : 1);
            EXPECT_EQ(copy->dw_1->ModifiedCount(), committed ? 0 : 1);
            staffsheets::typeName(*sheet, rowY(2), "Tess");
            ASSERT_FALSE(HasFatalFailure());
            activateOnNova();
            ASSERT_FALSE(HasFatalFailure());
            for (int save = 1; save <= 2; ++save) {
                SCOPED_TRACE(save == 1 ? "the next save" : "the one after");
                countAnew();
                EXPECT_EQ(saveByKeys(*sheet), std::vector<std::string>{});
                EXPECT_EQ(paneOf(sheet).ii_inserts + paneOf(copy).ii_inserts, !committed && save == 1 ? 2 : 0);
                EXPECT_EQ(paneOf(sheet).ii_updates, save == 1 ? 1 : 0) << "Tess saved once";
                EXPECT_EQ(staff->names(), "Moss,Tess,Lund,Nova");
                EXPECT_EQ(newNotes(), "10:Nova:Hello");
                EXPECT_EQ(sheet->dw_1->ModifiedCount() + copy->dw_1->ModifiedCount(), 0);
            }
            closeAll();
        }
    }
}

// Tate deleted and sent, then restored from the delete buffer by the application's button (as the undelete
// window moves a row back) while the block that sent the deletion is out. Where the block commits, the table
// lacks Tate while the pane shows her: she is pending, and the next Ctrl+S inserts her, once. Rolled back, the
// table holds her as the pane shows her, and nothing waits.
TEST_P(CommitInDoubt, ARowRestoredWhileItsDeletionIsOutEndsAsTheTableHoldsIt)
{
    for (const BlockEnd& k : kBlockEnds) {
        if (k.held && !isPostgres()) continue;  // a SQLite connection ends only with its transaction object
        SCOPED_TRACE(k.name);
        openSharedStaff();
        ASSERT_FALSE(HasFatalFailure());
        std::optional<vr::dbtest::CuttingProxy> relay;
        if (k.held) relay.emplace(std::stoi(vr::dbtest::envText("VR_PG_PORT")));
        runOn(*sheet, "&Delete", [](w_sharebare& s) { EXPECT_EQ(s.dw_1->DeleteRow(2), 1); });
        ASSERT_FALSE(HasFatalFailure());
        sendAndEnd(k, relay, [&] {
            runOn(*sheet, "&Restore", [](w_sharebare& s) {
                EXPECT_EQ(s.dw_1->RowsMove(1, 1, vr::dp::Buffer::Delete, *s.dw_1, 2, vr::dp::Buffer::Primary), 1);
            });
        });
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(staff->names(), k.committed ? "Moss,Lund" : "Moss,Tate,Lund");
        EXPECT_EQ(sheet->dw_1->GetItemString(2, "name").valueOr(""), "Tate");
        EXPECT_EQ(pendingOnSheet(), k.committed ? 1 : 0);
        saveTwice(k.committed ? 1 : 0, 0, "Moss,Tate,Lund");
        closeAll();
        if (relay) connectDirect();
    }
}

// Mona typed over Moss in the sheet sharing the staff's rows, or Nova added there, sent by the staff sheet;
// while the block is out, the sheet that made the change is closed by its close box and No, which puts Moss
// back, or takes Nova away. Where the block commits, the table holds Mona, or Nova, while the pane shows
// neither: the row is pending, and the next Ctrl+S writes Moss, or deletes Nova, once. Rolled back, the
// table holds what the pane shows, and nothing waits.
TEST_P(CommitInDoubt, AChangeDroppedByItsWindowWhileOutEndsAsThePaneShows)
{
    for (const bool added : {false, true}) {
        for (const BlockEnd& k : kBlockEnds) {
            if (k.held && !isPostgres()) continue;  // a SQLite connection ends only with its transaction object
            SCOPED_TRACE(std::string(added ? "Nova added, " : "Mona typed, ") + k.name);
            openSharedStaff();
            ASSERT_FALSE(HasFatalFailure());
            std::optional<vr::dbtest::CuttingProxy> relay;
            if (k.held) relay.emplace(std::stoi(vr::dbtest::envText("VR_PG_PORT")));
            if (added) addRow(*copy, 4, "Nova");
            else staffsheets::typeName(*copy, kRow1Y, "Mona");
            ASSERT_FALSE(HasFatalFailure());
            sendAndEnd(k, relay, [&] {
                EXPECT_EQ(closeByBox(*copy, Qt::Key_N), std::vector<std::string>{kSaveChanges});
                EXPECT_TRUE(vr::uitest::waitFor([&] { return !copy.isValid(); }));
                EXPECT_EQ(sheet->dw_1->RowCount(), 3) << "Nova taken away";
                EXPECT_EQ(sheet->dw_1->GetItemString(1, "name").valueOr(""), "Moss") << "the value retrieved put back";
            });
            ASSERT_FALSE(HasFatalFailure());
            if (added) {
                EXPECT_EQ(staff->names(), k.committed ? "Moss,Tate,Lund,Nova" : "Moss,Tate,Lund");
                EXPECT_EQ(sheet->dw_1->ModifiedCount(), 0);
                if (k.committed) {
                    EXPECT_EQ(sheet->dw_1->DeletedCount(), 1) << "Nova to be deleted";
                }
            } else {
                EXPECT_EQ(staff->names(), k.committed ? "Mona,Tate,Lund" : "Moss,Tate,Lund");
                EXPECT_EQ(pendingOnSheet(), k.committed ? 1 : 0);
            }
            saveTwice(0, !added && k.committed ? 1 : 0, "Moss,Tate,Lund", added && k.committed ? 1 : 0);
            closeAll();
            if (relay) connectDirect();
        }
    }
}

// Answered by its own server restored from a copy: the save's block commits on a second server, its COMMIT's
// answer cut; the administrator stops the server and puts back a copy of its files taken before the save (the
// same cluster, the same timeline), and another program commits a transaction of the block's number there.
// Connected again by the sheet's button, the server answers "committed" for that number, but its log stands
// before the point the block had reached: Nova and her note stay held, and a Ctrl+S says so and sends neither.
// They stay so once the server's log has gone far past that point.
TEST_P(CommitInDoubt, ADoubtAnsweredByItsServerRestoredFromACopyStaysHeld)
{
    if (!isPostgres()) GTEST_SKIP() << "a SQLite COMMIT is answered in the program's own process";
    vr::dbtest::SecondPgServer other;
    ASSERT_GT(other.port(), 0);
    auto connectTo = [this](int port) {
        runOn(*sheet, "&Connect", [port](w_sharebare& s) {
            s.itr_staff->disconnect();
            s.itr_staff->DBParm =
                "port=" + std::to_string(port) + ", options=-csearch_path=" + vr::dbtest::schemaName();
            EXPECT_EQ(s.itr_staff->connect(), 0) << s.itr_staff->SQLErrText;
        });
    };
    openTree(false);
    ASSERT_FALSE(HasFatalFailure());
    for (const std::string& sql : {"CREATE SCHEMA " + vr::dbtest::schemaName(),
                                   std::string("CREATE TABLE shared_staff (id serial PRIMARY KEY, name varchar(30))"),
                                   std::string("INSERT INTO shared_staff (name) VALUES ('Moss'), ('Tate'), ('Lund')"),
                                   std::string("CREATE TABLE shared_notes (id integer PRIMARY KEY, staff_id integer, "
                                               "name varchar(30))"),
                                   std::string("CREATE TABLE burnt (id integer)")})
        other.query(sql);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(other.stop(false));
    ASSERT_TRUE(other.copyFiles("before"));
    ASSERT_TRUE(other.start());
    // (numbers given after the copy, so that the copy comes to the block's by its own)
    other.query("DO 'BEGIN FOR i IN 1..3 LOOP PERFORM txid_current(); COMMIT; END LOOP; END'");
    vr::dbtest::CuttingProxy relay(other.port());
    connectTo(relay.port());
    ASSERT_FALSE(HasFatalFailure());
    addNovaAndNote(false);
    ASSERT_FALSE(HasFatalFailure());
    int64_t block = 0;
    endBy(relay, vr::dbtest::CuttingProxy::Cut::Answer, nullptr, &block);
    EXPECT_EQ(saveByKeys(*sheet), std::vector<std::string>{vr::dp::kCommitInDoubtText});
    doubt(sheet).is_endtran = nullptr;
    ASSERT_GT(block, 0);
    EXPECT_EQ(other.query("SELECT string_agg(name, ',' ORDER BY id) FROM shared_staff"), "Moss,Tate,Lund,Nova");
    ASSERT_TRUE(other.stop(false));
    ASSERT_TRUE(other.restoreFiles("before"));
    ASSERT_TRUE(other.start());
    other.giveNumbersUpTo(block);
    other.query("INSERT INTO burnt VALUES (0)");
    ASSERT_EQ(other.query("SELECT txid_status(" + std::to_string(block) + ")"), "committed");
    connectTo(other.port());
    ASSERT_FALSE(HasFatalFailure());
    expectHeldOn(other);
    ASSERT_FALSE(HasFatalFailure());
    other.query("INSERT INTO burnt SELECT generate_series(1, 100000)");
    connectTo(other.port());
    ASSERT_FALSE(HasFatalFailure());
    expectHeldOn(other);
    closeAll();
}

INSTANTIATE_TEST_SUITE_P(Backends, CommitInDoubt, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace commitindoubt
}  // namespace scannertest::sharedrows

VR_DEFINE(scannertest::sharedrows::u_dw_doubt)
VR_DEFINE(scannertest::sharedrows::w_doubtsheet)
VR_DEFINE(scannertest::sharedrows::w_doubtnotes)
