// A row's way through a save: the rules of its way, a way to the database from every state that
// holds what the person typed, what a save sends for a row, and the words of a block's end as events.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "runtime/datapane/data/pane_data.h"
#include "runtime/datapane/data/row_save.h"

namespace vr::dp {
namespace {

using State = RowSave::State;
using Event = RowSave::Event;

constexpr std::array<State, RowSave::kStates> kStates{State::Pending, State::Sent,       State::Written,
                                                       State::InDoubt, State::KeyUnknown, State::Refused};
constexpr std::array<Event, RowSave::kEvents> kEvents{
    Event::Save,            Event::Refuse,           Event::KeyUnread, Event::Committed, Event::RolledBack, Event::AnswerLost,
    Event::ServerCommitted, Event::ServerRolledBack, Event::Changed,   Event::Retrieved};

std::string name(State s)
{
    constexpr std::array<const char*, RowSave::kStates> names{"Pending", "Sent", "Written", "InDoubt", "KeyUnknown", "Refused"};
    return names[static_cast<size_t>(s)];
}

// The rules of the way, each over every state and event it speaks of.
TEST(RowSave, TheWayKeepsItsRules)
{
    for (State s : kStates) {
        // a retrieve leaves every row as the database holds it
        EXPECT_EQ(name(RowSave::next(s, Event::Retrieved)), "Written") << name(s);
        for (Event e : kEvents) {
            const State to = RowSave::next(s, e);
            // a row in doubt leaves only by its server's answer or a retrieve
            if (s == State::InDoubt && e != Event::ServerCommitted && e != Event::ServerRolledBack && e != Event::Retrieved) {
                EXPECT_EQ(name(to), "InDoubt") << static_cast<int>(e);
            }
            // only the server that held a block in doubt answers for it: no other row takes its answer
            if (s != State::InDoubt && (e == Event::ServerCommitted || e == Event::ServerRolledBack)) {
                EXPECT_EQ(name(to), name(s));
            }
            // the database holds a row only by a commit's answer or a retrieve
            if (to == State::Written && s != State::Written) {
                EXPECT_TRUE(e == Event::Committed || e == Event::ServerCommitted || e == Event::Retrieved) << name(s) << " " << static_cast<int>(e);
            }
            // a written row is pending again only by the person's next change
            if (s == State::Written) {
                EXPECT_EQ(name(to), e == Event::Changed ? "Pending" : "Written") << static_cast<int>(e);
            }
        }
    }
    const struct {
        State from;
        Event event;
        State to;
    } steps[] = {
        {State::Pending, Event::Save, State::Sent},
        {State::Pending, Event::Refuse, State::Refused},
        {State::Pending, Event::KeyUnread, State::KeyUnknown},
        {State::KeyUnknown, Event::Refuse, State::Refused},
        {State::Sent, Event::Committed, State::Written},
        {State::Sent, Event::RolledBack, State::Pending},
        {State::Sent, Event::AnswerLost, State::InDoubt},
        {State::Sent, Event::Changed, State::Sent},
        {State::InDoubt, Event::ServerCommitted, State::Written},
        {State::InDoubt, Event::ServerRolledBack, State::Pending},
        {State::InDoubt, Event::Changed, State::InDoubt},
        {State::KeyUnknown, Event::Changed, State::Pending},
        {State::Refused, Event::Changed, State::Pending},
        {State::Refused, Event::Save, State::Refused},
    };
    for (const auto& step : steps) EXPECT_EQ(name(RowSave::next(step.from, step.event)), name(step.to)) << name(step.from) << " " << static_cast<int>(step.event);
}

TEST(RowSave, EveryStateHoldingWhatWasTypedHasAWayToTheDatabase)
{
    // The database holds what was typed only by a commit's answer, at once or from its server once connected
    // again; a retrieve drops what was typed, so it is no way there.
    for (State from : kStates) {
        if (!RowSave::holdsTyped(from)) continue;
        std::vector<bool> seen(RowSave::kStates, false);
        std::vector<State> todo{from};
        seen[static_cast<size_t>(from)] = true;
        bool writes = false;
        while (!todo.empty() && !writes) {
            const State s = todo.back();
            todo.pop_back();
            for (Event e : kEvents) {
                if (e == Event::Retrieved) continue;
                const State to = RowSave::next(s, e);
                if (to == State::Written) {
                    writes = writes || e == Event::Committed || e == Event::ServerCommitted;
                    continue;
                }
                if (!seen[static_cast<size_t>(to)]) seen[static_cast<size_t>(to)] = true, todo.push_back(to);
            }
        }
        EXPECT_TRUE(writes) << name(from) << " has no way to write what was typed";
    }
}

TEST(RowSave, WhatASaveSendsForARow)
{
    using Kind = RowSave::Send::Kind;
    using There = RowSave::There;
    constexpr State P = State::Pending, D = State::InDoubt;
    struct Case {
        bool deleted;
        RowStatus status;
        State state;
        There there;
        RowSave::Send send;
    };
    const std::vector<Case> cases{
        {false, RowStatus::NotModified, P, There::Unknown, {}},
        {false, RowStatus::New, P, There::Unknown, {}},
        {false, RowStatus::NotModified, D, There::Unknown, {}},  // (nothing pending: nothing held)
        {false, RowStatus::DataModified, P, There::Unknown, {Kind::Update}},
        {false, RowStatus::NewModified, P, There::Unknown, {Kind::Insert}},
        {false, RowStatus::DataModified, P, There::Row, {Kind::Update, true}},
        {false, RowStatus::NewModified, P, There::Row, {Kind::Update, true}},
        {false, RowStatus::DataModified, P, There::Deleted, {Kind::Insert}},
        {false, RowStatus::DataModified, D, There::Row, {Kind::Nothing, false, true}},
        {false, RowStatus::NewModified, D, There::Unknown, {Kind::Nothing, false, true}},
        {true, RowStatus::NotModified, P, There::Unknown, {Kind::Delete}},
        {true, RowStatus::DataModified, P, There::Row, {Kind::Delete, true}},
        {true, RowStatus::NewModified, P, There::Unknown, {}},
        {true, RowStatus::New, P, There::Unknown, {}},
        {true, RowStatus::NewModified, P, There::Row, {Kind::Delete, true}},
        {true, RowStatus::NotModified, P, There::Deleted, {}},
        {true, RowStatus::NotModified, D, There::Unknown, {Kind::Nothing, false, true}},
        // A row written while its flags stay is sent against what its table holds.
        {false, RowStatus::DataModified, State::Written, There::Row, {Kind::Update, true}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const RowSave::Send got = RowSave::toSend(c.deleted, c.status, c.state, c.there);
        EXPECT_EQ(static_cast<int>(got.kind), static_cast<int>(c.send.kind)) << "case " << i;
        EXPECT_EQ(got.againstWritten, c.send.againstWritten) << "case " << i;
        EXPECT_EQ(got.held, c.send.held) << "case " << i;
    }
}

TEST(RowSave, ABlocksWordsMoveTheRowsItSent)
{
    struct Word {
        bool committed, inDoubt;
    };
    struct Case {
        State start;
        std::vector<Word> words;
        std::vector<State> after;  // the state after each word
    };
    const std::vector<Case> cases{
        {State::Sent, {{true, false}}, {State::Written}},
        {State::Sent, {{false, false}}, {State::Pending}},
        {State::Sent, {{false, true}, {true, false}}, {State::InDoubt, State::Written}},
        {State::Sent, {{false, true}, {false, false}}, {State::InDoubt, State::Pending}},
        // (a second word of doubt is no answer)
        {State::Sent, {{false, true}, {false, true}, {true, false}}, {State::InDoubt, State::InDoubt, State::Written}},
        // Rows held in doubt before the wait take no word before the doubt's own as an answer.
        {State::InDoubt, {{true, false}, {false, false}}, {State::InDoubt, State::InDoubt}},
        {State::InDoubt, {{false, true}, {true, false}}, {State::InDoubt, State::Written}},
        {State::InDoubt, {{false, false}, {false, true}, {false, false}}, {State::InDoubt, State::InDoubt, State::Pending}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        RowSave::BlockWait wait(cases[i].start);
        for (size_t w = 0; w < cases[i].words.size(); ++w) {
            const State before = wait.state();
            const auto [from, to] = wait.hear(cases[i].words[w].committed, cases[i].words[w].inDoubt);
            EXPECT_EQ(name(from), name(before)) << "case " << i << " word " << w;
            EXPECT_EQ(name(to), name(cases[i].after[w])) << "case " << i << " word " << w;
        }
    }
}

}  // namespace
}  // namespace vr::dp
