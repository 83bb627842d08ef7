// The datastore object: thin forwards to its DataPane engine, and the engine's events raised by name on the
// object with their answers mapped back onto the codes the engine honours.
#include "runtime/datapane/datastore.h"

#include <utility>

#include "runtime/core/globals.h"
#include "runtime/core/message.h"

namespace vr {

namespace {

DataStore::SyntaxProvider& syntaxProvider()
{
    static DataStore::SyntaxProvider provider;
    return provider;
}

std::optional<std::string> syntaxOf(const std::string& name)
{
    const auto& provider = syntaxProvider();
    if (!provider) return std::nullopt;
    return provider(name);
}

Value longValue(long n) { return Value(static_cast<int32_t>(n)); }

// Events whose default answer would otherwise be a leftover message.ReturnValue: while one runs, the
// default answer is 0, so only an answer the script gives itself steers the engine.
class FreshDefaultAnswer {
public:
    FreshDefaultAnswer() : m_message(globals().message.lock())
    {
        if (m_message) m_saved = std::exchange(m_message->ReturnValue, 0);
    }
    ~FreshDefaultAnswer()
    {
        if (m_message) m_message->ReturnValue = m_saved;
    }
    FreshDefaultAnswer(const FreshDefaultAnswer&) = delete;
    FreshDefaultAnswer& operator=(const FreshDefaultAnswer&) = delete;

private:
    std::shared_ptr<Message> m_message;
    int32_t m_saved = 0;
};

}  // namespace

// Raises each engine event on the owner by name. A class without a script answers NULL: the engine's
// default. Run-time errors in a script travel on through the engine to the caller's dispatch.
class DataStore::Events : public dp::DataPaneEvents {
public:
    explicit Events(DataStore& owner) : m_owner(owner) {}

    long rowFocusChanging(long currentRow, long newRow) override
    {
        return oneOf(raise("rowfocuschanging", {longValue(currentRow), longValue(newRow)}), {1});
    }
    long rowFocusChanged(long currentRow) override
    {
        raise("rowfocuschanged", {longValue(currentRow)});
        return 0;
    }
    long itemFocusChanged(long row, const std::string& column) override
    {
        raise("itemfocuschanged", {longValue(row), Value(column)});
        return 0;
    }
    long itemChanged(long row, const std::string& column, const std::string& data) override
    {
        return oneOf(raise("itemchanged", {longValue(row), Value(column), Value(data)}), {1, 2});
    }
    long itemError(long row, const std::string& column, const std::string& data) override
    {
        return oneOf(raise("itemerror", {longValue(row), Value(column), Value(data)}), {1, 2, 3});
    }
    long editChanged(long row, const std::string& column, std::string& data) override
    {
        std::vector<Value> args{longValue(row), Value(column), Value(data)};
        Value answer = m_owner.Dynamic("editchanged", args);
        if (args[2].type() == ValueType::String && !args[2].isNull()) data = args[2].toString();
        return numberOf(answer).value_or(0);
    }
    long retrieveStart() override
    {
        FreshDefaultAnswer fresh;
        return oneOf(raise("retrievestart", {}), {1, 2});
    }
    long retrieveRow(long row) override { return oneOf(raise("retrieverow", {longValue(row)}), {1}); }
    long retrieveEnd(long rowCount) override
    {
        raise("retrieveend", {longValue(rowCount)});
        return 0;
    }
    long updateStart() override { return oneOf(raise("updatestart", {}), {1}); }
    long updateEnd(long inserted, long updated, long deleted) override
    {
        raise("updateend", {longValue(inserted), longValue(updated), longValue(deleted)});
        return 0;
    }
    long sqlPreview(dp::SqlPreviewFunction request, dp::SqlPreviewType type, std::string& sql, dp::Buffer buffer,
                    long row) override
    {
        FreshDefaultAnswer fresh;
        std::vector<Value> args{longValue(static_cast<long>(request)), longValue(static_cast<long>(type)), Value(sql),
                                longValue(static_cast<long>(buffer)), longValue(row)};
        Value answer = m_owner.Dynamic("sqlpreview", args);
        // a script that takes the statement by reference may rewrite it, as SetSQLPreview does
        if (args[2].type() == ValueType::String && !args[2].isNull() && !args[2].toString().empty())
            sql = args[2].toString();
        return oneOf(numberOf(answer), {1, 2});
    }
    long dbError(long code, const std::string& text, const std::string& sql, dp::Buffer buffer, long row) override
    {
        return oneOf(raise("dberror", {longValue(code), Value(text), Value(sql), longValue(static_cast<long>(buffer)),
                                       longValue(row)}),
                     {1});
    }

private:
    static std::optional<long> numberOf(const Value& answer)
    {
        if (answer.isNull() || !answer.isNumeric()) return std::nullopt;
        return static_cast<long>(answer.toInt64());
    }
    // The answer when it is one of the codes the engine honours besides its default 0; else 0.
    static long oneOf(std::optional<long> answer, std::initializer_list<long> honoured)
    {
        if (!answer) return 0;
        for (long code : honoured)
            if (*answer == code) return code;
        return 0;
    }
    std::optional<long> raise(std::string_view name, std::vector<Value> args)
    {
        return numberOf(m_owner.Dynamic(name, args));
    }

