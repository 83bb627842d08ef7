// One save of a pane's rows, step by step (see save_run.h).
#include "runtime/datapane/save_run.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "runtime/datapane/data/row_save.h"

namespace vr::dp {

namespace {

// The last block of `blocks` when it has room for `n` more items, else a new one: a block is never filled
// past the room it was made with, so its items stay where they are.
template <class T>
std::vector<T>& roomFor(std::vector<std::vector<T>>& blocks, size_t n)
{
    constexpr size_t kBlockBytes = 16 * 1024;
    if (blocks.empty() || blocks.back().capacity() - blocks.back().size() < n)
        blocks.emplace_back().reserve(std::max(n, kBlockBytes / sizeof(T)));
    return blocks.back();
}

// The database told how the block of rows held in doubt ended: rolled back, what the save put into them is
// taken back; then they are settled and shown as they now are. What settles them later keeps only what it
// owns: the rows are found by the mark they were recorded under.
void settleHeld(PaneData& rows, const std::vector<PaneData::Given>& given, uint64_t held, bool committed,
                SaveRun::ShowAgain showAgain)
{
    if (!committed) rows.takeBack(given);
    rows.settleDoubt(held, committed);
    showAgain(rows);
}

}  // namespace

SaveRun::SaveRun(std::shared_ptr<PaneData> rows, std::string table, const PaneModel& model, ShowAgain showAgain)
    : m_rows(std::move(rows)), m_table(std::move(table)), m_showAgain(showAgain)
{
    m_request.model = &model;
    m_cols = static_cast<size_t>(m_rows->columnCount());
    m_request.keyGiven = [this](size_t change, int column, const Value& value) {
        if (change < m_changedRows.size()) m_keys.push_back({m_changedRows[change], column + 1, value, change});
    };
    // The changes the sink did not write (by their index): their rows stay as they were, still to be saved.
    m_request.skipped = [this](size_t change) {
        if (change >= m_request.changes.size()) return;
        m_skipped.resize(m_request.changes.size(), false);
        if (m_skipped[change]) return;  // (a changed key's DELETE and INSERT are one change to save)
        m_skipped[change] = true;
        const RowChange::Kind kind = m_request.changes[change].kind;
        --(kind == RowChange::Kind::Insert ? m_inserted : kind == RowChange::Kind::Update ? m_updated : m_deleted);
    };
    // A row's record takes what the database holds of it from here (of a changed key, a DELETE that stood
    // without its INSERT included).
    m_request.wrote = [this](const StatementWrite& s) {
        if (s.change >= m_changedRows.size()) return;
        using Kind = PaneData::SentRow::Wrote;
        m_wrote.push_back({s.change,
                           s.kind == StatementWrite::Kind::Delete   ? Kind::Deleted
                           : s.kind == StatementWrite::Kind::Insert ? Kind::Inserted
                                                                    : Kind::Updated,
                           m_wroteColumns.size(), s.columns.size()});
        m_wroteColumns.insert(m_wroteColumns.end(), s.columns.begin(), s.columns.end());
    };
}

void SaveRun::collect()
{
    PaneData& rows = *m_rows;
    m_request.changes.reserve(static_cast<size_t>(rows.deletedCount() + rows.modifiedCount()));
    m_changedRows.reserve(m_request.changes.capacity());
    for (long r = 1; r <= rows.deletedCount(); ++r) send(Buffer::Delete, r);
    // (a row the person has not changed is passed over at the cost of its status alone)
    for (Buffer b : {Buffer::Primary, Buffer::Filter})
        for (long r = 1, n = rows.count(b); r <= n; ++r)
            if (RowSave::mayBeSent(false, rows.rowStatus(r, b))) send(b, r);
}

void SaveRun::send(Buffer b, long r)
{
    // A row that a committed transaction wrote to this update table while its flags stayed, or that an update
    // of a block still open sent there (a pane sharing the rows, in the same save), is in the database as its
    // statements wrote it: it is sent only as far as the table does not hold it, each value once. Where the
    // table holds all the sink would write, it sends nothing, and the row is no row updated.
    const RowStatus status = m_rows->rowStatus(r, b);
    const uint32_t id = m_rows->rowId(r, b);
    const PaneData::Written* w = m_rows->writtenTo(id, m_table);
    const RowSave::There there = !w ? RowSave::There::Unknown : w->deleted ? RowSave::There::Deleted : RowSave::There::Row;
    const RowSave::Send s = RowSave::toSend(b == Buffer::Delete, status, m_rows->saveState(id, m_table), there);
    m_heldInDoubt = m_heldInDoubt || s.held;
    switch (s.kind) {
    case RowSave::Send::Kind::Nothing: return;
    case RowSave::Send::Kind::Delete: change(RowChange::Kind::Delete, b, r, w), ++m_deleted; return;
    case RowSave::Send::Kind::Update:
        if (s.againstWritten) m_againstWritten.push_back(m_request.changes.size());
        change(RowChange::Kind::Update, b, r, s.againstWritten ? w : nullptr), ++m_updated;
        return;
    case RowSave::Send::Kind::Insert: change(RowChange::Kind::Insert, b, r, nullptr), ++m_inserted; return;
    }
}

void SaveRun::change(RowChange::Kind kind, Buffer b, long row, const PaneData::Written* against)
{
    // A new row was never retrieved: it has no originals to compare with.
    const bool retrieved = kind != RowChange::Kind::Insert;
    std::vector<Value>& items = roomFor(m_request.items, retrieved ? 2 * m_cols : m_cols);
    std::vector<uint8_t>& flags = roomFor(m_request.flags, m_cols);
    const size_t item = items.size(), flag = flags.size();
    const uint32_t id = m_rows->rowId(row, b);
    if (against) m_rows->itemsAgainstWritten(id, *against, items, flags);
    else m_rows->itemsForUpdate(id, retrieved, items, flags);
    m_changedRows.push_back(m_rows->rowKey(row, b));
    const std::span<const Value> mine(items.data() + item, items.size() - item);
    m_request.changes.push_back({kind, b, row, mine.first(m_cols), retrieved ? mine.subspan(m_cols) : std::span<const Value>(),
                                 std::span<const uint8_t>(flags.data() + flag, m_cols),
                                 kind == RowChange::Kind::Insert && m_rows->hasNewDetails(id)});
}

template <class Of>
std::vector<PaneData::SentRow> SaveRun::statementsOf(const Of& of) const
{
    std::vector<PaneData::SentRow> out;
    for (const Wrote& w : m_wrote)
        if (of(w.change))
            out.push_back({m_changedRows[w.change], w.kind,
                           std::span<const uint8_t>(m_wroteColumns.data() + w.columnsAt, w.columnCount),
                           m_request.changes[w.change].originals});
    return out;
}

void SaveRun::putKeys(size_t keptChanges, std::vector<PaneData::Given>* given)
{
    // (a key of a row whose write a rollback to a savepoint undid is no key of it)
    for (const Key& k : m_keys)
        if (k.change < keptChanges && !wasSkipped(k.change))
            if (std::optional<PaneData::Given> g = m_rows->putGiven(k.row, k.column, k.value); g && given)
                given->push_back(std::move(*g));
}

void SaveRun::failed(const DbError& error, UpdateSink& sink, std::vector<PaneData::Given> given)
{
    PaneData& rows = *m_rows;
    // Where the application ended the block part-way and committed it, the rows of the changes before that
    // point are in the database as they were sent (the keys it gave them included): written, whatever the
    // flags, with their master rows saved. The others stay as they were.
    // Where its COMMIT went unanswered, they are in doubt instead.
    std::vector<PaneData::SentRow> kept = statementsOf([](size_t) { return true; });
    std::vector<PaneData::RowKey> notKept;
    for (size_t i = 0; i < m_changedRows.size(); ++i)
        if (i >= error.keptChanges || wasSkipped(i)) notKept.push_back(m_changedRows[i]);
    if (error.inDoubt) {
        // Held as sent, the keys the database gave them put in, until the database tells how the block
        // ended: rolled back, what the save put into the rows is taken back.
        putKeys(error.keptChanges, &given);
        const uint64_t held = rows.recordSent(kept, m_table);
        rows.holdInDoubt(held);
        // (told of the doubt first; any other word before it is not the database's on it)
        sink.whenSettled([weak = std::weak_ptr<PaneData>(m_rows), given = std::exchange(given, {}), held,
                          wait = std::make_shared<RowSave::BlockWait>(RowSave::State::InDoubt),
                          showAgain = m_showAgain](bool committed, bool inDoubt) {
            const auto [from, to] = wait->hear(committed, inDoubt);
            if (from == to) return;
            if (const std::shared_ptr<PaneData> back = weak.lock()) settleHeld(*back, given, held, to == RowSave::State::Written, showAgain);
        });
    } else if (!kept.empty()) {
        std::unordered_set<uint32_t> keptIds;
        for (const PaneData::SentRow& k : kept) keptIds.insert(k.row.id);
        std::erase_if(given, [&](const PaneData::Given& g) { return keptIds.contains(g.row.id); });
        putKeys(error.keptChanges, nullptr);
        rows.keepUnwritten(m_table, std::move(notKept));
        PaneData::settleSent(rows.markNewRowsSent(), true);
        rows.keepUnwritten(m_table, {});
        rows.settleSentRows(rows.recordSent(kept, m_table), true);
    }
    rows.takeBack(given);
}

void SaveRun::stood(UpdateSink& sink, bool resetFlags, std::vector<PaneData::Given> given)
{
    PaneData& rows = *m_rows;
    putKeys(m_request.changes.size(), &given);
    // A change against what the table held that the sink found nothing to send for updated no row.
    if (!m_againstWritten.empty()) {
        std::vector<uint8_t> sent(m_changedRows.size(), 0);
        for (const Wrote& w : m_wrote) sent[w.change] = 1;
        for (size_t i : m_againstWritten)
            if (!sent[i] && !wasSkipped(i)) --m_updated;
    }
    // Rows whose flags stay until a later ResetUpdate, and rows left unwritten of which a statement stood:
    // what the database then holds of them is known once the transaction ends (written, or rolled back and
    // still to be saved).
    std::vector<PaneData::SentRow> sentRows = statementsOf([&](size_t i) { return !resetFlags || wasSkipped(i); });
    std::vector<PaneData::RowKey> unwritten;
    for (size_t i = 0; i < m_changedRows.size(); ++i)
        if (wasSkipped(i)) unwritten.push_back(m_changedRows[i]);
    rows.keepUnwritten(m_table, std::move(unwritten));
    // The master rows sent count as written for the rows that belong to them only once the transaction
    // commits: rolled back, the rows are as they were before the update, and those rows wait again.
    std::vector<std::shared_ptr<PaneData::RowFate>> sent = rows.markNewRowsSent();
    const uint64_t sentMark = sentRows.empty() ? 0 : rows.recordSent(sentRows, m_table);
    if (!given.empty() || !sent.empty() || sentMark != 0) {
        // Committed at once (a block of its own under AutoCommit) counts as any commit: the next update sends
        // only what the database does not hold.
        // A block in doubt leaves the rows as a rollback does, but for what the save put into them, and holds
        // them unsent until the database tells how it ended.
        auto settled = [weak = std::weak_ptr<PaneData>(m_rows), given = std::move(given), sent = std::move(sent), sentMark,
                        wait = std::make_shared<RowSave::BlockWait>(RowSave::State::Sent),
                        showAgain = m_showAgain](bool committed, bool inDoubt) {
            using State = RowSave::State;
            const auto [from, to] = wait->hear(committed, inDoubt);
            if (from == to) return;
            const std::shared_ptr<PaneData> back = weak.lock();
            if (from == State::InDoubt) {
                if (back) settleHeld(*back, given, sentMark, to == State::Written, showAgain);
                return;
            }
            if (to == State::Pending && back) back->takeBack(given);
            if (to == State::InDoubt && back) back->holdInDoubt(sentMark);
            PaneData::settleSent(sent, to == State::Written);
            if (back && sentMark != 0) back->settleSentRows(sentMark, to == State::Written);
            // the engines showing the rows show what was taken back
            if (to == State::Pending && back && !given.empty()) showAgain(*back);
        };
        sink.whenSettled(std::move(settled));
    }
    if (resetFlags) rows.resetUpdate();
}

}  // namespace vr::dp
