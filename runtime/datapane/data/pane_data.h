// The rows of a DataPane: typed column storage, the primary, filter and delete buffers, row and item status
// with original values, selection, import and export, filter, sort and find through compiled expressions.
// Rows are addressed 1-based within a buffer; inside, a row is a stable id that buffers and sorts move
// around without copying values. Several panes may share one PaneData (ShareData).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runtime/core/value.h"
#include "runtime/datapane/data/column_definition.h"
#include "runtime/datapane/data/column_store.h"
#include "runtime/datapane/data/row_save.h"
#include "runtime/datapane/data/row_sorter.h"
#include "runtime/datapane/expr/expression.h"
#include "runtime/datapane/expr/row_source.h"

namespace vr::dp {

class DataPane;

enum class Buffer { Primary, Delete, Filter };

class PaneData : public RowSource {
public:
    explicit PaneData(std::vector<ColumnSpec> columns = {});
    // The rows go: the master rows among them that no other rows hold are dropped. (Rows whose master rows
    // others recorded are not to be moved: those know them by their address.)
    ~PaneData() override;
    PaneData(PaneData&&) = default;
    PaneData& operator=(PaneData&&) = default;

    // --- definition
    const std::vector<ColumnSpec>& columns() const { return m_specs; }
    int columnCount() const { return static_cast<int>(m_specs.size()); }
    // 1-based column number of a name (case-insensitive), 0 when unknown.
    int columnNumber(std::string_view name) const;
    // New display-side settings (format, code table, edit style ...) for the same table columns: false, and
    // nothing changed, when names or types differ.
    bool refreshSpecs(const std::vector<ColumnSpec>& columns);
    // A new set of table columns (one added, removed or retyped) for the same rows: columns are matched by
    // name and keep their values, statuses and originals (a retyped column's values are converted, NULL where
    // they do not fit); a new column holds its initial value, else NULL, in every row.
    void reshape(const std::vector<ColumnSpec>& columns);
    void setCodeTable(int column, std::vector<CodeEntry> entries);
    // Computed fields readable by name in expressions and through getItem (name → expression text).
    void setComputedFields(std::map<std::string, std::string> fields);
    // The columns each group level breaks on (level 1 first, by name); a level also breaks where any lower
    // level does. Names that are no column are left out; a level past the last one is a single group.
    void setGroups(std::vector<std::vector<std::string>> byLevel) { m_groups = std::move(byLevel); }
    // The columns (1-based) whose values decide where a level's groups break: its own and those of the levels
    // above it; none for a level past the last one.
    std::vector<int> groupColumns(int level) const;
    // Answers for the row-context functions that belong to the view (current row, edit text, Describe,
    // the display of drop-down columns).
    struct ViewContext {
        std::function<long()> currentRow;
        std::function<std::string()> editText;
        std::function<std::string(std::string_view)> describe;
        std::function<std::optional<std::string>(int column, const Value& value)> dropDownDisplay;
        // The page layout's answers (Page(), PageCount()): the 1-based page of a row, the number of pages; 0
        // for one not known yet.
        std::function<long(long row)> pageOfRow;
        std::function<long()> pageCount;
        // The number of pages across (PageCountAcross()) of a report wider than its paper.
        std::function<long()> pageCountAcross;
        // The page across the view shows (PageAcross()).
        std::function<long()> pageAcross;
    };
    void setViewContext(ViewContext context) { m_view = std::move(context); }

    // --- rows and buffers
    long rowCount() const override { return static_cast<long>(m_primary.size()); }
    long deletedCount() const { return static_cast<long>(m_delete.size()); }
    long filteredCount() const { return static_cast<long>(m_filter.size()); }
    long count(Buffer b) const { return static_cast<long>(buffer(b).size()); }
    // Rows of the primary and filter buffers that are modified or new-modified.
    long modifiedCount() const;
    // Inserts a new row before `before` (0 = append) in the primary buffer; its initial values are set.
    // Answers the new row's number, -1 when `before` is out of range.
    long insertRow(long before);
    // Moves a primary row to the delete buffer: 1, or -1 for a bad row.
    int deleteRow(long row);
    int rowsCopy(long start, long end, Buffer from, PaneData& target, long before, Buffer to);
    int rowsMove(long start, long end, Buffer from, PaneData& target, long before, Buffer to);
    int rowsDiscard(long start, long end, Buffer from);
    // Every row and item not modified, originals forgotten, the delete buffer emptied; but the rows the
    // last update left unwritten stay as they were.
    void resetUpdate();
    // All buffers emptied.
    void reset();
    // The engines showing these rows: each DataPane lists itself here while they are the rows it shows, so
    // that the panes sharing them (ShareData, either side) can be found from any one of them.
    void listShower(DataPane* pane, bool shows);
    const std::vector<DataPane*>& shownBy() const { return m_shownBy; }
    // --- what changed in the primary buffer, for the layouts built from it
    // Each change of the primary buffer is counted: a value set (its row and column), one row inserted or
    // deleted (its row), or any other (rows sorted, filtered, moved, copied, discarded, imported, retrieved,
    // dropped or reset). The latest kKeptChanges are kept, so that a layout built before them can be brought
    // up to date by what they move instead of being built anew.
    struct RowChange {
        enum class Kind : uint8_t { Other, Value, Inserted, Deleted };
        Kind kind = Kind::Other;
        long row = 0;  // the primary row, numbered as right after the change
        int column = 0;  // a value's column, 1-based
    };
    static constexpr size_t kKeptChanges = 64;
    uint64_t changeCount() const { return m_changeCount; }
    // The changes made after the first `since` of them, oldest first, into `out`: false when they are no
    // longer all kept or one of them is of another kind, which no layout follows.
    bool changesSince(uint64_t since, std::vector<RowChange>& out) const;

