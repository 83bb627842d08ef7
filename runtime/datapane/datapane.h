// The DataPane engine object behind the framework's datastore and DataPane control: it owns a definition
// (Create, Describe, Modify through the syntax model, with this engine evaluating expressions) and the
// rows (buffers, statuses, filter, sort, find, import), keeps the current row and column, query mode and
// drop-down children, retrieves and updates through the database seams, and raises its events through an
// abstract sink. Functions answer 1 for success and -1 for failure unless said otherwise.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/core/nullable.h"
#include "runtime/core/value.h"
#include "runtime/datapane/data/pane_data.h"
#include "runtime/datapane/data/query_criteria.h"
#include "runtime/datapane/data_source.h"
#include "runtime/datapane/datapane_events.h"
#include "runtime/datapane/expr/expression.h"
#include "runtime/datapane/syntax/pane_definition.h"
#include "runtime/datapane/view/pane_layout.h"

namespace vr {
class Object;
}

namespace vr::dp {

// What the person reads where a save meets rows holding a change made where they may not save it, and how
// they go on.
inline constexpr const char* kHeldChangesText =
    "These rows hold a change made in a window where you may not save changes, so they cannot be saved here.";
inline constexpr const char* kRetrieveHeldRowsText = "Retrieve the rows again to save changes to them.";
// What an update says when new rows belong to a master row that is not in the database: one unsaved, one
// deleted before it was saved, one dropped, or one written whose key could not be read back.
inline constexpr const char* kMasterRowsFirstText =
    "These rows hold new rows that belong to a row which is not saved. Save that row first.";
inline constexpr const char* kMasterRowDeletedText =
    "These rows hold new rows that belong to a row which was deleted before it was saved. Restore that row and "
    "save it first.";
inline constexpr const char* kMasterRowDroppedText =
    "These rows hold new rows that belong to a row which was dropped without being saved, so they cannot be saved.";
inline constexpr const char* kMasterKeyUnreadText =
    "These rows hold new rows that belong to a row whose key could not be read back once it was written. Save "
    "that row without them, retrieve it again, and add them anew.";
// What a save says where the application ends its transaction before the save is done: the database kept
// what was written before then, or undid it; or the connection ended before the database answered the COMMIT.
inline constexpr const char* kBlockEndedKeptText =
    "The transaction ended before the save was done. The database kept the changes written before then; the "
    "other changes are still to be saved.";
inline constexpr const char* kBlockEndedUndoneText =
    "The transaction ended before the save was done, and the database undid the changes it had written. They are "
    "still to be saved.";
inline constexpr const char* kCommitInDoubtText =
    "The connection to the database ended before it answered whether it kept these changes. They are kept here "
    "and not saved again until the database can tell, once connected again, or the rows are retrieved.";
// The words of an update refused while new rows wait for their master row (PaneData::masterWait).
const char* masterWaitText(PaneData::MasterWait::Kind kind);

class DataPane {
public:
    DataPane();
    ~DataPane();
    DataPane(const DataPane&) = delete;
    DataPane& operator=(const DataPane&) = delete;

    // --- definition
    // Builds the definition from syntax: 1, or -1 with the message in `error` (definition and rows unchanged).
    int create(std::string_view syntax, std::string* error = nullptr);
    // A definition loaded elsewhere (DataObject); the rows are discarded.
    void assign(PaneModel model);
    std::string describe(std::string_view request);
    // "" on success, else the error text. A change that closes the current column to the person (its tab
    // order, visibility or protection changed so that it can no longer take the focus, as the rights close
    // one) moves the current cell on to the next column in the tab order that can, or to none; an edit
    // pending in the closed column is dropped. No event is raised for the move.
    std::string modify(std::string_view text);
    // The Object property path: one attribute, value taken as it is; the current column as for modify.
    std::string setAttribute(std::string_view path, std::string_view value);
    const PaneModel& model() const { return m_definition.model(); }
    // The value of an attribute for a row: an expression form "<default>\t<expr>" evaluated in that row.
    std::string attributeFor(std::string_view object, std::string_view attribute, long row);
    // What an attribute given by an expression reads of the rows, its columns numbered from 1 as the rows'
    // columns are; nullopt for an attribute given as text. An expression that does not compile reads nothing
    // (its default shows in every row).
    std::optional<ExpressionReads> attributeReads(std::string_view object, std::string_view attribute);

