// Feeds arbitrary bytes to the library loader, and every library it accepts to the class resolver, which
// must answer a resolved class or an error for each entry, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/library/definition_resolver.h"
#include "runtime/library/library_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace vr::library;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto lib = LibraryLoader::parse(text, "fuzz.bfl");
    if (!lib) {
        (void)lib.error().text();
        return 0;
    }
    LibraryList list({lib.value()});
    DefinitionResolver resolver(list);
    for (const EntryDef& e : lib.value()->entries) {
        switch (e.kind) {
        case EntryKind::Window: (void)resolver.window(e.name).ok(); break;
        case EntryKind::Menu: (void)resolver.menu(e.name).ok(); break;
        case EntryKind::UserObject: (void)resolver.userObject(e.name).ok(); break;
        case EntryKind::DataPane: break;
        }
    }
    return 0;
}