    // --- who made the pending changes
    // Each pending change (an edited value, a new row, a deleted retrieved row) records who made it: the
    // window it was made in, as a number its owner gives each window (0 for none known), and whether that
    // window could not save it then. Such a change is held back from every save, whichever pane shows the
    // rows and whoever asks: the framework's saves refuse and the engine's own Update answers -1 with
    // nothing sent. A hold ends with its change: the value saved, set again where it may be saved, or
    // dropped, the new row deleted, the rows reset or retrieved.
    struct ChangeMaker {
        uint64_t window = 0;
        bool held = false;
        bool operator==(const ChangeMaker&) const = default;
    };
    // The maker of the changes made while it lives (the engine sets one around each change it makes).
    class Making {
    public:
        Making(PaneData& rows, ChangeMaker maker) : m_rows(rows), m_before(rows.m_maker) { rows.m_maker = maker; }
        ~Making() { m_rows.m_maker = m_before; }
        Making(const Making&) = delete;
        Making& operator=(const Making&) = delete;

    private:
        PaneData& m_rows;
        ChangeMaker m_before;
    };
    // The maker of the changes being made.
    ChangeMaker maker() const { return m_maker; }
    bool changesHeld() const;
    // The windows that made the pending changes (0 for changes whose window is not known), each once.
    std::vector<uint64_t> changeMakers() const;
    // Whether a pending change was made by a window `takes` answers true for.
    bool changesMadeBy(const std::function<bool(uint64_t window)>& takes) const;
    // Drops the pending changes made by the windows `takes` answers true for: their values back as
    // retrieved, their new rows gone, their deleted rows back (after the last row). Answers the number of
    // new rows dropped that new rows of other panes recorded as their master row.
    long dropChangesMadeBy(const std::function<bool(uint64_t window)>& takes);

    // A freed id (a discarded row, a deleted row after ResetUpdate, every row at Reset) is given to a later
    // row. A RowKey names one row for as long as it lives: no later row ever has the same key.
    struct RowKey {
        uint32_t id = UINT32_MAX;
        uint32_t generation = 0;
        uint64_t epoch = 0;
        bool operator==(const RowKey&) const = default;
    };

