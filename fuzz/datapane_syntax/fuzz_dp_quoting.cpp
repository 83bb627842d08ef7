// Fuzzes the quoting helpers: any text quoted as a string of the expression language, or as a value of the
// DataPane syntax, must come back exactly, whatever characters it holds, through Evaluate, Find and Filter,
// and through Create, Modify and Describe.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/datapane/data/pane_data.h"
#include "runtime/datapane/syntax/escape.h"
#include "runtime/datapane/syntax/pane_definition.h"

using namespace vr;
using namespace vr::dp;

namespace {

[[noreturn]] void mismatch(const char* where, const std::string& value)
{
    std::fprintf(stderr, "%s does not give back the quoted text (%zu bytes)\n", where, value.size());
    std::abort();
}

void throughExpressions(const std::string& value)
{
    PaneData d({{.name = "name", .kind = ColumnKind::Char}, {.name = "id", .kind = ColumnKind::Long}});
    d.importString("\t1\n\t2\n\t3\n");  // no name yet: only the row given the text below may match
    const std::string literal = quoteExpressionString(value, value.size() % 2 ? '"' : '\'');
    auto answer = d.evaluate(literal, 1);
    if (!answer || *answer != value) mismatch("Evaluate", value);
    // An empty text stands for NULL in a column; the comparisons below need a value.
    if (value.empty() || d.setItem(2, 1, Value(value)) != 1) return;
    if (d.find("name = " + literal, 1, d.rowCount()) != 2) mismatch("Find", value);
    if (d.setFilter("name = " + literal) != 1 || d.filter() != 1) mismatch("Filter", value);
    if (d.rowCount() != 1 || d.getItem(1, 2)->toString() != "2") mismatch("Filter", value);
}

void throughSyntax(const std::string& value)
{
    PaneDefinition d;
    const char quote = value.size() % 2 ? '"' : '\'';
    std::string error;
    if (d.create("table(column=(type=long name=a)) text(name=t text=" + quoteSyntaxValue(value, quote) + ")", &error) != 1)
        mismatch("Create", value);
    if (d.describe("t.text") != value) mismatch("Create", value);
    if (!d.modify("t.tag=" + quoteSyntaxValue(value, quote == '"' ? '\'' : '"')).empty()) mismatch("Modify", value);
    if (d.describe("t.tag") != value) mismatch("Modify", value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string value(reinterpret_cast<const char*>(data), size);
    throughExpressions(value);
    throughSyntax(value);
    return 0;
}
