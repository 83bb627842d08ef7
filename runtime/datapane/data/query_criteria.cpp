// The criteria grid of query mode and its strict cell grammar.
#include "runtime/datapane/data/query_criteria.h"
#include "runtime/core/ascii.h"

#include <algorithm>
#include <cctype>

#include "runtime/datapane/data/column_store.h"
#include "runtime/datapane/expr/parser.h"

namespace vr::dp {

namespace {

// Only space and tab count, so a newline inside a cell neither delimits a connector nor gets
// trimmed.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Length of the "and" / "or" that `s` starts with when a blank follows it, else 0. Looks at the start only,
// so that a cell of many terms is read in one pass.
size_t connectorWordAt(std::string_view s)
{
    for (std::string_view word : {"and", "or"}) {
        // The size test comes first because it keeps s[word.size()] in range; the blank after the
        // word stops "order" from being read as "or".
        if (s.size() <= word.size() || !isBlank(s[word.size()])) continue;
        bool same = true;
        for (size_t k = 0; k < word.size(); ++k)
            same = same && vr::lowerAscii(s[k]) == word[k];
        if (same) return word.size();
    }
    return 0;
}

// Position of the next blank-delimited " and " / " or " at or after `from`, or npos.
size_t nextConnector(std::string_view s, size_t from, size_t& length)
{
    for (size_t i = from; i < s.size(); ++i) {
        if (!isBlank(s[i])) continue;
        size_t j = i;
        while (j < s.size() && isBlank(s[j])) ++j;
        if (const size_t word = connectorWordAt(s.substr(j))) {
            // The length runs from the first blank through the word: for "5  and 6" the result is
            // 1 and the length 5.
            length = j + word - i;
            return i;
        }
        // The whole run of blanks has been checked, so the scan resumes at the next word and long
        // runs are not read again.
        i = j - 1;
    }
    return std::string_view::npos;
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

void escapeInto(const std::string& s, std::string& out)
{
    for (char c : s) {
        // The tilde itself is doubled so that decoding is unambiguous: a typed "~t" goes out as
        // "~~t" and comes back as two characters, not as a tab.
        if (c == '~') out += "~~";
        else if (c == '\t') out += "~t";
        else if (c == '\n') out += "~n";
        else if (c == '\r') out += "~r";
        else out += c;
    }
}

}  // namespace

void QueryCriteria::setColumns(std::vector<ColumnSpec> columns)
{
    m_columns = std::move(columns);
    // Cells are matched to columns by position and were checked against the old column kinds, so
    // no row can outlive a change of columns.
    m_rows.clear();
}

long QueryCriteria::insertRow()
{
    m_rows.emplace_back(m_columns.size());
    return rowCount();
}

// Consumes `text` from the left, one term per pass, with `rest` trimmed at the start of each pass.
// A blank cell succeeds with no terms. After a failure `terms` may still hold the terms read
// before the error, so callers must go by the result.
bool QueryCriteria::parseCell(const ColumnSpec& column, std::string_view text, std::vector<CriterionTerm>& terms,
                              std::string& error)
{
    terms.clear();
    std::string_view rest = trim(text);
    std::string connector;
    while (!rest.empty()) {
        CriterionTerm term;
        term.connector = connector;
        term.op = "=";
        // Two-character operators come before their one-character prefixes; otherwise "<=5" would
        // match "<" and leave "=5".
        for (std::string_view op : {"<=", ">=", "=", "<", ">"}) {
            if (rest.substr(0, op.size()) == op) {
                term.op = std::string(op);
                rest = trim(rest.substr(op.size()));
                break;
            }
        }
        // One operator has been taken by now, so another in front of the literal is an error:
        // "<>5" loses its "<" and fails on ">5". Text that really begins with such a character has
        // to be quoted.
        if (rest.substr(0, 2) == "<>" || (!rest.empty() && (rest[0] == '<' || rest[0] == '>' || rest[0] == '='))) {
            error = "Operator not allowed in \"" + std::string(text) + "\"";
            return false;
        }
        std::string literal;
        if (!rest.empty() && (rest[0] == '\'' || rest[0] == '"')) {
            const char q = rest[0];
            // A tilde steps over the character after it, so an escaped quote does not end the
            // literal: 'a~'b' is read to its last quote.
            size_t p = 1;
            while (p < rest.size() && rest[p] != q) p += rest[p] == '~' && p + 1 < rest.size() ? 2 : 1;
            if (p >= rest.size()) {
                error = "Unterminated quote in \"" + std::string(text) + "\"";
                return false;
            }
            literal = unescapeTilde(rest.substr(1, p - 1));
            rest = trim(rest.substr(p + 1));
        } else {
            // An unquoted literal runs to the next connector. For "> 5 and < 10", `rest` is "5 and
            // < 10" here, giving the literal "5" and leaving " and < 10". Char text such as salt
            // and pepper therefore splits into two terms unless it is quoted.
            size_t len = 0;
            size_t at = nextConnector(rest, 0, len);
            literal = std::string(trim(rest.substr(0, at)));
            rest = at == std::string_view::npos ? std::string_view() : rest.substr(at);
        }
        // Only a Char column can be compared with empty text, as in = or ''.
        if (literal.empty() && column.kind != ColumnKind::Char) {
            error = "Missing value in \"" + std::string(text) + "\"";
            return false;
        }
        if (!ColumnStore::parse(column.kind, 0, literal, term.value) || term.value.isNull()) {
            if (column.kind != ColumnKind::Char) {
                error = "\"" + literal + "\" is not a valid " + columnKindText(column.kind, column.width);
                return false;
            }
            // Char text that does not convert, or converts to null, is still a usable criterion
            // and is kept as the literal string.
            term.value = Value(literal);
        }
        terms.push_back(std::move(term));
        rest = trim(rest);
        if (rest.empty()) break;
        const size_t word = connectorWordAt(rest);
        if (word == 0) {
            error = "Expected and/or in \"" + std::string(text) + "\"";
            return false;
        }
        connector = word == 3 ? "and" : "or";
        rest = trim(rest.substr(word));
        if (rest.empty()) {
            error = "Missing value after " + connector + " in \"" + std::string(text) + "\"";
            return false;
        }
    }
    return true;
}

int QueryCriteria::setText(long row, int column, std::string_view text, std::string* error)
{
    if (row < 1 || row > rowCount() || column < 1 || column > static_cast<int>(m_columns.size())) {
        if (error) *error = "No such criteria cell";
        return -1;
    }
    // The terms serve only as a check and are dropped; the grid keeps the raw text, which
    // criteria() parses again.
    std::vector<CriterionTerm> terms;
    std::string err;
    if (!parseCell(m_columns[column - 1], text, terms, err)) {
        if (error) *error = err;
        return -1;
    }
    m_rows[row - 1][column - 1] = std::string(text);
    return 1;
}

std::string QueryCriteria::text(long row, int column) const
{
    if (row < 1 || row > rowCount() || column < 1 || column > static_cast<int>(m_columns.size())) return "";
    return m_rows[row - 1][column - 1];
}

std::vector<std::vector<CriteriaCell>> QueryCriteria::criteria() const
{
    std::vector<std::vector<CriteriaCell>> out;
    for (const auto& row : m_rows) {
        std::vector<CriteriaCell> cells;
        for (size_t c = 0; c < row.size(); ++c) {
            // A blank cell would parse successfully with no terms, so it is skipped here to keep
            // termless cells out of the result.
            if (trim(row[c]).empty()) continue;
            CriteriaCell cell;
            // This index is 0-based, unlike the 1-based column numbers of setText() and text().
            cell.column = static_cast<int>(c);
            std::string err;
            if (parseCell(m_columns[c], row[c], cell.terms, err)) cells.push_back(std::move(cell));
        }
        if (!cells.empty()) out.push_back(std::move(cells));
    }
    return out;
}

std::string QueryCriteria::exportText() const
{
    std::string out;
    for (const auto& row : m_rows) {
        for (size_t c = 0; c < row.size(); ++c) {
            if (c) out += '\t';
            // Escaping keeps tabs and line breaks within a cell apart from the separators written
            // here.
            escapeInto(row[c], out);
        }
        out += '\n';
    }
    return out;
}

long QueryCriteria::importText(std::string_view text, std::string* error, const std::vector<uint8_t>* closed)
{
    // Rows are gathered here and m_rows is left alone until every line has passed, so an early
    // return leaves the grid unchanged.
    std::vector<std::vector<std::string>> rows;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        std::string_view line = text.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
        pos = eol == std::string_view::npos ? text.size() : eol + 1;
        // Accepts CRLF line ends. A carriage return that belongs to a cell is exported as "~r", so
        // it is not lost here.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        // Sized to the columns up front, so a line with fewer fields leaves its remaining cells
        // empty.
        std::vector<std::string> cells(m_columns.size());
        size_t start = 0;
        // The test is <= so that an empty field after a final tab is still read; setting `start`
        // to size + 1 marks the line as used up.
        for (size_t c = 0; c < m_columns.size() && start <= line.size(); ++c) {
            size_t tab = line.find('\t', start);
            std::string_view raw = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
            start = tab == std::string_view::npos ? line.size() + 1 : tab + 1;
            std::string cell;
            for (size_t i = 0; i < raw.size(); ++i) {
                // Both characters of an escape are consumed together, so "~~t" yields "~t". A
                // tilde before any other character, or at the end of the field, stays as it is.
                if (raw[i] == '~' && i + 1 < raw.size() && std::string_view("tnr~").find(raw[i + 1]) != std::string_view::npos) {
                    char e = raw[++i];
                    cell += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : '~';
                } else {
                    cell += raw[i];
                }
            }
            // Looked at before the criterion is parsed, so that no parse error tells of a closed column.
            if (closed && c < closed->size() && (*closed)[c] && !trim(cell).empty()) {
                if (error) *error = "a criterion on a column that cannot take one";
                return -5;
            }
            std::vector<CriterionTerm> terms;
            std::string err;
            if (!parseCell(m_columns[c], cell, terms, err)) {
                if (error) *error = err;
                return -4;
            }
            cells[c] = std::move(cell);
        }
        rows.push_back(std::move(cells));
    }
    // The imported rows follow the last row that holds a criterion: the empty rows a cleared grid starts with
    // are not kept in front of them, so criteria saved and loaded back read the same.
    while (!m_rows.empty() && std::all_of(m_rows.back().begin(), m_rows.back().end(), [](const std::string& c) { return c.empty(); }))
        m_rows.pop_back();
    m_rows.insert(m_rows.end(), rows.begin(), rows.end());
    // The grid is left with at least one row to edit, even when the text held none.
    if (m_rows.empty()) m_rows.emplace_back(m_columns.size());
    // Counts the imported rows only, not the rows kept in front of them or the blank one added
    // above.
    return static_cast<long>(rows.size());
}

}  // namespace vr::dp
