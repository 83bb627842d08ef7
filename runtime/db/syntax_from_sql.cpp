// SyntaxFromSQL: a DataPane definition made from the description of a query's result. The statement is
// only described here (run with every placeholder NULL and no row read); nothing from the database is
// spliced into the syntax unescaped.
#include <algorithm>
#include <cctype>

#include "runtime/datapane/syntax/escape.h"
#include "runtime/datapane/syntax/pane_model.h"
#include "runtime/datapane/syntax/syntax_reader.h"
#include "runtime/db/qt/sql_session.h"
#include "runtime/db/sql_text.h"
#include "runtime/db/qt/transaction_access.h"
#include "runtime/db/transaction.h"

namespace vr {

namespace {

// Words that let a SELECT change data (a data-modifying WITH, SELECT INTO, FOR UPDATE locks): a statement
// holding one outside literals is not a plain query.
bool writesData(std::string_view sql)
{
    // Compared with whole lower-cased words, so a column called updated_at does not count as
    // "update", while FOR UPDATE does.
    static const char* const kWords[] = {"insert", "update", "delete", "merge", "into"};
    db::PositionalSql p = db::toPositional(sql);  // placeholders out of the way; literals are kept whole
    std::string text = p.sql;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\'' || c == '"') {
            // A doubled quote needs no case of its own: 'it''s' is skipped as two literals side by
            // side. A quote that is never closed ends the scan.
            size_t j = text.find(c, i + 1);
            i = j == std::string::npos ? text.size() : j + 1;
            continue;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t j = i;
            while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_')) ++j;
            std::string w = vr::lowerAscii(std::string_view(text).substr(i, j - i));
            for (const char* k : kWords)
                if (w == k) return true;
            i = j;
            continue;
        }
        ++i;
    }
    return false;
}

// One result column as the definition will show it: name is the cleaned-up name used inside the
// pane, dbName the lower-cased name the database gave, type the type as syntax text, and width is
// in layout units.
struct ResultColumn {
    std::string name;
    std::string dbName;
    std::string type;
    int width;
};

// Makes a label from a column name: "order_date" gives "Order Date".
std::string headerText(const std::string& name)
{
    std::string out;
    bool start = true;
    for (char c : name) {
        if (c == '_') {
            out += ' ';
            start = true;
        } else {
            out += start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            start = false;
        }
    }
    return out;
}

void appendAttributes(std::string& out, const std::vector<dp::RawItem>& items)
{
    for (const auto& item : items) {
        // The name is written bare, so it has to be an identifier; the value goes through
        // quoteSyntaxValue. Unnamed items and groups are left out.
        if (item.name.empty() || item.value.isGroup || !dp::isIdentifier(item.name, true)) continue;
        out += ' ' + item.name + '=' + dp::quoteSyntaxValue(item.value.text, '"');
    }
}

}  // namespace

