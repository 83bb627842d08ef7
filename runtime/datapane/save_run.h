#pragma once
// One save of a pane's rows, step by step: the changes each row's save state sends (RowSave), what the
// database answered of them statement by statement, and what that answer makes of the rows, at once and
// when the block they were sent in ends. DataPane::update runs the steps; the rows' bookkeeping is here.
#include <memory>
#include <string>
#include <vector>

#include "runtime/datapane/data/pane_data.h"
#include "runtime/datapane/data_source.h"

namespace vr::dp {

class SaveRun {
public:
    // What shows the rows again once a block's end changed them (the engines showing them).
    using ShowAgain = void (*)(PaneData&);
    // A save of `rows` into the update table `table`, as `model` describes it.
    SaveRun(std::shared_ptr<PaneData> rows, std::string table, const PaneModel& model, ShowAgain showAgain);
    // The request's hooks point at this run: it stays where it was made.
    SaveRun(const SaveRun&) = delete;
    SaveRun& operator=(const SaveRun&) = delete;

    UpdateRequest& request() { return m_request; }
    // The changes the rows' save states send: those of the delete buffer's rows first, then the others in
    // row order. A row held in doubt sends nothing; heldInDoubt() says one was met.
    void collect();
    bool empty() const { return m_request.changes.empty(); }
    bool heldInDoubt() const { return m_heldInDoubt; }
    // The rows inserted, updated and deleted as the database took them (a change it skipped counts none).
    long inserted() const { return m_inserted; }
    long updated() const { return m_updated; }
    long deleted() const { return m_deleted; }

    // The block failed with `error`. What the database kept of it is written (the application committed it
    // part-way), or held as sent where its end went unanswered, until the server that held it tells; the
    // rest stays as it was, and what the save put into the rows (`given`) and did not stand is taken back.
    void failed(const DbError& error, UpdateSink& sink, std::vector<PaneData::Given> given);
    // The block stood: the keys the database gave are put in, the rows sent are recorded until the block
    // ends (committed, written; rolled back, pending again and `given` taken back; in doubt, held), and with
    // `resetFlags` the rows' flags are reset.
    void stood(UpdateSink& sink, bool resetFlags, std::vector<PaneData::Given> given);

private:
    // The keys the database gives new rows, kept until the whole update stands.
    struct Key {
        PaneData::RowKey row;
        int column;
        Value value;
        size_t change;
    };
    // What the database holds of each change, statement by statement, as the sink made them.
    struct Wrote {
        size_t change;
        PaneData::SentRow::Wrote kind;
        size_t columnsAt, columnCount;
    };
    void send(Buffer buffer, long row);
    void change(RowChange::Kind kind, Buffer buffer, long row, const PaneData::Written* against);
    bool wasSkipped(size_t change) const { return change < m_skipped.size() && m_skipped[change]; }
    // The statements written of the changes `of` answers true for, in the order sent.
    template <class Of>
    std::vector<PaneData::SentRow> statementsOf(const Of& of) const;
    // The keys of the changes that stood, put into their rows: what they replaced is added to `given`.
    void putKeys(size_t keptChanges, std::vector<PaneData::Given>* given);

    std::shared_ptr<PaneData> m_rows;  // the rows sent (a script of the update may give the pane others)
    std::string m_table;
    ShowAgain m_showAgain;
    UpdateRequest m_request;
    size_t m_cols = 0;
    std::vector<PaneData::RowKey> m_changedRows;  // the row of each change, as it is sent
    std::vector<size_t> m_againstWritten;  // the changes sent against what their table holds
    std::vector<Key> m_keys;
    std::vector<bool> m_skipped;  // by change index
    std::vector<Wrote> m_wrote;
    std::vector<uint8_t> m_wroteColumns;
    long m_inserted = 0, m_updated = 0, m_deleted = 0;
    bool m_heldInDoubt = false;
};

}  // namespace vr::dp
