#include "runtime/datapane/data/row_save.h"

#include <cstddef>

#include "runtime/datapane/data/pane_data.h"

namespace vr::dp {

using State = RowSave::State;

namespace {

constexpr State P = State::Pending, S = State::Sent, W = State::Written, D = State::InDoubt, K = State::KeyUnknown,
                R = State::Refused;

// The next state of each state (rows) on each event (columns, in the order of RowSave::Event: Save, Refuse,
// KeyUnread, Committed, RolledBack, AnswerLost, ServerCommitted, ServerRolledBack, Changed, Retrieved).
// A row in doubt leaves only by its server's answer or a retrieve; what the person changes while a row is sent
// or in doubt keeps the row's way, and is pending against what was sent once the database has answered.
constexpr State kNext[RowSave::kStates][RowSave::kEvents] = {
    /* Pending    */ {S, R, K, P, P, P, P, P, P, W},
    /* Sent       */ {S, S, S, W, P, D, S, S, S, W},
    /* Written    */ {W, W, W, W, W, W, W, W, P, W},
    /* InDoubt    */ {D, D, D, D, D, D, W, P, D, W},  // (the end of a later block is no word on it)
    /* KeyUnknown */ {K, R, K, K, K, K, K, K, P, W},
    /* Refused    */ {R, R, R, R, R, R, R, R, P, W},
};

}  // namespace

State RowSave::next(State s, Event e) { return kNext[static_cast<size_t>(s)][static_cast<size_t>(e)]; }

RowSave::Send RowSave::toSend(bool deleted, RowStatus status, State state, There there)
{
    using Kind = Send::Kind;
    const bool isNew = status == RowStatus::New || status == RowStatus::NewModified;
    if (!mayBeSent(deleted, status)) return {};
    // A row sent in a block whose commit is in doubt is not sent again: the database may hold it already.
    if (state == State::InDoubt) return {Kind::Nothing, false, true};
    if (deleted) {
        if (there == There::Deleted) return {};
        if (there == There::Unknown && isNew) return {};  // never reached the database
        return {Kind::Delete, there != There::Unknown};
    }
    if (there == There::Row) return {Kind::Update, true};
    if (status == RowStatus::DataModified && there == There::Unknown) return {Kind::Update};
    return {Kind::Insert};
}

RowSave::BlockWait::Step RowSave::BlockWait::hear(bool committed, bool inDoubt)
{
    const Event e = inDoubt        ? Event::AnswerLost
                    : m_doubtHeard ? (committed ? Event::ServerCommitted : Event::ServerRolledBack)
                                   : (committed ? Event::Committed : Event::RolledBack);
    m_doubtHeard = m_doubtHeard || inDoubt;
    const State from = m_state;
    m_state = next(m_state, e);
    return {from, m_state};
}

}  // namespace vr::dp