    // --- master rows
    // What became of a new row that new rows of other panes belong to (their master row): still new, sent
    // by an update whose transaction has not ended yet, saved (committed), or dropped (discarded, reset,
    // or never written).
    // A master row copied or moved by RowsCopy or RowsMove keeps its fate: the first of its copies written
    // settles it for them all, and it is dropped only once none is left.
    struct RowFate {
        enum class State { New, Sent, Saved, Dropped } state = State::New;
        // The rows that hold the master row as a new row (it was not let go or reset since, nor its flags),
        // and its id in each: those it was added to and those it was copied or moved to.
        struct Holder {
            const PaneData* rows;
            uint32_t id;
        };
        std::vector<Holder> holders;
        // The master's rows named to the person: one of the holders' while there is one, else the last
        // holder's, null once they are gone.
        const PaneData* rows = nullptr;
        // The master row's values as its save wrote them (a key the database gave included), for the new
        // rows that belong to it; empty while it is new.
        std::vector<Value> values;
        bool tracked() const { return !holders.empty(); }
    };
    // A pair of the link between a new row and its master row: the master's column and the column of the
    // new row that takes its value (1-based).
    struct LinkColumn {
        int master = 0;
        int detail = 0;
    };
    // The new row `row` of these rows belongs to the row `masterRow` of `master` (a linked detail's row
    // added under its master's current row), linked by `link`. Only a new master row is recorded: a
    // retrieved one is in the database already. A link value set once the master row's write is committed is
    // the row's own.
    void setMasterRow(long row, PaneData& master, long masterRow, std::vector<LinkColumn> link = {});
    // The rows' new rows whose master row is not in the database: one still new and not among the rows
    // `writtenWith` answers true for (a save writing the master's rows with them), one deleted while new,
    // one dropped, or one written whose value for the link is not known (a key the database gave that could
    // not be read back). None when every master row recorded is saved, sent or written with them.
    struct MasterWait {
        enum class Kind { None, Unsaved, Deleted, Dropped, KeyUnknown } kind = Kind::None;
        const PaneData* master = nullptr;  // the master's rows, while they are there
    };
    MasterWait masterWait(const std::function<bool(const PaneData&)>& writtenWith = {}) const;
    // The rows an update of `table` did not write (a statement the SQL preview skipped): they are not sent, and
    // the next reset of the flags leaves them as they were, still to be saved. Each update names its own,
    // those of its table only: a row skipped for one table stays unwritten through an update of another.
    void keepUnwritten(std::string_view table, std::vector<RowKey> rows);
    // The new rows of these rows that an update has just sent (all but those it left unwritten): rows
    // recorded as their master rows count as written by the same save until that save's transaction ends
    // (settleSent). Answers their fates.
    std::vector<std::shared_ptr<RowFate>> markNewRowsSent();
    // The end of the transaction that sent these master rows: committed, they are saved; rolled back, each is
    // new again while its rows still hold it as a new row, dropped otherwise.
    static void settleSent(const std::vector<std::shared_ptr<RowFate>>& sent, bool committed);
    // What a save put into an item of its rows (a key the database gave a new row, a master's value given to
    // a new row that belongs to it), and what the item held before, so that a rollback takes it back.
    struct Given {
        RowKey row;
        int column = 0;  // 1-based
        Value before;
        bool modifiedBefore = false;
    };
    // Puts `value` into the item of the row `row` as the save's own (no maker, no original kept): the item
    // as it was, or nullopt when the row is gone or the value does not fit the column.
    std::optional<Given> putGiven(const RowKey& row, int column, const Value& value);
    // Takes back what a save put, in the rows still there.
    void takeBack(const std::vector<Given>& given);
    // Gives each new row the values of its master row for the link, once that master row is written (its
    // key read back from the database included), whatever the row held for them: a key changed before the
    // master row was written reaches it. What was put.
    std::vector<Given> giveMasterValues();
    // Whether new rows of other panes belong to the new row `id` (it is their master row): its key, as the
    // database writes it, is what they are written with.
    bool hasNewDetails(uint32_t id) const { return m_fates.contains(id); }

    // --- what an update sent and left flagged, until the transaction that wrote it ends
    // An update that leaves the flags to a later ResetUpdate records what each of its statements wrote, as
    // the statement says (its kind and its columns, worked out where it was made): the row deleted, or the
    // columns it set in the update table, found the row by or read back, with the values the table then
    // holds (a key the database gave included); so does one that resets them, for a row it left unwritten. Committed,
    // the row counts as written there while its flags stay: an update of that table sends only what the
    // table does not hold yet (a column written, against its value; one no statement wrote, against the row's
    // originals; nothing for a row deleted). Rolled back (the block, or to a savepoint set before the update),
    // the row stays pending as it is, and rolledBackPending() says so until an update sends it again.
    struct SentRow {
        RowKey row;
        // The statement deleted the row, inserted it or updated it; per column (column order) how it used the
        // column (dp::StatementWrite::Column): set it, found the row by it (its value in `originals`), read it
        // back.
        enum class Wrote { Deleted, Inserted, Updated } wrote = Wrote::Deleted;
        std::span<const uint8_t> columns;
        std::span<const Value> originals;
    };
    // The statements in the order sent, the rows as they now are (the values the update sent, keys the
    // database gave put in). Answers the mark that settleSentRows takes.
    uint64_t recordSent(const std::vector<SentRow>& rows, const std::string& table);
    // The end of the transaction that wrote the rows recorded under `mark` (those no later update sent again).
    void settleSentRows(uint64_t mark, bool committed);
    struct Written {
        bool deleted = false;
        // Per column, whether a statement wrote it there or found the row by it, and the value the table
        // then holds; the other columns hold there what the row held before its statements.
        std::vector<uint8_t> known;
        std::vector<Value> values;
        std::string table;
        uint64_t mark = 0;  // of the last statement it counts
    };
    // The row as the committed transactions wrote it to `table` since its flags were last reset, and as
    // updates sent it there in a block not ended yet (another pane sharing the rows, in the same save); null
    // for none. A row keeps what each table holds of it.
    const Written* writtenTo(uint32_t id, std::string_view table) const;
    // The items an update sends for the row against what the table holds, as itemsForUpdate answers them
    // against its originals: the sink sends what differs in the columns it writes, nothing where none does.
    void itemsAgainstWritten(uint32_t id, const Written& written, std::vector<Value>& items, std::vector<uint8_t>& modified) const;
    // Whether a row whose write the database rolled back is still pending.
    bool rolledBackPending() const;
    // The rows recorded under `mark` (recordSent) were sent in a block whose end the connection never
    // answered: the database may hold them as sent or not. They stay as they are, pending, and no update sends
    // them (nor a reset of the flags resets them) until the database tells how the block ended (settleDoubt)
    // or the rows are retrieved again.
    void holdInDoubt(uint64_t mark);
    // The database told how the block of the rows held under `mark` ended. Rolled back: they are pending as
    // they now are, to be sent again. Committed: those still as they were sent are written, their flags
    // reset; one changed since (or deleted) is written as sent, and what changed since is pending against
    // that, as for a row committed while its flags stay. Whether any row was reset.
    bool settleDoubt(uint64_t mark, bool committed);
    bool inDoubt(uint32_t id) const { return saveState(id) == RowSave::State::InDoubt && id < m_live.size() && m_live[id]; }
    // Whether a row in doubt is still pending.
    bool anyInDoubt() const;

