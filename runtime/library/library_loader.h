// Reads a component-library file (JSON, one file per library) into the definition model and checks
// everything that can be checked within the one file: its shape, names, control kinds, sizes and depths.
// Whether ancestors, menus and user-object classes exist is a matter of the whole library list, checked when
// a class is resolved. Loading only reads data; nothing in a library is ever run.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/library/library_error.h"
#include "runtime/library/library_model.h"

namespace vr::library {

class LibraryLoader {
public:
    // Bounds that keep a hostile or broken file from exhausting memory or stack. The counts grow with the
    // file: any library whose entries and definitions take at least the bytes given below each on average
    // loads, and what a file can make the model hold stays in proportion to its size.
    static constexpr size_t kMaxFileBytes = size_t(256) << 20;
    static constexpr int kMaxJsonDepth = 100;
    static constexpr size_t kMaxEntries = 20000;  // or one per kBytesPerEntry of the file, whichever is more
    static constexpr size_t kBytesPerEntry = 256;
    // Controls and menu items of one file together; or one per kBytesPerDefinition, whichever is more.
    static constexpr size_t kMaxDefinitions = 200000;
    static constexpr size_t kBytesPerDefinition = 32;
    // The memory the definitions of one file take (controls, menu items, their properties, entries): at
    // most this many bytes per byte of the file, or kMinModelBytes for a small file.
    static constexpr size_t kModelBytesPerFileByte = 8;
    static constexpr size_t kMinModelBytes = size_t(64) << 20;
    static constexpr int kMaxNesting = 16;  // controls in controls, menu items in menu items
    static constexpr size_t kMaxNameLength = 40;
    static constexpr size_t kMaxTextLength = 32768;
    static constexpr size_t kMaxSyntaxLength = 1u << 20;
    static constexpr int32_t kMinCoordinate = -32768;
    static constexpr int32_t kMaxCoordinate = 32767;

    // Checks a DataPane object's syntax text; answers an error message, or nothing when the text is valid.
    using SyntaxCheck = std::function<std::optional<std::string>(const std::string& syntax)>;

    // Reads the library at a Windows-shaped path (mapped through the drive map) or a host path.
    // Missing or unreadable files fail with LibraryError::kMissing, everything else (a file larger than
    // kMaxFileBytes too) with kInvalid. Time and memory grow in proportion to the file's size.
    static Expected<LibraryPtr> loadFile(const std::string& path);
    // Parses library text; `name` stands for the file in error texts.
    static Expected<LibraryPtr> parse(std::string_view text, const std::string& name);

    // The check applied to every DataPane object's syntax while loading: the DataPane syntax parser unless
    // replaced (tests); an empty check accepts any non-blank text.
    static void setSyntaxCheck(SyntaxCheck check);
    static void resetSyntaxCheck();
};

}  // namespace vr::library
