// Fuzzes the DataPane expression language: any text given to compile, evaluate, filter, find, sort keys
// and query-mode criteria must give a value or an error, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/datapane/data/pane_data.h"
#include "runtime/datapane/data/query_criteria.h"

using namespace vr;
using namespace vr::dp;

namespace {

PaneData makePane()
{
    PaneData d({{.name = "name", .kind = ColumnKind::Char, .width = 20},
                {.name = "salary", .kind = ColumnKind::Number},
                {.name = "id", .kind = ColumnKind::Long},
                {.name = "hired", .kind = ColumnKind::Date},
                {.name = "stamp", .kind = ColumnKind::DateTime},
                {.name = "amount", .kind = ColumnKind::Decimal, .width = 2},
                {.name = "code", .kind = ColumnKind::Char, .width = 1, .codeTable = {{"Asc", "A"}, {"Desc", "D"}}}});
    d.importString("smith\t1500\t3\t2020-01-15\t2020-01-15 10:00:00\t1.25\tA\n"
                   "jones\t\t1\t\t\t\tD\n"
                   "\t-2\t2\t1999-12-31\t2000-01-01 00:00:00\t0\t\n");
    d.setComputedFields({{"label", "name + ' ' + code"}, {"twice", "salary * 2"}, {"self", "self + 1"}});
    d.selectRow(2, true);
    d.setGroups({{"code"}, {"name", "nosuch"}});
    return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    PaneData d = makePane();
    // One operation an input: each may spend the whole work budget, and what one may spend must end well
    // within the time an input is given. The first byte picks the operation and, above its two low bits,
    // the row or the direction.
    const int pick = data[0] / 4;
    switch (data[0] % 4) {
    case 0:
        (void)d.evaluate(text, pick % (d.rowCount() + 1));
        break;
    case 1:
        if (pick % 3 == 0) {
            if (d.setFilter(text) == 1) d.filter();
        } else {
            (void)(pick % 3 == 1 ? d.find(text, 0, d.rowCount()) : d.find(text, d.rowCount(), 1));
        }
        break;
    case 2:
        if (d.setSort(text) == 1) {
            d.sort();
            (void)d.sortText();
        }
        break;
    default: {
        QueryCriteria q(d.columns());
        q.insertRow();
        for (int c = 1; c <= d.columnCount(); ++c) q.setText(1, c, text);
        (void)q.criteria();
        (void)q.importText(text);
        (void)d.importString(text);
        break;
    }
    }
    return 0;
}