    // --- seams
    void setEvents(DataPaneEvents* events) { m_events = events ? events : &m_noEvents; }
    DataPaneEvents& events() { return *m_events; }
    void setDataSource(DataSource* source) { m_source = source; }
    void setUpdateSink(UpdateSink* sink) { m_sink = sink; }
    // Syntax of another DataPane object by name (drop-down children); nullopt when unknown.
    using DefinitionResolver = std::function<std::optional<std::string>(const std::string& dataObject)>;
    void setDefinitionResolver(DefinitionResolver resolver) { m_resolver = std::move(resolver); }
    // Where the engine's own messages go (Required refused, database errors the owner did not handle).
    void setMessageHandler(std::function<void(const std::string&)> handler) { m_message = std::move(handler); }
    // Whether something besides this pane hides a column from the person its messages reach (the rights
    // hide a column of another pane of the window): a database's words then quote no values either.
    void setHiddenElsewhere(std::function<bool()> ask) { m_hiddenElsewhere = std::move(ask); }
    // What shows the rows anew when they change outside a call to this engine (a save's transaction rolled
    // back, taking back the keys the save put into them): the view sets it.
    void setRowsChangedElsewhere(std::function<void()> show) { m_rowsChangedElsewhere = std::move(show); }
    // Who makes a change through an engine now (PaneData::ChangeMaker): the window the runtime's view layer
    // answers for it (the window whose script runs, else the one that shows the engine). Every change an
    // engine makes is recorded with it; until this is set, the rows' own (PaneData::Making) stands.
    static void setChangeMakers(std::function<PaneData::ChangeMaker(const DataPane&)> answer);
    PaneData::ChangeMaker makerNow() const;
    // The rows as shared with the engines showing them.
    const std::shared_ptr<PaneData>& rows() const { return m_data; }

    // --- rows
    PaneData& data() { return *m_data; }
    const PaneData& data() const { return *m_data; }
    long rowCount() const { return m_data->rowCount(); }
    long deletedCount() const { return m_data->deletedCount(); }
    long filteredCount() const { return m_data->filteredCount(); }
    long modifiedCount() const { return m_data->modifiedCount(); }
    long insertRow(long before);
    int deleteRow(long row);  // 0 = the current row
    int rowsCopy(long start, long end, Buffer from, DataPane& target, long before, Buffer to);
    int rowsMove(long start, long end, Buffer from, DataPane& target, long before, Buffer to);
    int rowsDiscard(long start, long end, Buffer from);
    int reset();
    // 1; -1, and nothing reset, while a row an update sent is pending because the database rolled back what
    // it wrote.
    int resetUpdate();
    // The other pane shows (and edits) this pane's rows from now on.
    int shareData(DataPane& other);
    int shareDataOff();
    // The other engines showing the rows this one shows (ShareData, whichever side began it).
    std::vector<DataPane*> sharingPanes() const;
    // The runtime object that owns this engine (the datastore or the DataPane control); null for one that
    // has none (a drop-down child's). The owner sets it and takes it back before it goes.
    void setOwner(Object* owner) { m_owner = owner; }
    Object* owner() const { return m_owner; }
    // One row per element, fields in column order (Object.Data = array); rows arrive not modified.
    int setDataRows(const std::vector<std::vector<Value>>& rows);

    // --- items (column by name or 1-based number; a computed field reads like a column)
    Nullable<std::string> getItemString(long row, std::string_view column, Buffer b = Buffer::Primary, bool original = false);
    Nullable<double> getItemNumber(long row, std::string_view column, Buffer b = Buffer::Primary, bool original = false);
    Nullable<Decimal> getItemDecimal(long row, std::string_view column, Buffer b = Buffer::Primary, bool original = false);
    Nullable<Date> getItemDate(long row, std::string_view column, Buffer b = Buffer::Primary, bool original = false);
    Nullable<Time> getItemTime(long row, std::string_view column, Buffer b = Buffer::Primary, bool original = false);
    Nullable<DateTime> getItemDateTime(long row, std::string_view column, Buffer b = Buffer::Primary, bool original = false);
    std::optional<Value> getItem(long row, std::string_view column, Buffer b = Buffer::Primary, bool original = false);
    int setItem(long row, std::string_view column, const Value& value);
    int getItemStatus(long row, std::string_view column, Buffer b = Buffer::Primary);  // column "0" / "" = row
    // Code table entry "display\tdata" from 1; "" past the end.
    std::string getValue(std::string_view column, long index);
    int clearValues(std::string_view column);
    std::string lookUpDisplay(long row, std::string_view column);

