// The one implementation of the DataPane base services, shared by n_cst_dwsrv (a DataPane control) and
// n_cst_dssrv (a datastore): object lists, header names, display text and typed values of cells, typed
// assignment from text, Describe and Modify over many objects, content size and retrieval arguments. It
// reaches its pane only through the platform functions (Describe, Modify, GetItem..., SetItem, RowCount).
//
// Text handed to Describe and Modify is built from names checked as identifiers and values escaped with
// the engine's own rules, so a column value, a header text or an expression cannot add requests or
// statements of its own. A name that is no identifier is treated as naming no object.
#pragma once

#include <map>
#include <string>

#include "dwservices/base/n_cst_dwobjectattrib.h"
#include "runtime/core/array.h"
#include "runtime/core/types.h"
#include "runtime/core/value.h"
#include "runtime/datapane/pane_functions.h"

class PaneServiceCore {
public:
    using Boolean = vr::types::Boolean;
    using String = vr::types::String;
    using Integer = vr::types::Integer;
    using Long = vr::types::Long;
    using StringArray = vr::Array<String>;
    using AttribArray = vr::Array<vr::Ref<n_cst_dwobjectattrib>>;

    virtual ~PaneServiceCore() = default;

    // The type key of a column: the first five characters of its ColType, lower case ("char(", "numbe" ...).
    static std::string typeKey(const std::string& colType);
    // A Describe request for one attribute of one object, or "" when the name is no identifier.
    static std::string attributePath(const std::string& object, const std::string& attribute);
    // Evaluate('<expression escaped>', row) as one Describe request.
    static std::string evaluateRequest(const std::string& expression, long row);
    // The text an attribute value takes in Modify: bare when it is a plain word or number, else quoted
    // and escaped.
    static std::string modifyValue(const std::string& value, bool quoted);
    // The retrieval arguments declared in a DataPane syntax text (lower case): their count.
    static int16_t parseArguments(const std::string& syntax, StringArray& names, StringArray& types);

protected:
    // The requestor; a requestor that is not set raises the null-object run-time error.
    virtual vr::PaneFunctions& corePane() = 0;
    // The service's own of_getobjects (a descendant's override is used by every operation that lists).
    virtual Integer coreObjects(StringArray& list, const String& type, const String& band, const Boolean& visible) = 0;

    // The settings every service has: column-name source (0 name, 1 database name, 2 header text), header
    // suffix and the words for rows in messages.
    Integer ii_source = int16_t(0);
    String is_defaultheadersuffix = std::string("_t");
    String is_displayunits = std::string("rows");
    String is_displayitem = std::string("this row");
    Integer setColumnNameSource(const Integer& source);
    static Integer setText(String& setting, const String& text);

    std::string describe(const std::string& request) { return corePane().Describe(request); }
    // Describe of one attribute of one object; "!" for a name that is no identifier.
    std::string describeAttribute(const std::string& object, const std::string& attribute);

    Integer getObjects(StringArray& list, const String& type, const String& band, const Boolean& visible);
    String headerName(const String& column, const String& suffix);
    // The name of column number n ("#n.Name"); the engine's "!" when there is none.
    String columnName(const Integer& column, const char* attribute);
    String getItem(const Long& row, const String& column, const Integer& buffer, const Boolean& original);
    Integer setItem(const Long& row, const String& column, const String& value);
    vr::Value getItemAny(const Long& row, const String& column, const Integer& buffer, const Boolean& original);
    String modify(const String& attribute, const String& value, const String& type, const String& band,
                  const Boolean& visible);
    Integer describeMany(AttribArray& records, const String& attribute, const String& type, const String& band,
                         const Boolean& visible);
    Long height();
    Long width();
    // A new requestor: what was read of the old one's columns is dropped (a new pane may even take the
    // old one's place in memory).
    void forgetColumns()
    {
        m_columnFacts.clear();
        m_factsPane = nullptr;
    }

private:
    // What a cell's display text needs of its column that is the same on every row, read by Describe once
    // and kept until the pane's definition (or the pane) changes.
    struct ColumnFacts {
        std::string format;  // the edit mask when there is one, else the display format; "" for none
        bool fromMask = false;
        std::string key;  // typeKey of ColType
        bool isCompute = false;
        std::string expression;  // a compute's expression
        bool lookup = false;  // the primary buffer shows a code table's or drop-down's display value
        bool checkBox = false;
    };
    const ColumnFacts& columnFacts(const std::string& column);
    std::string evaluate(const std::string& expression, long row);

    std::map<std::string, ColumnFacts, std::less<>> m_columnFacts;
    const void* m_factsPane = nullptr;
    unsigned long m_factsGeneration = 0;
};
