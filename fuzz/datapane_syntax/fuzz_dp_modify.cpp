// Modify and Describe over a definition with every kind of part: any text either applies whole or leaves
// the definition exactly as it was, and the result always writes back to readable syntax.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/datapane/syntax/evaluator.h"
#include "runtime/datapane/syntax/pane_definition.h"

namespace {

// Starting definition for each input. Create must accept it, or the run aborts before Modify is
// tried. The tildes are part of the definition's own text, not C++ escapes.
const char* const kBase =
    "release 5; datapane(units=0 color=16777215 print.documentname=\"x\") header(height=76) header.1(height=2) "
    "detail(height=68) table(column=(type=char(50) name=a dbname=\"t.a\" update=yes key=yes values=\"A~ta/B~tb/\") "
    "column=(type=long name=b) column=(type=decimal(2) name=c) retrieve=\"select a from t where a = :p\" "
    "arguments=\"ARG(NAME = ~\"p~\" TYPE = string)\" update=\"t\" updatewhere=1) data(\"x\" 1 null) "
    "text(band=header text=\"A\" name=a_t x=1 y=2 width=3 height=4) "
    "column(band=detail id=1 x=1 y=1 width=10 height=10 tabsequence=10 dddw.name=d_x dddw.datacolumn=a "
    "protect=\"0~tb > 1\") column(band=detail name=b checkbox.on=\"Y\" checkbox.off=\"N\") "
    "compute(band=detail name=k expression=\"a + ~\"x~\"\") line(band=header name=l x1=1 y1=1 x2=5 y2=5) "
    "report(band=detail dataobject='d' x=1 y=1 width=5 height=5)";

// Hands each expression back unchanged, so results depend on the input alone; a negative row gives
// no value, which exercises the callers' path for a failed evaluation.
struct Echo : vr::dp::Evaluator {
    std::optional<std::string> evaluate(std::string_view expression, long row) override
    {
        if (row < 0) return std::nullopt;
        return std::string(expression);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    vr::dp::PaneDefinition d;
    std::string createError;
    if (d.create(kBase, &createError) != 1) {
        std::fprintf(stderr, "%s\n", createError.c_str());
        std::abort();
    }
    Echo echo;
    (void)d.describe(text, &echo);
    // Taken after the Describe call above, so the comparison below covers what Modify alone did.
    std::string before = d.describe("DataPane.Syntax");
    std::string error = d.modify(text, &echo);
    std::string after = d.describe("DataPane.Syntax");
    // An empty error means the text was applied, and then a difference is expected; only a refusal
    // must leave the syntax identical.
    if (!error.empty() && before != after) std::abort();
    vr::dp::PaneDefinition copy;
    // Runs after a refusal too. Comparing the models also catches syntax that reads back without
    // error but has lost or altered a property.
    if (copy.create(after) != 1 || !(copy.model() == d.model())) std::abort();
    return 0;
}