    // --- each row's way through a save
    // A row is in one RowSave state for each update table it is saved to, moved only by RowSave::next on the
    // events above: the person's changes, the saves that send or refuse it, the ends of the blocks it was sent
    // there in, a retrieve or a reset of the flags. Beside each state the row keeps only the values it needs
    // (what was sent there, what the table holds).
    // The row's state: the furthest on its way of its states in the tables it was sent to (held in doubt in
    // one, sent in one, refused, its master's key unread, pending), else its state for all tables.
    RowSave::State saveState(uint32_t id) const;
    // The row's state in the update table `table`: a row held in doubt in one table is held in those it was
    // not sent to as well (the values sent may be in the database already).
    RowSave::State saveState(uint32_t id, std::string_view table) const;
    // A save meets the changes made where the person may not save them (changesHeld): the rows holding one
    // are refused until their next change. Whether any was.
    bool refuseHeldChanges();
    // A save meets new rows whose master row is not in the database (masterWait): those whose master's key
    // was not read back wait for their next change, their master retrieved again.
    MasterWait holdForMasters();
    // Appends a row as it came from the database (not modified); `values` in column order.
    bool appendRetrieved(const std::vector<Value>& values);
    // The same, moving the values' text into the columns instead of copying it: `values` are left
    // unspecified, ready to be assigned the next row.
    bool takeRetrieved(std::vector<Value>& values);

    // --- items
    bool validRow(long row, Buffer b = Buffer::Primary) const { return row >= 1 && row <= count(b); }
    // The value (current or original) of a column or, on the primary buffer, a computed field. nullopt for
    // a bad row or name.
    std::optional<Value> getItem(long row, int column, Buffer b = Buffer::Primary, bool original = false) const;
    std::optional<Value> getItem(long row, std::string_view name, Buffer b = Buffer::Primary, bool original = false) const;
    // Typed write → 1, -1 for a bad row/column or a value that does not fit the column's type.
    int setItem(long row, int column, const Value& value, Buffer b = Buffer::Primary);
    // column 0 = the row status; otherwise 0 not modified / 1 modified for the item. -1 bad row.
    int getItemStatus(long row, int column, Buffer b = Buffer::Primary) const;
    RowStatus rowStatus(long row, Buffer b = Buffer::Primary) const;
    // Text shown for an item: code table / drop-down display, else the display format, else the edit mask.
    std::string displayText(long row, int column, Buffer b = Buffer::Primary) const;
    // The item as its edit mask shows it, whatever the display format: the text its editor starts with.
    std::string maskedText(long row, int column) const;
    // The edit mask a person types the column's values through (column from 1), "" for none: that of a
    // column in the edit mask style whose cells show their own values (no code table shows others in their
    // place) and hold no date or time (whose masks are pictures, with no positions to fill).
    std::string typingMask(int column) const;
    // Whether the column's edit mask is a number's picture: a numeric one on a column not of text. On a
    // column of text every mask is a string mask ("##.##.####" holds 31.12.2026).
    bool numberMask(int column) const;
    // What the column takes of a text typed into its cell: through a string mask, the characters its
    // positions hold, the literals left out ("(555) 123-4567" gives "5551234567"); else the text itself.
    // Nullopt when the text does not fit the mask.
    std::optional<std::string> typedEntry(int column, const std::string& text) const;
    // The code-table display of a data value (nullopt when the column has none or no entry matches).
    std::optional<std::string> codeDisplay(int column, const Value& value) const;

    // --- selection
    int selectRow(long row, bool on);  // row 0 = every primary row
    bool isSelectedRow(long row) const;
    long getSelectedRow(long after) const;

