// Each row's way through a save as the rows keep it: every save, refusal, block's end, change and retrieve
// moves the row's state by the way's table, and the state a save meets decides what it sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <random>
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
    std::string stateIn(const char* table, long row = 1) { return stateName(dp.data().saveState(dp.data().rowId(row, Buffer::Primary), table)); }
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

// A row written to one table and then sent to a second moves in each by that table's own saves and block
// ends: sent to the second while its block is open, pending there once it rolls back, written in the first
// throughout; and the next saves send it to the second alone.
TEST(RowSaveWay, EachTableTheRowIsSavedToKeepsItsOwnState)
{
    WayPane p;
    p.set(p.dp.insertRow(0), "nova");
    p.saveTo("t");
    p.sink.end(true);
    EXPECT_EQ(p.stateIn("t"), "Written");
    p.saveTo("u");
    EXPECT_EQ(p.sink.kinds, "I");
    EXPECT_EQ(p.stateIn("t"), "Written");
    EXPECT_EQ(p.stateIn("u"), "Sent");
    EXPECT_EQ(p.state(1), "Sent");
    p.sink.end(false);
    EXPECT_EQ(p.stateIn("t"), "Written");
    EXPECT_EQ(p.stateIn("u"), "Pending");
    EXPECT_EQ(p.state(1), "Pending");
    ASSERT_EQ(p.dp.resetUpdate(), -1) << "what the second table rolled back is still to save";
    p.saveTo("t");
    EXPECT_EQ(p.sink.kinds, "");
    p.saveTo("u");
    EXPECT_EQ(p.sink.kinds, "I");
    p.sink.end(true);
    EXPECT_EQ(p.stateIn("u"), "Written");
    EXPECT_EQ(p.state(1), "Written");
    ASSERT_EQ(p.dp.resetUpdate(), 1);
}