    // --- import / export
    long importString(std::string_view text);
    // `path` in the platform's form ("c:\\data\\x.txt") or a host path, mapped through the drive map.
    long importFile(const std::string& path);

    // Query mode's criteria from text as importFile reads them from a file: the rows read, or -4 (nothing
    // taken); -1 outside query mode.
    long importCriteria(std::string_view text);

    // --- filter, sort, find, evaluate
    int setFilter(const Nullable<std::string>& text);
    int filter();
    int setSort(const Nullable<std::string>& text);
    int sort();
    long find(std::string_view expression, long start, long end);
    // The first row where a column equals a value (the typed lookup beside Find).
    long findValue(std::string_view column, const Value& value, long start, long end);
    // The filter "rows where column = value" beside SetFilter (compared by value, no text built); Filter()
    // applies it. 1, or -1 for an unknown column or a value with no form in the column's type.
    int setFilterValue(std::string_view column, const Value& value);
    std::optional<std::string> evaluate(std::string_view expression, long row);

    // --- what a person types (the filter, sort and find dialogs); a program's own calls are not limited
    enum class TypedUse { Filter, Sort, Find };
    // Whether a column is hidden from the person at the keyboard: its object was hidden while the pane runs
    // (the rights hide a column so, setting its `visible` to 0 through Modify) and is hidden still. A column
    // the definition itself hides is not: the design keeps it out of view, not out of the person's criteria,
    // and the dialogs list it when the program asks them to offer hidden columns.
    bool hiddenFromPerson(std::string_view column) const;
    // Whether a column is read-only to the person: its object was taken out of the tab order while the pane
    // runs (the rights disable a column so, setting its `tabsequence` to 0 through Modify) and is out of it
    // still. A column the design keeps out of the tab order is not.
    bool readOnlyToPerson(std::string_view column) const;
    // Checks an expression a person typed as SetFilter, SetSort ("a A, b D") or Find takes it, except that it
    // may not name a column hidden from the person: such a name is refused with the error an unknown name
    // gets. 1, or -1 with the error; nothing is set or applied.
    int checkTyped(std::string_view text, TypedUse use, std::string* error = nullptr);
    // Reads a criteria file a person chose (`path` as importFile takes it) and checks it as importFile
    // reads it in query mode, except that a criterion on a column hidden from the person refuses the whole
    // file. Nothing changes, in query mode or not. 1 with `text` set for importCriteria; -1 unreadable,
    // -3 too large, -4 a criterion that is not valid, -5 a criterion on a hidden column.
    long readTypedCriteria(const std::string& path, std::string& text);

    // --- copies a person sees: a print of the selected rows, a preview's sample, a list of the deleted rows
    // The columns (lower case) hidden from the person and those read-only to them, as the pane runs.
    struct PersonColumns {
        std::vector<std::string> hidden;
        std::vector<std::string> readOnly;
    };
    PersonColumns personColumns() const;
    // A pane built from another pane's definition takes the states that pane's columns were given at run
    // time: hidden stays hidden and read-only stays out of the tab order, set as the pane runs, so that this
    // pane keeps them from the person as the other does and hands them on to its own copies. Names of no
    // column here are passed over. "" on success, else the engine's error text (nothing changed).
    std::string takePersonColumns(const PersonColumns& columns);

