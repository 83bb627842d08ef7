#include "runtime/datapane/data/row_save.h"

namespace vr::dp {

using State = RowSave::State;

State RowSave::next(State s, Event e)
{
    switch (e) {
    case Event::Save: return save(s);
    case Event::Refuse: return refuse(s);
    case Event::KeyUnread: return keyUnread(s);
    case Event::Committed: return answered(s, true);
    case Event::RolledBack: return answered(s, false);
    case Event::AnswerLost: return answerLost(s);
    case Event::ServerCommitted: return reconnected(s, true);
    case Event::ServerRolledBack: return reconnected(s, false);
    case Event::Changed: return changed(s);
    case Event::Retrieved: return retrieved(s);
    case Event::Closed: return closed(s);
    }
    return s;
}

State RowSave::save(State s)
{
    switch (s) {
    case State::Pending: return State::Sent;
    // (in doubt, its key unknown or refused: not sent, and the person is told why)
    case State::Sent:
    case State::Written:
    case State::InDoubt:
    case State::KeyUnknown:
    case State::Refused: return s;
    }
    return s;
}

State RowSave::refuse(State s)
{
    switch (s) {
    case State::Pending:
    case State::KeyUnknown: return State::Refused;
    case State::Sent:
    case State::Written:
    case State::InDoubt:
    case State::Refused: return s;
    }
    return s;
}

State RowSave::keyUnread(State s)
{
    switch (s) {
    case State::Pending: return State::KeyUnknown;
    case State::Sent:
    case State::Written:
    case State::InDoubt:
    case State::KeyUnknown:
    case State::Refused: return s;
    }
    return s;
}

State RowSave::answered(State s, bool committed)
{
    switch (s) {
    case State::Sent: return committed ? State::Written : State::Pending;
    // (the end of a later block is no word on the block in doubt)
    case State::Pending:
    case State::Written:
    case State::InDoubt:
    case State::KeyUnknown:
    case State::Refused: return s;
    }
    return s;
}

State RowSave::answerLost(State s)
{
    switch (s) {
    case State::Sent: return State::InDoubt;
    case State::Pending:
    case State::Written:
    case State::InDoubt:
    case State::KeyUnknown:
    case State::Refused: return s;
    }
    return s;
}

State RowSave::reconnected(State s, bool committed)
{
    switch (s) {
    case State::InDoubt: return committed ? State::Written : State::Pending;
    case State::Pending:
    case State::Sent:
    case State::Written:
    case State::KeyUnknown:
    case State::Refused: return s;
    }
    return s;
}

State RowSave::changed(State s)
{
    switch (s) {
    case State::Written:
    case State::KeyUnknown:
    case State::Refused: return State::Pending;
    // (what was sent keeps its way; the change is pending against it once the block's end is known)
    case State::Pending:
    case State::Sent:
    case State::InDoubt: return s;
    }
    return s;
}

State RowSave::retrieved(State s)
{
    switch (s) {
    case State::Pending:
    case State::Sent:
    case State::Written:
    case State::InDoubt:
    case State::KeyUnknown:
    case State::Refused: return State::Written;
    }
    return s;
}

State RowSave::closed(State s)
{
    switch (s) {
    // (a block no commit ended is rolled back; a block in doubt waits for a connect to its server)
    case State::Sent: return State::Pending;
    case State::Pending:
    case State::Written:
    case State::InDoubt:
    case State::KeyUnknown:
    case State::Refused: return s;
    }
    return s;
}

RowSave::Send RowSave::toSend(bool deleted, RowStatus status, bool inDoubt, const PaneData::Written* written)
{
    using Kind = Send::Kind;
    const bool isNew = status == RowStatus::New || status == RowStatus::NewModified;
    if (!deleted && status != RowStatus::DataModified && status != RowStatus::NewModified) return {};
    // A row sent in a block whose commit is in doubt is not sent again: the database may hold it already.
    if (inDoubt) return {Kind::Nothing, false, true};
    if (deleted) {
        if (written && written->deleted) return {};
        if (!written && isNew) return {};  // never reached the database
        return {Kind::Delete, written != nullptr};
    }
    if (written && !written->deleted) return {Kind::Update, true};
    if (status == RowStatus::DataModified && !written) return {Kind::Update};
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