// Tables that part ways: a retrieved row's deletion saved to one table alone, then the row restored, is
// inserted there again and sent nothing where the table still holds it; a change rolled back in one table
// while the other's block is held in doubt and then answered committed stays pending in the first, its
// flags kept.
TEST(RowSaveWay, ARowIsSentToEachTableWhatThatTableLacks)
{
    {
        WayPane p;
        p.retrieve({"moss"});
        ASSERT_EQ(p.dp.deleteRow(1), 1);
        p.saveTo("u");
        EXPECT_EQ(p.sink.kinds, "D");
        p.sink.end(true);
        ASSERT_EQ(p.dp.rowsMove(1, 1, Buffer::Delete, p.dp, 1, Buffer::Primary), 1);
        EXPECT_EQ(p.stateIn("u"), "Pending");
        p.saveTo("t");
        EXPECT_EQ(p.sink.kinds, "") << "the first table holds the row as shown";
        p.saveTo("u");
        EXPECT_EQ(p.sink.kinds, "I");
        p.sink.end(true);
        EXPECT_EQ(p.state(1), "Written");
    }
    {
        WayPane p;
        p.retrieve({"moss"});
        p.set(1, "mona");
        p.saveTo("t");
        p.saveTo("u");
        p.sink.endOne(0, false);
        p.sink.loseAnswer();
        EXPECT_EQ(p.stateIn("t"), "Pending");
        EXPECT_EQ(p.stateIn("u"), "InDoubt");
        p.sink.end(true);
        EXPECT_EQ(p.stateIn("u"), "Written");
        EXPECT_EQ(p.state(1), "Pending");
        EXPECT_EQ(p.pending(), 1) << "the flags kept for the table that rolled back";
        p.saveTo("t");
        EXPECT_EQ(p.sink.kinds, "U");
        p.saveTo("u");
        EXPECT_EQ(p.sink.kinds, "");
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

// Every (state, event) pair of the way's table, from every state a row can reach: no event leads where the row
// is stuck. A retrieve ends every way as the database holds the row; the states a save sends leave by the
// save, the states waiting for the database's word by its word, and the states a save refuses by the
// person's next change; and from each, a change, a save and the block's commit end written.
TEST(RowSaveWay, EveryStateEveryEventLeadsWhereTheRowLeavesByAChangeASaveOrARetrieve)
{
    using Event = RowSave::Event;
    const auto event = [](int e) { return static_cast<Event>(e); };
    std::vector<State> reached = {State::Written};
    for (size_t i = 0; i < reached.size(); ++i)
        for (int e = 0; e < RowSave::kEvents; ++e)
            if (const State t = RowSave::next(reached[i], event(e)); std::find(reached.begin(), reached.end(), t) == reached.end())
                reached.push_back(t);
    EXPECT_EQ(reached.size(), size_t(RowSave::kStates)) << "a state no event reaches";
    // The events that end the wait of each state: what moves it on without a retrieve.
    const auto leaves = [](State s) -> std::vector<Event> {
        switch (s) {
        case State::Pending: return {Event::Save};
        case State::Sent: return {Event::Committed, Event::RolledBack, Event::AnswerLost};
        case State::InDoubt: return {Event::ServerCommitted, Event::ServerRolledBack};
        case State::KeyUnknown:
        case State::Refused: return {Event::Changed};
        case State::Written: return {};
        }
        return {};
    };
    for (const State s : reached) {
        for (int e = 0; e < RowSave::kEvents; ++e) {
            const State t = RowSave::next(s, event(e));
            SCOPED_TRACE(stateName(s) + " + event " + std::to_string(e) + " = " + stateName(t));
            EXPECT_EQ(RowSave::next(t, Event::Retrieved), State::Written) << "a retrieve ends the way";
            for (const Event out : leaves(t)) EXPECT_NE(RowSave::next(t, out), t) << "stuck on its way out";
            // A change, a save, and the block's end (or its server's word) reach written without a retrieve.
            State u = t;
            for (int round = 0; round < 4 && u != State::Written; ++round) {
                for (const Event step : {Event::Changed, Event::Save, Event::Committed, Event::ServerCommitted}) {
                    u = RowSave::next(u, step);
                    if (u == State::Written) break;
                }
            }
            EXPECT_EQ(u, State::Written) << "a change, a save and its commit do not end it";
        }
    }
}

// A database of two tables, each row an id and a name, behind blocks that end as the test says: a save goes
// into the block open (one is opened where none is); the block's COMMIT may go unanswered, the server having
// committed or rolled it back already, and a later word tells the saves that waited on it. Each statement
// must find what it is about: an INSERT no row of its id, an UPDATE or DELETE its row.
struct TableDb : UpdateSink {
    using Table = std::map<int32_t, std::string>;
    std::map<std::string, Table> held;  // as committed
    struct Block {
        std::map<std::string, Table> seen;  // as the block sees the tables
        std::vector<std::function<void(bool, bool)>> waiting;
        bool committed = false;  // where its answer was lost: how the server ended it
    };
    std::optional<Block> open;
    std::vector<Block> unanswered;
    std::string table;  // the update table of the next save
    int statements = 0;  // sent by the last save
    std::vector<std::string> faults;
    bool lost = false;

    bool apply(const UpdateRequest& request, DbError&) override
    {
        statements = 0;
        if (!open) open = Block{held, {}, false};
        Table& t = open->seen[table];
        for (size_t i = 0; i < request.changes.size(); ++i) {
            const RowChange& c = request.changes[i];
            if (c.kind == RowChange::Kind::Update && std::find(c.modified.begin(), c.modified.end(), 1) == c.modified.end())
                continue;
            ++statements;
            const int32_t id = static_cast<int32_t>((c.kind == RowChange::Kind::Insert ? c.values : c.originals)[0].toInt64());
            const bool there = t.contains(id);
            const char* what = c.kind == RowChange::Kind::Insert ? "INSERT" : c.kind == RowChange::Kind::Update ? "UPDATE" : "DELETE";
            if (there == (c.kind == RowChange::Kind::Insert))
                faults.push_back(std::string(what) + " of " + std::to_string(id) + " in " + table + (there ? ", held" : ", lacking"));
            if (c.kind == RowChange::Kind::Delete) t.erase(id);
            else t[id] = c.values[1].toString();
            tellOneStatement(request, i);
        }
        return true;
    }
    void whenSettled(std::function<void(bool, bool)> settled) override
    {
        if (open) open->waiting.push_back(std::move(settled));
        else settled(true, false);
    }
    void end(bool committed)
    {
        Block b = std::move(*open);
        open.reset();
        if (committed) held = b.seen;
        for (const auto& settled : b.waiting) settled(committed, false);
    }
    // The open block's COMMIT sent, its answer lost: the server ended it as `committed` says.
    void loseAnswer(bool committed)
    {
        Block b = std::move(*open);
        open.reset();
        b.committed = committed;
        if (committed) held = b.seen;
        for (const auto& settled : b.waiting) settled(false, true);
        unanswered.push_back(std::move(b));
    }
    void answer(size_t block)
    {
        const Block b = std::move(unanswered.at(block));
        unanswered.erase(unanswered.begin() + static_cast<long>(block));
        for (const auto& settled : b.waiting) settled(b.committed, false);
    }
};

// Random gestures over a pane saved to two tables, each seeded sequence reproducible by its seed: names typed
// (some in a window whose changes it then drops), rows deleted, restored from the delete buffer and added,
// saves to both tables in a block left open, its end either way or its COMMIT unanswered and the server's
// word later, a reset of the flags and a retrieve once nothing waits. The rules: no statement misses what
// its table holds; a row's state in each table says what that table holds of it; once nothing is out, a row
// that says it waits is sent by a save to one of the tables, and a table every row is written in is sent
// nothing; and
// whatever came before, a save to each table, committed, leaves both holding exactly the rows the pane shows,
// with nothing left that waits or that a save would send again.
TEST(RowSaveWay, RandomGesturesEndWithEachTableHoldingWhatThePaneShows)
{
    const char* const syntax =
        "release 5; datapane(units=0) table(column=(type=long name=id dbname=\"id\" key=yes update=yes) "
        "column=(type=char(20) name=name dbname=\"name\" update=yes) update=\"t\" updatewhere=0)";
    const char* const names[] = {"moss", "tate", "lund", "mona", "nova"};
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        const auto pick = [&rng](size_t n) { return static_cast<long>(rng() % n); };
        TableDb db;
        DataPane dp;
        ASSERT_EQ(dp.create(syntax), 1);
        dp.setUpdateSink(&db);
        const auto retrieve = [&] {
            std::vector<std::vector<Value>> rows;
            for (const auto& [id, name] : db.held["t"]) rows.push_back({Value(id), Value(name)});
            ASSERT_EQ(dp.setDataRows(rows), 1);
            db.held["u"] = db.held["t"];
        };
        db.held["t"] = {{1, "moss"}, {2, "tate"}, {3, "lund"}};
        retrieve();
        int32_t nextId = 4;
        std::string steps;
        const auto save = [&](const char* table) {
            ASSERT_EQ(dp.modify(std::string("DataPane.Table.UpdateTable=") + table), "");
            db.table = table;
            db.statements = 0;
            dp.update(false, false);
            ASSERT_TRUE(db.faults.empty()) << db.faults.front() << " after" << steps;
        };
        const auto shown = [&] {
            TableDb::Table rows;
            for (Buffer b : {Buffer::Primary, Buffer::Filter})
                for (long r = 1; r <= (b == Buffer::Primary ? dp.rowCount() : dp.filteredCount()); ++r)
                    rows[static_cast<int32_t>(dp.getItemNumber(r, "id", b).valueOr(0))] = dp.getItemString(r, "name", b).valueOr("");
            return rows;
        };
        const auto anyWaitsIn = [&](const char* table) {
            const PaneData& rows = dp.data();
            for (Buffer b : {Buffer::Primary, Buffer::Filter, Buffer::Delete}) {
                const long n = b == Buffer::Primary ? rows.rowCount() : b == Buffer::Filter ? rows.filteredCount() : rows.deletedCount();
                for (long r = 1; r <= n; ++r) {
                    const uint32_t id = rows.rowId(r, b);
                    if ((table ? rows.saveState(id, table) : rows.saveState(id)) != RowSave::State::Written) return true;
                }
            }
            return false;
        };
        const auto anyWaits = [&] { return anyWaitsIn(nullptr); };
        // Each row's state in each table is the one record of its fate there: sent or held only while a block
        // is out, and written only where the table holds the row as the pane shows it (a deleted row: not at all).
        const auto statesTell = [&] {
            const PaneData& rows = dp.data();
            const bool out = db.open || !db.unanswered.empty();
            for (Buffer b : {Buffer::Primary, Buffer::Filter, Buffer::Delete}) {
                const long n = b == Buffer::Primary ? rows.rowCount() : b == Buffer::Filter ? rows.filteredCount() : rows.deletedCount();
                for (long r = 1; r <= n; ++r) {
                    const int32_t id = static_cast<int32_t>(dp.getItemNumber(r, "id", b).valueOr(0));
                    for (const char* table : {"t", "u"}) {
                        const State s = rows.saveState(rows.rowId(r, b), table);
                        SCOPED_TRACE(std::string(table) + " row " + std::to_string(id) + " " + stateName(s) + ", after" + steps);
                        if (!out) {
                            EXPECT_TRUE(s != State::Sent && s != State::InDoubt) << "out with nothing out";
                        }
                        if (s != State::Written) continue;
                        const TableDb::Table& held = db.held[table];
                        if (b == Buffer::Delete) {
                            EXPECT_FALSE(held.contains(id)) << "written, deleted, and the table holds it";
                        } else {
                            EXPECT_EQ(held.contains(id) ? held.at(id) : "(none)", dp.getItemString(r, "name", b).valueOr(""));
                        }
                    }
                }
            }
        };
        for (int step = 0; step < 40; ++step) {
            statesTell();
            if (HasFailure()) break;
            const bool out = db.open || !db.unanswered.empty();
            switch (pick(11)) {
            case 0:
            case 1:
                if (dp.rowCount() > 0) {
                    const long r = pick(static_cast<size_t>(dp.rowCount())) + 1;
                    const bool dropped = pick(3) == 0;
                    const PaneData::Making making(dp.data(), PaneData::ChangeMaker{dropped ? 7u : 8u, false});
                    // (a name other than the one shown: a change)
                    const std::string now = dp.getItemString(r, "name").valueOr("");
                    std::string name = names[pick(5)];
                    if (name == now) name = names[(std::find(std::begin(names), std::end(names), now) - std::begin(names) + 1) % 5];
                    dp.setItem(r, "name", Value(name));
                    steps += dropped ? " typed-in-7" : " typed";
                }
                break;
            case 2:
                if (dp.rowCount() > 0) {
                    dp.deleteRow(pick(static_cast<size_t>(dp.rowCount())) + 1);
                    steps += " deleted";
                }
                break;
            case 3:
                if (dp.deletedCount() > 0) {
                    const long r = pick(static_cast<size_t>(dp.deletedCount())) + 1;
                    dp.rowsMove(r, r, Buffer::Delete, dp, dp.rowCount() + 1, Buffer::Primary);
                    steps += " restored";
                }
                break;
            case 4: {
                const long r = dp.insertRow(0);
                dp.setItem(r, "id", Value(nextId++));
                dp.setItem(r, "name", Value(std::string(names[pick(5)])));
                steps += " added";
                break;
            }
            case 5:
                dp.data().dropChangesMadeBy([](uint64_t window) { return window == 7; });
                steps += " dropped-7";
                break;
            case 6:
            case 7:
                // one save of the row to each table, in the block open
                save("t");
                ASSERT_FALSE(HasFatalFailure());
                save("u");
                ASSERT_FALSE(HasFatalFailure());
                steps += " saved";
                break;
            case 8:
                if (db.open) {
                    const bool committed = pick(3) != 0;
                    if (pick(3) == 0) {
                        db.loseAnswer(committed);
                        steps += committed ? " lost-committed" : " lost-rolled-back";
                    } else {
                        db.end(committed);
                        steps += committed ? " committed" : " rolled-back";
                    }
                }
                break;
            case 9:
                if (!db.unanswered.empty()) {
                    db.answer(static_cast<size_t>(pick(db.unanswered.size())));
                    steps += " answered";
                }
                break;
            case 10:
                if (!out && !anyWaits()) {
                    if (pick(2) == 0) {
                        dp.resetUpdate();
                        steps += " reset";
                    } else {
                        retrieve();
                        ASSERT_FALSE(HasFatalFailure());
                        steps += " retrieved";
                    }
                }
                break;
            }
            if (!db.open && db.unanswered.empty() && anyWaits()) {
                // A row that says it waits is sent by a save to one table or the other.
                int sent = 0;
                for (const char* table : {"t", "u"}) {
                    save(table);
                    ASSERT_FALSE(HasFatalFailure());
                    sent += db.statements;
                }
                EXPECT_GT(sent, 0) << "a row waits that no save sends, after" << steps;
                if (db.open) db.end(false);
                steps += " (saved both, rolled back)";
            } else if (!db.open && db.unanswered.empty()) {
                // and a table every row is written in is sent nothing
                for (const char* table : {"t", "u"}) {
                    if (anyWaitsIn(table)) continue;
                    save(table);
                    ASSERT_FALSE(HasFatalFailure());
                    EXPECT_EQ(db.statements, 0) << table << " sent, nothing waiting there, after" << steps;
                }
                if (db.open) db.end(false);
            }
        }
        // Everything out ends; a save to each table, committed, leaves both as the pane shows, and nothing after.
        if (db.open) db.end(pick(2) == 0);
        while (!db.unanswered.empty()) db.answer(0);
        for (int round = 1; round <= 2; ++round) {
            for (const char* table : {"t", "u"}) {
                save(table);
                ASSERT_FALSE(HasFatalFailure());
                if (round == 2) {
                    EXPECT_EQ(db.statements, 0) << table << " written again, after" << steps;
                }
                if (db.open) db.end(true);
            }
        }
        EXPECT_EQ(db.held["t"], shown()) << "after" << steps;
        EXPECT_EQ(db.held["u"], shown()) << "after" << steps;
        EXPECT_FALSE(anyWaits()) << "after" << steps;
        if (HasFailure()) break;
    }
}

}  // namespace
}  // namespace vr::dp