    // --- import / export
    // Tab-separated fields in column order, LF or CR LF line ends, "~t" "~n" "~r" "~~" escapes; rows are
    // appended as new-modified. Answers the rows imported, 0 for none, -4 when a value does not fit its
    // column (nothing is imported then).
    long importString(std::string_view text);
    // Same from a file: -1 unreadable, -3 larger than the cap.
    long importFile(const std::string& hostPath);
    // All rows of a buffer in the import form (one row per line, escapes as above).
    std::string exportText(Buffer b = Buffer::Primary) const;

    // --- filter, sort, find
    // 1 valid (kept for Filter), -1 invalid; "" clears.
    int setFilter(std::string_view text, std::string* error = nullptr);
    const std::optional<std::string>& filterText() const { return m_filterText; }
    // Applies the filter: 1, or -1 with nothing moved (the filter needs too much work). Aggregates in the
    // filter cover the filtered rows as well, so the same filter keeps the same rows every time.
    int filter();
    int setSort(std::string_view text, std::string* error = nullptr);
    // "col A, col2 D"; "" with no criteria.
    std::string sortText() const;
    // 1, or -1 with the order unchanged when the keys need too much work.
    int sort();
    // First row from start towards end where `expression` is true; 0 none; -1 invalid expression or too
    // much work (see WorkBudget), -5 bad arguments.
    long find(std::string_view expression, long start, long end, std::string* error = nullptr);
    // Find by value: the first row where column `column` (1-based) equals `value` (NULL finds NULL), with
    // Find's range rules; values are compared, no expression text is built. -1 for a bad column or a value
    // with no form in the column's type.
    long findValue(int column, const Value& value, long start, long end);
    // The filter "rows where column `column` equals `value`" (NULL keeps the NULL rows), kept for Filter
    // like a filter text and compared by value. filterText() answers it as an equivalent expression whose
    // literal reads back exactly. 1, or -1 as findValue.
    int setFilterValue(int column, const Value& value);
    // Evaluate(expr, row): the value as text, nullopt when it cannot be evaluated. Row 0: no row context.
    std::optional<std::string> evaluate(std::string_view expression, long row, std::string* error = nullptr);

    // --- row ids (for the engine and the update sink)
    // The key of a row (RowKey, above).
    RowKey rowKey(long row, Buffer b) const;
    // The 1-based row of `key` in `b`, 0 when that row is no longer there.
    long rowOf(const RowKey& key, Buffer b = Buffer::Primary) const;
    uint32_t rowId(long row, Buffer b) const { return buffer(b)[row - 1]; }
    const std::vector<uint32_t>& rowIds(Buffer b) const { return buffer(b); }
    Value itemById(uint32_t id, int column, bool original) const;
    // The value an item held before its first change since the last reset of the flags; nullptr when it
    // holds the value it had then (itemById(..., true) answers the current value). Only an item whose
    // status is modified keeps one. The pointer holds until the next change.
    const Value* originalById(uint32_t id, int column) const;
    RowStatus statusById(uint32_t id) const { return static_cast<RowStatus>(m_status[id]); }
    // A row's items as an update sends them, appended in column order: the current values and then, when
    // asked for, the originals (a changed item's own, any other's is its current value) to `items`, the
    // modified flags to `modified`.
    void itemsForUpdate(uint32_t id, bool originals, std::vector<Value>& items, std::vector<uint8_t>& modified) const;
    size_t memoryBytes() const;

