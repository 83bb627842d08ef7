// Small helpers of the definition model and its error type.
#include "runtime/library/library_model.h"

#include "runtime/library/library_error.h"
#include "runtime/library/names.h"

namespace vr::library {

const char* entryKindName(EntryKind kind)
{
    switch (kind) {
    case EntryKind::Window: return "window";
    case EntryKind::Menu: return "menu";
    case EntryKind::UserObject: return "userobject";
    case EntryKind::DataPane: return "datapane";
    }
    return "window";
}

const EntryDef* Library::find(std::string_view name) const
{
    auto it = index.find(lowerAscii(name));
    return it == index.end() ? nullptr : &entries[it->second];
}

std::string LibraryError::text() const
{
    std::string out = file;
    if (!place.empty()) out += (out.empty() ? "" : ": ") + place;
    if (!message.empty()) out += (out.empty() ? "" : ": ") + message;
    return out;
}

}  // namespace vr::library