    DataStore& m_owner;
};

DataStore::DataStore() : m_events(std::make_unique<Events>(*this))
{
    m_pane.setEvents(m_events.get());
    m_pane.setDefinitionResolver([](const std::string& name) { return syntaxOf(name); });
}

DataStore::~DataStore()
{
    m_pane.setEvents(nullptr);
}

void DataStore::setSyntaxProvider(SyntaxProvider provider) { syntaxProvider() = std::move(provider); }

// ---------------------------------------------------------------- definition

int32_t DataStore::setDataObject(const std::string& name)
{
    m_dataObject = name;
    if (name.empty()) {
        m_pane.assign(dp::PaneModel());
        return 1;
    }
    auto syntax = syntaxOf(name);
    if (syntax && m_pane.create(*syntax) == 1) return 1;
    m_pane.assign(dp::PaneModel());
    return -1;
}

int32_t DataStore::Create(const std::string& syntax)
{
    std::string ignored;
    return Create(syntax, ignored);
}

int32_t DataStore::Create(const std::string& syntax, std::string& errorBuffer)
{
    std::string error;
    if (m_pane.create(syntax, &error) != 1) {
        errorBuffer = error;
        return -1;
    }
    errorBuffer.clear();
    m_dataObject.clear();
    return 1;
}

std::string DataStore::Describe(const std::string& request) { return m_pane.describe(request); }

std::string DataStore::Modify(const std::string& text) { return m_pane.modify(text); }

// ---------------------------------------------------------------- rows

int32_t DataStore::InsertRow(int32_t before) { return static_cast<int32_t>(m_pane.insertRow(before)); }

int32_t DataStore::DeleteRow(int32_t row) { return m_pane.deleteRow(row); }

int32_t DataStore::RowCount() const { return static_cast<int32_t>(m_pane.rowCount()); }

int32_t DataStore::ModifiedCount() const { return static_cast<int32_t>(m_pane.modifiedCount()); }

int32_t DataStore::DeletedCount() const { return static_cast<int32_t>(m_pane.deletedCount()); }

int32_t DataStore::FilteredCount() const { return static_cast<int32_t>(m_pane.filteredCount()); }

int32_t DataStore::GetRow() const { return static_cast<int32_t>(m_pane.getRow()); }

int32_t DataStore::SetRow(int32_t row) { return m_pane.setRow(row); }

int32_t DataStore::Reset() { return m_pane.reset(); }

int32_t DataStore::ResetUpdate() { return m_pane.resetUpdate(); }

int32_t DataStore::RowsCopy(int32_t start, int32_t end, dp::Buffer from, DataStore& target, int32_t before, dp::Buffer to)
{
    return m_pane.rowsCopy(start, end, from, target.m_pane, before, to);
}

int32_t DataStore::RowsMove(int32_t start, int32_t end, dp::Buffer from, DataStore& target, int32_t before, dp::Buffer to)
{
    return m_pane.rowsMove(start, end, from, target.m_pane, before, to);
}

int32_t DataStore::RowsDiscard(int32_t start, int32_t end, dp::Buffer buffer)
{
    return m_pane.rowsDiscard(start, end, buffer);
}

int32_t DataStore::ShareData(DataStore& other) { return ShareData(other.m_pane); }

int32_t DataStore::ShareData(dp::DataPane& other) { return m_pane.shareData(other); }

int32_t DataStore::ShareDataOff() { return m_pane.shareDataOff(); }

int32_t DataStore::ImportString(const std::string& text) { return static_cast<int32_t>(m_pane.importString(text)); }

// ---------------------------------------------------------------- items

Nullable<std::string> DataStore::GetItemString(int32_t row, const std::string& column, dp::Buffer b, bool original)
{
    return m_pane.getItemString(row, column, b, original);
}

Nullable<double> DataStore::GetItemNumber(int32_t row, const std::string& column, dp::Buffer b, bool original)
{
    return m_pane.getItemNumber(row, column, b, original);
}

Nullable<Decimal> DataStore::GetItemDecimal(int32_t row, const std::string& column, dp::Buffer b, bool original)
{
    return m_pane.getItemDecimal(row, column, b, original);
}

Nullable<Date> DataStore::GetItemDate(int32_t row, const std::string& column, dp::Buffer b, bool original)
{
    return m_pane.getItemDate(row, column, b, original);
}

Nullable<Time> DataStore::GetItemTime(int32_t row, const std::string& column, dp::Buffer b, bool original)
{
    return m_pane.getItemTime(row, column, b, original);
}

Nullable<DateTime> DataStore::GetItemDateTime(int32_t row, const std::string& column, dp::Buffer b, bool original)
{
    return m_pane.getItemDateTime(row, column, b, original);
}

int32_t DataStore::SetItem(int32_t row, const std::string& column, const Value& value)
{
    return m_pane.setItem(row, column, value);
}

int32_t DataStore::GetItemStatus(int32_t row, const std::string& column, dp::Buffer b)
{
    return m_pane.getItemStatus(row, column, b);
}

// ---------------------------------------------------------------- filter, sort, find, children

int32_t DataStore::SetFilter(const Nullable<std::string>& text) { return m_pane.setFilter(text); }

int32_t DataStore::Filter() { return m_pane.filter(); }

int32_t DataStore::SetSort(const Nullable<std::string>& text) { return m_pane.setSort(text); }

int32_t DataStore::Sort() { return m_pane.sort(); }

int32_t DataStore::Find(const std::string& expression, int32_t start, int32_t end)
{
    return static_cast<int32_t>(m_pane.find(expression, start, end));
}

int32_t DataStore::GetChild(const std::string& column, dp::DataPane*& child)
{
    dp::DataPane* found = m_pane.getChild(column);
    if (!found) return -1;
    child = found;
    return 1;
}

// ---------------------------------------------------------------- database

int32_t DataStore::Retrieve(const std::vector<Value>& arguments)
{
    return static_cast<int32_t>(m_pane.retrieve(arguments));
}

int32_t DataStore::Update(bool acceptText, bool resetFlags) { return m_pane.update(acceptText, resetFlags); }

int32_t DataStore::SetSQLPreview(const std::string& sql)
{
    if (sql.empty()) return -1;
    return m_pane.setSQLPreview(sql);
}

void DataStore::setDatabase(std::shared_ptr<dp::DataSource> source, dp::UpdateSink* sink)
{
    m_database = std::move(source);
    m_pane.setDataSource(m_database.get());
    m_pane.setUpdateSink(sink);
}

}  // namespace vr