    // --- RowSource
    NameBinding bind(std::string_view name) const override;
    NameBinding bindNumber(long n) const override;
    void gather(int column, const uint32_t* rows, size_t n, ColumnVector& out) const override;
    bool columnData(int column, ColumnData& out) const override;
    void allRows(std::vector<uint32_t>& out) const override { out = m_primary; }
    long rowNumber(uint32_t row) const override;
    long currentRow() const override { return m_view.currentRow ? m_view.currentRow() : 0; }
    bool isSelected(uint32_t row) const override { return row < m_selected.size() && m_selected[row]; }
    bool isRowNew(uint32_t row) const override;
    bool isRowModified(uint32_t row) const override;
    std::optional<std::string> lookUpDisplay(int column, uint32_t row) const override;
    std::string describe(std::string_view request) const override;
    std::string editText() const override { return m_view.editText ? m_view.editText() : ""; }
    long page(uint32_t row) const override;
    long pageCount() const override;
    long pageCountAcross() const override;
    long pageAcross() const override;
    void groupKeys(int level, const std::vector<uint32_t>& rows, std::vector<long>& keys) const override;

private:
    std::vector<uint32_t>& buffer(Buffer b) { return b == Buffer::Primary ? m_primary : b == Buffer::Delete ? m_delete : m_filter; }
    const std::vector<uint32_t>& buffer(Buffer b) const
    {
        return b == Buffer::Primary ? m_primary : b == Buffer::Delete ? m_delete : m_filter;
    }
    uint32_t newId();
    // No freed id waits to be given again and every column has a slot for each id made, no more: the next
    // id is m_status.size(), its slots added at the end of each column.
    bool slotsAtEnd() const
    {
        if (!m_free.empty()) return false;
        for (const auto& s : m_stores)
            if (s.size() != m_status.size()) return false;
        return true;
    }
    // Room for `more` rows beyond the ids made so far.
    void reserveRows(size_t more);
    void freeId(uint32_t id);
    struct Original;
    Original* findOriginalEntry(uint32_t id, int column);
    Value* findOriginal(uint32_t id, int column);
    const Value* findOriginal(uint32_t id, int column) const { return const_cast<PaneData*>(this)->findOriginal(id, column); }
    void addOriginal(uint32_t id, int column, Value value);
    // The row's originals forgotten (the row is freed); the list is compacted once most of it is forgotten.
    void forgetOriginals(uint32_t id);
    void clearOriginals();
    // Chains the entries of m_originals anew, dropping those of freed rows.
    void rechainOriginals();
    void primaryChanged() { primaryChanged(RowChange{RowChange::Kind::Other, 0, 0}); }
    void primaryChanged(const RowChange& change)
    {
        m_positionsValid = false;
        noteChange(change);
    }
    void noteChange(const RowChange& change) { m_changes[m_changeCount++ % kKeptChanges] = change; }
    // A value a save put into a row or took back is a change of the row's value like any other, for the
    // layouts that group or measure by it.
    void noteGiven(uint32_t id, int column)
    {
        if (const long row = rowNumber(id); row > 0) noteChange({RowChange::Kind::Value, row, column});
    }
    void setInitialValues(uint32_t id);
    // The initial value of a column for a new row; false when it has none.
    bool initialValue(const ColumnSpec& spec, Value& out) const;
    bool rangeOk(long& start, long& end, Buffer from) const;
    Expression* computed(const std::string& lowerName) const;
    // The test "item of `column` equals `value`" for row ids; nullopt for a bad column or a value with no
    // form in the column's type.
    std::optional<std::function<bool(uint32_t)>> valueTest(int column, const Value& value) const;
    // The same condition as expression text, for Describe.
    std::optional<std::string> valueCondition(int column, const Value& value) const;
    // The answer of an operation that spent its WorkBudget: -1 with the message in `error`.
    static long overBudget(std::string* error);
    // A value as the column's edit mask shows it.
    static std::string throughMask(const ColumnSpec& spec, const Value& v);

    std::vector<ColumnSpec> m_specs;
    std::unordered_map<std::string, int> m_columnIndex;  // lower-case name → 0-based
    std::vector<ColumnStore> m_stores;
    std::vector<uint8_t> m_status;  // per id
    std::vector<uint8_t> m_selected;  // per id
    std::vector<uint8_t> m_live;  // per id: 1 while in a buffer
    std::vector<uint32_t> m_free;
    std::vector<uint32_t> m_generation;  // per id: times freed (made on the first free; 0 beyond its end)
    uint64_t m_epoch = 0;  // Reset count: ids start again from 0 after one
    // The value an item held before its first change since the last reset of the flags, kept for the
    // changed items of retrieved rows only. One list for the pane, each row's entries chained from its
    // latest: a change allocates nothing of its own, and forgetting them all is one pass over the list,
    // which keeps its room for the next round of changes (Reset gives it back).
    struct Original {
        Value value;
        uint32_t id;  // UINT32_MAX once the row is freed
        uint32_t next;  // 1-based index of the row's previous entry, 0 for none
        int column;
        uint32_t maker = 0;  // who made the item's latest change (index + 1 in m_makers)
    };
    // The list in blocks of a fixed size: it grows without moving what it holds, and never needs one
    // large piece of memory.
    class OriginalList {
    public:
        size_t size() const { return m_size; }
        Original& operator[](size_t i) { return m_blocks[i / kBlock][i % kBlock]; }
        const Original& operator[](size_t i) const { return m_blocks[i / kBlock][i % kBlock]; }
        void push_back(Original&& o)
        {
            if (m_size / kBlock == m_blocks.size()) m_blocks.emplace_back().reserve(kBlock);
            m_blocks[m_size / kBlock].push_back(std::move(o));
            ++m_size;
        }
        // The first `n` entries kept, the blocks too.
        void truncate(size_t n)
        {
            for (size_t b = n / kBlock; b < m_blocks.size() && b * kBlock < m_size; ++b)
                m_blocks[b].erase(m_blocks[b].begin() + static_cast<std::ptrdiff_t>(std::max(n, b * kBlock) - b * kBlock),
                                  m_blocks[b].end());
            m_size = std::min(n, m_size);
        }
        void release()
        {
            m_blocks = {};
            m_size = 0;
        }

