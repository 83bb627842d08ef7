// Each row's way through a save as the rows keep it: every save, refusal, block's end, change and retrieve
// moves the row's state by the way's table, and the state a save meets decides what it sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "runtime/datapane/datapane.h"
#include "tests/runtime/datapane/engine/one_statement.h"

namespace vr::dp {
namespace {

using State = RowSave::State;

const char* const kWaySyntax =
    "release 5; datapane(units=0) table(column=(type=char(20) name=name dbname=\"t.name\" key=yes update=yes) "
    "column=(type=long name=n dbname=\"t.n\" update=yes) update=\"t\" updatewhere=0)";

std::string stateName(State s)
{
    constexpr const char* names[] = {"Pending", "Sent", "Written", "InDoubt", "KeyUnknown", "Refused"};
    return names[static_cast<size_t>(s)];
}

// A sink whose blocks stay open until the test ends them: each change written by one statement of its kind
// (an UPDATE with nothing to set sends none), and the block's end heard by every save waiting on it. With
// `inDoubt`, the block's COMMIT goes unanswered: a save waiting on it hears the doubt at once.
struct OpenBlockSink : UpdateSink {
    std::vector<std::function<void(bool, bool)>> waiting;
    std::vector<std::string> sent;  // the names the last apply sent
    std::string kinds;              // and the kind of each change: D, U or I
    bool inDoubt = false;
    bool doubted = false;
    bool apply(const UpdateRequest& request, DbError& error) override
    {
        sent.clear();
        kinds.clear();
        doubted = false;
        for (size_t i = 0; i < request.changes.size(); ++i) {
            const RowChange& c = request.changes[i];
            if (c.kind == RowChange::Kind::Update && std::find(c.modified.begin(), c.modified.end(), 1) == c.modified.end())
                continue;
            sent.push_back(c.values.empty() ? "" : c.values[0].toString());
            kinds += c.kind == RowChange::Kind::Delete ? 'D' : c.kind == RowChange::Kind::Update ? 'U' : 'I';
            tellOneStatement(request, i);
        }
        if (!inDoubt) return true;
        doubted = error.blockEnded = error.inDoubt = true;
        error.keptChanges = request.changes.size();
        return false;
    }
    void whenSettled(std::function<void(bool, bool)> settled) override
    {
        if (doubted) settled(false, true);
        waiting.push_back(std::move(settled));
    }
    // One block of several open ends: heard by the save waiting on it alone.
    void endOne(size_t block, bool committed)
    {
        const std::function<void(bool, bool)> settled = waiting.at(block);
        waiting.erase(waiting.begin() + static_cast<long>(block));
        settled(committed, false);
    }
    // The open block's COMMIT goes unanswered: every save waiting on it hears the doubt, and waits on.
    void loseAnswer()
    {
        const std::vector<std::function<void(bool, bool)>> told = waiting;
        for (const auto& settled : told) settled(false, true);
    }
    // The block's end (or, after a doubt, its server's answer): heard by every save waiting on it.
    void end(bool committed)
    {
        const std::vector<std::function<void(bool, bool)>> told = std::exchange(waiting, {});
        for (const auto& settled : told) settled(committed, false);
    }
};

struct WayPane {
    OpenBlockSink sink;
    DataPane dp;
    WayPane()
    {
        EXPECT_EQ(dp.create(kWaySyntax), 1);
        dp.setUpdateSink(&sink);
    }
    std::string state(long row, Buffer b = Buffer::Primary) { return stateName(dp.data().saveState(dp.data().rowId(row, b))); }
    void set(long row, const char* text) { dp.setItem(row, "name", Value(std::string(text))); }
    void retrieve(std::initializer_list<const char*> names)
    {
        std::vector<std::vector<Value>> rows;
        for (const char* n : names) rows.push_back({Value(std::string(n)), Value(int32_t(1))});
        ASSERT_EQ(dp.setDataRows(rows), 1);
    }
    void saveTo(const char* table)
    {
        ASSERT_EQ(dp.modify(std::string("DataPane.Table.UpdateTable=") + table), "");
        sink.sent.clear();  // (a save with nothing to send asks nothing of the sink)
        sink.kinds.clear();
        ASSERT_EQ(dp.update(false, false), 1);
    }
    long pending() { return dp.data().modifiedCount() + dp.data().deletedCount(); }
};

// Rows kept flagged through their saves (the flags left to a later reset), as an application's own block does.
TEST(RowSaveWay, EachRowMovesByItsSavesAndItsBlocksEnds)
{
    WayPane p;
    ASSERT_EQ(p.dp.setDataRows({{Value(std::string("moss")), Value(int32_t(1))},
                                {Value(std::string("tate")), Value(int32_t(2))}}),
              1);
    EXPECT_EQ(p.state(1), "Written") << "as retrieved";
    p.set(1, "mona");
    EXPECT_EQ(p.state(1), "Pending");
    EXPECT_EQ(p.state(2), "Written") << "a row not changed";

    ASSERT_EQ(p.dp.update(false, false), 1);
    EXPECT_EQ(p.state(1), "Sent");
    EXPECT_EQ(p.state(2), "Written");
    p.set(1, "mina");
    EXPECT_EQ(p.state(1), "Sent") << "a change while sent keeps the row's way";
    p.sink.end(true);
    EXPECT_EQ(p.state(1), "Pending") << "committed, what changed since is still to send";
    ASSERT_EQ(p.dp.update(false, false), 1);
    EXPECT_EQ(p.sink.sent, std::vector<std::string>{"mina"});
    p.sink.end(true);
    EXPECT_EQ(p.state(1), "Written") << "committed as it stands";
    ASSERT_EQ(p.dp.update(false, false), 1);
    EXPECT_TRUE(p.sink.sent.empty()) << "a written row sends nothing, its flags still set";

    p.set(2, "tove");
    ASSERT_EQ(p.dp.update(false, false), 1);
    p.sink.end(false);
    EXPECT_EQ(p.state(2), "Pending") << "rolled back";
    ASSERT_EQ(p.dp.resetUpdate(), -1) << "a row rolled back keeps its flags";

    // Its block's COMMIT unanswered: held, sent by no save, until the server that held it answers.
    p.sink.inDoubt = true;
    ASSERT_EQ(p.dp.update(false, false), -1);
    EXPECT_EQ(p.state(2), "InDoubt");
    p.sink.inDoubt = false;
    p.set(2, "tova");
    EXPECT_EQ(p.state(2), "InDoubt") << "a change while held keeps the hold";
    ASSERT_EQ(p.dp.update(false, false), 1);
    EXPECT_TRUE(p.sink.sent.empty()) << "a held row is not sent again";
    EXPECT_EQ(p.state(2), "InDoubt");
    p.sink.end(true);
    EXPECT_EQ(p.state(2), "Pending") << "the server said committed: what was typed while held is still to send";
    ASSERT_EQ(p.dp.update(false, false), 1);
    EXPECT_EQ(p.sink.sent, std::vector<std::string>{"tova"});
    p.sink.end(true);
    EXPECT_EQ(p.state(2), "Written");

    p.set(1, "moss");
    EXPECT_EQ(p.state(1), "Pending") << "changed again once written";
    ASSERT_EQ(p.dp.resetUpdate(), 1);
    EXPECT_EQ(p.state(1), "Written") << "the flags reset: as the database holds it";
}

// A row sent in two blocks at once (panes sharing it, each saving in its own): it is sent until the last of
// them ends, and what one of them rolled back is still to send whatever the other's end.
TEST(RowSaveWay, ARowSentInTwoBlocksMovesOnAtTheLastEnd)
{
    for (const bool firstCommitted : {false, true}) {
        SCOPED_TRACE(firstCommitted ? "first committed" : "first rolled back");
        WayPane p;
        ASSERT_EQ(p.dp.setDataRows({{Value(std::string("moss")), Value(int32_t(1))}}), 1);
        p.set(1, "mona");
        ASSERT_EQ(p.dp.update(false, false), 1);
        p.dp.setItem(1, "n", Value(int32_t(2)));
        ASSERT_EQ(p.dp.update(false, false), 1);
        p.sink.endOne(firstCommitted ? 0 : 1, firstCommitted);
        EXPECT_EQ(p.state(1), "Sent") << "the other block is still open";
        p.sink.endOne(0, !firstCommitted);
        EXPECT_EQ(p.state(1), "Pending");
    }
}

// A block in doubt answered both ways: rolled back, the row is pending again; committed with nothing changed
// since, written with its flags reset.
TEST(RowSaveWay, ARowHeldInDoubtLeavesByItsServersAnswer)
{
    for (const bool committed : {false, true}) {
        SCOPED_TRACE(committed ? "committed" : "rolled back");
        WayPane p;
        p.set(p.dp.insertRow(0), "nova");
        p.sink.inDoubt = true;
        ASSERT_EQ(p.dp.update(), -1);
        EXPECT_EQ(p.state(1), "InDoubt");
        p.sink.inDoubt = false;
        p.sink.end(committed);
        EXPECT_EQ(p.state(1), committed ? "Written" : "Pending");
        EXPECT_EQ(p.dp.data().modifiedCount(), committed ? 0 : 1);
    }
}

// A row held in doubt that goes (discarded) leaves its hold with it: a row given its place later is the
// person's own, sent by the next save.
TEST(RowSaveWay, ARowInThePlaceOfOneHeldIsNotHeld)
{
    WayPane p;
    p.set(p.dp.insertRow(0), "nova");
    p.sink.inDoubt = true;
    ASSERT_EQ(p.dp.update(), -1);
    p.sink.inDoubt = false;
    ASSERT_EQ(p.dp.rowsDiscard(1, 1, Buffer::Primary), 1);
    p.set(p.dp.insertRow(0), "vega");
    EXPECT_EQ(p.state(1), "Pending");
    ASSERT_EQ(p.dp.update(), 1);
    EXPECT_EQ(p.sink.sent, std::vector<std::string>{"vega"});
}

// A save refused for a change made where the person may not save it, or for a new row whose master's key was
// not read back, refuses the row until its next change; a retrieve leaves it as the database holds it.
TEST(RowSaveWay, ARefusedRowWaitsForItsNextChange)
{
    WayPane p;
    ASSERT_EQ(p.dp.setDataRows({{Value(std::string("moss")), Value(int32_t(1))}}), 1);
    {
        const PaneData::Making making(p.dp.data(), PaneData::ChangeMaker{7, true});
        p.set(1, "zed");
    }
    EXPECT_EQ(p.state(1), "Pending");
    ASSERT_EQ(p.dp.update(), -1);
    EXPECT_EQ(p.state(1), "Refused");
    {
        const PaneData::Making making(p.dp.data(), PaneData::ChangeMaker{8, false});
        p.set(1, "mona");
    }
    EXPECT_EQ(p.state(1), "Pending") << "set again where it may be saved";
    ASSERT_EQ(p.dp.update(), 1);
    EXPECT_EQ(p.state(1), "Written");
    {
        const PaneData::Making making(p.dp.data(), PaneData::ChangeMaker{7, true});
        p.set(1, "zed");
    }
    ASSERT_EQ(p.dp.update(), -1);
    p.dp.data().dropChangesMadeBy([](uint64_t window) { return window == 7; });
    EXPECT_EQ(p.state(1), "Written") << "its held change dropped: as retrieved";

    WayPane master;
    const long m = master.dp.insertRow(0);
    master.set(m, "nova");
    const long d = p.dp.insertRow(0);
    p.dp.data().setMasterRow(d, master.dp.data(), m, {{2, 2}});
    p.set(d, "hello");
    // the master written without its key read back
    PaneData::settleSent(master.dp.data().markNewRowsSent(), true);
    ASSERT_EQ(p.dp.update(), -1);
    EXPECT_EQ(p.state(d), "KeyUnknown");
    EXPECT_EQ(p.state(1), "Written") << "a row the refusal is not about";
    ASSERT_EQ(p.dp.reset(), 1);
    ASSERT_TRUE(p.dp.data().appendRetrieved({Value(std::string("moss")), Value(int32_t(1))}));
    EXPECT_EQ(p.state(1), "Written");
}

// A row saved to two tables in one block (flags kept, as a multi-table save does) whose COMMIT goes unanswered,
// then typed over while held: each table settles by its own block's answer, and the next save sends the
// change to each as an UPDATE against what it holds, once; a table whose block rolled back gets the row anew.
TEST(RowSaveWay, ARowHeldInTwoTablesSettlesInEachByItsOwnAnswer)
{
    struct Case {
        const char* name;
        bool tCommitted, uCommitted;
        const char *tKinds, *uKinds;  // what the next save sends to each
    };
    const Case cases[] = {
        {"both committed", true, true, "U", "U"},
        {"the second rolled back", true, false, "U", "I"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        WayPane p;
        p.set(p.dp.insertRow(0), "nova");
        p.saveTo("t");
        p.saveTo("u");
        p.sink.loseAnswer();
        EXPECT_EQ(p.state(1), "InDoubt");
        p.set(1, "novak");
        p.sink.endOne(0, k.tCommitted);
        EXPECT_EQ(p.state(1), "InDoubt") << "the other table's block is still unanswered";
        p.sink.endOne(0, k.uCommitted);
        EXPECT_EQ(p.state(1), "Pending");
        for (int save = 1; save <= 2; ++save) {
            SCOPED_TRACE(save);
            p.saveTo("t");
            EXPECT_EQ(p.sink.kinds, save == 1 ? k.tKinds : "");
            EXPECT_EQ(p.sink.sent, save == 1 ? std::vector<std::string>{"novak"} : std::vector<std::string>{});
            p.saveTo("u");
            EXPECT_EQ(p.sink.kinds, save == 1 ? k.uKinds : "");
            p.sink.end(true);
            EXPECT_EQ(p.state(1), "Written");
        }
    }
}

// A row's save sent, then something done while its block is open, its COMMIT unanswered, or after it
// committed (the flags kept); then the block's end, or its server's answer.
enum class Out { WhileSent, WhileHeld, AfterCommit };
struct OutCase {
    const char* name;
    Out when;
    bool committed;
};
constexpr OutCase kOutCases[] = {
    {"while sent, committed", Out::WhileSent, true},  {"while sent, rolled back", Out::WhileSent, false},
    {"while held, committed", Out::WhileHeld, true},  {"while held, rolled back", Out::WhileHeld, false},
    {"after the commit", Out::AfterCommit, true},
};
void whileOut(WayPane& p, const OutCase& k, const std::function<void()>& act)
{
    p.saveTo("t");
    if (k.when == Out::WhileHeld) p.sink.loseAnswer();
    if (k.when == Out::AfterCommit) p.sink.end(true);
    act();
    if (k.when != Out::AfterCommit) p.sink.end(k.committed);
}

// A retrieved row deleted and saved, then put back while its table may hold its deletion: once the table
// holds the deletion, the row is pending and the next save inserts it again, once; rolled back, the table
// still holds it and nothing is sent.
TEST(RowSaveWay, ARowRestoredWhereItsTableHoldsItsDeletionIsInsertedAgain)
{
    for (const OutCase& k : kOutCases) {
        SCOPED_TRACE(k.name);
        WayPane p;
        p.retrieve({"moss", "tate"});
        ASSERT_EQ(p.dp.deleteRow(2), 1);
        whileOut(p, k, [&] { ASSERT_EQ(p.dp.rowsMove(1, 1, Buffer::Delete, p.dp, 3, Buffer::Primary), 1); });
        EXPECT_EQ(p.pending(), k.committed ? 1 : 0);
        EXPECT_EQ(p.state(2), k.committed ? "Pending" : "Written");
        p.saveTo("t");
        EXPECT_EQ(p.sink.kinds, k.committed ? "I" : "");
        p.sink.end(true);
        EXPECT_EQ(p.state(2), "Written");
        p.saveTo("t");
        EXPECT_EQ(p.sink.kinds, "") << "written once";
    }
}

// A window's change of a row dropped (the window closed without saving) while the row is out: where the
// table ends holding the change, the row is pending and the next save writes the values put back, once;
// where it does not, nothing waits.
TEST(RowSaveWay, ARowWhoseChangeWasDroppedWhileOutEndsAsItShows)
{
    for (const OutCase& k : kOutCases) {
        SCOPED_TRACE(k.name);
        WayPane p;
        p.retrieve({"moss"});
        {
            const PaneData::Making making(p.dp.data(), PaneData::ChangeMaker{7, false});
            p.set(1, "mona");
        }
        whileOut(p, k, [&] { p.dp.data().dropChangesMadeBy([](uint64_t window) { return window == 7; }); });
        EXPECT_EQ(p.pending(), k.committed ? 1 : 0);
        EXPECT_EQ(p.state(1), k.committed ? "Pending" : "Written");
        p.saveTo("t");
        EXPECT_EQ(p.sink.kinds, k.committed ? "U" : "");
        EXPECT_EQ(p.sink.sent, k.committed ? std::vector<std::string>{"moss"} : std::vector<std::string>{});
        p.sink.end(true);
        EXPECT_EQ(p.state(1), "Written");
        p.saveTo("t");
        EXPECT_EQ(p.sink.kinds, "") << "written once";
    }
}

}  // namespace
}  // namespace vr::dp
