// The platform functions of a DataPane engine under their platform names, shared by the datastore and the
// DataPane control: both derive from this and own the engine through it. Thin forwards to the engine,
// except DataObject, which loads a definition by name through the installed syntax provider.
//
// The database functions (SetTransObject, GetSQLSelect, SetSQLSelect) live on the database side, in
// runtime/db/transaction_source.h, so that the engine does not depend on it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "runtime/core/nullable.h"
#include "runtime/core/value.h"
#include "runtime/datapane/datapane.h"

namespace vr {

class PaneFunctions {
public:
    // Owns a new engine, or works on one another object owns (a drop-down child's).
    explicit PaneFunctions(dp::DataPane* external = nullptr);
    virtual ~PaneFunctions();
    PaneFunctions(const PaneFunctions&) = delete;
    PaneFunctions& operator=(const PaneFunctions&) = delete;

    // Where DataObject (and drop-down children) find a DataPane object's syntax by name; the component
    // libraries install it. nullopt: no such object.
    using SyntaxProvider = std::function<std::optional<std::string>(const std::string& name)>;
    static void setSyntaxProvider(SyntaxProvider provider);
    // The syntax the provider gives for a name (nested reports, children); nullopt when unknown.
    static std::optional<std::string> syntaxFor(const std::string& name);

    // --- definition
    // The DataObject property. Setting it loads the named object's definition and discards the rows: 1, or
    // -1 when it cannot be loaded (the store is then left without a definition). "" clears.
    const std::string& dataObject() const { return m_dataObject; }
    int32_t setDataObject(const std::string& name);
    // A copy of another pane's definition for a person to see: the other's DataObject, or its syntax when it
    // was built from syntax, with the states its columns were given at run time (DataPane::takePersonColumns).
    // 1, or -1 (no definition is left: a copy that cannot keep a column hidden shows nothing).
    int32_t copyDefinitionOf(PaneFunctions& source);
    int32_t Create(const std::string& syntax);
    int32_t Create(const std::string& syntax, std::string& errorBuffer);
    std::string Describe(const std::string& request);
    std::string Modify(const std::string& text);

    // --- rows
    int32_t InsertRow(int32_t before);
    int32_t DeleteRow(int32_t row);
    int32_t RowCount() const;
    int32_t ModifiedCount() const;
    int32_t DeletedCount() const;
    int32_t FilteredCount() const;
    int32_t GetRow() const;
    int32_t SetRow(int32_t row);
    int32_t Reset();
    int32_t ResetUpdate();
    int32_t RowsCopy(int32_t start, int32_t end, dp::Buffer from, PaneFunctions& target, int32_t before, dp::Buffer to);
    int32_t RowsMove(int32_t start, int32_t end, dp::Buffer from, PaneFunctions& target, int32_t before, dp::Buffer to);
    int32_t RowsDiscard(int32_t start, int32_t end, dp::Buffer buffer);
    // The other object (a datastore, or a DataPane control's engine) shows and edits these rows.
    int32_t ShareData(PaneFunctions& other);
    int32_t ShareData(dp::DataPane& other);
    int32_t ShareDataOff();
    int32_t ImportString(const std::string& text);

    // --- items
    Nullable<std::string> GetItemString(int32_t row, const std::string& column, dp::Buffer b = dp::Buffer::Primary,
                                        bool original = false);
    Nullable<double> GetItemNumber(int32_t row, const std::string& column, dp::Buffer b = dp::Buffer::Primary,
                                   bool original = false);
    Nullable<Decimal> GetItemDecimal(int32_t row, const std::string& column, dp::Buffer b = dp::Buffer::Primary,
                                     bool original = false);
    Nullable<Date> GetItemDate(int32_t row, const std::string& column, dp::Buffer b = dp::Buffer::Primary,
                               bool original = false);
    Nullable<Time> GetItemTime(int32_t row, const std::string& column, dp::Buffer b = dp::Buffer::Primary,
                               bool original = false);
    Nullable<DateTime> GetItemDateTime(int32_t row, const std::string& column, dp::Buffer b = dp::Buffer::Primary,
                                       bool original = false);
    int32_t SetItem(int32_t row, const std::string& column, const Value& value);
    int32_t GetItemStatus(int32_t row, const std::string& column, dp::Buffer b = dp::Buffer::Primary);

    // --- filter, sort, find
    int32_t SetFilter(const Nullable<std::string>& text);
    int32_t Filter();
    int32_t SetSort(const Nullable<std::string>& text);
    int32_t Sort();
    int32_t Find(const std::string& expression, int32_t start, int32_t end);

    // --- children of drop-down columns: 1 with `child` set, or -1 (no such drop-down column)
    int32_t GetChild(const std::string& column, dp::DataPane*& child);

    // --- database (the store needs a data source first: SetTransObject)
    // Retrieve(a1, ...): rows retrieved, or -1.
    int32_t Retrieve(const std::vector<Value>& arguments = {});
    template <class... A>
        requires(sizeof...(A) > 0 && !(std::is_same_v<std::remove_cvref_t<A>, std::vector<Value>> && ...))
    int32_t Retrieve(const A&... arguments)
    {
        return Retrieve(std::vector<Value>{Value(arguments)...});
    }
    int32_t Update(bool acceptText = true, bool resetFlags = true);
    // Inside sqlpreview: the statement to send instead of the previewed one.
    int32_t SetSQLPreview(const std::string& sql);

    // The engine, for the database side and the view.
    dp::DataPane& pane() { return *m_pane; }
    const dp::DataPane& pane() const { return *m_pane; }
    // The database side installs its source here (one object may be source and sink); the store keeps
    // it alive as long as it is installed.
    void setDatabase(std::shared_ptr<dp::DataSource> source, dp::UpdateSink* sink);
    dp::DataSource* database() const { return m_database.get(); }

protected:
    // A change the owner may want to show (the control repaints); the datastore ignores it.
    virtual void paneChanged() {}

private:
    template <class T>
    T changed(T answer);

private:
    std::shared_ptr<dp::DataSource> m_database;
    std::unique_ptr<dp::DataPane> m_owned;
    dp::DataPane* m_pane;
    std::string m_dataObject;
};

}  // namespace vr