    private:
        static constexpr size_t kBlock = 256;
        std::vector<std::vector<Original>> m_blocks;
        size_t m_size = 0;
    };
    OriginalList m_originals;
    std::vector<uint32_t> m_originalHead;  // per id: 1-based index of the row's latest entry, 0 for none
    size_t m_freedOriginals = 0;  // entries of freed rows still in the list
    std::vector<uint32_t> m_primary, m_delete, m_filter;
    mutable std::vector<uint32_t> m_positions;  // id → 1-based primary row, 0 elsewhere
    mutable bool m_positionsValid = false;
    std::array<RowChange, kKeptChanges> m_changes{};  // the latest changes, the next one at m_changeCount's place
    uint64_t m_changeCount = 0;

    std::map<std::string, std::string> m_computedText;  // lower-case name → expression
    mutable std::map<std::string, std::unique_ptr<Expression>> m_computedCache;
    mutable const PaneData* m_cacheOwner = nullptr;  // compiled expressions point at their source
    // The texts Evaluate was asked for, compiled once (nullptr with the error of one that does not compile):
    // an attribute worked out per row is not parsed and bound again for every row. Shared, so that an
    // evaluation still running keeps its expression when the cache is emptied.
    struct Evaluated {
        std::shared_ptr<Expression> expression;
        std::string error;
    };
    mutable std::map<std::string, Evaluated, std::less<>> m_evaluated;
    static constexpr size_t kEvaluatedKept = 64;

    std::optional<std::string> m_filterText;
    struct FilterValue {
        int column;
        Value value;
    };
    std::optional<FilterValue> m_filterValue;  // set: the filter compares values, m_filterText describes it
    std::string m_sortText;
    std::vector<RowSorter::Key> m_sortKeys;

    ViewContext m_view;
    std::vector<std::vector<std::string>> m_groups;
    std::vector<DataPane*> m_shownBy;