    // --- current row and column, selection, edit control
    long getRow() const { return m_currentRow; }
    int setRow(long row);
    int scrollToRow(long row);
    // Page by page through the page layout: the new first row on the page, -1 without rows.
    long scrollNextPage();
    long scrollPriorPage();
    long firstRowOnPage() const { return rowCount() == 0 ? 0 : std::min(std::max(m_firstRow, 1L), rowCount()); }
    // The view scrolls on its own (normal view): the first row it shows.
    void setFirstRowOnPage(long row) { m_firstRow = std::max(1L, row); }
    // The page across that is shown (PageAcross()): 1-based, within the layout's pages across.
    long pageAcross()
    {
        return std::clamp(m_pageAcrossSource ? m_pageAcrossSource() : m_pageAcross, 1L, pageLayout().pageCountAcross());
    }
    void setPageAcross(long across) { m_pageAcross = std::max(1L, across); }
    // A view that knows which page across it shows (its scroll position) answers for it; without one the
    // page set by setPageAcross holds.
    void setPageAcrossSource(std::function<long()> source) { m_pageAcrossSource = std::move(source); }
    // The page shown (Page() as Describe evaluates it): the view's answer (a preview shows its own page),
    // else the page of the first row on the page. Rows painted and other evaluations answer their own page.
    long shownPage()
    {
        if (m_shownPageSource) return std::max(1L, m_shownPageSource());
        return rowCount() == 0 ? 1 : std::max(1L, pageLayout().pageOfRow(firstRowOnPage()));
    }
    void setShownPageSource(std::function<long()> source) { m_shownPageSource = std::move(source); }

    // --- layout
    // The pages of the print attributes (also the virtual pages of a datastore and a hidden control),
    // kept until the definition changes and following the changes of the rows.
    const PaneLayout& pageLayout();
    // Held while a view draws the pane: Page() and PageCount() answer what the pages laid out from the top
    // tell, after one step more of laying them out, and read NULL where they do not tell it yet (pages left);
    // what was not known is noted as wanted, for the view to lay the pages out further from its event loop
    // (layWantedPages) and draw again. Everywhere else (a script, Describe, a filter, printing) they wait for
    // the pages they need.
    class Drawing {
    public:
        explicit Drawing(DataPane& pane) : m_pane(pane), m_outer(pane.m_drawing)
        {
            if (!m_outer) ++pane.m_draws;
            pane.m_drawing = true;
        }
        ~Drawing() { m_pane.m_drawing = m_outer; }
        Drawing(const Drawing&) = delete;
        Drawing& operator=(const Drawing&) = delete;

    private:
        DataPane& m_pane;
        bool m_outer;
    };
    // Whether a draw wanted a page figure that was not known.
    bool pagesWanted() const { return m_pagesWanted.count || m_pagesWanted.row > 0; }
    // Lays the pages out a step further for what the draws wanted: true once it is known (and no longer
    // wanted), so that the view draws again; rows changed meanwhile lay out their new pages.
    bool layWantedPages();
    // The view measures autosized bands (text, nested reports); without it bands keep their heights.
    void setAutoHeight(PaneLayout::AutoHeight autoHeight);
    // Something that moves rows or changes their heights, and that the rows' own changes do not tell,
    // happened: the next layout is built afresh.
    void layoutChanged() { ++m_layoutGeneration; }
    const PaneLayout::AutoHeight& autoHeight() const { return m_autoHeight; }
    // -1 for a column that cannot take the focus: no such column, protected (in the current row), out of
    // the tab order (TabSequence 0), or hidden from the person.
    int setColumn(std::string_view column);
    // The columns in the order Tab visits them, each with its place in that order: by TabSequence with 0
    // left out, ties in definition order; in definition order when no column has a TabSequence.
    std::vector<std::pair<long, int>> tabOrder() const;
    int getColumn() const { return m_currentColumn; }
    std::string getColumnName() const;
    int selectRow(long row, bool on) { return m_data->selectRow(row, on); }
    bool isSelected(long row) const { return m_data->isSelectedRow(row); }
    long getSelectedRow(long after) const { return m_data->getSelectedRow(after); }
    std::string getText() const { return m_editText; }
    int setText(std::string_view text);
    // The person's edit of the current cell's text, as setText; one that ends where it began is no change.
    void typedText(std::string_view text);
    // The edit's selection, 1-based; a length past the end runs to the end, 0 places the caret. Entering a
    // cell by program selects its whole text.
    long selectText(long start, long length);
    std::string selectedText() const;
    long selectedStart() const { return static_cast<long>(m_selStart) + 1; }
    long selectedLength() const { return static_cast<long>(m_selLength); }
    // Replaces the selection, or inserts at the caret; the caret ends after the new text. Answers its length.
    long replaceText(std::string_view text);
    // Removes the selected text: the length removed.
    long clearSelection();
    // Takes back the last change of the edit's text: 1, or 0 with nothing to undo.
    int undo();
    // Validates the pending edit into the buffer (or the criteria grid in query mode): 1 / -1.
    int acceptText() { return accept().rc; }
    // Accepts the pending edit before the current cell is left: true when the cell may be left, which is
    // also the case when the owner rejected the value but let the focus move on (itemchanged 2, itemerror 3).
    bool acceptToLeave() { return accept().mayLeave; }
    // Text typed into the current cell and not yet accepted or dropped.
    bool editPending() const { return m_editPending; }
    // Drops a pending edit that was refused: the edit shows the current cell's value again, selected.
    void discardEdit() { enterCell(); }