// Checks the statement and the presentation before touching the database, describes the result
// inside a temporary block, then builds the definition and parses it back. An empty return means
// failure, with the reason in errorBuffer.
std::string Transaction::SyntaxFromSQL(std::string_view select, std::string_view presentation, std::string& errorBuffer)
{
    errorBuffer.clear();
    // statementKind goes by the first keyword and counts WITH as a select, so "WITH x AS (DELETE
    // ...) SELECT ..." passes it and is stopped by writesData.
    if (!db::isSingleStatement(select) || db::statementKind(select) != db::StatementKind::Select || writesData(select)) {
        errorBuffer = "SyntaxFromSQL accepts exactly one SELECT statement that only reads.";
        return {};
    }
    dp::SyntaxError presError;
    auto pres = dp::readClauses(presentation, &presError);
    if (!pres) {
        errorBuffer = "The presentation is not valid: " + presError.text();
        return {};
    }
    // Only the number of placeholders is used here: openCursor refuses a count that differs from
    // the values given. It does its own conversion, so sql keeps its ':name' forms, which the
    // retrieve attribute also needs.
    db::PositionalSql p = db::toPositional(select);
    std::vector<Value> nulls(p.names.size(), Value::nullOf(ValueType::String));
    std::string sql(select);
    while (!sql.empty() && (sql.back() == ';' || std::isspace(static_cast<unsigned char>(sql.back())))) sql.pop_back();
    // Described inside a block that is always rolled back, so that nothing the statement might do stays.
    db::SqlSession* session = TransactionAccess::session(*this);
    if (!session) {
        notConnected();
        errorBuffer = SQLErrText;
        return {};
    }
    // Read before begin() changes the answer. With no block open, one is started and rolled back
    // whole; inside the caller's block a savepoint is used, so that the caller's uncommitted work
    // survives.
    const bool ownBlock = !session->inTransaction();
    db::SqlOutcome block;
    if (ownBlock ? !session->begin(block) : !session->execDirect("SAVEPOINT vr_describe", block)) {
        report(block);
        errorBuffer = SQLErrText;
        return {};
    }
    // Rolling back to a savepoint leaves it set, hence the RELEASE after it. Outcomes are dropped
    // rather than passed to report(), which would overwrite the status fields.
    auto finish = [&] {
        db::SqlOutcome ignored;
        if (ownBlock) {
            session->rollback(ignored);
        } else {
            session->execDirect("ROLLBACK TO SAVEPOINT vr_describe", ignored);
            session->execDirect("RELEASE SAVEPOINT vr_describe", ignored);
        }
    };
    auto cursor = openCursor(sql, nulls);
    if (!cursor) {
        errorBuffer = SQLErrText;
        // Ending the block can call functions that wait for it, so the status is saved and put
        // back: the caller sees why the SELECT failed.
        int32_t code = SQLCode, dbCode = SQLDBCode;
        std::string text = SQLErrText;
        finish();
        SQLCode = code;
        SQLDBCode = dbCode;
        SQLErrText = text;
        return {};
    }
    std::vector<ResultColumn> cols;
    for (int i = 1; i <= cursor->columnCount(); ++i) {
        ResultColumn c;
        std::string raw = vr::lowerAscii(cursor->columnName(i));
        // An expression such as count(*) in second place is no identifier and becomes "column_2";
        // dbName still keeps the raw name.
        c.name = dp::isIdentifier(raw) ? raw : "column_" + std::to_string(i);
        for (const auto& other : cols)
            if (other.name == c.name) c.name += "_" + std::to_string(i);
        c.dbName = raw;
        switch (cursor->columnKind(i)) {
        case db::ColumnKind::Number: c.type = "number"; break;
        case db::ColumnKind::Date: c.type = "date"; break;
        case db::ColumnKind::Time: c.type = "time"; break;
        case db::ColumnKind::DateTime: c.type = "datetime"; break;
        case db::ColumnKind::Boolean: c.type = "long"; break;
        // Strings, blobs and unknown kinds end here; a column that reports no width gets 32766.
        default: c.type = "char(" + std::to_string(cursor->columnWidth(i) > 0 ? cursor->columnWidth(i) : 32766) + ")";
        }
        if (cursor->columnKind(i) == db::ColumnKind::Number) c.type = cursor->columnIsInteger(i) ? "long" : "number";
        // Text columns show 8 to 40 characters, other types 10, at 32 units each: char(3) gives
        // 256, char(100) gives 1280, a date 320.
        int chars = c.type.rfind("char(", 0) == 0 ? std::clamp(cursor->columnWidth(i), 8, 40) : 10;
        c.width = chars * 32;
        cols.push_back(std::move(c));
    }
    // The cursor has to be closed before the rollback, so that no query is still open on the block
    // being undone.
    cursor.reset();
    finish();
    if (cols.empty()) {
        errorBuffer = "The SELECT statement has no result columns.";
        return {};
    }

    std::vector<dp::RawItem> paneAttrs, columnAttrs, textAttrs;
    bool form = false;
    int topMargin = 4, bottomMargin = 8;
    // Clauses with the same keyword add up, and keywords not tested here are ignored. The margins
    // affect only the tabular layout, where a negative or non-numeric one counts as 0.
    for (const auto& clause : pres->clauses) {
        std::string k = vr::lowerAscii(clause.keyword);
        if (k == "datapane") paneAttrs.insert(paneAttrs.end(), clause.items.begin(), clause.items.end());
        else if (k == "column") columnAttrs.insert(columnAttrs.end(), clause.items.begin(), clause.items.end());
        else if (k == "text") textAttrs.insert(textAttrs.end(), clause.items.begin(), clause.items.end());
        else if (k == "style")
            for (const auto& item : clause.items) {
                std::string n = vr::lowerAscii(item.name);
                if (n == "type") form = vr::lowerAscii(item.value.text) == "form";
                else if (n == "header_top_margin") topMargin = std::max(0, std::atoi(item.value.text.c_str()));
                else if (n == "header_bottom_margin") bottomMargin = std::max(0, std::atoi(item.value.text.c_str()));
            }
    }

    const int rowHeight = 64;
    std::string out = "release 5;\ndatapane(units=0";
    appendAttributes(out, paneAttrs);
    out += ")\n";
    // With the default margins the header is 4 + 64 + 8 = 76 high. A form puts its labels in the
    // detail band instead, so three columns need 3 * 76 + 8 = 236 there.
    int headerHeight = form ? 0 : topMargin + rowHeight + bottomMargin;
    int detailHeight = form ? static_cast<int>(cols.size()) * (rowHeight + 12) + 8 : rowHeight + 12;
    out += "header(height=" + std::to_string(headerHeight) + ")\n";
    out += "detail(height=" + std::to_string(detailHeight) + ")\n";
    out += "summary(height=0)\nfooter(height=0)\ntable(";
    // The order of these entries matters: the id written for each visible column below is its
    // position in this table.
    for (const auto& c : cols)
        out += "column=(type=" + c.type + " updatewhereclause=yes name=" + c.name +
               " dbname=" + dp::quoteSyntaxValue(c.dbName, '"') + ")\n ";
    out += "retrieve=" + dp::quoteSyntaxValue(sql, '"') + ")\n";
    int x = 9;
    for (size_t i = 0; i < cols.size(); ++i) {
        const auto& c = cols[i];
        // In a form the rows start at 4, 80, 156 and so on; in the tabular layout all labels share
        // one line.
        int y = form ? 4 + static_cast<int>(i) * (rowHeight + 12) : topMargin;
        int textX = x, colX = x;
        if (form) {
            textX = 9;
            // Labels are 380 wide and start at 9, so they end at 389, 20 units before the values.
            colX = 9 + 400;
        }
        out += "text(band=" + std::string(form ? "detail" : "header") + " text=" +
               dp::quoteSyntaxValue(headerText(c.name), '"') + " name=" + c.name + "_t x=\"" + std::to_string(textX) +
               "\" y=\"" + std::to_string(y) + "\" height=\"" + std::to_string(rowHeight) + "\" width=\"" +
               std::to_string(form ? 380 : c.width) + "\"";
        appendAttributes(out, textAttrs);
        out += ")\n";
        out += "column(band=detail id=" + std::to_string(i + 1) + " name=" + c.name + " x=\"" + std::to_string(colX) +
               "\" y=\"" + std::to_string(form ? y : 4) + "\" height=\"" + std::to_string(rowHeight) + "\" width=\"" +
               std::to_string(c.width) + "\" tabsequence=" + std::to_string((i + 1) * 10);
        appendAttributes(out, columnAttrs);
        out += ")\n";
        // The next column starts 14 units after this one: after a width of 320, x goes from 9 to
        // 343.
        if (!form) x += c.width + 14;
    }
    dp::SyntaxError check;
    // Presentation attributes were copied in unseen by the code above, so the text is returned
    // only if the pane model can read it.
    if (!dp::PaneModel::fromText(out, &check)) {
        errorBuffer = "The generated definition is not valid: " + check.text();
        return {};
    }
    return out;
}

}  // namespace vr
