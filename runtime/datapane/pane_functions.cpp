// The platform functions of the engine: thin forwards, and DataObject loading a definition by name.
#include "runtime/datapane/pane_functions.h"

#include <utility>

namespace vr {

namespace {

// Holds the one provider slot that all panes in the process share. Being a function-local static,
// it is built on first use, so a library can install its provider from a static initializer
// without depending on initialization order. setSyntaxProvider assigns through the returned
// reference, and syntaxOf reads the slot afresh on each lookup.
PaneFunctions::SyntaxProvider& syntaxProvider()
{
    static PaneFunctions::SyntaxProvider provider;
    return provider;
}

std::optional<std::string> syntaxOf(const std::string& name)
{
    const auto& provider = syntaxProvider();
    // Calling an empty std::function throws std::bad_function_call, so until a provider is
    // installed every name simply counts as unknown.
    if (!provider) return std::nullopt;
    return provider(name);
}

}  // namespace

// m_pane reads m_owned.get(), which works because the class declares m_owned first and members are
// initialized in declaration order. With an external engine m_owned stays null, so the destructor
// leaves that engine alone and it must outlive this object.
PaneFunctions::PaneFunctions(dp::DataPane* external)
    : m_owned(external ? nullptr : std::make_unique<dp::DataPane>()), m_pane(external ? external : m_owned.get())
{
    if (external) return;  // a child pane keeps the resolver its parent gave it
    // The lambda captures nothing and looks the provider up when called, so a provider installed
    // after this pane was built still serves its children.
    m_pane->setDefinitionResolver([](const std::string& name) { return syntaxOf(name); });
}

PaneFunctions::~PaneFunctions() = default;

std::optional<std::string> PaneFunctions::syntaxFor(const std::string& name) { return syntaxOf(name); }

// The argument is evaluated before the body runs, so in changed(m_pane->...) the engine has
// finished its work by the time paneChanged fires. The answer isn't inspected: a -1 notifies as
// well. It is a template because Modify passes a string through it where the others pass int32_t.
template <class T>
T PaneFunctions::changed(T answer)
{
    paneChanged();
    return answer;
}

void PaneFunctions::setSyntaxProvider(SyntaxProvider provider) { syntaxProvider() = std::move(provider); }

// ---------------------------------------------------------------- definition

int32_t PaneFunctions::setDataObject(const std::string& name)
{
    // The name is stored before the lookup, so after a failed load dataObject() still gives the
    // requested name although the definition is empty.
    m_dataObject = name;
    if (name.empty()) {
        m_pane->assign(dp::PaneModel());
        return changed(1);
    }
    auto syntax = syntaxOf(name);
    // An unknown name skips create, and syntax that create rejects falls through too, so both
    // failures end with the empty model and -1.
    if (syntax && m_pane->create(*syntax) == 1) return changed(1);
    m_pane->assign(dp::PaneModel());
    return changed(-1);
}

int32_t PaneFunctions::copyDefinitionOf(PaneFunctions& source)
{
    const int32_t made = source.dataObject().empty() ? Create(source.Describe("DataPane.Syntax")) : setDataObject(source.dataObject());
    // takePersonColumns answers with an empty string when the states were applied or there were
    // none to apply. The && keeps it from running on a definition that was not made.
    if (made == 1 && m_pane->takePersonColumns(source.pane().personColumns()).empty()) return changed(1);
    // This also undoes a definition that loaded well but could not take the column states, and
    // drops the name that setDataObject stored.
    m_dataObject.clear();
    m_pane->assign(dp::PaneModel());
    return changed(-1);
}

int32_t PaneFunctions::Create(const std::string& syntax)
{
    std::string ignored;
    return Create(syntax, ignored);
}

int32_t PaneFunctions::Create(const std::string& syntax, std::string& errorBuffer)
{
    // The engine writes into a local, so the caller's buffer is set only once the outcome is
    // known: the message on failure, empty on success. A failure returns without calling
    // paneChanged and keeps m_dataObject.
    std::string error;
    if (m_pane->create(syntax, &error) != 1) {
        errorBuffer = error;
        return -1;
    }
    errorBuffer.clear();
    // The definition no longer comes from a named object. copyDefinitionOf relies on this: an
    // empty name makes it copy the syntax instead of loading by name.
    m_dataObject.clear();
    return changed(1);
}

std::string PaneFunctions::Describe(const std::string& request) { return m_pane->describe(request); }

std::string PaneFunctions::Modify(const std::string& text) { return changed(m_pane->modify(text)); }

// ---------------------------------------------------------------- rows

int32_t PaneFunctions::InsertRow(int32_t before) { return changed(static_cast<int32_t>(m_pane->insertRow(before))); }

int32_t PaneFunctions::DeleteRow(int32_t row) { return changed(m_pane->deleteRow(row)); }

int32_t PaneFunctions::RowCount() const { return static_cast<int32_t>(m_pane->rowCount()); }

int32_t PaneFunctions::ModifiedCount() const { return static_cast<int32_t>(m_pane->modifiedCount()); }

int32_t PaneFunctions::DeletedCount() const { return static_cast<int32_t>(m_pane->deletedCount()); }

int32_t PaneFunctions::FilteredCount() const { return static_cast<int32_t>(m_pane->filteredCount()); }

int32_t PaneFunctions::GetRow() const { return static_cast<int32_t>(m_pane->getRow()); }

int32_t PaneFunctions::SetRow(int32_t row) { return changed(m_pane->setRow(row)); }

int32_t PaneFunctions::Reset() { return changed(m_pane->reset()); }

int32_t PaneFunctions::ResetUpdate() { return changed(m_pane->resetUpdate()); }

int32_t PaneFunctions::RowsCopy(int32_t start, int32_t end, dp::Buffer from, PaneFunctions& target, int32_t before, dp::Buffer to)
{
    // The answer is held so that both objects are notified after the rows are in place. Copying
    // within one object gives one paneChanged, copying to another gives one on each.
    const int32_t answer = m_pane->rowsCopy(start, end, from, *target.m_pane, before, to);
    // the target shows the rows it received, as this object shows what it has
    if (&target != this) target.paneChanged();
    return changed(answer);
}

int32_t PaneFunctions::RowsMove(int32_t start, int32_t end, dp::Buffer from, PaneFunctions& target, int32_t before, dp::Buffer to)
{
    const int32_t answer = m_pane->rowsMove(start, end, from, *target.m_pane, before, to);
    if (&target != this) target.paneChanged();
    return changed(answer);
}

int32_t PaneFunctions::RowsDiscard(int32_t start, int32_t end, dp::Buffer buffer)
{
    return changed(m_pane->rowsDiscard(start, end, buffer));
}

int32_t PaneFunctions::ShareData(PaneFunctions& other) { return changed(ShareData(*other.m_pane)); }

int32_t PaneFunctions::ShareData(dp::DataPane& other) { return changed(m_pane->shareData(other)); }

int32_t PaneFunctions::ShareDataOff() { return changed(m_pane->shareDataOff()); }

int32_t PaneFunctions::ImportString(const std::string& text) { return changed(static_cast<int32_t>(m_pane->importString(text))); }

// ---------------------------------------------------------------- items

Nullable<std::string> PaneFunctions::GetItemString(int32_t row, const std::string& column, dp::Buffer b, bool original)
{
    return m_pane->getItemString(row, column, b, original);
}

Nullable<double> PaneFunctions::GetItemNumber(int32_t row, const std::string& column, dp::Buffer b, bool original)
{
    return m_pane->getItemNumber(row, column, b, original);
}

Nullable<Decimal> PaneFunctions::GetItemDecimal(int32_t row, const std::string& column, dp::Buffer b, bool original)
{
    return m_pane->getItemDecimal(row, column, b, original);
}

Nullable<Date> PaneFunctions::GetItemDate(int32_t row, const std::string& column, dp::Buffer b, bool original)
{
    return m_pane->getItemDate(row, column, b, original);
}

Nullable<Time> PaneFunctions::GetItemTime(int32_t row, const std::string& column, dp::Buffer b, bool original)
{
    return m_pane->getItemTime(row, column, b, original);
}

Nullable<DateTime> PaneFunctions::GetItemDateTime(int32_t row, const std::string& column, dp::Buffer b, bool original)
{
    return m_pane->getItemDateTime(row, column, b, original);
}

int32_t PaneFunctions::SetItem(int32_t row, const std::string& column, const Value& value)
{
    return changed(m_pane->setItem(row, column, value));
}

int32_t PaneFunctions::GetItemStatus(int32_t row, const std::string& column, dp::Buffer b)
{
    return m_pane->getItemStatus(row, column, b);
}

// ---------------------------------------------------------------- filter, sort, find, children

int32_t PaneFunctions::SetFilter(const Nullable<std::string>& text) { return m_pane->setFilter(text); }

// SetFilter only hands the expression to the engine and does not notify; paneChanged comes with
// this call. SetSort and Sort are split the same way.
int32_t PaneFunctions::Filter() { return changed(m_pane->filter()); }

int32_t PaneFunctions::SetSort(const Nullable<std::string>& text) { return m_pane->setSort(text); }

int32_t PaneFunctions::Sort() { return changed(m_pane->sort()); }

int32_t PaneFunctions::Find(const std::string& expression, int32_t start, int32_t end)
{
    return static_cast<int32_t>(m_pane->find(expression, start, end));
}

int32_t PaneFunctions::GetChild(const std::string& column, dp::DataPane*& child)
{
    dp::DataPane* found = m_pane->getChild(column);
    if (!found) return -1;
    // Assigned only on success, so after -1 the caller's pointer keeps its earlier value.
    child = found;
    return 1;
}

// ---------------------------------------------------------------- database

int32_t PaneFunctions::Retrieve(const std::vector<Value>& arguments)
{
    return changed(static_cast<int32_t>(m_pane->retrieve(arguments)));
}

int32_t PaneFunctions::Update(bool acceptText, bool resetFlags) { return changed(m_pane->update(acceptText, resetFlags)); }

int32_t PaneFunctions::SetSQLPreview(const std::string& sql)
{
    // An empty statement is refused here, before the engine sees it.
    if (sql.empty()) return -1;
    return m_pane->setSQLPreview(sql);
}

void PaneFunctions::setDatabase(std::shared_ptr<dp::DataSource> source, dp::UpdateSink* sink)
{
    m_database = std::move(source);
    // The pointer is taken from m_database because source is empty after the move. The engine gets
    // raw pointers only: m_database keeps the source alive, while a sink that is a separate object
    // must be kept alive by the caller.
    m_pane->setDataSource(m_database.get());
    m_pane->setUpdateSink(sink);
}

}  // namespace vr