    // The first row from `row`/`column` on (in row order, then column order) where a Required column holds
    // NULL: 1 with row, column number and name set (row 0 when none), -1 for a bad buffer position.
    // `updateOnly` looks at new-modified and modified rows only.
    int findRequired(Buffer b, long& row, int& column, std::string& columnName, bool updateOnly);

    // --- children of drop-down columns
    // The child DataPane of a dddw column (created on first use), nullptr when the column has none.
    DataPane* getChild(std::string_view column);
    // Changes whenever the children made so far are gone (the definition was replaced): holders of a child
    // compare it to know their child is no more.
    unsigned long childGeneration() const { return m_childGeneration; }
    unsigned long layoutGeneration() const { return m_layoutGeneration; }
    // Changes with every change of the definition (its objects, bands and attributes), and only then.
    unsigned long definitionGeneration() const { return m_definitionGeneration; }

    // --- query mode
    bool queryMode() const { return m_queryMode; }
    QueryCriteria& criteria() { return m_criteria; }

    // --- database
    // Rows retrieved (>= 0), or -1.
    long retrieve(const std::vector<Value>& arguments = {});
    // Sends the pending changes: 1, 0 when updatestart stopped it, -1. While the rows hold changes made where
    // the person may not save them (PaneData::changesHeld) nothing is sent and the answer is -1, as for a
    // failed update, with kHeldChangesText as the message: a script that saves rolls back on it and keeps
    // every change pending. The same with masterWaitText's words while a new row belongs to a master row
    // that is neither in the database nor sent by an update before (PaneData::masterWait). Before a new row
    // is written it takes the values of its master row for the link where it holds NULL (a key the
    // database gave that row); a key the database gives a new row is read back into it. Both are taken back,
    // and the master rows sent count as unsaved again, when the update's transaction rolls back.
    int update(bool accept = true, bool resetFlags = true);
    // Inside sqlpreview: the statement to send instead of the previewed one (the database side takes it).
    int setSQLPreview(std::string sql)
    {
        m_sqlPreview = std::move(sql);
        return 1;
    }
    std::optional<std::string> takeSQLPreview() { return std::exchange(m_sqlPreview, std::nullopt); }
    const std::string& lastError() const { return m_lastError; }

private:
    class Bridge;
    void definitionChanged(const ChangeSet& changes);
    void notePersonStates(const ChangeSet& changes);
    // One flag per column of the rows: hidden from the person.
    std::vector<uint8_t> columnsHiddenFromPerson() const;
    // A file's bytes, within the import size cap: 1, -1 unreadable, -3 too large.
    static long readCriteriaFile(const std::string& path, std::string& text);
    // The attribute of a column object when it was set while the pane runs and holds one value for every
    // row; null otherwise.
    const Attribute* personState(std::string_view column, std::string_view attribute) const;
    // A database's words about a row may quote the values of every column of it, whichever pane sent it:
    // while this pane or anything beside it (setHiddenElsewhere) hides a column from the person, what
    // dberror, the message and lastError carry leaves those parts out.
    void keepHiddenValuesOut(DbError& error) const;
    void rebuildData();
    // Shows `rows` from now on, listed among the engines showing them and no longer among the last ones'.
    void showRows(std::shared_ptr<PaneData> rows);
    void loadSortAndFilter();
    int columnOf(std::string_view column) const;
    // The column a new pane starts in: the first in tab order; column 1 when no column has a tab order.
    int firstColumnInTabOrder() const;
    void fixCurrentRow();
    // What decides whether the current column can take the focus, as the definition holds it before a
    // change; leaveClosedColumn compares it after the change.
    struct ColumnGate {
        int column = 0;
        std::string tabSequence, visible, protect;
        bool hidden = false;  // from the person: a Modify may hide a column the design hid already
        bool operator==(const ColumnGate&) const = default;
    };
    ColumnGate currentColumnGate() const;
    void leaveClosedColumn(const ColumnGate& before);
    // rowfocuschanged for a row that became current, then itemfocuschanged for its current item.
    void rowEntered(long row);
    bool canTakeFocus(int column);
    void message(const std::string& text);
    // A change was made through this pane to `rows`: held there while the person may not save here.
    struct Accepted {
        int rc;
        bool mayLeave;
    };
    Accepted accept();

