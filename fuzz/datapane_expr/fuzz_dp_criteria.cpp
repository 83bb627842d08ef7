// Fuzzes query-mode criteria files: any text read into the criteria grid is taken or refused whole, and a
// grid that was taken, written out and read again holds the same cells and the same criteria.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/datapane/data/query_criteria.h"

using namespace vr;
using namespace vr::dp;

namespace {

const std::vector<ColumnSpec>& columns()
{
    static const std::vector<ColumnSpec> specs{{.name = "name", .kind = ColumnKind::Char, .width = 20},
                                               {.name = "salary", .kind = ColumnKind::Number},
                                               {.name = "id", .kind = ColumnKind::Long},
                                               {.name = "hired", .kind = ColumnKind::Date},
                                               {.name = "stamp", .kind = ColumnKind::DateTime},
                                               {.name = "amount", .kind = ColumnKind::Decimal, .width = 2}};
    return specs;
}

[[noreturn]] void mismatch(const char* what)
{
    std::fprintf(stderr, "criteria read back differ: %s\n", what);
    std::abort();
}

// The criteria as text, so that two grids can be compared term by term.
std::string termsOf(const QueryCriteria& q)
{
    std::string out;
    for (const auto& row : q.criteria()) {
        for (const CriteriaCell& cell : row) {
            out += std::to_string(cell.column) + ":";
            for (const CriterionTerm& t : cell.terms) out += t.connector + " " + t.op + " " + t.value.toString() + "\x1f";
            out += '\x1e';
        }
        out += '\n';
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    QueryCriteria first(columns());
    std::string error;
    const long rows = first.importText(text, &error);
    if (rows < 0) {
        if (error.empty()) mismatch("a refusal without a reason");
        return 0;
    }
    const std::string saved = first.exportText();
    QueryCriteria second(columns());
    if (second.importText(saved, &error) < 0) mismatch("the written grid is refused");
    if (second.rowCount() != first.rowCount()) mismatch("row count");
    for (long r = 1; r <= first.rowCount(); ++r)
        for (int c = 1; c <= static_cast<int>(columns().size()); ++c)
            if (first.text(r, c) != second.text(r, c)) mismatch("cell text");
    if (second.exportText() != saved) mismatch("written text");
    if (termsOf(first) != termsOf(second)) mismatch("criteria");
    return 0;
}
