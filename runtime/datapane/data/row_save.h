#pragma once
// A row's way through a save: the states a changed row passes through between the person's change and the
// database's word on it, and the events that move it on. Each transition is made here, in one table; the
// rows keep each row's state in each update table it is saved to and move it by this table only, and the
// engine's update asks it what to send for a row to a table and what the answers of the block it sent the
// row there in make of it.
#include <cstdint>

namespace vr::dp {

enum class RowStatus : uint8_t { NotModified = 0, DataModified = 1, New = 2, NewModified = 3 };

class RowSave {
public:
    enum class State : uint8_t {
        Pending,     // changed, to be sent by the next save
        Sent,        // sent in a block still open: written once it commits
        Written,     // the database holds it as the rows show it; nothing to save
        InDoubt,     // sent in a block whose end the connection never answered: the server that held that
                     // transaction tells, once connected again; not sent again meanwhile
        KeyUnknown,  // a new row whose master row was written without its key read back: not sent
        Refused,     // holds a change made where the person may not save it: no save writes it
    };
    enum class Event : uint8_t {
        Save,              // a save that may send the row
        Refuse,            // a save meets a change of the row made where the person may not save it
        KeyUnread,         // a save meets a new row whose master row's key was not read back
        Committed,         // the block the row was sent in ended: committed,
        RolledBack,        //   rolled back (to a savepoint set before the row was sent, or closed without a commit),
        AnswerLost,        //   or the connection ended before it answered
        ServerCommitted,   // once connected again, the server that held the block in doubt answers: committed,
        ServerRolledBack,  //   or rolled back
        Changed,           // the person's next change of the row (set again where they may save it; of a new
                           // row whose master's key is unknown: added anew under that row retrieved again)
        Retrieved,         // the rows retrieved again, or their flags reset: as the database holds them
    };
    static constexpr int kStates = 6;
    static constexpr int kEvents = 10;

    static State next(State s, Event e);
    // Whether the state holds what the person typed and the database does not hold yet.
    static bool holdsTyped(State s) { return s != State::Written; }


    // What a save sends for a changed row: nothing (one not changed, never in the database, or deleted there
    // already), its DELETE, UPDATE or INSERT; against what its update table holds where a transaction wrote
    // it there while its flags stayed; `held` for a row in doubt, which the save names to the person.
    struct Send {
        enum class Kind : uint8_t { Nothing, Delete, Update, Insert } kind = Kind::Nothing;
        bool againstWritten = false;
        bool held = false;
        bool operator==(const Send&) const = default;
    };
    // What the update table is known to hold of the row (PaneData::writtenTo): nothing known, the row as a
    // transaction wrote it there, or its deletion.
    enum class There : uint8_t { Unknown, Row, Deleted };
    // `deleted`: a row of the delete buffer; `state` and `there`: the row's state in the update table, and
    // what that table holds of it.
    static Send toSend(bool deleted, RowStatus status, State state, There there);
    // Whether a save may send anything for the row: toSend answers nothing for every other. A row shown again
    // where its table holds other than it shows is given a status that says so once the database has answered.
    static bool mayBeSent(bool deleted, RowStatus status)
    {
        return deleted || status == RowStatus::DataModified || status == RowStatus::NewModified;
    }

    // The words a wait for the end of the block that sent rows hears (committed, inDoubt), as events of those
    // rows: the first is the block's end; one after an end in doubt is its server's answer. Rows already held
    // in doubt before the wait (State::InDoubt) take nothing but their server's answer, after the doubt's word.
    class BlockWait {
    public:
        explicit BlockWait(State rows) : m_state(rows) {}
        struct Step {
            State from, to;
        };
        Step hear(bool committed, bool inDoubt);
        State state() const { return m_state; }

    private:
        State m_state;
        bool m_doubtHeard = false;
    };
};

}  // namespace vr::dp