    // Who made the changes: the makers met (a change refers to one by its index + 1, 0 for none), the
    // maker of new and deleted rows and whether a held change touched a row (per id).
    std::vector<ChangeMaker> m_makers;
    ChangeMaker m_maker;  // of the changes being made
    std::vector<uint32_t> m_madeBy;
    std::vector<uint8_t> m_rowHeld;
    bool m_anyHeld = false;  // a held change was recorded since the last reset of the flags
    uint32_t makerIndex();
    const ChangeMaker& makerAt(uint32_t index) const
    {
        static const ChangeMaker none;
        return index == 0 || index > m_makers.size() ? none : m_makers[index - 1];
    }
    // A row made new or deleted by the current maker.
    void rowMade(uint32_t id, bool maker = true);
    void forgetMade(uint32_t id);
    // Whether the row's data holds a change made where the person may not save: a held new row, or a retrieved
    // row one of whose items a held change set.
    bool rowHoldsHeldChange(uint32_t id) const;
    // Whether the row `id` of the buffer `b` holds a held change that a save would write (changesHeld).
    bool heldChangeIn(uint32_t id, Buffer b) const;
    // The fates of rows that no longer track them, told when the rows go.
    struct Released : std::vector<std::weak_ptr<RowFate>> {
        Released() = default;
        Released(Released&&) = default;
        Released& operator=(Released&&) = default;
        ~Released();
        void add(const std::shared_ptr<RowFate>& fate);
    };
    // Master rows: the fates of these rows' new rows that others recorded, and those of the master rows
    // these rows' new rows belong to (per id).
    // Rows that go end their hold on the fates of their new rows: one no other rows hold and still new is
    // dropped; one sent waits for its transaction's end.
    std::unordered_map<uint32_t, std::shared_ptr<RowFate>> m_fates;
    // The fates these rows no longer track: they clear their rows pointer when the rows go.
    Released m_released;
    // A new row's master row: its fate, and the pairs of the link that give the row the master's values.
    struct MasterOf {
        std::shared_ptr<RowFate> fate;
        std::vector<LinkColumn> link;
    };
    std::unordered_map<uint32_t, MasterOf> m_masterOf;
    // A statement an update sent (recordSent), until its block is answered: what it wrote, under its block's
    // mark, and whether the block's COMMIT went unanswered (its server tells, once connected again).
    struct Sent {
        uint64_t mark = 0;
        bool lost = false;
        Written written;
    };
    // A row's way to one update table it was sent to: its state there, moved only by RowSave::next; the
    // statements sent there whose blocks are not answered yet, in the order sent, each counting what the row's
    // earlier ones wrote there; what the committed ones left there; and whether the row was changed while out
    // there (pending once answered) or what was sent there was rolled back and is still to send.
    struct TableWay {
        std::string table;
        RowSave::State state = RowSave::State::Pending;
        std::vector<Sent> out;
        std::optional<Written> holds;
        bool changedOut = false;
        bool undone = false;
    };
    // A row's way through its saves: its state for the tables it was not sent to (none yet: all of them), its
    // way to each table it was; and, while a table's block is in doubt, the row as it showed when the answer
    // was lost (whether deleted, and whether changed while out before), so that a commit that finds it so
    // leaves it saved, its flags reset. A row with no way (retrieved, or not changed since its flags were last
    // reset) is written wherever it is saved: unchanged rows take no room here.
    struct RowWay {
        RowSave::State rest = RowSave::State::Written;
        std::vector<TableWay> tables;
        struct Doubt {
            std::vector<Value> values;
            bool deleted = false;
            bool changedBefore = false;
            bool rolledBack = false;  // a table's block answered rolled back
        };
        std::optional<Doubt> doubt;
    };
    std::unordered_map<uint32_t, RowWay> m_ways;
    uint64_t m_sendMarks = 0;
    // The row's way to `table`, made pending where it was sent there never before.
    TableWay& tableWay(uint32_t id, std::string_view table);
    // The row's ways: one moved by an event of every table (a change, a refusal, a retrieve), one by its
    // table's own (a save, the end of a block that sent it there).
    void moveRow(uint32_t id, RowSave::Event event);
    static void moveTable(TableWay& way, RowSave::Event event);
    // Drops what no longer says anything of the row: a table's way written with nothing sent or held there,
    // the row's way once it is written everywhere.
    void tidyWay(uint32_t id);
    void forgetSent(uint32_t id) { m_ways.erase(id); }
    // The rows the last update of each table left unwritten (keepUnwritten).
    struct Unwritten {
        std::string table;
        std::vector<RowKey> rows;
    };
    std::vector<Unwritten> m_unwritten;
    // The person's change of a row, or what a drop of changes left of it (as retrieved when nothing is pending).
    void rowChanged(uint32_t id) { moveRow(id, RowSave::Event::Changed); }
    // After a change of the row's values: where they are as the tables it was written to hold them, nothing
    // of it is left to send.
    void changedAsWritten(uint32_t id);
    void changesDropped(uint32_t id);
    // Once the database has answered for the row, or the person put it back or deleted it: where a table it
    // was written to holds other than it shows (its deletion, values its window's changes dropped), it is
    // pending there so that a save writes them; where nothing of it is left to send, it is as retrieved.
    void waitOnlyToBeSent(uint32_t id);
    // Whether the row shows other than the tables it was written to hold of it (a change made while it was
    // out that ended where the block wrote it is none); true where no table is known to hold it.
    bool differsFromWritten(uint32_t id) const;
    // Whether the row shows other than `written` holds of it.
    bool differsFrom(uint32_t id, const Written& written) const;
    // A new row moved into the delete buffer (`deleted`) or out of it: pending where a table holds it, or may.
    void newRowMoved(uint32_t id, bool deleted);
    // Whether a table holds the row, or may once the block it was sent in is answered.
    bool mayBeHeldByATable(uint32_t id) const;
    // Whether the new row `id`, written under `of`, is a master's row written without its key read back.
    bool masterKeyUnknown(uint32_t id, const MasterOf& of) const;
    // resetUpdate for the rows `keptIds` does not hold (by id), the others as they are.
    void resetBut(const std::vector<bool>& keptIds);
    // Of each row by its id, whether it is one of those that still lives.
    std::vector<bool> unwrittenIds() const;
    // Whether the master row of a new row holds a value the row's link takes, once it is written: the
    // values its save wrote, NULL or missing where the database's key was not read back.
    static bool linkKnown(const MasterOf& of, const PaneData& rows, uint32_t id);
    void endFate(uint32_t id, RowFate::State state);
    // The hold of the row `id` on `fate` ended: the fate is `state` (Dropped, or Saved for a row counted as
    // saved) where it was new and, for a drop, no other rows hold it; `keep` keeps it told while these rows
    // stay (a reset), not when they go.
    void releaseFate(const std::shared_ptr<RowFate>& fate, uint32_t id, RowFate::State state, bool keep);
    // Every fate these rows hold ended as dropped.
    void endFates(bool keep);
    // The row's values in column order.
    std::vector<Value> rowValues(uint32_t id) const;
    // The key of the row `id`, and whether a key still names a row of these rows.
    RowKey keyOf(uint32_t id) const { return {id, id < m_generation.size() ? m_generation[id] : 0, m_epoch}; }
    bool lives(const RowKey& key) const
    {
        return key.epoch == m_epoch && key.id < m_live.size() && m_live[key.id] && keyOf(key.id) == key;
    }
};

}  // namespace vr::dp
