// Any text given to Create either fails with an error or gives a definition whose written syntax reads back
// into the same definition.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "runtime/datapane/syntax/pane_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    vr::dp::SyntaxError error;
    auto model = vr::dp::PaneModel::fromText(text, &error);
    if (!model) {
        if (error.line == 0 || error.column == 0 || error.message.empty()) std::abort();
        return 0;
    }
    std::string written = model->toText();
    auto again = vr::dp::PaneModel::fromText(written, &error);
    if (!again || !(*again == *model) || again->toText() != written) std::abort();
    return 0;
}