    PaneDefinition m_definition;
    std::unique_ptr<Bridge> m_bridge;
    std::shared_ptr<PaneData> m_data;
    std::shared_ptr<PaneData> m_ownData;  // kept while sharing another pane's rows
    std::shared_ptr<PaneData> m_viewData;  // the rows whose view context points at this pane
    Object* m_owner = nullptr;
    DataPaneEvents m_noEvents;
    DataPaneEvents* m_events = &m_noEvents;
    DataSource* m_source = nullptr;
    UpdateSink* m_sink = nullptr;
    DefinitionResolver m_resolver;
    std::function<void(const std::string&)> m_message;
    std::function<bool()> m_hiddenElsewhere;
    std::function<void()> m_rowsChangedElsewhere;
    // The engines showing `rows` show them as they now are (a save's end changed them).
    static void showAgain(PaneData& rows);
    std::map<int, std::unique_ptr<DataPane>> m_children;  // by 0-based column
    long m_currentRow = 0;
    long m_firstRow = 1;
    long m_pageAcross = 1;
    std::function<long()> m_pageAcrossSource;
    std::function<long()> m_shownPageSource;
    // Set while Describe evaluates an expression: Page() answers the page shown.
    bool m_describing = false;
    // Set while a view draws (Drawing); the draws so far and the one that took its step of laying out; what
    // draws wanted.
    bool m_drawing = false;
    unsigned long m_draws = 0;
    unsigned long m_stepDraw = 0;
    struct PagesWanted {
        long row = 0;
        bool count = false;
    };
    PagesWanted m_pagesWanted;
    // A page figure (the count, else the page of `row`) as a draw reads it: what the pages laid out tell,
    // after the draw's one step of laying out, else 0 (noted as wanted).
    long drawnPageFigure(long row, bool count);
    PaneLayout::AutoHeight m_autoHeight;
    KeptLayout m_pageLayout;
    unsigned long m_layoutGeneration = 0;
    unsigned long m_definitionGeneration = 0;
    unsigned long m_childGeneration = 0;
    std::optional<std::string> m_sqlPreview;
    int m_currentColumn = 0;
    std::string m_editText;
    std::string m_enteredText;  // the edit's text as the cell was entered
    std::string m_undoText;
    bool m_canUndo = false;
    size_t m_selStart = 0;
    size_t m_selLength = 0;
    void enterCell();
    void editChange(std::string text);
    bool m_editPending = false;
    bool m_refusing = false;  // a refusal's message is open
    // The row (by key, in which rows) whose item the edit text was taken from: when other rows move into
    // the current position (sort, filter, import, delete) the untouched text is taken afresh.
    PaneData::RowKey m_editRow;
    const PaneData* m_editData = nullptr;
    bool m_queryMode = false;
    QueryCriteria m_criteria;
    // "object.attribute" paths (lower case) of the `visible` and `tabsequence` attributes set since the
    // definition was made: hiddenFromPerson, readOnlyToPerson.
    std::vector<std::string> m_personStatesSetAtRunTime;
    std::string m_lastError;
};

}  // namespace vr::dp
