// Column specs from a definition, and name binding against a definition without rows.
#include "runtime/datapane/definition_source.h"

#include "runtime/datapane/syntax/describer.h"

namespace vr::dp {

namespace {

// Text that parseYesNo cannot read counts as no, so a malformed attribute leaves its flag off.
bool flagIsYes(const std::string& v)
{
    auto y = parseYesNo(v);
    return y && *y == "yes";
}

// The switch has no default, so a compiler can warn when ColumnType::Kind gains a value that is
// not mapped here. A value that matches no case falls through to Char.
ColumnKind kindOf(ColumnType::Kind k)
{
    switch (k) {
    case ColumnType::Kind::Char: return ColumnKind::Char;
    case ColumnType::Kind::Long: return ColumnKind::Long;
    case ColumnType::Kind::Number: return ColumnKind::Number;
    case ColumnType::Kind::Real: return ColumnKind::Real;
    case ColumnType::Kind::Decimal: return ColumnKind::Decimal;
    case ColumnType::Kind::Date: return ColumnKind::Date;
    case ColumnType::Kind::DateTime: return ColumnKind::DateTime;
    case ColumnType::Kind::Time: return ColumnKind::Time;
    case ColumnType::Kind::Timestamp: return ColumnKind::Timestamp;
    case ColumnType::Kind::ULong: return ColumnKind::ULong;
    case ColumnType::Kind::Integer: return ColumnKind::Integer;
    }
    return ColumnKind::Char;
}

// "display\tdata/display\tdata/" as the definition stores a code table.
std::vector<CodeEntry> parseCodeTable(const std::string& text)
{
    std::vector<CodeEntry> out;
    size_t start = 0;
    // For "Open\t1/Closed\t2/" the entries are {Open, 1} and {Closed, 2}. The closing slash sets
    // start to text.size(), which ends the loop; a last entry without a slash is still taken.
    while (start < text.size()) {
        size_t slash = text.find('/', start);
        std::string entry = text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        start = slash == std::string::npos ? text.size() : slash + 1;
        if (entry.empty()) continue;
        // The first tab splits the entry; later tabs stay in the data part. An entry without a tab
        // serves as both display and data.
        size_t tab = entry.find('\t');
        if (tab == std::string::npos) out.push_back({entry, entry});
        else out.push_back({entry.substr(0, tab), entry.substr(tab + 1)});
    }
    return out;
}

}  // namespace

// No column is skipped, so a spec's position equals the column index that bind and bindNumber hand
// out.
std::vector<ColumnSpec> specsOf(const PaneModel& model)
{
    std::vector<ColumnSpec> specs;
    for (const TableColumn& tc : model.columns()) {
        ColumnSpec s;
        s.name = tc.name;
        s.kind = kindOf(tc.type.kind);
        s.width = tc.type.size;
        s.dbName = tc.attrs.get("dbname");
        s.initial = tc.attrs.get("initial");
        s.update = flagIsYes(tc.attrs.get("update", "no"));
        s.key = flagIsYes(tc.attrs.get("key", "no"));
        // A code table on the table column wins; the visual object's is read when the column has
        // none.
        std::string values = tc.attrs.get("values");
        // A column without a visual object keeps the default format, edit style and check values
        // of ColumnSpec.
        int oi = model.columnObjectIndex(tc.name);
        if (oi >= 0) {
            const AttributeList& a = model.objects()[static_cast<size_t>(oi)].attrs;
            if (values.empty()) values = a.get("values");
            s.format = a.get("format");
            s.editMask = a.get("editmask.mask");
            s.editStyle = editStyleOf(a);
            s.checkOn = a.get("checkbox.on");
            s.checkOff = a.get("checkbox.off");
            s.dddwDataColumn = a.get("dddw.datacolumn");
            s.dddwDisplayColumn = a.get("dddw.displaycolumn");
            // The edit style names the attribute to read, so s.editStyle must be set first: style
            // "dddw" reads "dddw.required".
            s.required = flagIsYes(a.get(s.editStyle + ".required", "no"));
            s.nilIsNull = flagIsYes(a.get(s.editStyle + ".nilisnull", "no"));
        }
        s.codeTable = parseCodeTable(values);
        specs.push_back(std::move(s));
    }
    return specs;
}

// Columns are tried first, so a column hides a compute of the same name. A compute has no column
// index (-1) and carries its expression, with type Any because the type is not worked out here.
// Other objects, such as texts, give an empty binding.
NameBinding DefinitionSource::bind(std::string_view name) const
{
    const int c = m_model.columnIndex(name);
    if (c >= 0) {
        const ColumnKind kind = kindOf(m_model.columns()[static_cast<size_t>(c)].type.kind);
        return {NameBinding::Kind::Column, c, columnXType(kind), ""};
    }
    const int o = m_model.objectIndex(name);
    if (o >= 0 && m_model.objects()[static_cast<size_t>(o)].kind == "compute")
        return {NameBinding::Kind::Computed, -1, XType::Any, m_model.objects()[static_cast<size_t>(o)].attrs.get("expression")};
    return {};
}

// Column numbers start at 1: with three columns, 1 binds index 0, 3 binds index 2, and 0 or 4 bind
// nothing.
NameBinding DefinitionSource::bindNumber(long n) const
{
    if (n < 1 || n > static_cast<long>(m_model.columns().size())) return {};
    const ColumnKind kind = kindOf(m_model.columns()[static_cast<size_t>(n - 1)].type.kind);
    return {NameBinding::Kind::Column, static_cast<int>(n - 1), columnXType(kind), ""};
}

void DefinitionSource::gather(int column, const uint32_t* rows, size_t n, ColumnVector& out) const
{
    // No rows: every read is NULL.
    (void)column, (void)rows;
    // Only the null flags are written, so `out` must already have room for n entries.
    for (size_t k = 0; k < n; ++k) out.null[k] = 1;
}

}  // namespace vr::dp
